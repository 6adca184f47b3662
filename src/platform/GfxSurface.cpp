/*
 * Holds the pixels of a surface and hands them out for locking and sampling. Pixels live either in
 * the surface's own zeroed vector or in shared storage, and mPixels points at whichever is in use.
 * A writable lock, once unlocked, marks the cached 32-bit expansion stale, and the next Texels32
 * call on a 16-bit surface rebuilds it. Surfaces of 4 bytes per pixel skip that cache and are read
 * in place.
 */
#include "platform/GfxSurface.h"

#include <cstring>

#include "platform/GfxTexture.h"

namespace plat {

uint32_t ExpandTexel16(uint32_t format, uint16_t p) {
    if (format == kFormatR5G6B5) {
        uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
        // Copying the top bits into the low ones stretches 0..31 to the full 0..255: 31 gives 248
        // | 7 = 255, and 16 gives 128 | 4 = 132.
        r = (r << 3) | (r >> 2);
        g = (g << 2) | (g >> 4);
        b = (b << 3) | (b >> 2);
        return 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    // A4R4G4B4: each nibble n becomes n * 17.
    uint32_t a = (p >> 12) & 0xF, r = (p >> 8) & 0xF, g = (p >> 4) & 0xF, b = p & 0xF;
    return ((a * 17) << 24) | ((r * 17) << 16) | ((g * 17) << 8) | (b * 17);
}

GfxSurface::GfxSurface(Kind kind, int width, int height, uint32_t format, uint32_t pool, GfxTexture* owner)
    : mKind(kind), mWidth(width), mHeight(height), mFormat(format), mPool(pool), mBytes(GfxFormatBytes(format)),
      mPitch(width * GfxFormatBytes(format)), mRenderable(false), mOwner(owner) {
    mRenderable = mBytes == 4 &&
                  (kind == Kind::RenderTarget || kind == Kind::BackBuffer ||
                   (kind == Kind::TextureLevel && owner && (owner->Usage() & kUsageRenderTarget)));
    mData.assign(size_t(mPitch) * size_t(height), 0);
    mPixels = mData.data();
}

// Members initialise in declaration order, so mStorage must stay declared before mPixels: the
// pointer is read from the member after the parameter has been moved from.
GfxSurface::GfxSurface(Kind kind, int width, int height, uint32_t format, uint32_t pool,
                       std::shared_ptr<uint8_t> storage, int pitch)
    : mKind(kind), mWidth(width), mHeight(height), mFormat(format), mPool(pool), mBytes(GfxFormatBytes(format)),
      mPitch(pitch), mRenderable(mBytes == 4 && (kind == Kind::RenderTarget || kind == Kind::BackBuffer)),
      mOwner(nullptr), mStorage(std::move(storage)), mPixels(mStorage.get()) {}

uint32_t GfxSurface::AddRef() { return mOwner ? mOwner->AddRef() : GfxObject::AddRef(); }
uint32_t GfxSurface::Release() { return mOwner ? mOwner->Release() : GfxObject::Release(); }

HResult GfxSurface::LockRect(GfxLockedRect* out, const GfxRect* rect, uint32_t flags) {
    if (!out || mLocked) return kGfxInvalidCall;
    if (mKind != Kind::SystemMemory && mKind != Kind::TextureLevel) return kGfxInvalidCall;
    int x = 0, y = 0;
    if (rect) {
        if (rect->left < 0 || rect->top < 0 || rect->right > mWidth || rect->bottom > mHeight ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return kGfxInvalidCall;
        x = rect->left;
        y = rect->top;
    }
    mLocked = true;
    mLockWritable = (flags & kLockReadOnly) == 0;
    out->pitch = mPitch;
    // The pitch already counts bytes, only x is scaled: with pitch 128 and 2 bytes per pixel, left
    // 3 and top 2 start at byte 2 * 128 + 3 * 2 = 262.
    out->bits = mPixels + size_t(y) * mPitch + size_t(x) * mBytes;
    return kGfxOk;
}

HResult GfxSurface::UnlockRect() {
    if (!mLocked) return kGfxInvalidCall;
    mLocked = false;
    // A read-only lock leaves the counters and the expanded copy as they were, so pixels changed
    // under one would not reach a 16-bit surface's sampled view.
    if (mLockWritable) {
        Touch();
        ++mLockWrites;
    }
    return kGfxOk;
}

const uint32_t* GfxSurface::Texels32() {
    if (mBytes == 4) return reinterpret_cast<const uint32_t*>(mPixels);
    if (mExpandedStale) {
        mExpanded.resize(size_t(mWidth) * mHeight);
        for (int y = 0; y < mHeight; ++y) {
            const uint16_t* src = reinterpret_cast<const uint16_t*>(mPixels + size_t(y) * mPitch);
            uint32_t* dst = mExpanded.data() + size_t(y) * mWidth;
            for (int x = 0; x < mWidth; ++x) dst[x] = ExpandTexel16(mFormat, src[x]);
        }
        mExpandedStale = false;
    }
    return mExpanded.data();
}

}  // namespace plat
