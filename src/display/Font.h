#pragma once
// The abstract text face: metrics filled by the kinds of font, measuring
// and drawing of 8-bit text.
#include <cstddef>
#include <string>

#include "display/Color.h"
#include "display/FRect.h"

class Graphics;

class Font {
public:
    int mAscent = 0;
    int mAscentPadding = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;
    Color mColor{255, 255, 255, 255};

    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;
    virtual ~Font() = default;

    virtual int GetAscent() { return mAscent; }
    virtual int GetAscentPadding() { return mAscentPadding; }
    virtual int GetDescent() { return mHeight - mAscent; }
    virtual int GetHeight() { return mHeight; }
    virtual int GetLineSpacingOffset() { return mLineSpacingOffset; }
    virtual int GetLineSpacing() { return mHeight + mLineSpacingOffset; }
    virtual int StringWidth(const std::string& text);
    virtual int CharWidth(char c) { return StringWidth(std::string(1, c)); }
    virtual int CharWidthKerned(char c, char prev);
    // widths[i] = CharWidthKerned(text[i], i ? text[i - 1] : 0) for i < count.
    virtual void CharWidthsKerned(const char* text, size_t count, int* widths);
    // (x, y) is the pen on the baseline in g's coordinates; clip is in
    // destination coordinates.
    virtual void DrawString(Graphics* g, int x, int y, const std::string& text, const Color& color,
                            const FRect& clip);
    // A new font of the same kind and settings; the caller owns it.
    virtual Font* Duplicate() = 0;
};
