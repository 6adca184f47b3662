#pragma once
// A one-level texture of the software device.
#include "platform/GfxSurface.h"

namespace plat {

class GfxTexture : public GfxObject {
public:
    GfxTexture(int width, int height, uint32_t format, uint32_t usage, uint32_t pool);

    int Width() const { return mLevel->Width(); }
    int Height() const { return mLevel->Height(); }
    uint32_t Format() const { return mLevel->Format(); }
    uint32_t Usage() const { return mUsage; }

    // Adds a reference to the level surface, which keeps the texture alive.
    HResult GetSurfaceLevel(uint32_t level, GfxSurface** out);
    HResult LockRect(uint32_t level, GfxLockedRect* out, const GfxRect* rect, uint32_t flags);
    HResult UnlockRect(uint32_t level);

    GfxSurface* Level() const { return mLevel; }

private:
    friend class GfxSurface;
    ~GfxTexture() override;
    GfxSurface* mLevel;
    uint32_t mUsage;
};

}  // namespace plat
