#pragma once
// Picture helpers of the script words, kept apart from the name tables.
#include <cstdint>

class Image;

// A new picture of width x height filled with one colour (straight ARGB);
// null for an empty size.
Image* CreateFilledImage(int width, int height, uint32_t argb);

struct ImageLayout {
    int mWidth = 0, mHeight = 0, mCols = 0, mRows = 0;
};
// Size and cel grid of a picture; all 0 without one.
ImageLayout GetImageLayout(const Image* image);
