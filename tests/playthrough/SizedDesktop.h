#pragma once
// The display's device system on a desktop of a given size (SDL's dummy
// video driver has one of 1024 x 768).
#include "platform/GfxSystem.h"

class SizedDesktop : public plat::GfxSystem {
public:
    SizedDesktop(int width, int height) : GfxSystem(false), mWidth(width), mHeight(height) {}
    void GetDesktopSize(int* width, int* height) override {
        *width = mWidth;
        *height = mHeight;
    }

private:
    int mWidth, mHeight;
};
