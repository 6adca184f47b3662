#pragma once
// Picture helpers of the script words, kept apart from the name tables.
#include <cstdint>

class Graphics;
class Image;

// Largest side of a filled picture.
constexpr int kMaxFilledImageSide = 4096;

// A new picture of width x height filled with one colour (straight ARGB);
// null for an empty size or a side above kMaxFilledImageSide.
Image* CreateFilledImage(int width, int height, uint32_t argb);

struct ImageLayout {
    int mWidth = 0, mHeight = 0, mCols = 0, mRows = 0;
};
// Size and cel grid of a picture; all 0 without one.
ImageLayout GetImageLayout(const Image* image);

// A new transparent picture; null for an empty size.
Image* CreateBlankImage(int width, int height);
// A private copy of a picture's pixels and cel grid.
Image* CopyImagePixels(Image* image);
// A drawing context on a picture; the caller deletes it.
Graphics* CreateImageGraphics(Image* image);
