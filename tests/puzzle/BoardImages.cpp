/*
 * Makes blank cel sheets for the board tests and reads their sizes, answering -1 for a null
 * picture instead of dereferencing it.
 */
#include "BoardImages.h"

#include "display/Image.h"

Image* MakeCelImage(int columns, int rows, int cel) {
    auto* image = new Image();
    image->Create(columns * cel, rows * cel);
    image->mCelCols = columns;
    image->mCelRows = rows;
    return image;
}

void DeleteBoardImage(Image* image) { delete image; }

int ImageWidth(const Image* image) { return image ? image->mWidth : -1; }
int ImageHeight(const Image* image) { return image ? image->mHeight : -1; }
