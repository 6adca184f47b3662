/*
 * Turns each SDL event into messages appended in order to the caller's vector. Translate picks the
 * branch by event type and drops events of other windows, and what is built goes out through Emit,
 * which notes whether the newest message was a close. State carries over between events: the
 * modifiers of the latest key event decide whether later text input counts, so events must be
 * passed in the order SDL gave them.
 */
#include "platform/EventTranslator.h"

#include "platform/KeyCodes.h"
#include "platform/TextEncoding.h"

namespace plat {
namespace {

bool Held(uint16_t mods, uint16_t which) { return (mods & which) != 0; }

// Windows turns key presses into these characters; SDL sends no text for them.
int ControlCharacter(int key, uint16_t mods) {
    switch (key) {
    case kKeyBackspace: return 8;
    case kKeyTab: return 9;
    case kKeyEnter: return 13;
    case kKeyEscape: return 27;
    default: break;
    }
    // Control+A gives 1 and Control+Z gives 26. Control with Alt gives nothing here, as Windows
    // treats that pair as AltGr. The result 0 means no character.
    if (key >= kKeyA && key <= kKeyA + 25 && Held(mods, KMOD_CTRL) && !Held(mods, KMOD_ALT))
        return key - kKeyA + 1;
    return 0;
}

} // namespace

// A zero on either side is no mismatch: without a window set all events pass, and so does an event
// that names no window.
bool EventTranslator::ForOtherWindow(uint32_t windowId) const {
    return mWindowId != 0 && windowId != 0 && windowId != mWindowId;
}

// The flag follows the newest message alone, so any message emitted after a close clears it, and a
// later SDL_QUIT then gives a Close again.
void EventTranslator::Emit(const Message& m, std::vector<Message>& out) {
    out.push_back(m);
    mLastWasClose = m.kind == MessageKind::Close ||
                    (m.kind == MessageKind::SysCommand && m.command == SysCommandKind::Close);
}

void EventTranslator::Command(SysCommandKind command, std::vector<Message>& out) {
    Message m;
    m.kind = MessageKind::SysCommand;
    m.command = command;
    Emit(m, out);
}

// Maps only the message's copy of the position. The stored last position stays in client
// coordinates and is mapped afresh each time it is used.
Message EventTranslator::Mouse(MessageKind kind, int x, int y) {
    Message m;
    m.kind = kind;
    m.x = x;
    m.y = y;
    if (mMapper) mMapper(m.x, m.y);
    return m;
}

void EventTranslator::Key(const SDL_KeyboardEvent& key, bool down, std::vector<Message>& out) {
    // Stored before the return for unknown keys, so that Text also sees modifiers reported with a
    // key that has no code here.
    mModifiers = key.keysym.mod;
    int code = KeyCodeFromSdl(key.keysym);
    if (code == kKeyNone) return;
    // As on Windows: Alt (without Control), the Alt key's own release and F10
    // make "system" keys, whose characters never reach the game.
    bool alt = Held(mModifiers, KMOD_ALT) && !Held(mModifiers, KMOD_CTRL);
    // When Alt is released, SDL has already cleared its modifier bit, so alt is normally false by
    // then and the key code has to be tested as well.
    bool sys = alt || code == kKeyF10 || (!down && code == kKeyAlt);
    Message m;
    m.kind = down ? (sys ? MessageKind::SysKeyDown : MessageKind::KeyDown)
                  : (sys ? MessageKind::SysKeyUp : MessageKind::KeyUp);
    m.key = code;
    m.repeat = down && key.repeat != 0;
    Emit(m, out);
    // The desktop's window-switch chord, when no window manager took it.
    if (down && alt && code == kKeyTab)
        Command(Held(mModifiers, KMOD_SHIFT) ? SysCommandKind::PrevWindow : SysCommandKind::NextWindow, out);
    if (!down || sys) return;
    // The character follows directly behind its KeyDown: Control+C gives KeyDown, then Char 3.
    // System keys and releases have already returned.
    if (int ch = ControlCharacter(code, mModifiers)) {
        Message c;
        c.kind = MessageKind::Char;
        c.ch = static_cast<unsigned char>(ch);
        c.repeat = m.repeat;
        Emit(c, out);
    }
}

void EventTranslator::Text(const char* utf8, std::vector<Message>& out) {
    // Control or Alt alone make no printable character (Control+letter gave
    // its control character with the key). AltGr arrives as its own modifier.
    if (Held(mModifiers, KMOD_CTRL) != Held(mModifiers, KMOD_ALT)) return;
    std::string text(utf8);
    size_t i = 0;
    while (i < text.size()) {
        // Gathers one character: its first byte and the continuation bytes (10xxxxxx) behind it.
        // "é" is the two bytes C3 A9 and becomes the single byte E9.
        size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        std::string piece = text.substr(i, end - i);
        i = end;
        std::string byte = Utf8ToCp1252(piece);
        // Characters without a single-byte form are dropped, not turned into '?'.
        if (byte.size() != 1 || (byte[0] == '?' && piece != "?")) continue;
        unsigned char c = static_cast<unsigned char>(byte[0]);
        // Key already makes control characters such as Tab and Enter; letting them through here
        // could give them twice.
        if (c < 32 || c == 127) continue;
        Message m;
        m.kind = MessageKind::Char;
        m.ch = c;
        Emit(m, out);
    }
}

void EventTranslator::Translate(const SDL_Event& e, std::vector<Message>& out) {
    Message m;
    switch (e.type) {
    case SDL_QUIT:
        // Closing the last window also sends a quit: one close is enough.
        if (!mLastWasClose) {
            m.kind = MessageKind::Close;
            Emit(m, out);
        }
        break;
    case SDL_WINDOWEVENT:
        if (ForOtherWindow(e.window.windowID)) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m.kind = MessageKind::Activate;
            m.active = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // A modifier released while another window has the keyboard may not be reported here.
            // If it were kept, Text could go on dropping typed characters.
            if (!m.active) ResetModifiers();
            Emit(m, out);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            m.kind = MessageKind::Size;
            m.size = e.window.event == SDL_WINDOWEVENT_MINIMIZED   ? SizeState::Minimized
                     : e.window.event == SDL_WINDOWEVENT_MAXIMIZED ? SizeState::Maximized
                                                                   : SizeState::Restored;
            Emit(m, out);
            break;
        case SDL_WINDOWEVENT_MOVED:
            // The client area's position; the queue makes it the frame's.
            m.kind = MessageKind::Move;
            m.x = e.window.data1;
            m.y = e.window.data2;
            Emit(m, out);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // The window manager asks: the window's close command.
            Command(SysCommandKind::Close, out);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            m.kind = MessageKind::Paint;
            Emit(m, out);
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            m.kind = MessageKind::DisplayChange;
            Emit(m, out);
            break;
        case SDL_WINDOWEVENT_ENTER:
            mMouseInside = true;
            // Enter and leave events carry no position, so the last one from a motion or button
            // event is used, or 0,0 before there was one.
            Emit(Mouse(MessageKind::MouseEnter, mLastX, mLastY), out);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            mMouseInside = false;
            Emit(Mouse(MessageKind::MouseLeave, mLastX, mLastY), out);
            break;
        default:
            break;
        }
        break;
    // Display events belong to no window, so there is no window id to check.
    case SDL_DISPLAYEVENT:
        m.kind = MessageKind::DisplayChange;
        Emit(m, out);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (ForOtherWindow(e.key.windowID)) break;
        Key(e.key, e.type == SDL_KEYDOWN, out);
        break;
    case SDL_TEXTINPUT:
        if (ForOtherWindow(e.text.windowID)) break;
        Text(e.text.text, out);
        break;
    case SDL_MOUSEMOTION:
        if (ForOtherWindow(e.motion.windowID)) break;
        mLastX = e.motion.x;
        mLastY = e.motion.y;
        Emit(Mouse(MessageKind::MouseMove, mLastX, mLastY), out);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (ForOtherWindow(e.button.windowID)) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // SDL counts clicks on and on; Windows alternates press, double click.
        bool dbl = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        // Left presses with SDL counts 1, 2, 3, 4 give 1, 2, 1, 2, and right ones the same with a
        // minus sign. A release is not a double click, so it carries 1 or -1, or 3 for the middle
        // button.
        int clicks = 0;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT: clicks = dbl ? 2 : 1; break;
        case SDL_BUTTON_RIGHT: clicks = dbl ? -2 : -1; break;
        // A middle double click is one more middle press.
        case SDL_BUTTON_MIDDLE: clicks = 3; break;
        // Other buttons give no message and leave before the stored position is updated.
        default: return;
        }
        mLastX = e.button.x;
        mLastY = e.button.y;
        m = Mouse(down ? MessageKind::MouseDown : MessageKind::MouseUp, mLastX, mLastY);
        m.clicks = clicks;
        Emit(m, out);
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (ForOtherWindow(e.wheel.windowID)) break;
        // A flipped wheel reports the opposite sign, so y = -1 counts as one notch up. A purely
        // sideways scroll has y = 0 and gives no message.
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (notches == 0) break;
        m.kind = MessageKind::MouseWheel;
        // Windows counts 120 units to a notch, so two notches up give 240 and one down gives -120.
        m.wheel = notches * 120;
        Emit(m, out);
        break;
    }
    default:
        break;
    }
}

} // namespace plat
