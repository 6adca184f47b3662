#include "app/SdlCrashDialogs.h"

#include "app/HTTPTransfer.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kShownLines = 40;

// The index of the button pressed, or -1 when the box could not be shown.
int AskButtons(const char* title, const std::string& text, const SDL_MessageBoxButtonData* buttons, int count,
               SDL_MessageBoxFlags kind) {
    SDL_MessageBoxData data{};
    data.flags = kind;
    data.title = title;
    data.message = text.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) return -1;
    return pressed;
}

}  // namespace

bool SdlCrashDialogs::HasDisplay() {
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::string SdlCrashDialogs::BoxText(const std::string& report, size_t maxLines) {
    std::string text;
    size_t lines = 0;
    for (size_t i = 0; i < report.size(); ++i) {
        if (report[i] == '\r') continue;
        if (report[i] == '\n' && ++lines >= maxLines) {
            text += "\n...";
            break;
        }
        text += report[i];
    }
    return text;
}

CrashDialogs::Choice SdlCrashDialogs::ShowFatalError(const std::string& report, const std::string& crashFile,
                                                    bool offerSend) {
    std::string message = "An unexpected error has occured!\n\n" + BoxText(report, kShownLines);
    if (!crashFile.empty()) message += "\n\n" + crashFile;
    if (HasDisplay()) {
        SDL_MessageBoxButtonData buttons[2];
        int count = 0;
        if (offerSend) buttons[count++] = {0, 1, "Send Report"};
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0,
                            "Close Now"};
        int pressed = AskButtons("Fatal Error!", message, buttons, count, SDL_MESSAGEBOX_ERROR);
        if (pressed >= 0) return pressed == 1 ? Choice::kSend : Choice::kClose;
    }
    fprintf(stderr, "Fatal Error!\n%s\n", message.c_str());
    return Choice::kClose;
}

bool SdlCrashDialogs::AskDetails(std::string& userText) {
    userText.clear();
    SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Continue"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Abort"},
    };
    return AskButtons("Error Details",
                      "Please help out by providing as much information as you can about this crash.", buttons, 2,
                      SDL_MESSAGEBOX_INFORMATION) == 1;
}

void SdlCrashDialogs::ShowProgress(HTTPTransfer& transfer) { transfer.WaitFor(); }

bool SdlCrashDialogs::AskRetry() {
    SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Retry"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
    };
    return AskButtons("Connection Failed", "Failed to connect to server.", buttons, 2, SDL_MESSAGEBOX_WARNING) == 1;
}
