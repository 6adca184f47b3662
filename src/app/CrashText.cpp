/*
 * Appends text and numbers to a caller's buffer without allocating. The adding methods all end in
 * Add with a length, which drops what does not fit and keeps the text terminated.
 */
#include "app/CrashText.h"

CrashText::CrashText(char* buffer, size_t capacity) : mBuffer(buffer), mCapacity(capacity) {
    if (mCapacity > 0) mBuffer[0] = '\0';
}

void CrashText::Clear() {
    mLength = 0;
    if (mCapacity > 0) mBuffer[0] = '\0';
}

CrashText& CrashText::Add(const char* text, size_t length) {
    if (mCapacity == 0) return *this;
    // One byte stays reserved for the terminator, so mLength remains below mCapacity.
    for (size_t i = 0; i < length && mLength + 1 < mCapacity; ++i) mBuffer[mLength++] = text[i];
    mBuffer[mLength] = '\0';
    return *this;
}

CrashText& CrashText::Add(const char* text) {
    if (!text) return *this;
    size_t length = 0;
    while (text[length]) ++length;
    return Add(text, length);
}

CrashText& CrashText::AddChar(char c) { return Add(&c, 1); }

// Digits come out lowest first and are then added in reverse: 0x1AF with minDigits 4 stores F, A,
// 1, adds one '0' and gives "01AF".
CrashText& CrashText::AddHexDigits(uint64_t value, int minDigits, const char* digits) {
    char out[16];
    int count = 0;
    do {
        out[count++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = count; i < minDigits && i < 16; ++i) AddChar('0');
    while (count > 0) AddChar(out[--count]);
    return *this;
}

CrashText& CrashText::AddHex(uint64_t value, int minDigits) {
    return AddHexDigits(value, minDigits, "0123456789ABCDEF");
}

CrashText& CrashText::AddLowerHex(uint64_t value) { return AddHexDigits(value, 1, "0123456789abcdef"); }

CrashText& CrashText::AddDec(int64_t value) {
    // Negating as unsigned also covers the smallest int64_t, whose magnitude has no signed form.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0) AddChar('-');
    char out[20];
    int count = 0;
    do {
        out[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) AddChar(out[--count]);
    return *this;
}
