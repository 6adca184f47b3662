#pragma once

class Image;

// A picture placed in a garden: top-left corner and widget z-order.
struct PlacedImage {
    Image* mImage = nullptr;
    int mX = 0;
    int mY = 0;
    int mZ = 0;
};
