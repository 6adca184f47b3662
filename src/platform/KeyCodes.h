#pragma once
// Key codes of the game's key messages: the Windows virtual-key numbers the
// widgets compare against (letters 65-90, digits 48-57, F1 112, ...).
#include <SDL.h>

namespace plat {

enum KeyCode : int {
    kKeyNone = 0,
    kKeyBackspace = 8,
    kKeyTab = 9,
    kKeyClear = 12,
    kKeyEnter = 13,
    kKeyShift = 16,
    kKeyControl = 17,
    kKeyAlt = 18,
    kKeyPause = 19,
    kKeyCapsLock = 20,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyPrintScreen = 44,
    kKeyInsert = 45,
    kKeyDelete = 46,
    kKey0 = 48,   // '0'..'9' are 48..57
    kKeyA = 65,   // 'A'..'Z' are 65..90
    kKeyLeftSystem = 91,
    kKeyRightSystem = 92,
    kKeyMenu = 93,
    kKeyNumpad0 = 96,  // numpad digits 96..105
    kKeyMultiply = 106,
    kKeyAdd = 107,
    kKeySubtract = 109,
    kKeyDecimal = 110,
    kKeyDivide = 111,
    kKeyF1 = 112,  // F1..F24 are 112..135
    kKeyF4 = 115,
    kKeyF10 = 121,
    kKeyNumLock = 144,
    kKeyScrollLock = 145,
    kKeySemicolon = 186,
    kKeyEquals = 187,
    kKeyComma = 188,
    kKeyMinus = 189,
    kKeyPeriod = 190,
    kKeySlash = 191,
    kKeyBackquote = 192,
    kKeyLeftBracket = 219,
    kKeyBackslash = 220,
    kKeyRightBracket = 221,
    kKeyQuote = 222,
    kKeyOem102 = 226,  // the extra key beside left Shift on ISO keyboards
};

// The key code of an SDL key; kKeyNone for keys the game has no code for.
// Letters follow the layout (as the Windows codes do) and fall back to the
// key's position when the layout gives no Latin letter; punctuation goes by
// position. Numpad digits give arrows and the like while Num Lock is off.
int KeyCodeFromSdl(const SDL_Keysym& key);

} // namespace plat
