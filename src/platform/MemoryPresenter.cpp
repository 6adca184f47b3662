#include "platform/MemoryPresenter.h"

namespace plat {

HResult MemoryPresenter::Present(const uint32_t* pixels, int width, int height, int pitch) {
    std::lock_guard<std::mutex> lock(mMutex);
    mFrame.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) mFrame[size_t(y) * width + x] = pixels[size_t(y) * pitch + x] | 0xFF000000u;
    mWidth = width;
    mHeight = height;
    ++mCount;
    return kGfxOk;
}

std::vector<uint32_t> MemoryPresenter::LastFrame() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mFrame;
}
int MemoryPresenter::FrameWidth() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mWidth;
}
int MemoryPresenter::FrameHeight() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mHeight;
}
int MemoryPresenter::PresentCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCount;
}

}  // namespace plat
