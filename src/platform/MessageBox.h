#pragma once
// System message boxes, callable from any thread: a call from another thread
// is shown by the main thread (see MainThread) while the caller waits.
// Headless (no display, SDL's dummy or offscreen driver) or when SDL cannot
// show a box, the box is written to stderr and answered with its default.
#include <string>

namespace plat {

class Window;

// Buttons, icon and default button, combined with |, with the values the
// game passes.
enum MessageBoxFlags : unsigned {
    kBoxOk = 0x0,
    kBoxOkCancel = 0x1,
    kBoxAbortRetryIgnore = 0x2,
    kBoxYesNoCancel = 0x3,
    kBoxYesNo = 0x4,
    kBoxRetryCancel = 0x5,
    kBoxButtonsMask = 0xF,
    kBoxIconError = 0x10,
    kBoxIconQuestion = 0x20,
    kBoxIconWarning = 0x30,
    kBoxIconInformation = 0x40,
    kBoxIconMask = 0xF0,
    kBoxDefaultButton2 = 0x100,
    kBoxDefaultButton3 = 0x200,
    kBoxDefaultMask = 0xF00,
};

// The answers, by the button pressed.
enum MessageBoxAnswer : int {
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerAbort = 3,
    kAnswerRetry = 4,
    kAnswerIgnore = 5,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

// Text and caption are Windows-1252. The owner (may be null) is the window
// the box belongs to. Returns the answer.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags,
                   const Window* owner = nullptr);
// The answer of the default button (Enter) of a set of flags.
int DefaultMessageBoxAnswer(unsigned flags);
// True when boxes cannot be shown and go to stderr.
bool MessageBoxesAreHeadless();

} // namespace plat
