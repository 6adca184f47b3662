/*
 * Creates, copies and measures images for scripts. Creation and copying return null on failure,
 * after deleting the half-made image; on success the new image belongs to the caller.
 */
#include "anim/ScriptImages.h"

#include "display/Graphics.h"
#include "display/Image.h"

#include <algorithm>
#include <vector>

Image* CreateFilledImage(int width, int height, uint32_t argb) {
    // Sizes come from script data: refused before anything is allocated.
    if (width <= 0 || height <= 0 || width > kMaxFilledImageSide || height > kMaxFilledImageSide) return nullptr;
    auto* image = new Image();
    // Widened before multiplying, so the product is computed as size_t and not as int.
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
    // An image without a cel grid counts as one cel, so with an image both counts are at least 1;
    // only a null image gives 0.
    layout.mCols = std::max(1, image->mCelCols);
    layout.mRows = std::max(1, image->mCelRows);
    return layout;
}

Image* CreateBlankImage(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* image = new Image();
    if (!image->Create(width, height)) {
        delete image;
        return nullptr;
    }
    return image;
}

Image* CopyImagePixels(Image* image) {
    if (!image) return nullptr;
    const uint32_t* bits = image->GetBits();
    // Without readable pixels there is nothing to copy, and the caller gets null.
    if (!bits) return nullptr;
    auto* copy = new Image();
    if (!copy->SetBits(bits, image->GetWidth(), image->GetHeight(), false, false)) {
        delete copy;
        return nullptr;
    }
    // The pixel values are taken over as they are, so the flag that says how to read them has to
    // come along.
    copy->mPremultiplied = image->mPremultiplied;
    copy->CopyCelLayout(*image);
    return copy;
}

Graphics* CreateImageGraphics(Image* image) { return new Graphics(image); }
