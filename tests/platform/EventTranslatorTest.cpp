/*
 * Feeds hand-made SDL events through the event translator and compares the resulting messages with
 * the codes and units a Windows program expects. Translate runs a list of events in order through
 * one translator, so held keys, focus and the mouse position left by one event shape what the next
 * one gives. Describe then turns the messages into one short string that a table row can state.
 * Keyboard and wheel cases each take a new translator, while the mouse and window tests keep one
 * across many events. The key code table needs no translator and asks KeyCodeFromSdl directly.
 */
#include "platform/EventTranslator.h"
#include "platform/KeyCodes.h"
#include "platform/SdlEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using plat::Message;
using plat::MessageKind;

// One event may give no message, one or several, so the result cannot be matched to the events by
// index: a backspace press gives two, a side button none. The translator comes by reference
// because its state has to carry over between calls.
std::vector<Message> Translate(plat::EventTranslator& t, const std::vector<SDL_Event>& events) {
    std::vector<Message> out;
    for (const auto& e : events) t.Translate(e, out);
    return out;
}

// Compact form of messages for comparisons: "D65" key down, "U65" key up,
// "SD18" system key down, "C22" character, "R" marks an auto-repeat.
std::string Describe(const std::vector<Message>& messages) {
    std::string s;
    for (const auto& m : messages) {
        // A space goes in only between items, so an empty list gives an empty string and no
        // expected text needs a leading blank.
        if (!s.empty()) s += ' ';
        switch (m.kind) {
        case MessageKind::KeyDown: s += "D" + std::to_string(m.key); break;
        case MessageKind::KeyUp: s += "U" + std::to_string(m.key); break;
        case MessageKind::SysKeyDown: s += "SD" + std::to_string(m.key); break;
        case MessageKind::SysKeyUp: s += "SU" + std::to_string(m.key); break;
        case MessageKind::Char: s += "C" + std::to_string(m.ch); break;
        // This prints the enumerator's number, so the expected SC1 and SC2 depend on the values in
        // SysCommandKind. Renumbering that enum breaks the Alt+Tab row.
        case MessageKind::SysCommand: s += "SC" + std::to_string(int(m.command)); break;
        // Kinds without a short form still leave a mark, so an unexpected message cannot slip by.
        // Losing focus shows up this way in "D17 ? C113".
        default: s += "?"; break;
        }
        // The mark follows whatever kind came before it: a held backspace gives "D8R C8R", but the
        // window switch from a repeated Alt+Tab stays a plain "SC1".
        if (m.repeat) s += "R";
    }
    return s;
}

TEST(KeyCodes, WindowsNumbers) {
    struct Case { SDL_Keycode sym; SDL_Scancode sc; uint16_t mod; int code; };
    // Letters and digits have the numbers of their ASCII capitals. A Latin letter from the layout
    // wins over the position, so SDLK_q on the A key gives 81, while the Cyrillic 0x444 on the
    // same key falls back to the position and gives 65. Left and right Shift share 16, both Enter
    // keys share 13, and 0 means the key has no code.
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 0, 65},
        {SDLK_z, SDL_SCANCODE_Z, KMOD_SHIFT, 90},
        {SDLK_q, SDL_SCANCODE_A, 0, 81},               // AZERTY: the layout's letter
        {0x444, SDL_SCANCODE_A, 0, 65},                // Cyrillic layout: by position
        {SDLK_0, SDL_SCANCODE_0, 0, 48},
        {SDLK_AMPERSAND, SDL_SCANCODE_1, 0, 49},       // AZERTY top row
        {SDLK_9, SDL_SCANCODE_9, 0, 57},
        {SDLK_F1, SDL_SCANCODE_F1, 0, 112},
        {SDLK_F12, SDL_SCANCODE_F12, 0, 123},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 27},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, 0, 9},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 0, 32},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 0, 16},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 0, 16},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 0, 17},
        {SDLK_LALT, SDL_SCANCODE_LALT, 0, 18},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, 37},
        {SDLK_UP, SDL_SCANCODE_UP, 0, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, 39},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, 40},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, 33},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, 34},
        {SDLK_END, SDL_SCANCODE_END, 0, 35},
        {SDLK_HOME, SDL_SCANCODE_HOME, 0, 36},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, 0, 45},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 0, 46},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, KMOD_NUM, 100},
        {SDLK_KP_4, SDL_SCANCODE_KP_4, 0, 37},         // Num Lock off: an arrow
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, 46},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, 186},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 0, 189},
        {SDLK_MUTE, SDL_SCANCODE_MUTE, 0, 0},          // no code
    };
    for (const auto& c : cases) {
        SDL_Keysym k{};
        k.sym = c.sym;
        k.scancode = c.sc;
        // The modifiers matter for the keypad: KP_4 is 100 with KMOD_NUM set and 37, the left
        // arrow, without it.
        k.mod = c.mod;
        EXPECT_EQ(plat::KeyCodeFromSdl(k), c.code) << "scancode " << c.sc;
    }
}

TEST(EventTranslator, KeysAndTypedCharacters) {
    // Key events carry these modifier bits but SDL's text events do not. To drop the "v" typed
    // under Control, yet let "q" through after a focus loss, the translator must remember the
    // state from earlier events.
    const uint16_t ctrl = KMOD_LCTRL, alt = KMOD_LALT;
    struct Case { const char* name; std::vector<SDL_Event> events; std::string expected; };
    // Text arrives as UTF-8 and leaves as single-byte codes: C3 A9 is U+00E9 and gives 233, while
    // the euro sign U+20AC gives 128, its place in Windows-1252. A character without such a code
    // vanishes and is not replaced, so the only 63 in that row is the question mark that was
    // typed. Control with a letter gives the letter's place in the alphabet: V is the 22nd, hence
    // C22. Control and Alt together give a plain key down with no character.
    const Case cases[] = {
        {"letter", {testev::Key(true, SDLK_a, SDL_SCANCODE_A), testev::Text("a"), testev::Key(false, SDLK_a, SDL_SCANCODE_A)},
         "D65 C97 U65"},
        {"latin-1 text", {testev::Text("\xC3\xA9")}, "C233"},
        {"euro sign", {testev::Text("\xE2\x82\xAC")}, "C128"},
        {"no single-byte form dropped", {testev::Text("a\xE6\x97\xA5?b")}, "C97 C63 C98"},
        {"backspace", {testev::Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)}, "D8 C8"},
        {"backspace repeats",
         {testev::Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE),
          testev::Key(true, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, true)},
         "D8 C8 D8R C8R"},
        {"tab enter escape",
         {testev::Key(true, SDLK_TAB, SDL_SCANCODE_TAB), testev::Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN),
          testev::Key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE)},
         "D9 C9 D13 C13 D27 C27"},
        {"control+V pastes, no printable v",
         {testev::Key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL, ctrl), testev::Key(true, SDLK_v, SDL_SCANCODE_V, ctrl),
          testev::Text("v"), testev::Key(false, SDLK_v, SDL_SCANCODE_V, ctrl),
          testev::Key(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0)},
         "D17 D86 C22 U86 U17"},
        {"control+C X Z A",
         {testev::Key(true, SDLK_c, SDL_SCANCODE_C, ctrl), testev::Key(true, SDLK_x, SDL_SCANCODE_X, ctrl),
          testev::Key(true, SDLK_z, SDL_SCANCODE_Z, ctrl | KMOD_SHIFT), testev::Key(true, SDLK_a, SDL_SCANCODE_A, ctrl)},
         "D67 C3 D88 C24 D90 C26 D65 C1"},
        {"text after control is released",
         {testev::Key(true, SDLK_v, SDL_SCANCODE_V, ctrl), testev::Key(false, SDLK_LCTRL, SDL_SCANCODE_LCTRL, 0),
          testev::Key(true, SDLK_b, SDL_SCANCODE_B), testev::Text("b")},
         "D86 C22 U17 D66 C98"},
        {"alt makes system keys without characters",
         {testev::Key(true, SDLK_LALT, SDL_SCANCODE_LALT, alt), testev::Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN, alt),
          testev::Key(true, SDLK_r, SDL_SCANCODE_R, alt), testev::Text("r"), testev::Key(false, SDLK_r, SDL_SCANCODE_R, alt),
          testev::Key(false, SDLK_LALT, SDL_SCANCODE_LALT, 0)},
         "SD18 SD13 SD82 SU82 SU18"},
        {"F10 is a system key", {testev::Key(true, SDLK_F10, SDL_SCANCODE_F10)}, "SD121"},
        // Alt+Tab reaches the window only without a window manager: it asks
        // for the next window (1), with Shift the previous one (2).
        {"alt+tab switches windows",
         {testev::Key(true, SDLK_TAB, SDL_SCANCODE_TAB, alt), testev::Key(true, SDLK_TAB, SDL_SCANCODE_TAB, alt, true),
          testev::Key(true, SDLK_TAB, SDL_SCANCODE_TAB, alt | KMOD_LSHIFT),
          testev::Key(false, SDLK_TAB, SDL_SCANCODE_TAB, alt)},
         "SD9 SC1 SD9R SC1 SD9 SC2 SU9"},
        {"control+alt is not", {testev::Key(true, SDLK_d, SDL_SCANCODE_D, ctrl | alt)}, "D68"},
        {"AltGr types", {testev::Key(true, SDLK_e, SDL_SCANCODE_E, KMOD_MODE), testev::Text("\xE2\x82\xAC")},
         "D69 C128"},
        {"focus loss forgets control",
         {testev::Key(true, SDLK_LCTRL, SDL_SCANCODE_LCTRL, ctrl), testev::Window(SDL_WINDOWEVENT_FOCUS_LOST),
          testev::Text("q")},
         "D17 ? C113"},
    };
    for (const auto& c : cases) {
        // Several rows end with Control or Alt still held. A translator shared between rows would
        // carry that into the next one and swallow its text.
        plat::EventTranslator t;
        EXPECT_EQ(Describe(Translate(t, c.events)), c.expected) << c.name;
    }
}

TEST(EventTranslator, MouseButtonsClickCountsAndMapping) {
    plat::EventTranslator t;
    // The mapper changes both numbers in place. The click at (40, 60) becomes (20, 31), since 60 /
    // 2 + 1 is 31; the added 1 makes a skipped, doubled or swapped mapping visible.
    t.SetCoordinateMapper([](int& x, int& y) { x /= 2; y = y / 2 + 1; });
    struct Case { bool down; uint8_t button; uint8_t clicks; int expected; };
    // The clicks field holds button and count together: left is 1 or 2, right is -1 or -2, middle
    // stays 3. Presses alternate between single and double, so a third quick left press counts as
    // 1 again and a fourth as 2. A release gives the single value even when SDL reports two
    // clicks.
    const Case cases[] = {
        {true, SDL_BUTTON_LEFT, 1, 1},   {true, SDL_BUTTON_LEFT, 2, 2},    {true, SDL_BUTTON_LEFT, 3, 1},
        {true, SDL_BUTTON_LEFT, 4, 2},   {false, SDL_BUTTON_LEFT, 2, 1},   {true, SDL_BUTTON_RIGHT, 1, -1},
        {true, SDL_BUTTON_RIGHT, 2, -2}, {false, SDL_BUTTON_RIGHT, 2, -1}, {true, SDL_BUTTON_MIDDLE, 1, 3},
        {true, SDL_BUTTON_MIDDLE, 2, 3}, {false, SDL_BUTTON_MIDDLE, 1, 3},
    };
    for (const auto& c : cases) {
        auto out = Translate(t, {testev::Button(c.down, c.button, c.clicks, 40, 60)});
        // Stops the test here if no message came, because the lines below read out[0].
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, c.down ? MessageKind::MouseDown : MessageKind::MouseUp);
        EXPECT_EQ(out[0].clicks, c.expected) << int(c.button) << " clicks " << int(c.clicks);
        EXPECT_EQ(out[0].x, 20);
        EXPECT_EQ(out[0].y, 31);
    }
    // The extra side buttons have no counterpart among the messages and are dropped without a
    // placeholder.
    EXPECT_TRUE(Translate(t, {testev::Button(true, SDL_BUTTON_X1, 1)}).empty());

    // The leave message carries the last position, mapped.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 100;
    motion.motion.y = 8;
    // SDL's leave event has no position, so the translator has to keep the one from the motion
    // before it. The point (100, 8) maps to (50, 5). Mapping the kept point a second time would
    // give (25, 3) and fail below.
    auto out = Translate(t, {testev::Window(SDL_WINDOWEVENT_ENTER), motion, testev::Window(SDL_WINDOWEVENT_LEAVE)});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].kind, MessageKind::MouseMove);
    EXPECT_EQ(out[2].kind, MessageKind::MouseLeave);
    EXPECT_EQ(out[2].x, 50);
    EXPECT_EQ(out[2].y, 5);
    EXPECT_FALSE(t.IsMouseInside());
}

TEST(EventTranslator, WheelInWindowsUnits) {
    struct Case { int y; uint32_t direction; int expected; };
    // One wheel notch is 120 units, so -2 gives -240. A flipped direction reverses the sign.
    const Case cases[] = {{1, SDL_MOUSEWHEEL_NORMAL, 120}, {-2, SDL_MOUSEWHEEL_NORMAL, -240},
                          {1, SDL_MOUSEWHEEL_FLIPPED, -120}, {0, SDL_MOUSEWHEEL_NORMAL, 0}};
    for (const auto& c : cases) {
        plat::EventTranslator t;
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = c.y;
        e.wheel.direction = c.direction;
        auto out = Translate(t, {e});
        // A wheel event without vertical movement gives no message at all, not one with a distance
        // of zero.
        if (c.expected == 0) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, MessageKind::MouseWheel);
        EXPECT_EQ(out[0].wheel, c.expected);
    }
}

TEST(EventTranslator, WindowStateMessages) {
    plat::EventTranslator t;
    // Once an id is set, events for other windows are ignored, as the focus loss of window 8
    // shows.
    t.SetWindowId(7);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    auto out = Translate(t, {
        testev::Window(SDL_WINDOWEVENT_FOCUS_GAINED, 7), testev::Window(SDL_WINDOWEVENT_FOCUS_LOST, 7),
        testev::Window(SDL_WINDOWEVENT_MINIMIZED, 7), testev::Window(SDL_WINDOWEVENT_RESTORED, 7),
        testev::Window(SDL_WINDOWEVENT_MAXIMIZED, 7), testev::Window(SDL_WINDOWEVENT_MOVED, 7, 30, 40),
        testev::Window(SDL_WINDOWEVENT_EXPOSED, 7),
        testev::Window(SDL_WINDOWEVENT_FOCUS_LOST, 8),  // another window
        testev::Window(SDL_WINDOWEVENT_CLOSE, 7), quit,  // the quit after the close adds nothing
    });
    // Ten events go in and eight messages come out: the event for window 8 and the quit after the
    // close add nothing. The indexes below rely on this.
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0].kind, MessageKind::Activate);
    EXPECT_TRUE(out[0].active);
    EXPECT_FALSE(out[1].active);
    EXPECT_EQ(out[2].size, plat::SizeState::Minimized);
    EXPECT_EQ(out[3].size, plat::SizeState::Restored);
    EXPECT_EQ(out[4].size, plat::SizeState::Maximized);
    EXPECT_EQ(out[5].kind, MessageKind::Move);
    EXPECT_EQ(out[5].x, 30);
    EXPECT_EQ(out[5].y, 40);
    EXPECT_EQ(out[6].kind, MessageKind::Paint);
    // The window manager's close request is the window's close command.
    EXPECT_EQ(out[7].kind, MessageKind::SysCommand);
    EXPECT_EQ(out[7].command, plat::SysCommandKind::Close);
    // A quit on its own (SIGINT, SIGTERM) closes at once.
    plat::EventTranslator fresh;
    // This translator has seen no close request, so the quit is not taken for the echo of one and
    // gives a Close message of its own.
    out = Translate(fresh, {quit});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, MessageKind::Close);
}

} // namespace
