#pragma once
// A 2-D pixel array of the software device: render target, back buffer,
// system-memory surface or the level of a texture. New surfaces are zero-filled.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/GfxTypes.h"

namespace plat {

class GfxTexture;

class GfxSurface : public GfxObject {
public:
    enum class Kind { RenderTarget, BackBuffer, SystemMemory, TextureLevel };

    GfxSurface(Kind kind, int width, int height, uint32_t format, uint32_t pool, GfxTexture* owner = nullptr);
    // Pixels kept elsewhere (e.g. memory a presenter shows straight from):
    // `storage` holds pitch x height zero-filled bytes and lives as long as
    // the surface holds it.
    GfxSurface(Kind kind, int width, int height, uint32_t format, uint32_t pool, std::shared_ptr<uint8_t> storage,
               int pitch);

    Kind GetKind() const { return mKind; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    uint32_t Format() const { return mFormat; }
    uint32_t Pool() const { return mPool; }
    int Pitch() const { return mPitch; }
    int BytesPerPixel() const { return mBytes; }
    // The texture this surface is level 0 of, or null.
    GfxTexture* Owner() const { return mOwner; }
    bool IsRenderable() const { return mRenderable; }

    // Only system-memory surfaces and texture levels can be locked.
    HResult LockRect(GfxLockedRect* out, const GfxRect* rect, uint32_t flags);
    HResult UnlockRect();

    uint8_t* Data() { return mPixels; }
    const uint8_t* Data() const { return mPixels; }
    uint32_t* Row32(int y) { return reinterpret_cast<uint32_t*>(mPixels + size_t(y) * mPitch); }
    const uint32_t* Row32(int y) const { return reinterpret_cast<const uint32_t*>(mPixels + size_t(y) * mPitch); }

    // 32-bit ARGB view for sampling; 16-bit formats are expanded on demand.
    const uint32_t* Texels32();
    int Texels32Pitch() const { return mBytes == 4 ? mPitch / 4 : mWidth; }
    // Called after the pixels changed outside a lock.
    void Touch() {
        mExpandedStale = true;
        ++mWriteCount;
    }
    // How often the pixels were written through a lock or a device copy.
    int WriteCount() const { return mWriteCount; }
    // How often they were written through a lock.
    int LockWrites() const { return mLockWrites; }
    size_t ByteSize() const { return size_t(mPitch) * size_t(mHeight); }

    // A texture level shares its texture's reference count.
    uint32_t AddRef();
    uint32_t Release();

private:
    friend class GfxTexture;
    ~GfxSurface() override = default;

    Kind mKind;
    int mWidth, mHeight;
    uint32_t mFormat, mPool;
    int mBytes, mPitch;
    bool mRenderable;
    GfxTexture* mOwner;
    bool mLocked = false;
    bool mLockWritable = false;
    std::vector<uint8_t> mData;
    std::shared_ptr<uint8_t> mStorage;  // instead of mData when kept elsewhere
    uint8_t* mPixels;
    std::vector<uint32_t> mExpanded;
    bool mExpandedStale = true;
    int mWriteCount = 0;
    int mLockWrites = 0;
};

// Converts one 16-bit texel of the given format to 32-bit ARGB as the sampler sees it.
uint32_t ExpandTexel16(uint32_t format, uint16_t p);

}  // namespace plat
