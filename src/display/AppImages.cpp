/*
 * Loads images from files, copies them whole or in part, and keeps the set of live images under a
 * lock of its own. Files queued with ReadAhead are decoded and premultiplied on helper threads,
 * and LoadImage collects them from there when premultiplied pixels are wanted.
 */
#include "display/AppImages.h"

#include <algorithm>
#include <cstring>

#include "display/Image.h"
#include "platform/ImageFile.h"

void AppImages::AddMemoryImage(Image* image) {
    std::lock_guard<std::mutex> lock(mImageLock);
    mImageSet.insert(image);
}

void AppImages::RemoveMemoryImage(Image* image) {
    std::lock_guard<std::mutex> lock(mImageLock);
    mImageSet.erase(image);
}

AppImages::AppImages()
    : mReadAhead([](const std::string& name, plat::ImageData& out, std::string* error) {
          if (!plat::ReadImage(name, out, true, error)) return false;
          PremultiplyPixels(out.pixels.data(), out.pixels.data(), out.pixels.size());
          return true;
      }) {}

Image* AppImages::LoadImage(const std::string& path, bool commit, bool premultiply) {
    // What the read-ahead hands over is premultiplied; pixels wanted as
    // stored are read here.
    plat::ImageData decoded;
    // The pixel count must match the stated size before the image takes the pixels over; a
    // negative width or height counts as 0 here.
    if (!(premultiply ? mReadAhead.Read(path, decoded) : plat::ReadImage(path, decoded, true)) ||
        decoded.pixels.size() != size_t(std::max(decoded.width, 0)) * size_t(std::max(decoded.height, 0)))
        return nullptr;
    auto* image = new Image();
    image->mPath = path;
    if (!image->TakeBits(std::move(decoded.pixels), decoded.width, decoded.height, commit, premultiply, premultiply)) {
        delete image;
        return nullptr;
    }
    image->PurgeBits();
    return image;
}

void AppImages::ReadAhead(const std::vector<std::string>& paths, std::function<void()> onThreadStart) {
    mReadAhead.Queue(paths, std::move(onThreadStart));
}

void AppImages::EndReadAhead() { mReadAhead.Clear(); }

Image* AppImages::CopyImageRect(Image* source, const Rect& rect) {
    if (!source) return nullptr;
    Image* copy = new Image(source->mDisplay);
    // When the surface cannot be made, the caller still gets the new image, without the copied
    // part.
    if (!copy->Create(rect.mWidth, rect.mHeight)) return copy;
    // The visible part of the source lands with the rectangle's corner at (0, 0).
    int x0 = std::max(rect.mX, 0), y0 = std::max(rect.mY, 0);
    // A rectangle at x -3, 10 wide, over a source 5 wide gives x0 = 0 and x1 = 5, drawn at x 3 of
    // the copy.
    int x1 = std::min(rect.mX + rect.mWidth, source->mWidth), y1 = std::min(rect.mY + rect.mHeight, source->mHeight);
    if (x0 < x1 && y0 < y1)
        copy->Blit(source, float(x0 - rect.mX), float(y0 - rect.mY), FRect(x0, y0, x1 - x0, y1 - y0), gColorWhite,
                   RenderState(DRAWMODE_NORMAL, true));
    copy->mPremultiplied = source->mPremultiplied;
    return copy;
}

Image* AppImages::CopyImage(Image* source) {
    if (!source) return nullptr;
    Image* copy = new Image(source->mDisplay);
    if (copy->Create(source->mWidth, source->mHeight)) {
        // Held while the raw pixel pointers are in use, so that other holders of the device lock
        // cannot work on the source during the copy.
        std::lock_guard<std::recursive_mutex> lock(source->DeviceLock());
        const uint32_t* from = source->GetBits();
        uint32_t* to = copy->GetBits();
        if (from && to) std::memcpy(to, from, size_t(source->mWidth) * source->mHeight * 4);
        // The pixels were written through a plain pointer, so the image has to be told of the
        // change.
        copy->BitsChanged();
    }
    copy->mPremultiplied = source->mPremultiplied;
    copy->CopyCelLayout(*source);
    return copy;
}
