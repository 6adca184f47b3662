/*
 * Reads, changes and frees Image objects for tests; x and y must lie inside the picture.
 */
#include "TestImages.h"

#include "display/Image.h"

void SetTestCelColumns(Image* image, int columns) { image->mCelCols = columns; }

uint32_t TestPixel(Image* image, int x, int y) { return image->GetBits()[y * image->GetWidth() + x]; }

void DeleteTestImage(Image* image) { delete image; }
