/*
 * Translates the flag word into a button list, then shows the box through SDL on the main thread
 * or prints it to stderr. ShowMessageBox picks the route: headless runs print at once, others go
 * through MainThread::Call to ShowWithSdl, and a failure on that way falls back to printing. Both
 * routes take their buttons and default from ButtonsOf and DefaultIndex, so the printed answer is
 * the one Enter would have given.
 */
#include "platform/MessageBox.h"

#include "platform/MainThread.h"
#include "platform/TextEncoding.h"
#include "platform/Window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {
namespace {

struct Button {
    int answer;
    const char* label;
};

// The list is in display order, and DefaultIndex counts positions in it. An unlisted button value
// gives a lone OK, so the list is never empty and callers may index its first entry.
std::vector<Button> ButtonsOf(unsigned flags) {
    switch (flags & kBoxButtonsMask) {
    case kBoxOkCancel: return {{kAnswerOk, "OK"}, {kAnswerCancel, "Cancel"}};
    case kBoxAbortRetryIgnore: return {{kAnswerAbort, "Abort"}, {kAnswerRetry, "Retry"}, {kAnswerIgnore, "Ignore"}};
    case kBoxYesNoCancel: return {{kAnswerYes, "Yes"}, {kAnswerNo, "No"}, {kAnswerCancel, "Cancel"}};
    case kBoxYesNo: return {{kAnswerYes, "Yes"}, {kAnswerNo, "No"}};
    case kBoxRetryCancel: return {{kAnswerRetry, "Retry"}, {kAnswerCancel, "Cancel"}};
    default: return {{kAnswerOk, "OK"}};
    }
}

size_t DefaultIndex(unsigned flags, size_t count) {
    size_t index = (flags & kBoxDefaultMask) == kBoxDefaultButton2   ? 1
                   : (flags & kBoxDefaultMask) == kBoxDefaultButton3 ? 2
                                                                     : 0;
    // A default beyond the last button falls back to the first: kBoxYesNo with kBoxDefaultButton3
    // asks for index 2 of 2 buttons and gets Yes.
    return index < count ? index : 0;
}

// Escape (and closing the box) answers Cancel where there is one, OK for a
// lone OK button, else the default.
int EscapeAnswer(unsigned flags, const std::vector<Button>& buttons) {
    for (const Button& b : buttons)
        if (b.answer == kAnswerCancel) return b.answer;
    if (buttons.size() == 1) return buttons[0].answer;
    return DefaultMessageBoxAnswer(flags);
}

const char* LabelOf(int answer) {
    // The button sets are numbered 0 to kBoxRetryCancel without gaps, and between them they hold
    // each answer, so the first match supplies the label.
    for (unsigned set = 0; set <= kBoxRetryCancel; ++set)
        for (const Button& b : ButtonsOf(set))
            if (b.answer == answer) return b.label;
    return "?";
}

// UTF-8 for SDL and the terminal, with the game's CR LF line ends as LF.
std::string ToUtf8Lines(const std::string& text) {
    std::string out = Cp1252ToUtf8(text);
    // Removing the CR leaves the LF at the same index, so the search can go on from there.
    for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at)) out.erase(at, 1);
    return out;
}

int WriteToStderr(const std::string& text, const std::string& caption, unsigned flags) {
    int answer = DefaultMessageBoxAnswer(flags);
    std::fprintf(stderr, "%s: %s [%s]\n", ToUtf8Lines(caption).c_str(), ToUtf8Lines(text).c_str(),
                 LabelOf(answer));
    std::fflush(stderr);
    return answer;
}

int ShowWithSdl(const std::string& text, const std::string& caption, unsigned flags, const Window* owner) {
    std::vector<Button> buttons = ButtonsOf(flags);
    size_t def = DefaultIndex(flags, buttons.size());
    int escape = EscapeAnswer(flags, buttons);
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 bf = 0;
        if (i == def) bf |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i].answer == escape) bf |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        // The answer serves as SDL's button id, so the id reported as pressed can be returned
        // without a lookup.
        data.push_back(SDL_MessageBoxButtonData{bf, buttons[i].answer, buttons[i].label});
    }
    Uint32 boxFlags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    switch (flags & kBoxIconMask) {
    case kBoxIconError: boxFlags |= SDL_MESSAGEBOX_ERROR; break;
    case kBoxIconWarning:
    // SDL has no question icon, so a question shares the warning one.
    case kBoxIconQuestion: boxFlags |= SDL_MESSAGEBOX_WARNING; break;
    case kBoxIconInformation: boxFlags |= SDL_MESSAGEBOX_INFORMATION; break;
    default: break;
    }
    // Kept in named strings because the box structure only stores pointers, which must stay valid
    // until SDL_ShowMessageBox returns.
    std::string utf8Text = ToUtf8Lines(text);
    std::string utf8Caption = ToUtf8Lines(caption);
    SDL_MessageBoxData box{};
    box.flags = boxFlags;
    box.window = owner ? owner->GetSdlWindow() : nullptr;
    box.title = utf8Caption.c_str();
    box.message = utf8Text.c_str();
    box.numbuttons = int(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return WriteToStderr(text, caption, flags);
    // SDL reports -1 when the box is closed without a button. The answers run from 1 to 7, so none
    // can be mistaken for it.
    return pressed < 0 ? escape : pressed;
}

bool IsHeadlessDriver(const char* name) {
    return name && (std::strcmp(name, "dummy") == 0 || std::strcmp(name, "offscreen") == 0);
}

} // namespace

int DefaultMessageBoxAnswer(unsigned flags) {
    std::vector<Button> buttons = ButtonsOf(flags);
    return buttons[DefaultIndex(flags, buttons.size())].answer;
}

bool MessageBoxesAreHeadless() {
    // Once video is running, the driver in use decides and the environment no longer counts.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return IsHeadlessDriver(SDL_GetCurrentVideoDriver());
    if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Before that, a display variable that is set but empty counts as absent.
    return !(x11 && *x11) && !(wayland && *wayland);
}

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags, const Window* owner) {
    if (MessageBoxesAreHeadless()) return WriteToStderr(text, caption, flags);
    int answer = 0;
    // Capturing by reference works because Call returns only after the function has run or been
    // dropped. It returns false if the main thread was cleared first, and the box is then printed
    // from this thread.
    if (!MainThread::Call([&] { answer = ShowWithSdl(text, caption, flags, owner); }))
        return WriteToStderr(text, caption, flags);
    return answer;
}

} // namespace plat
