// A text builder over a fixed buffer that never allocates, so a signal
// handler can use it. Text past the capacity is dropped.
#pragma once

#include <cstddef>
#include <cstdint>

class CrashText {
public:
    CrashText(char* buffer, size_t capacity);

    CrashText& Add(const char* text);
    CrashText& Add(const char* text, size_t length);
    CrashText& AddChar(char c);
    // Upper-case hexadecimal, zero-padded to at least minDigits.
    CrashText& AddHex(uint64_t value, int minDigits = 1);
    // Lower-case hexadecimal, as "%x" writes it.
    CrashText& AddLowerHex(uint64_t value);
    CrashText& AddDec(int64_t value);

    const char* Data() const { return mBuffer; }
    size_t Length() const { return mLength; }
    void Clear();

private:
    CrashText& AddHexDigits(uint64_t value, int minDigits, const char* digits);

    char* mBuffer;
    size_t mCapacity;
    size_t mLength = 0;
};
