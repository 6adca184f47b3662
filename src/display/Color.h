/*
 * Holds a colour as four plain ints, so that products and out-of-range values can be carried until
 * ToPremultipliedArgb clamps and packs them for drawing.
 */
#pragma once
#include <cstdint>

// An RGBA colour, each channel meant to lie in 0..255.
class Color {
public:
    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
    int mAlpha = 255;

    Color() = default;
    Color(int red, int green, int blue) : mRed(red), mGreen(green), mBlue(blue) {}
    Color(int red, int green, int blue, int alpha) : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
    // 0xAARRGGBB; an alpha byte of 0 means opaque.
    explicit Color(uint32_t argb)
        : mRed(int((argb >> 16) & 0xFF)), mGreen(int((argb >> 8) & 0xFF)), mBlue(int(argb & 0xFF)),
          mAlpha((argb >> 24) == 0 ? 255 : int(argb >> 24)) {}
    // Alpha keeps its default of 255, so three-channel colours are opaque.
    explicit Color(const int rgb[3]) : mRed(rgb[0]), mGreen(rgb[1]), mBlue(rgb[2]) {}

    uint32_t ToPremultipliedArgb() const;

    friend bool operator==(const Color& a, const Color& b) {
        return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
    }
    friend bool operator!=(const Color& a, const Color& b) { return !(a == b); }
    // Multiplies channel by channel with 255 standing for one: 255 leaves the other value as it
    // is, and 128 by 128 gives 16384 / 255 = 64, rounded down.
    friend Color operator*(const Color& a, const Color& b) {
        return Color(a.mRed * b.mRed / 255, a.mGreen * b.mGreen / 255, a.mBlue * b.mBlue / 255,
                     a.mAlpha * b.mAlpha / 255);
    }
};

extern const Color gColorWhite;
extern const Color gColorBlack;
