#pragma once
#include <algorithm>

// Float rectangle: sources and clips of drawing operations.
class FRect {
public:
    float mX = 0, mY = 0, mWidth = 0, mHeight = 0;

    FRect() = default;
    FRect(float x, float y, float w, float h) : mX(x), mY(y), mWidth(w), mHeight(h) {}

    // The overlap; all zero when the rectangles are apart, a zero-width (or
    // zero-height) rectangle at the touching edge when they only touch.
    FRect Intersection(const FRect& b) const {
        float left = std::max(mX, b.mX), right = std::min(mX + mWidth, b.mX + b.mWidth);
        float top = std::max(mY, b.mY), bottom = std::min(mY + mHeight, b.mY + b.mHeight);
        if (right - left < 0 || bottom - top < 0) return FRect();
        return FRect(left, top, std::min({mWidth, b.mWidth, right - left}),
                     std::min({mHeight, b.mHeight, bottom - top}));
    }
    // Right and bottom edges excluded.
    bool Contains(float x, float y) const { return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight; }

    friend bool operator==(const FRect& a, const FRect& b) {
        return a.mX == b.mX && a.mY == b.mY && a.mWidth == b.mWidth && a.mHeight == b.mHeight;
    }
    friend bool operator!=(const FRect& a, const FRect& b) { return !(a == b); }
};
