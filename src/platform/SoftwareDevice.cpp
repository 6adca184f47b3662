/*
 * Carries out the calls of a graphics device in ordinary memory: fills and copies are done here,
 * and shapes are handed to the functions in raster. The Set calls only store states, textures and
 * rectangles; at each draw PrepareState turns them into one raster::State with target, clip area,
 * textures and blend. Fills, copies and draws report the area they touched to NoteWrite, which
 * gathers it for the back buffer, read by Present, and for one followed surface, read by
 * TakeWrites. One recursive mutex guards this shared state, and the private helpers rely on their
 * caller holding it.
 */
#include "platform/SoftwareDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/BandPool.h"
#include "platform/GfxRasterizer.h"

namespace plat {

namespace {

constexpr uint32_t kMaxSide = 8192;
// Equal to 8192 x 8192 = 67,108,864, so the largest square still passes SizeOk.
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;
// Axis-aligned quads covering this many pixels are drawn in bands on several threads.
constexpr int64_t kBandedPixels = 256 * 1024;
// The same for a quad drawn in clip rectangles, and the least a band of them holds.
constexpr int64_t kBandedClipPixels = 64 * 1024;
constexpr int64_t kClipBandPixels = 8 * 1024;

bool SizeOk(uint32_t w, uint32_t h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && uint64_t(w) * h <= kMaxPixels; }

// Right and bottom are exclusive, so they may equal the surface's size. Empty and inverted
// rectangles are refused, which lets the copy and fill loops take their extents as positive.
bool RectInside(const GfxRect& r, const GfxSurface* s) {
    return r.left >= 0 && r.top >= 0 && r.right <= s->Width() && r.bottom <= s->Height() && r.left < r.right &&
           r.top < r.bottom;
}

GfxRect Whole(const GfxSurface* s) { return GfxRect{0, 0, s->Width(), s->Height()}; }

// Keeps the top bits of each channel without rounding. 0xFF8040C0 becomes 0x8218 in R5G6B5 (red
// 16, green 16, blue 24) and 0xF84C in A4R4G4B4; 32-bit formats keep the colour unchanged.
uint32_t PackColor(uint32_t format, uint32_t c) {
    switch (format) {
    case kFormatR5G6B5: return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F);
    case kFormatA4R4G4B4: return ((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F);
    default: return c;
    }
}

// Does no clipping: the caller passes a rectangle already inside the surface, through RectInside
// or Intersection.
void FillRect(GfxSurface* s, const GfxRect& r, uint32_t color) {
    uint32_t packed = PackColor(s->Format(), color);
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* row = s->Data() + size_t(y) * s->Pitch();
        if (s->BytesPerPixel() == 4) {
            std::fill(reinterpret_cast<uint32_t*>(row) + r.left, reinterpret_cast<uint32_t*>(row) + r.right, packed);
        } else {
            std::fill(reinterpret_cast<uint16_t*>(row) + r.left, reinterpret_cast<uint16_t*>(row) + r.right,
                      uint16_t(packed));
        }
    }
    s->Touch();
}

bool IsTextureLevel(const GfxSurface* s) { return s->GetKind() == GfxSurface::Kind::TextureLevel; }

bool Empty(const GfxRect& r) { return r.left >= r.right || r.top >= r.bottom; }

// Empty rectangles are left out of the union. Otherwise a fresh {0,0,0,0} joined with
// {10,10,20,20} would give {0,0,20,20} and mark pixels nobody wrote.
void Unite(GfxRect& into, const GfxRect& r) {
    if (Empty(r)) return;
    if (Empty(into)) {
        into = r;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

// The part of r inside c (empty when none is).
GfxRect Intersection(const GfxRect& r, const GfxRect& c) {
    // Without overlap the result is inverted, not zeroed: {0,0,10,10} and {20,0,30,10} give left
    // 20 and right 10. Callers test it with Empty before using its extents.
    return GfxRect{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right),
                   std::min(r.bottom, c.bottom)};
}

GfxRect ClipOf(const raster::State& st) { return GfxRect{st.clipLeft, st.clipTop, st.clipRight, st.clipBottom}; }

}  // namespace

namespace {

// Two triangles need 4 vertices as a strip or fan and 6 as a list. An unknown type gives 0, which
// the draw calls use to refuse it.
uint32_t VertexCount(uint32_t type, uint32_t count) {
    switch (type) {
    case kPrimTriangleStrip:
    case kPrimTriangleFan: return count + 2;
    case kPrimTriangleList: return count * 3;
    case kPrimLineStrip: return count + 1;
    default: return 0;
    }
}
}  // namespace

// Lives on the stack of one draw call, so the pixel pointers inside are fetched afresh for each
// draw and used under that call's lock.
struct RasterSetup {
    raster::State st;
};

SoftwareDevice::SoftwareDevice(const GfxPresentParams& params, std::unique_ptr<GfxPresenter> presenter,
                               bool allow16Bit)
    : mParams(params), mPresenter(std::move(presenter)), mAllow16Bit(allow16Bit) {
    const int w = int(params.backBufferWidth), h = int(params.backBufferHeight);
    int pitch = 0;
    std::shared_ptr<uint8_t> shared = mPresenter ? mPresenter->ShareBackBuffer(w, h, &pitch) : nullptr;
    // The presenter's memory is used only if a row holds w four-byte pixels and the pitch is a
    // whole number of pixels, because Present and PrepareState pass on Pitch() / 4. For w = 640 a
    // pitch of 2560 or 2564 will do, 2562 will not. Otherwise the surface is made without shared
    // memory.
    if (shared && pitch >= w * 4 && pitch % 4 == 0)
        mBackBuffer = new GfxSurface(GfxSurface::Kind::BackBuffer, w, h, kFormatX8R8G8B8, kPoolDefault,
                                     std::move(shared), pitch);
    else
        mBackBuffer = new GfxSurface(GfxSurface::Kind::BackBuffer, w, h, kFormatX8R8G8B8, kPoolDefault);
    // The render target holds a reference of its own beside the one in mBackBuffer, so switching
    // to another target does not free the back buffer.
    mRenderTarget = mBackBuffer;
    mRenderTarget->AddRef();
    // Starts as fully changed, so the first Present reports the whole picture even if only a
    // corner was drawn.
    mBackChanged = Whole(mBackBuffer);
    std::fill(std::begin(mRenderStates), std::end(mRenderStates), 0u);
    // Source times one plus target times zero: until told otherwise, a draw replaces what is
    // there.
    mRenderStates[kRsSrcBlend] = kBlendOne;
    mRenderStates[kRsDestBlend] = kBlendZero;
    mRenderStates[kRsBlendOp] = kBlendOpAdd;
    mRenderStates[kRsSrcBlendAlpha] = kBlendOne;
    mRenderStates[kRsDestBlendAlpha] = kBlendZero;
    mRenderStates[kRsBlendOpAlpha] = kBlendOpAdd;
    mRenderStates[kRsCullMode] = kCullNone;
    for (auto& s : mSamplerStates) {
        std::fill(std::begin(s), std::end(s), 0u);
        s[kSampAddressU] = s[kSampAddressV] = kAddressClamp;
        s[kSampMagFilter] = s[kSampMinFilter] = kFilterPoint;
    }
    for (auto& s : mStageStates) std::fill(std::begin(s), std::end(s), 0u);
    mStageStates[0][kTssColorOp] = mStageStates[0][kTssAlphaOp] = kTopModulate;
    mViewport.width = params.backBufferWidth;
    mViewport.height = params.backBufferHeight;
}

// Gives back the references taken by SetTexture, SetStreamSource, SetRenderTarget and TakeWrites,
// and then the device's own one on the back buffer.
SoftwareDevice::~SoftwareDevice() {
    for (auto*& t : mTextures)
        if (t) t->Release();
    if (mStream) mStream->Release();
    if (mRenderTarget) mRenderTarget->Release();
    if (mFollowed) mFollowed->Release();
    mBackBuffer->Release();
}

// A planned failure is used up by the first matching call, so the call after it runs normally.
// Callers ask before they change any state that a failed call should leave alone.
bool SoftwareDevice::TakeFailure(GfxCall call, HResult* result) {
    auto it = mFailures.find(call);
    if (it == mFailures.end()) return false;
    *result = it->second;
    mFailures.erase(it);
    return true;
}

void SoftwareDevice::FailNext(GfxCall call, HResult result) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Keeps one result per call: a second FailNext for the same call replaces a result not yet
    // used, while other calls keep theirs.
    mFailures[call] = result;
}

void SoftwareDevice::SetFastPaths(bool on) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Reaches the rasterizer through PrepareState. With it off, quads are drawn as plain triangles
    // and DrawTexelRects builds vertices.
    mFastPaths = on;
}

HResult SoftwareDevice::CreateTexture(uint32_t w, uint32_t h, uint32_t levels, uint32_t usage, uint32_t format,
                                      uint32_t pool, GfxTexture** out) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!out) return kGfxInvalidCall;
    *out = nullptr;
    HResult hr;
    if (TakeFailure(GfxCall::CreateTexture, &hr)) return hr;
    // Levels 0 and 1 are both taken and give the same single-level texture.
    if (levels > 1) return kGfxInvalidCall;
    bool fmtOk = format == kFormatA8R8G8B8 || (mAllow16Bit && (format == kFormatR5G6B5 || format == kFormatA4R4G4B4));
    if (!fmtOk) return kGfxInvalidCall;
    // A texture to be drawn into must be 32-bit, since PrepareState addresses the target as rows
    // of 32-bit pixels.
    if ((usage & kUsageRenderTarget) && (pool != kPoolDefault || format != kFormatA8R8G8B8)) return kGfxInvalidCall;
    if (pool == kPoolSystemMem) return kGfxInvalidCall;
    // A zero side is the caller's mistake, while a size over the limits is reported as lack of
    // memory: 0 x 10 gives kGfxInvalidCall and 9000 x 10 gives kGfxOutOfVideoMemory.
    if (!SizeOk(w, h)) return w == 0 || h == 0 ? kGfxInvalidCall : kGfxOutOfVideoMemory;
    *out = new GfxTexture(int(w), int(h), format, usage, pool);
    ++mStats.texturesCreated;
    return kGfxOk;
}

HResult SoftwareDevice::CreateRenderTarget(uint32_t w, uint32_t h, uint32_t format, uint32_t, uint32_t, bool,
                                           GfxSurface** out) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!out) return kGfxInvalidCall;
    *out = nullptr;
    HResult hr;
    if (TakeFailure(GfxCall::CreateRenderTarget, &hr)) return hr;
    if (format != kFormatA8R8G8B8 && format != kFormatX8R8G8B8) return kGfxInvalidCall;
    if (!SizeOk(w, h)) return w == 0 || h == 0 ? kGfxInvalidCall : kGfxOutOfVideoMemory;
    *out = new GfxSurface(GfxSurface::Kind::RenderTarget, int(w), int(h), format, kPoolDefault);
    return kGfxOk;
}

HResult SoftwareDevice::CreateOffscreenPlainSurface(uint32_t w, uint32_t h, uint32_t format, uint32_t pool,
                                                    GfxSurface** out) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!out) return kGfxInvalidCall;
    *out = nullptr;
    HResult hr;
    if (TakeFailure(GfxCall::CreateOffscreenPlainSurface, &hr)) return hr;
    // Takes whichever format GfxFormatBytes knows, including 16-bit ones that mAllow16Bit would
    // bar for textures, but only in system memory. Too large a size is therefore reported as
    // kGfxOutOfMemory and not as video memory.
    if (GfxFormatBytes(format) == 0 || pool != kPoolSystemMem) return kGfxInvalidCall;
    if (!SizeOk(w, h)) return w == 0 || h == 0 ? kGfxInvalidCall : kGfxOutOfMemory;
    *out = new GfxSurface(GfxSurface::Kind::SystemMemory, int(w), int(h), format, pool);
    return kGfxOk;
}

HResult SoftwareDevice::CreateVertexBuffer(uint32_t bytes, uint32_t, uint32_t, uint32_t, GfxVertexBuffer** out) {
    // The limit is 64 MiB, 67,108,864 bytes. No lock is taken because nothing of the device is
    // read or changed.
    if (!out || bytes == 0 || bytes > (64u << 20)) return kGfxInvalidCall;
    *out = new GfxVertexBuffer(bytes);
    return kGfxOk;
}

HResult SoftwareDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, GfxSurface** out) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!out) return kGfxInvalidCall;
    *out = nullptr;
    HResult hr;
    if (TakeFailure(GfxCall::GetBackBuffer, &hr)) return hr;
    if (swapChain != 0 || index != 0) return kGfxInvalidCall;
    // The caller gets a reference of its own and has to release it.
    mBackBuffer->AddRef();
    *out = mBackBuffer;
    return kGfxOk;
}

HResult SoftwareDevice::StretchRect(GfxSurface* src, const GfxRect* srcRect, GfxSurface* dst, const GfxRect* dstRect,
                                    uint32_t) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!src || !dst) return kGfxInvalidCall;
    if (src->GetKind() == GfxSurface::Kind::SystemMemory || dst->GetKind() == GfxSurface::Kind::SystemMemory)
        return kGfxInvalidCall;
    GfxRect sr = srcRect ? *srcRect : Whole(src);
    GfxRect dr = dstRect ? *dstRect : Whole(dst);
    if (!RectInside(sr, src) || !RectInside(dr, dst)) return kGfxInvalidCall;
    // Despite the name nothing is scaled: both rectangles must have the same size, and the filter
    // argument is ignored.
    if (sr.right - sr.left != dr.right - dr.left || sr.bottom - sr.top != dr.bottom - dr.top) return kGfxInvalidCall;
    int bpp = src->BytesPerPixel();
    // 32-bit formats may be mixed, since the bytes are copied as they stand and differ only in the
    // use of the top byte. 16-bit formats must be the same, because R5G6B5 and A4R4G4B4 split the
    // same bits differently.
    if (bpp != dst->BytesPerPixel() || (bpp == 2 && src->Format() != dst->Format())) return kGfxInvalidCall;
    size_t rowBytes = size_t(sr.right - sr.left) * bpp;
    for (int y = 0; y < sr.bottom - sr.top; ++y)
        std::memmove(dst->Data() + size_t(dr.top + y) * dst->Pitch() + size_t(dr.left) * bpp,
                     src->Data() + size_t(sr.top + y) * src->Pitch() + size_t(sr.left) * bpp, rowBytes);
    dst->Touch();
    NoteWrite(dst, dr);
    if (IsTextureLevel(dst)) ++mStats.textureWrites;
    return kGfxOk;
}

HResult SoftwareDevice::GetRenderTargetData(GfxSurface* rt, GfxSurface* sys) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!rt || !sys || sys->GetKind() != GfxSurface::Kind::SystemMemory) return kGfxInvalidCall;
    // Pixels are copied without conversion, so size and format must agree exactly. The pitches may
    // differ, for example with a presenter's shared back buffer, which is why the copy goes row by
    // row.
    if (rt->Width() != sys->Width() || rt->Height() != sys->Height() || rt->Format() != sys->Format())
        return kGfxInvalidCall;
    for (int y = 0; y < rt->Height(); ++y)
        std::memcpy(sys->Data() + size_t(y) * sys->Pitch(), rt->Data() + size_t(y) * rt->Pitch(),
                    size_t(rt->Width()) * rt->BytesPerPixel());
    return kGfxOk;
}

HResult SoftwareDevice::UpdateSurface(GfxSurface* sys, const GfxRect* srcRect, GfxSurface* dst, const void*) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Only whole surfaces are uploaded: a source rectangle is refused rather than ignored, so a
    // caller cannot mistake a full copy for a partial one.
    if (!sys || !dst || srcRect || sys->GetKind() != GfxSurface::Kind::SystemMemory ||
        dst->GetKind() == GfxSurface::Kind::SystemMemory)
        return kGfxInvalidCall;
    if (dst->Width() != sys->Width() || dst->Height() != sys->Height() || dst->Format() != sys->Format())
        return kGfxInvalidCall;
    for (int y = 0; y < sys->Height(); ++y)
        std::memcpy(dst->Data() + size_t(y) * dst->Pitch(), sys->Data() + size_t(y) * sys->Pitch(),
                    size_t(sys->Width()) * sys->BytesPerPixel());
    dst->Touch();
    NoteWrite(dst, Whole(dst));
    if (IsTextureLevel(dst)) ++mStats.textureWrites;
    return kGfxOk;
}

HResult SoftwareDevice::ColorFill(GfxSurface* surface, const GfxRect* rect, uint32_t color) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!surface || surface->GetKind() == GfxSurface::Kind::SystemMemory) return kGfxInvalidCall;
    GfxRect r = rect ? *rect : Whole(surface);
    // Unlike Clear, which cuts its rectangles to the target, a rectangle reaching outside is
    // refused and nothing is filled.
    if (!RectInside(r, surface)) return kGfxInvalidCall;
    FillRect(surface, r, color);
    NoteWrite(surface, r);
    return kGfxOk;
}

HResult SoftwareDevice::SetRenderTarget(uint32_t index, GfxSurface* surface) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    HResult hr;
    if (TakeFailure(GfxCall::SetRenderTarget, &hr)) return hr;
    if (index != 0 || !surface || !surface->IsRenderable()) return kGfxInvalidCall;
    // The new reference is taken before the old one is dropped; setting the current target again
    // could otherwise destroy it in between.
    surface->AddRef();
    if (mRenderTarget) mRenderTarget->Release();
    mRenderTarget = surface;
    // The viewport goes back to the whole new target, since the old one may not fit it. The
    // scissor and clip rectangles stay as they were.
    mViewport = GfxViewport{0, 0, uint32_t(surface->Width()), uint32_t(surface->Height()), 0, 1};
    ++mStats.renderTargetSwitches;
    return kGfxOk;
}

HResult SoftwareDevice::BeginScene() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Scenes do not nest: a second BeginScene fails until EndScene has run, and an EndScene
    // without a scene fails too.
    if (mInScene) return kGfxInvalidCall;
    mInScene = true;
    return kGfxOk;
}

HResult SoftwareDevice::EndScene() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mInScene) return kGfxInvalidCall;
    mInScene = false;
    return kGfxOk;
}

HResult SoftwareDevice::Clear(uint32_t count, const GfxRect* rects, uint32_t flags, uint32_t color, float, uint32_t) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mRenderTarget || (count > 0 && !rects)) return kGfxInvalidCall;
    // Counted before the flags are looked at, so a clear without kClearTarget shows in the
    // statistics but writes no pixel and marks nothing.
    ++mStats.clears;
    if (!(flags & kClearTarget)) return kGfxOk;
    GfxRect whole = Whole(mRenderTarget);
    // Rectangles are cut to the target's bounds only; viewport, scissor and clip rectangles do not
    // limit a clear. A rectangle wholly outside is skipped without an error.
    auto clip = [&](GfxRect r) {
        r = Intersection(r, whole);
        if (!Empty(r)) {
            FillRect(mRenderTarget, r, color);
            NoteWrite(mRenderTarget, r);
        }
    };
    if (count == 0)
        clip(whole);
    else
        for (uint32_t k = 0; k < count; ++k) clip(rects[k]);
    return kGfxOk;
}

HResult SoftwareDevice::Present(const void*, const void*, const void*, const void*) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    ++mStats.presents;
    HResult hr;
    // A planned failure returns before mBackChanged is taken, so the area gathered so far is still
    // there for the next Present.
    if (TakeFailure(GfxCall::Present, &hr)) return hr;
    if (!mPresenter) return kGfxOk;
    // Holds the box around the writes noted since it was last taken and is empty if there were
    // none. Resetting the member starts the gathering for the next picture.
    GfxRect changed = mBackChanged;
    mBackChanged = GfxRect{};
    return mPresenter->PresentChanged(mBackBuffer->Row32(0), mBackBuffer->Width(), mBackBuffer->Height(),
                                      mBackBuffer->Pitch() / 4, changed);
}

HResult SoftwareDevice::SetViewport(const GfxViewport& viewport) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mRenderTarget || viewport.x + viewport.width > uint32_t(mRenderTarget->Width()) ||
        viewport.y + viewport.height > uint32_t(mRenderTarget->Height()))
        return kGfxInvalidCall;
    mViewport = viewport;
    return kGfxOk;
}

// The matrix is not kept: vertices go to the rasterizer with the positions the caller gave them.
HResult SoftwareDevice::SetTransform(uint32_t, const float* m) { return m ? kGfxOk : kGfxInvalidCall; }

// Draw calls read their data as GfxVertex, so the one format that describes it is the only one
// accepted.
HResult SoftwareDevice::SetFVF(uint32_t fvf) { return fvf == kVertexFormat ? kGfxOk : kGfxInvalidCall; }

HResult SoftwareDevice::SetRenderState(uint32_t state, uint32_t value) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (state >= kRsCount) return kGfxInvalidCall;
    // Takes effect with the next draw, because PrepareState reads the blend and scissor states
    // anew each time.
    mRenderStates[state] = value;
    ++mStats.renderStates;
    return kGfxOk;
}

HResult SoftwareDevice::SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (sampler > 1 || state >= kSampCount) return kGfxInvalidCall;
    mSamplerStates[sampler][state] = value;
    ++mStats.samplerStates;
    return kGfxOk;
}

HResult SoftwareDevice::SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (stage > 1 || state >= kTssCount) return kGfxInvalidCall;
    // Only the modulate pipeline (texture 0 x diffuse x texture 1) is drawn.
    mStageStates[stage][state] = value;
    return kGfxOk;
}

HResult SoftwareDevice::SetTexture(uint32_t stage, GfxTexture* texture) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (stage > 1) return kGfxInvalidCall;
    // Reference first, release second: binding the texture that is already bound must not let its
    // count reach zero.
    if (texture) texture->AddRef();
    if (mTextures[stage]) mTextures[stage]->Release();
    mTextures[stage] = texture;
    ++mStats.setTextures;
    return kGfxOk;
}

HResult SoftwareDevice::SetScissorRect(const GfxRect& rect) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Any rectangle is stored, even one outside the target, because PrepareState cuts it with the
    // viewport. It has no effect while kRsScissorTestEnable is zero.
    mScissor = rect;
    ++mStats.scissorRects;
    return kGfxOk;
}

HResult SoftwareDevice::SetClipRects(const GfxRect* rects, uint32_t count) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (count > 0 && !rects) return kGfxInvalidCall;
    // The rectangles are copied, so the caller's array may go; a count of 0 ends clipping. While
    // the list is filled, DrawPrimitive and DrawPrimitiveUP go through DrawInClipRects, and the
    // indexed, texel and pixel rectangle calls are refused.
    mClipRects.assign(rects, rects + count);
    return kGfxOk;
}

HResult SoftwareDevice::SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset, uint32_t stride) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // A null buffer unbinds the stream and may come with any stride; DrawPrimitive then fails
    // until a buffer is set.
    if (stream != 0 || (buffer && stride != sizeof(GfxVertex))) return kGfxInvalidCall;
    if (buffer) buffer->AddRef();
    if (mStream) mStream->Release();
    mStream = buffer;
    mStreamOffset = offset;
    mStreamStride = stride;
    return kGfxOk;
}

// False means there is nothing to draw into, not an error: the draw calls still return kGfxOk, and
// no area is marked as written.
bool SoftwareDevice::PrepareState(RasterSetup& setup) {
    if (!mRenderTarget || !mRenderTarget->IsRenderable()) return false;
    raster::State& st = setup.st;
    st.target.pixels = mRenderTarget->Row32(0);
    st.target.width = mRenderTarget->Width();
    st.target.height = mRenderTarget->Height();
    st.target.pitch = mRenderTarget->Pitch() / 4;
    st.clipLeft = int(mViewport.x);
    st.clipTop = int(mViewport.y);
    st.clipRight = int(mViewport.x + mViewport.width);
    st.clipBottom = int(mViewport.y + mViewport.height);
    // The scissor can only narrow the viewport: a viewport of columns 0 to 640 with a scissor of
    // 100 to 900 leaves 100 to 640. If nothing is left the draw ends below.
    if (mRenderStates[kRsScissorTestEnable]) {
        st.clipLeft = std::max(st.clipLeft, mScissor.left);
        st.clipTop = std::max(st.clipTop, mScissor.top);
        st.clipRight = std::min(st.clipRight, mScissor.right);
        st.clipBottom = std::min(st.clipBottom, mScissor.bottom);
    }
    if (st.clipLeft >= st.clipRight || st.clipTop >= st.clipBottom) return false;
    for (int s = 0; s < 2; ++s) {
        GfxTexture* t = mTextures[s];
        if (!t) continue;
        GfxSurface* level = t->Level();
        st.tex[s].pixels = level->Texels32();
        st.tex[s].width = level->Width();
        st.tex[s].height = level->Height();
        st.tex[s].pitch = level->Texels32Pitch();
        // The magnification filter alone decides on linear sampling, also when a texture is drawn
        // smaller than it is.
        st.tex[s].linear = mSamplerStates[s][kSampMagFilter] == kFilterLinear;
    }
    st.blend = raster::MakeBlend(mRenderStates);
    st.fastPaths = mFastPaths;
    return true;
}

void SoftwareDevice::Record(uint32_t type, const GfxVertex* v, size_t n) {
    // Runs before PrepareState, so a draw that is clipped away entirely still counts and still
    // shows in LastVertices.
    ++mStats.draws;
    mLastPrimitive = type;
    mLastVertices.assign(v, v + n);
}

void SoftwareDevice::NoteWrite(const GfxSurface* surface, const GfxRect& r) {
    // Does not return after this test, since the followed surface may be the back buffer itself,
    // and then both areas grow. An empty rectangle leaves the areas alone but still raises
    // mBackWrites.
    if (surface == mFollowed) Unite(mFollowedChanged, r);
    if (surface != mBackBuffer) return;
    Unite(mBackChanged, r);
    ++mBackWrites;
}

GfxRect SoftwareDevice::TakeWrites(GfxSurface* surface) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!surface) return GfxRect{};
    // The whole surface is the answer whenever the noted writes may not tell everything: on the
    // first call for a surface, and when LockWrites has moved since the last call. Only one
    // surface is followed, so asking for A, then B, then A again gives the whole of A both times.
    GfxRect r = Whole(surface);
    if (surface == mFollowed && surface->LockWrites() == mFollowedLockWrites) {
        r = Intersection(r, mFollowedChanged);
        if (Empty(r)) r = GfxRect{};
    } else if (surface != mFollowed) {
        // The reference keeps the followed surface alive, so a new surface cannot turn up at the
        // same address and be taken for it.
        surface->AddRef();
        if (mFollowed) mFollowed->Release();
        mFollowed = surface;
    }
    mFollowedChanged = GfxRect{};
    mFollowedLockWrites = surface->LockWrites();
    return r;
}

uint64_t SoftwareDevice::BackBufferWrites() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mBackWrites;
}

void SoftwareDevice::NoteDraw(const raster::State& st, const GfxVertex* v, size_t n) {
    // Surfaces that neither Present nor TakeWrites asks about need no box. The test for n protects
    // the read of v[0] below.
    if ((mRenderTarget != mBackBuffer && mRenderTarget != mFollowed) || n == 0) return;
    GfxRect r = ClipOf(st);
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (size_t k = 1; k < n; ++k) {
        x0 = std::min(x0, v[k].x);
        x1 = std::max(x1, v[k].x);
        y0 = std::min(y0, v[k].y);
        y1 = std::max(y1, v[k].y);
    }
    // Non-finite corners leave the whole clip area marked.
    if (std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)) {
        // The box is made wider than the shape: x from 10 to 20 marks columns 9 up to, but not
        // including, 22, cut to the clip area. Too wide a box only reports a few unchanged pixels;
        // too narrow a one would hide changed pixels from Present and TakeWrites.
        r.left = std::max(r.left, int(std::max(std::floor(x0) - 1.0f, -1e6f)));
        r.top = std::max(r.top, int(std::max(std::floor(y0) - 1.0f, -1e6f)));
        r.right = std::min(r.right, int(std::min(std::ceil(x1) + 2.0f, 1e6f)));
        r.bottom = std::min(r.bottom, int(std::min(std::ceil(y1) + 2.0f, 1e6f)));
    }
    NoteWrite(mRenderTarget, r);
}

// False means nothing was drawn and DrawShapes has to try the next way. The corners come in strip
// order, left top, left bottom, right top, right bottom or a mirrored form, so v[0] and v[2] span
// the width and v[0] and v[1] the height.
bool SoftwareDevice::DrawQuadInBands(const raster::State& st, const GfxVertex* v) {
    BandPool& pool = BandPool::Shared();
    if (pool.Width() < 2 || !st.tex[0].pixels || !raster::IsAxisQuad(st, v)) return false;
    float x0 = std::min(v[0].x, v[2].x), x1 = std::max(v[0].x, v[2].x);
    float y0 = std::min(v[0].y, v[1].y), y1 = std::max(v[0].y, v[1].y);
    // Only scaled quads: copies and fills are bound by memory, not by the processor.
    float texW = std::fabs(v[2].u - v[0].u) * float(st.tex[0].width);
    float texH = std::fabs(v[1].v - v[0].v) * float(st.tex[0].height);
    // 256 texels on 256 pixels count as a copy and are left to one thread; 256 texels on 512
    // pixels differ by 256 and go on. Scaling in one direction is enough.
    if (std::fabs(texW - (x1 - x0)) < 0.5f && std::fabs(texH - (y1 - y0)) < 0.5f) return false;
    // Written as a negated comparison so that an extent that is not a number is refused as well.
    if (!(x1 - x0 < 1e6f && y1 - y0 < 1e6f)) return false;
    int top = std::max(st.clipTop, int(std::floor(y0))), bottom = std::min(st.clipBottom, int(std::ceil(y1)) + 1);
    int width = std::min(st.clipRight, int(std::ceil(x1)) + 1) - std::max(st.clipLeft, int(std::floor(x0)));
    // Small areas are not split: 512 x 512 = 262,144 pixels just qualifies, while 8000 x 60 has
    // enough pixels but fewer than 64 rows.
    if (bottom - top < 64 || int64_t(width) * (bottom - top) < kBandedPixels) return false;
    // Rows are independent: each band clips the same quad to its rows.
    pool.RunRows(top, bottom, width, 0, [&](int y0, int y1) {
        // Each band changes the clip in a copy of its own, as bands may run at the same time on
        // the shared st. The y0 and y1 here are rows and hide the quad's edges of the same names.
        raster::State band = st;
        band.clipTop = y0;
        band.clipBottom = y1;
        raster::DrawAxisQuad(band, v);
    });
    return true;
}

void SoftwareDevice::DrawVertices(uint32_t type, uint32_t count, const GfxVertex* v) {
    RasterSetup setup;
    // Leaves before NoteDraw, so a draw without a clip area marks nothing.
    if (!PrepareState(setup)) return;
    const raster::State& st = setup.st;
    if (!mClipRects.empty()) {
        DrawInClipRects(st, type, count, v);
        return;
    }
    NoteDraw(st, v, VertexCount(type, count));
    DrawShapes(st, type, count, v);
}

void SoftwareDevice::DrawInClipRects(const raster::State& st, uint32_t type, uint32_t count, const GfxVertex* v) {
    // Kept between calls; a helper thread reaches them through these references.
    thread_local std::vector<GfxRect> rectsKept, bandsKept;
    // A thread_local named inside the lambda would mean the helper thread's own, empty vector;
    // these references stay bound to the vectors of the calling thread.
    std::vector<GfxRect>& rects = rectsKept;
    std::vector<GfxRect>& bands = bandsKept;
    rects.clear();
    int64_t pixels = 0;
    bool below = true;  // each below the one before
    for (const GfxRect& r : mClipRects) {
        const GfxRect c = Intersection(r, ClipOf(st));
        if (Empty(c)) continue;
        // Rectangles that start at or below the end of the one before cannot share a pixel, so
        // their order does not matter. Rows 0 to 10 and then 10 to 20 qualify; 5 to 15 after the
        // first does not, and neither do two rectangles side by side, though they may not overlap.
        // Where this is false the rectangles are drawn one after another, because blending on
        // shared pixels depends on order.
        below = below && (rects.empty() || c.top >= rects.back().bottom);
        rects.push_back(c);
        pixels += int64_t(c.right - c.left) * (c.bottom - c.top);
    }
    auto clipped = [&st](const GfxRect& r) {
        raster::State part = st;
        part.clipLeft = r.left;
        part.clipTop = r.top;
        part.clipRight = r.right;
        part.clipBottom = r.bottom;
        return part;
    };
    const uint32_t n = VertexCount(type, count);
    // Done on the calling thread before any band starts, so the helpers never touch the marked
    // areas.
    for (const GfxRect& r : rects) NoteDraw(clipped(r), v, n);
    BandPool& pool = BandPool::Shared();
    // Threads are used only for a textured quad that DrawAxisQuad can draw, since the bands ignore
    // its result and have no triangles to fall back on.
    if (!below || pool.Width() < 2 || pixels < kBandedClipPixels || type != kPrimTriangleStrip || count != 2 ||
        !st.fastPaths || !st.tex[0].pixels || !raster::IsAxisQuad(st, v)) {
        for (const GfxRect& r : rects) DrawShapes(clipped(r), type, count, v);
        return;
    }
    // Bands of about equal size, two a thread; rows are independent, so
    // each band is the same quad clipped to its part of a rectangle.
    const int64_t most = std::max(pixels / (2 * pool.Width()), kClipBandPixels);
    bands.clear();
    for (const GfxRect& r : rects) {
        const int rows = r.bottom - r.top;
        const int64_t area = int64_t(r.right - r.left) * rows;
        // Rounds up and keeps every part at least one row high. With 640,000 pixels in all and a
        // pool width of 4, most is 80,000, so a rectangle of 200,000 pixels gets 3 parts; if it
        // has 100 rows they end at rows 33, 66 and 100, without gap or overlap. With 65,536 pixels
        // and a width of 8 the share of 4,096 is raised to 8,192.
        const int parts = int(std::clamp<int64_t>((area + most - 1) / most, 1, rows));
        for (int k = 0; k < parts; ++k)
            bands.push_back(GfxRect{r.left, r.top + rows * k / parts, r.right, r.top + rows * (k + 1) / parts});
    }
    pool.Run(int(bands.size()), [&](int k) { raster::DrawAxisQuad(clipped(bands[size_t(k)]), v); });
}

// Tries the quickest way first: bands, then one axis-aligned quad, then triangles. The quad
// functions return false when they drew nothing, so no pixel is blended twice.
void SoftwareDevice::DrawShapes(const raster::State& st, uint32_t type, uint32_t count, const GfxVertex* v) {
    switch (type) {
    case kPrimTriangleStrip:
        if (count == 2 && st.fastPaths && DrawQuadInBands(st, v)) break;
        if (count == 2 && st.fastPaths && raster::DrawAxisQuad(st, v)) break;
        // A strip shares vertices: a count of 2 gives the triangles (0, 1, 2) and (1, 2, 3).
        for (uint32_t k = 0; k < count; ++k) raster::DrawTriangle(st, v[k], v[k + 1], v[k + 2]);
        break;
    case kPrimTriangleFan:
        for (uint32_t k = 0; k < count; ++k) raster::DrawTriangle(st, v[0], v[k + 1], v[k + 2]);
        break;
    case kPrimTriangleList:
        for (uint32_t k = 0; k < count; ++k) raster::DrawTriangle(st, v[3 * k], v[3 * k + 1], v[3 * k + 2]);
        break;
    case kPrimLineStrip:
        for (uint32_t k = 0; k < count; ++k) raster::DrawLine(st, v[k], v[k + 1]);
        break;
    }
}


HResult SoftwareDevice::DrawPrimitiveUP(uint32_t type, uint32_t count, const void* vertices, uint32_t stride) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    uint32_t n = VertexCount(type, count);
    // n = 0 catches unknown types, but count needs its own test, because a strip of 0 triangles
    // still gives n = 2.
    if (!vertices || stride != sizeof(GfxVertex) || n == 0 || count == 0) return kGfxInvalidCall;
    const GfxVertex* v = static_cast<const GfxVertex*>(vertices);
    Record(type, v, n);
    DrawVertices(type, count, v);
    return kGfxOk;
}

HResult SoftwareDevice::DrawPrimitive(uint32_t type, uint32_t start, uint32_t count) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    uint32_t n = VertexCount(type, count);
    if (!mStream || n == 0 || count == 0) return kGfxInvalidCall;
    // start is widened to 64 bits before it is added and multiplied, so a huge value fails the
    // size test instead of wrapping to a small one.
    uint64_t end = uint64_t(mStreamOffset) + (uint64_t(start) + n) * sizeof(GfxVertex);
    if (end > mStream->Size()) return kGfxInvalidCall;
    // Copied out because the stream offset can be any number of bytes, and the data may then not
    // be aligned for a GfxVertex.
    std::vector<GfxVertex> v(n);
    std::memcpy(v.data(), mStream->Data() + mStreamOffset + size_t(start) * sizeof(GfxVertex), n * sizeof(GfxVertex));
    Record(type, v.data(), n);
    DrawVertices(type, count, v.data());
    return kGfxOk;
}

HResult SoftwareDevice::DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t numVertices, uint32_t count,
                                               const void* indices, uint32_t indexFormat, const void* vertices,
                                               uint32_t stride) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (type != kPrimTriangleList || indexFormat != kFormatIndex16 || !indices || !vertices ||
        stride != sizeof(GfxVertex) || count == 0 || !mClipRects.empty())
        return kGfxInvalidCall;
    const uint16_t* idx = static_cast<const uint16_t*>(indices);
    const GfxVertex* v = static_cast<const GfxVertex*>(vertices);
    uint32_t n = count * 3;
    // All indices are checked before anything is counted or drawn, so a refused call leaves the
    // target and the statistics as they were. The allowed range starts at minIndex: with minIndex
    // 4 and 8 vertices, indices 4 to 11 pass.
    for (uint32_t k = 0; k < n; ++k)
        if (idx[k] < minIndex || idx[k] >= minIndex + numVertices) return kGfxInvalidCall;
    ++mStats.draws;
    mLastPrimitive = type;
    mLastVertices.clear();
    // Recorded in index order, so a vertex used by two triangles appears twice: one quad gives six
    // entries, not four.
    for (uint32_t k = 0; k < n; ++k) mLastVertices.push_back(v[idx[k]]);
    RasterSetup setup;
    if (!PrepareState(setup)) return kGfxOk;
    const raster::State& st = setup.st;
    // Takes in the whole vertex range given by the caller, including vertices no index uses; the
    // box may be too large but does not miss a triangle.
    NoteDraw(st, v + minIndex, numVertices);
    uint32_t t = 0;
    while (t < count) {
        // A sextet (a, a+1, a+2, a+1, a+2, a+3) is one quad of four vertices.
        if (t + 1 < count && st.fastPaths) {
            const uint16_t* q = idx + 3 * t;
            uint32_t a = q[0];
            // Indices 8, 9, 10, 9, 10, 11 match with a = 8, and the four vertices from v + 8 form
            // the quad in strip order. The drawing comes last in the condition, so it happens only
            // after the pattern has matched.
            if (q[1] == a + 1 && q[2] == a + 2 && q[3] == a + 1 && q[4] == a + 2 && q[5] == a + 3 &&
                a + 3 < minIndex + numVertices && raster::DrawAxisQuad(st, v + a)) {
                t += 2;
                continue;
            }
        }
        // When the pattern or DrawAxisQuad says no, only one triangle is drawn and the next pass
        // tries again from t + 1, so a quad may begin at an odd triangle.
        raster::DrawTriangle(st, v[idx[3 * t]], v[idx[3 * t + 1]], v[idx[3 * t + 2]]);
        ++t;
    }
    return kGfxOk;
}

namespace {
// drawn grown to hold a rectangle.
inline void Grow(GfxRect& drawn, int32_t x, int32_t y, int32_t width, int32_t height) {
    drawn.left = std::min(drawn.left, x);
    drawn.top = std::min(drawn.top, y);
    drawn.right = int32_t(std::max<int64_t>(drawn.right, int64_t(x) + width));
    drawn.bottom = int32_t(std::max<int64_t>(drawn.bottom, int64_t(y) + height));
}

// The strip DrawTexelRects stands for.
void TexelRectVertices(const GfxTexelRect& r, GfxVertex* v) {
    // Pixel centres lie on whole coordinates, so the edges sit half a pixel before them: x = 10
    // with width 4 gives 9.5 to 13.5, covering pixels 10 to 13. Texels become fractions of the
    // texture: u = 8 with width 4 in a texture 64 wide gives 0.125 to 0.1875.
    float x0 = float(r.x) - 0.5f, y0 = float(r.y) - 0.5f, x1 = x0 + float(r.width), y1 = y0 + float(r.height);
    float w = float(r.texture->Width()), h = float(r.texture->Height());
    float u0 = float(r.u) / w, v0 = float(r.v) / h, u1 = float(r.u + r.width) / w, v1 = float(r.v + r.height) / h;
    v[0] = GfxVertex{x0, y0, 0, 1, r.color, u0, v0, 0, 0};
    v[1] = GfxVertex{x0, y1, 0, 1, r.color, u0, v1, 0, 0};
    v[2] = GfxVertex{x1, y0, 0, 1, r.color, u1, v0, 0, 0};
    v[3] = GfxVertex{x1, y1, 0, 1, r.color, u1, v1, 0, 0};
}
}  // namespace

HResult SoftwareDevice::DrawTexelRects(const GfxTexelRect* rects, uint32_t count) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!rects || count == 0 || !mClipRects.empty()) return kGfxInvalidCall;
    for (uint32_t k = 0; k < count; ++k) {
        const GfxTexelRect& r = rects[k];
        // The texel limit is compared after subtracting the width, as u + width could overflow. In
        // a texture 64 wide, a rectangle 16 wide may start at 48 at most. The whole list is
        // checked first, so one bad entry means nothing is drawn.
        if (!r.texture || r.width <= 0 || r.height <= 0 || r.u < 0 || r.v < 0 || r.u > r.texture->Width() - r.width ||
            r.v > r.texture->Height() - r.height)
            return kGfxInvalidCall;
    }
    RasterSetup setup;
    if (!BeginRects(setup)) return kGfxOk;
    raster::State& st = setup.st;
    GfxTexture* bound = nullptr;
    // Starts inside out, so the first Grow sets all four sides: x = 5 with width 10 gives left 5
    // and right 15.
    GfxRect drawn{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    // DrawTexels is given no second texture coordinate, so with a texture bound on stage 1 each
    // rectangle goes through vertices instead.
    const bool direct = st.fastPaths && !st.tex[1].pixels;
    for (uint32_t k = 0; k < count; ++k) {
        const GfxTexelRect& r = rects[k];
        // Texture data is fetched only when the texture changes, so rectangles sorted by texture
        // cost less. It replaces stage 0 in the local state only; what SetTexture bound stays
        // bound.
        if (r.texture != bound) {
            bound = r.texture;
            GfxSurface* level = bound->Level();
            st.tex[0].pixels = level->Texels32();
            st.tex[0].width = level->Width();
            st.tex[0].height = level->Height();
            st.tex[0].pitch = level->Texels32Pitch();
            st.tex[0].linear = mSamplerStates[0][kSampMagFilter] == kFilterLinear;
        }
        Grow(drawn, r.x, r.y, r.width, r.height);
        if (direct) {
            raster::DrawTexels(st, r.x, r.y, r.width, r.height, r.u, r.v, r.color);
            continue;
        }
        GfxVertex v[4];
        TexelRectVertices(r, v);
        if (st.fastPaths && raster::DrawAxisQuad(st, v)) continue;
        raster::DrawTriangle(st, v[0], v[1], v[2]);
        raster::DrawTriangle(st, v[1], v[2], v[3]);
    }
    // One box is noted for the whole batch, so BackBufferWrites rises by one however many
    // rectangles there were.
    NoteRects(st, drawn);
    return kGfxOk;
}

bool SoftwareDevice::DrawsPixelRects() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // The same test guards DrawPixelRects, which fails when this is false, so a caller can choose
    // another way beforehand.
    return PixelRectsDrawable();
}

HResult SoftwareDevice::DrawPixelRects(const GfxPixelRect* rects, uint32_t count) {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!rects || count == 0 || !PixelRectsDrawable() || !mClipRects.empty()) return kGfxInvalidCall;
    for (uint32_t k = 0; k < count; ++k) {
        const GfxPixelRect& r = rects[k];
        // The pitch is measured in the same unit as the width and may not be smaller, or rows
        // would run into each other.
        if (!r.pixels || r.width <= 0 || r.height <= 0 || r.pitch < r.width) return kGfxInvalidCall;
    }
    RasterSetup setup;
    if (!BeginRects(setup)) return kGfxOk;
    const raster::State& st = setup.st;
    GfxRect drawn{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (uint32_t k = 0; k < count; ++k) {
        const GfxPixelRect& r = rects[k];
        Grow(drawn, r.x, r.y, r.width, r.height);
        raster::DrawPixels(st, r.x, r.y, r.width, r.height, r.pixels, r.pitch, r.color);
    }
    NoteRects(st, drawn);
    return kGfxOk;
}

bool SoftwareDevice::BeginRects(RasterSetup& setup) {
    // A batch counts as one draw. The vertex record is emptied, so LastVertices returns nothing
    // after a rectangle call instead of the vertices of an older draw.
    ++mStats.draws;
    mLastPrimitive = kPrimTriangleStrip;
    mLastVertices.clear();
    return PrepareState(setup);
}

void SoftwareDevice::NoteRects(const raster::State& st, const GfxRect& drawn) {
    // Rectangles may reach beyond the clip area; only the part inside it can have been written. If
    // none is inside, the result is empty and Unite ignores it.
    NoteWrite(mRenderTarget, Intersection(drawn, ClipOf(st)));
}

uint32_t SoftwareDevice::GetRenderState(uint32_t state) const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // An index out of range gives 0, which a valid state may hold too, so the result does not tell
    // the two apart.
    return state < kRsCount ? mRenderStates[state] : 0;
}

uint32_t SoftwareDevice::GetSamplerState(uint32_t sampler, uint32_t state) const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return sampler < 2 && state < kSampCount ? mSamplerStates[sampler][state] : 0;
}

GfxTexture* SoftwareDevice::GetTexture(uint32_t stage) const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // No reference is added, unlike in GetBackBuffer: the pointer holds only as long as the
    // texture stays bound or the caller has a reference of its own.
    return stage < 2 ? mTextures[stage] : nullptr;
}

GfxSurface* SoftwareDevice::GetRenderTarget() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Also without a new reference, so a later SetRenderTarget may end the surface's life.
    return mRenderTarget;
}

GfxRect SoftwareDevice::GetScissorRect() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mScissor;
}

bool SoftwareDevice::InScene() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mInScene;
}

GfxStats SoftwareDevice::Stats() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mStats;
}

void SoftwareDevice::ResetStats() {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mStats = GfxStats{};
}

std::vector<GfxVertex> SoftwareDevice::LastVertices() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Returns a copy made under the lock, so later draws do not change what the caller holds.
    return mLastVertices;
}

uint32_t SoftwareDevice::LastPrimitive() const {
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mLastPrimitive;
}

}  // namespace plat
