/*
 * Builds the crash report windows out of CrashWindow controls and turns the id that Run returns
 * into an answer. The three windows follow one pattern: get the fonts, open the window, add
 * controls made by Make, then stay in Run. When there is no display, a font is missing or the
 * window does not open, each has its own way out: the report is printed, the details are declined,
 * or the transfer is simply waited for. The retry question is a plain message box instead.
 */
#include "app/SdlCrashDialogs.h"

#include "app/CrashUpload.h"
#include "app/CrashWindow.h"
#include "app/HTTPTransfer.h"
#include "platform/MessageBox.h"
#include "platform/TextEncoding.h"

#include <cstdio>

namespace {

using Control = CrashWindow::Control;

// Ids start at 1 because 0 is Make's default, carried here by the labels and text boxes.
enum { kSendReport = 1, kCloseNow, kContinue, kAbort };

Control Make(CrashWindow::Kind kind, SDL_Rect rect, const std::string& text,
             std::shared_ptr<const plat::SystemFont> font, int id = 0) {
    Control control;
    control.kind = kind;
    control.rect = rect;
    control.text = text;
    control.font = std::move(font);
    control.id = id;
    return control;
}

std::shared_ptr<const plat::SystemFont> Font(const char* family, int points, bool bold) {
    return plat::SystemFont::Open(family, points, bold, false);
}

}  // namespace

// The dots start over every ten seconds: 3 gives three dots, 9 gives nine, and 10 gives none
// again.
std::string SdlCrashDialogs::PleaseWaitText(int seconds) {
    std::string text = "Please Wait";
    for (int i = 0; i < seconds % 10; ++i) text += " .";
    return text;
}

CrashDialogs::Choice SdlCrashDialogs::ShowFatalError(const std::string& report, const std::string& crashFile,
                                                    bool offerSend) {
    CrashWindow window;
    bool headless = plat::MessageBoxesAreHeadless();
    auto bold = headless ? nullptr : Font("Arial", 9, true);
    auto fixed = headless ? nullptr : Font("Courier New", 8, false);
    // The tests run left to right, so with null fonts, as in the headless case, the window is
    // never opened.
    if (!bold || !fixed || !window.Open("Fatal Error!", 400, 300, 64, 64)) {
        fprintf(stderr, "Fatal Error!\nAn unexpected error has occured!\n\n%s\n%s\n", report.c_str(),
                crashFile.c_str());
        return Choice::kClose;
    }
    window.Add(Make(CrashWindow::kLabel, {8, 8, 384, 84}, "An unexpected error has occured!", bold));
    // The window gets the report in code page 1252, while the stderr fallback prints it
    // unconverted.
    window.Add(Make(CrashWindow::kTextBox, {8, 92, 384, 168}, plat::Utf8ToCp1252(report), fixed));
    int count = offerSend ? 2 : 1;
    int width = CrashWindow::ButtonWidth(count);
    int x = 8;
    if (offerSend) {
        window.Add(Make(CrashWindow::kButton, {x, 268, width, 24}, "Send Report", bold, kSendReport));
        // Moves past the first button plus a gap of 8. Without "Send Report", "Close Now" keeps
        // the left margin of 8.
        x += width + 8;
    }
    Control close = Make(CrashWindow::kButton, {x, 268, width, 24}, "Close Now", bold, kCloseNow);
    close.isDefault = true;
    window.Add(close);
    // Any result other than the send button counts as closing, so a report is sent only on an
    // explicit choice.
    return window.Run() == kSendReport ? Choice::kSend : Choice::kClose;
}

// userText is written only after "Continue"; on every false return it keeps what the caller had in
// it.
bool SdlCrashDialogs::AskDetails(std::string& userText) {
    CrashWindow window;
    if (plat::MessageBoxesAreHeadless()) return false;
    auto bold = Font("Arial", 9, true);
    auto small = Font("Tahoma", 8, false);
    if (!bold || !small || !window.Open("Error Details", 400, 300, 80, 80))
        return false;
    window.Add(Make(CrashWindow::kLabel, {8, 8, 384, 84},
                    "Please help out by providing as much information as you can about this crash.", bold));
    Control edit = Make(CrashWindow::kEditBox, {8, 92, 384, 168}, "", small);
    edit.maxLength = CrashUpload::kMaxUserText;
    int box = window.Add(edit);
    window.Add(Make(CrashWindow::kButton, {8, 268, 188, 24}, "Continue", bold, kContinue));
    // The first button ends at 8 + 188 = 196, so 204 leaves a gap of 8, and 204 + 188 = 392 leaves
    // the same margin in the 400 wide window.
    window.Add(Make(CrashWindow::kButton, {204, 268, 188, 24}, "Abort", bold, kAbort));
    if (window.Run() != kContinue) return false;
    userText = plat::Cp1252ToUtf8(window.Get(box).text);
    return true;
}

// Both ways out pass through WaitFor, with or without a window.
void SdlCrashDialogs::ShowProgress(HTTPTransfer& transfer) {
    CrashWindow window;
    bool headless = plat::MessageBoxesAreHeadless();
    auto big = headless ? nullptr : Font("Tahoma", 10, true);
    auto small = headless ? nullptr : Font("Tahoma", 8, false);
    if (!big || !small || !window.Open("Submitting Report", 240, 64, 64, 64)) {
        transfer.WaitFor();
        return;
    }
    int text = window.Add(Make(CrashWindow::kLabel, {24, 10, 224, 24}, PleaseWaitText(0), big));
    Control abort = Make(CrashWindow::kButton, {72, 36, 96, 22}, "Abort", small, kAbort);
    abort.isDefault = true;
    window.Add(abort);
    Uint32 start = SDL_GetTicks();
    int shown = 0;
    // Returning false ends Run with kStopped, which happens once the result code is neither "not
    // started" nor "in progress". The label is set only when the whole second changes: 2999 ms
    // still counts as 2, 3000 ms as 3. The unsigned subtraction stays right when the tick counter
    // wraps.
    auto tick = [&] {
        int result = transfer.GetResultCode();
        if (result != HTTPTransfer::RESULT_NOT_STARTED && result != HTTPTransfer::RESULT_IN_PROGRESS) return false;
        int seconds = static_cast<int>((SDL_GetTicks() - start) / 1000);
        if (seconds != shown) window.SetText(text, PleaseWaitText(shown = seconds));
        return true;
    };
    // The close box and "Abort" stop the transfer; the window stays until it
    // has ended.
    while (window.Run(tick) != CrashWindow::kStopped) transfer.Abort();
    transfer.WaitFor();
}

// Any answer but Retry gives false.
bool SdlCrashDialogs::AskRetry() {
    return plat::ShowMessageBox("Failed to connect to server.", "Connection Failed",
                                plat::kBoxRetryCancel | plat::kBoxIconWarning) == plat::kAnswerRetry;
}
