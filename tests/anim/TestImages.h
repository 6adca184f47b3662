#pragma once
// Picture helpers for tests that also use the name tables (whose header
// cannot share a file with the image header).
#include <cstdint>

class Image;

void SetTestCelColumns(Image* image, int columns);
uint32_t TestPixel(Image* image, int x, int y);
void DeleteTestImage(Image* image);
