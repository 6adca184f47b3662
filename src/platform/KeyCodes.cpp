/*
 * Turns an SDL key event into a KeyCode number in two stages. KeyCodeFromSdl first looks at the
 * symbol the keyboard layout gives, and only a Latin letter is settled there. Any other key goes
 * to FromScancode, which works from the physical position and the Num Lock state, using offset
 * arithmetic for runs of consecutive scancodes and a switch for the rest. Nothing is kept between
 * calls.
 */
#include "platform/KeyCodes.h"

namespace plat {
namespace {

int FromScancode(SDL_Scancode sc, bool numLock) {
    // The offset works because SDL numbers these scancodes in alphabetical order without gaps: the
    // C position gives 65 + 2 = 67.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return kKeyA + (sc - SDL_SCANCODE_A);
    // SDL places the 0 key after 9, so this run starts at 1 and 0 has its own case in the switch.
    // The 3 key gives 48 + 1 + 2 = 51.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return kKey0 + 1 + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return kKeyF1 + (sc - SDL_SCANCODE_F1);
    // SDL's scancodes for F13 to F24 do not follow on from F12, hence a second range: F13 gives
    // 112 + 12 + 0 = 124.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return kKeyF1 + 12 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
        if (numLock) return kKeyNumpad0 + 1 + (sc - SDL_SCANCODE_KP_1);
        // Ordered by keypad digit from 1 to 9, as the index is the distance from keypad 1: keypad
        // 7 reads kNav[6], which is Home.
        static const int kNav[9] = {kKeyEnd, kKeyDown, kKeyPageDown, kKeyLeft, kKeyClear,
                                    kKeyRight, kKeyHome, kKeyUp, kKeyPageUp};
        return kNav[sc - SDL_SCANCODE_KP_1];
    }
    switch (sc) {
    case SDL_SCANCODE_0: return kKey0;
    case SDL_SCANCODE_KP_0: return numLock ? kKeyNumpad0 : kKeyInsert;
    case SDL_SCANCODE_KP_PERIOD: return numLock ? kKeyDecimal : kKeyDelete;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return kKeyEnter;
    case SDL_SCANCODE_ESCAPE: return kKeyEscape;
    case SDL_SCANCODE_BACKSPACE: return kKeyBackspace;
    case SDL_SCANCODE_TAB: return kKeyTab;
    case SDL_SCANCODE_SPACE: return kKeySpace;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return kKeyShift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return kKeyControl;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return kKeyAlt;
    // The two system keys keep separate codes, while the left and right Shift, Control and Alt
    // above each share one.
    case SDL_SCANCODE_LGUI: return kKeyLeftSystem;
    case SDL_SCANCODE_RGUI: return kKeyRightSystem;
    case SDL_SCANCODE_APPLICATION: return kKeyMenu;
    case SDL_SCANCODE_PAUSE: return kKeyPause;
    case SDL_SCANCODE_CAPSLOCK: return kKeyCapsLock;
    case SDL_SCANCODE_PAGEUP: return kKeyPageUp;
    case SDL_SCANCODE_PAGEDOWN: return kKeyPageDown;
    case SDL_SCANCODE_END: return kKeyEnd;
    case SDL_SCANCODE_HOME: return kKeyHome;
    case SDL_SCANCODE_LEFT: return kKeyLeft;
    case SDL_SCANCODE_UP: return kKeyUp;
    case SDL_SCANCODE_RIGHT: return kKeyRight;
    case SDL_SCANCODE_DOWN: return kKeyDown;
    case SDL_SCANCODE_PRINTSCREEN: return kKeyPrintScreen;
    case SDL_SCANCODE_INSERT: return kKeyInsert;
    case SDL_SCANCODE_DELETE: return kKeyDelete;
    case SDL_SCANCODE_KP_MULTIPLY: return kKeyMultiply;
    case SDL_SCANCODE_KP_PLUS: return kKeyAdd;
    case SDL_SCANCODE_KP_MINUS: return kKeySubtract;
    case SDL_SCANCODE_KP_DIVIDE: return kKeyDivide;
    case SDL_SCANCODE_NUMLOCKCLEAR: return kKeyNumLock;
    case SDL_SCANCODE_SCROLLLOCK: return kKeyScrollLock;
    case SDL_SCANCODE_SEMICOLON: return kKeySemicolon;
    case SDL_SCANCODE_EQUALS: return kKeyEquals;
    case SDL_SCANCODE_COMMA: return kKeyComma;
    case SDL_SCANCODE_MINUS: return kKeyMinus;
    case SDL_SCANCODE_PERIOD: return kKeyPeriod;
    case SDL_SCANCODE_SLASH: return kKeySlash;
    case SDL_SCANCODE_GRAVE: return kKeyBackquote;
    case SDL_SCANCODE_LEFTBRACKET: return kKeyLeftBracket;
    case SDL_SCANCODE_BACKSLASH: return kKeyBackslash;
    case SDL_SCANCODE_RIGHTBRACKET: return kKeyRightBracket;
    case SDL_SCANCODE_APOSTROPHE: return kKeyQuote;
    case SDL_SCANCODE_NONUSBACKSLASH: return kKeyOem102;
    default: return kKeyNone;
    }
}

} // namespace

int KeyCodeFromSdl(const SDL_Keysym& key) {
    // SDL reports letter symbols in lower case even with Shift held, so one range is enough. On an
    // AZERTY layout the key in the Q position has the symbol a and gives 65.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return kKeyA + (key.sym - SDLK_a);
    return FromScancode(key.scancode, (key.mod & KMOD_NUM) != 0);
}

} // namespace plat
