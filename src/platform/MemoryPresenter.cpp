/*
 * Copies presented pixels into an owned, tightly packed frame under a mutex, so that readers on
 * other threads get a whole frame. Present is PresentChanged with the full rectangle, and the row
 * copying is handed to BandPool.
 */
#include "platform/MemoryPresenter.h"

#include <algorithm>

#include "platform/BandPool.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

HResult MemoryPresenter::Present(const uint32_t* pixels, int width, int height, int pitch) {
    return PresentChanged(pixels, width, height, pitch, GfxRect{0, 0, width, height});
}

HResult MemoryPresenter::PresentChanged(const uint32_t* pixels, int width, int height, int pitch,
                                        const GfxRect& changed) {
    std::lock_guard<std::mutex> lock(mMutex);
    // The kept copy takes only what changed, unless it is a frame of another size.
    GfxRect r = changed;
    // The kept pixels are of no use at another size, so the given rectangle is replaced by the
    // full frame. The first frame takes this path too.
    if (width != mWidth || height != mHeight || mFrame.size() != size_t(width) * height) {
        mFrame.assign(size_t(width) * height, 0);
        r = GfxRect{0, 0, width, height};
    }
    // Clipping keeps the copy within both buffers when the rectangle reaches past the frame.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, width);
    r.bottom = std::min(r.bottom, height);
    // Rows [y0, y1) of the changed part.
    auto copy = [this, pixels, width, pitch, r](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            // The pitch counts pixels, not bytes, as it is added to a uint32_t pointer.
            const uint32_t* from = pixels + size_t(y) * pitch;
            uint32_t* to = mFrame.data() + size_t(y) * width;
            int x = r.left;
#if defined(__SSE2__)
            const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
            // Four pixels at a time, the remainder singly: from 3 to 10, one step covers 3 to 6
            // and the loop below takes 7, 8 and 9.
            for (; x + 4 <= r.right; x += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x),
                                 _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), opaque));
#endif
            for (; x < r.right; ++x) to[x] = from[x] | 0xFF000000u;
        }
    };
    BandPool::Shared().RunRows(r.top, r.bottom, r.right - r.left, kBandedCopyPixels, copy);
    mWidth = width;
    mHeight = height;
    ++mCount;
    return kGfxOk;
}

std::vector<uint32_t> MemoryPresenter::LastFrame() const {
    // Returns a copy made under the lock, so a later present does not alter it.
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
