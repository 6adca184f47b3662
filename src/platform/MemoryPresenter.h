#pragma once
// Headless presenter: keeps a copy of the last presented frame.
#include <mutex>
#include <vector>

#include "platform/GfxPresenter.h"

namespace plat {

class MemoryPresenter : public GfxPresenter {
public:
    HResult Present(const uint32_t* pixels, int width, int height, int pitch) override;
    HResult PresentChanged(const uint32_t* pixels, int width, int height, int pitch, const GfxRect& changed) override;

    // The last frame, width x height words with alpha forced to 255.
    std::vector<uint32_t> LastFrame() const;
    int FrameWidth() const;
    int FrameHeight() const;
    int PresentCount() const;

private:
    mutable std::mutex mMutex;
    std::vector<uint32_t> mFrame;
    int mWidth = 0, mHeight = 0;
    int mCount = 0;
};

}  // namespace plat
