/*
 * Cuts two float rectangles down to the area they share.
 */
#include "display/FRect.h"

#include <algorithm>

FRect FRect::Intersection(const FRect& b) const {
    float left = std::max(mX, b.mX), right = std::min(mX + mWidth, b.mX + b.mWidth);
    float top = std::max(mY, b.mY), bottom = std::min(mY + mHeight, b.mY + b.mHeight);
    if (right - left < 0 || bottom - top < 0) return FRect();
    // Including both sizes keeps float rounding from making the overlap larger than either input.
    return FRect(left, top, std::min({mWidth, b.mWidth, right - left}), std::min({mHeight, b.mHeight, bottom - top}));
}
