#pragma once
// Pictures for the board tests, kept apart from the name-table headers.
class Image;

// A picture of columns x rows cels of side cel pixels.
Image* MakeCelImage(int columns, int rows, int cel);
void DeleteBoardImage(Image* image);
int ImageWidth(const Image* image);
int ImageHeight(const Image* image);
