/*
 * Wraps a single surface as a texture: the constructor creates it, the destructor deletes it, and
 * locks on level 0 are passed straight to it.
 */
#include "platform/GfxTexture.h"

namespace plat {

GfxTexture::GfxTexture(int width, int height, uint32_t format, uint32_t usage, uint32_t pool)
    : mLevel(nullptr), mUsage(usage) {
    mLevel = new GfxSurface(GfxSurface::Kind::TextureLevel, width, height, format, pool, this);
}

GfxTexture::~GfxTexture() { delete mLevel; }

HResult GfxTexture::GetSurfaceLevel(uint32_t level, GfxSurface** out) {
    if (level != 0 || !out) return kGfxInvalidCall;
    // The count raised here is the texture's own, since the surface is deleted along with it.
    AddRef();
    *out = mLevel;
    return kGfxOk;
}

HResult GfxTexture::LockRect(uint32_t level, GfxLockedRect* out, const GfxRect* rect, uint32_t flags) {
    if (level != 0) return kGfxInvalidCall;
    return mLevel->LockRect(out, rect, flags);
}

HResult GfxTexture::UnlockRect(uint32_t level) {
    if (level != 0) return kGfxInvalidCall;
    return mLevel->UnlockRect();
}

}  // namespace plat
