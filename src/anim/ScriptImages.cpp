#include "anim/ScriptImages.h"

#include "display/Image.h"

#include <algorithm>
#include <vector>

Image* CreateFilledImage(int width, int height, uint32_t argb) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* image = new Image();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, argb);
    if (!image->SetBits(pixels.data(), width, height, false, true)) {
        delete image;
        return nullptr;
    }
    return image;
}

ImageLayout GetImageLayout(const Image* image) {
    ImageLayout layout;
    if (!image) return layout;
    layout.mWidth = image->GetWidth();
    layout.mHeight = image->GetHeight();
    layout.mCols = std::max(1, image->mCelCols);
    layout.mRows = std::max(1, image->mCelRows);
    return layout;
}
