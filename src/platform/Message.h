#pragma once
// One message of the main window's queue.
#include <cstdint>

namespace plat {

enum class MessageKind {
    Activate,        // active: the window gained (true) or lost (false) the input focus
    Size,            // size: minimised, restored or maximised
    Move,            // x, y: the window's new outer position (frame included)
    Close,           // the window's close button, the window manager or SIGINT/SIGTERM
    Paint,           // the window's contents were lost and want drawing again
    DisplayChange,   // a display was added, removed or changed
    KeyDown,         // key, repeat
    KeyUp,           // key
    SysKeyDown,      // key, repeat: a key while Alt is held, Alt itself, or F10
    SysKeyUp,        // key
    Char,            // ch: one typed character, Windows-1252
    MouseMove,       // x, y
    MouseDown,       // x, y, clicks
    MouseUp,         // x, y, clicks
    MouseWheel,      // wheel
    MouseEnter,      // x, y: the pointer came over the window
    MouseLeave,      // x, y: the pointer left the window, at its last position
    Timer,           // timerId
    InstanceNotify,  // param1, param2: a second copy of the program was started
    SysCommand,      // command: the desktop asks something of the window
};

// What a SysCommand message asks. Close: the window manager's close request
// (or Alt+F4 once the window lets it through); NextWindow, PrevWindow: the
// desktop's window-switch chord (Alt+Tab, Alt+Shift+Tab) reached the window;
// ScreenSave: the desktop's screensaver started; MonitorPower: the monitor's
// power level changed.
enum class SysCommandKind { Close, NextWindow, PrevWindow, ScreenSave, MonitorPower };

enum class SizeState { Restored, Minimized, Maximized };

// Mouse coordinates are in the window's client area, passed through the
// queue's coordinate mapper (the presenter maps them to the back buffer).
// Click counts: 1 left, 2 left double, 3 middle, -1 right, -2 right double;
// a release carries 1, 3 or -1.
struct Message {
    MessageKind kind = MessageKind::Paint;
    int key = 0;              // KeyCode
    bool repeat = false;      // auto-repeat of a held key
    unsigned char ch = 0;
    int x = 0;
    int y = 0;
    int clicks = 0;
    int wheel = 0;            // 120 per notch, positive away from the user
    bool active = false;
    SizeState size = SizeState::Restored;
    int timerId = 0;
    intptr_t param1 = 0;
    intptr_t param2 = 0;
    SysCommandKind command = SysCommandKind::Close;
};

} // namespace plat
