#pragma once
// The software graphics device: pre-transformed textured triangles into
// 32-bit render targets (see GfxRasterizer.h for the pixel rules), render
// states for the five blend setups the display uses, scissor, two texture
// stages, copies between surfaces and a back buffer that keeps its pixels
// after Present. Every call takes the device's internal lock, so several
// threads may use it.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/GfxPresenter.h"
#include "platform/GfxSurface.h"
#include "platform/GfxTexture.h"
#include "platform/GfxTypes.h"
#include "platform/GfxVertexBuffer.h"

namespace plat {

namespace raster {
struct State;
}

// Calls whose next use a test can make fail.
enum class GfxCall { Present, CreateTexture, CreateRenderTarget, CreateOffscreenPlainSurface, GetBackBuffer, SetRenderTarget };

// Counts of device calls, for tests of state caching.
struct GfxStats {
    int renderStates = 0;
    int samplerStates = 0;
    int scissorRects = 0;
    int setTextures = 0;
    int draws = 0;
    int texturesCreated = 0;
    int textureWrites = 0;  // writable locks and copies into texture levels
    int presents = 0;
    int clears = 0;
    int renderTargetSwitches = 0;
};

// One rectangle of DrawTexelRects: the destination pixels from (x, y) on
// take the texels of `texture` from (u, v) on, one to one.
struct GfxTexelRect {
    GfxTexture* texture = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
    int32_t u = 0, v = 0;
    uint32_t color = 0;  // premultiplied 0xAARRGGBB
};

// Premultiplied source pixels in memory for DrawPixelRects.
struct GfxPixelRect {
    const uint32_t* pixels = nullptr;  // the rectangle's top left source pixel
    int32_t pitch = 0;                 // pixels from one source row to the next
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t color = 0;  // premultiplied 0xAARRGGBB
};

class SoftwareDevice : public GfxObject {
public:
    SoftwareDevice(const GfxPresentParams& params, std::unique_ptr<GfxPresenter> presenter, bool allow16Bit);

    // Resources. New textures and surfaces are zero-filled.
    HResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                          uint32_t pool, GfxTexture** out);
    HResult CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t multiSample,
                               uint32_t quality, bool lockable, GfxSurface** out);
    HResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format, uint32_t pool,
                                        GfxSurface** out);
    HResult CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, uint32_t pool, GfxVertexBuffer** out);
    HResult GetBackBuffer(uint32_t swapChain, uint32_t index, GfxSurface** out);

    // Copies. StretchRect copies equal-sized rectangles between surfaces of one pixel size.
    HResult StretchRect(GfxSurface* src, const GfxRect* srcRect, GfxSurface* dst, const GfxRect* dstRect,
                        uint32_t filter);
    HResult GetRenderTargetData(GfxSurface* renderTarget, GfxSurface* systemSurface);
    HResult UpdateSurface(GfxSurface* systemSurface, const GfxRect* srcRect, GfxSurface* dst, const void* dstPoint);
    HResult ColorFill(GfxSurface* surface, const GfxRect* rect, uint32_t color);

    // Frame. Clear ignores the scissor; SetRenderTarget keeps it.
    HResult SetRenderTarget(uint32_t index, GfxSurface* surface);
    HResult BeginScene();
    HResult EndScene();
    HResult Clear(uint32_t count, const GfxRect* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil);
    HResult Present(const void* srcRect, const void* dstRect, const void* window, const void* region);

    // State. Transforms are accepted and ignored (vertices are pre-transformed).
    HResult SetViewport(const GfxViewport& viewport);
    HResult SetTransform(uint32_t which, const float* matrix16);
    HResult SetFVF(uint32_t fvf);
    HResult SetRenderState(uint32_t state, uint32_t value);
    HResult SetSamplerState(uint32_t sampler, uint32_t state, uint32_t value);
    HResult SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value);
    HResult SetTexture(uint32_t stage, GfxTexture* texture);
    HResult SetScissorRect(const GfxRect& rect);
    // Until cleared (no rectangles), DrawPrimitiveUP and DrawPrimitive draw
    // only inside these rectangles (within the scissor): the pixels of one
    // draw with each rectangle as the scissor. When each rectangle lies below
    // the one before, a large quad is drawn in all of them in one run of the
    // band pool. The other draw calls are refused while rectangles are set.
    HResult SetClipRects(const GfxRect* rects, uint32_t count);
    HResult SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset, uint32_t stride);

    // Drawing.
    HResult DrawPrimitiveUP(uint32_t type, uint32_t count, const void* vertices, uint32_t stride);
    HResult DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t count);
    HResult DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t numVertices, uint32_t count,
                                   const void* indices, uint32_t indexFormat, const void* vertices, uint32_t stride);
    // Texel rectangles in order, each with its own texture on stage 0 (the
    // stage's binding is neither used nor changed), under the current blend,
    // viewport, scissor and stage 1. Each gives the pixels of a triangle strip
    // from (x - 0.5, y - 0.5) to (x + width - 0.5, y + height - 0.5) whose
    // texture coordinates are (u, v) to (u + width, v + height) over the
    // texture's size, when those are exact (power-of-two sizes). The texels
    // must lie inside the texture.
    HResult DrawTexelRects(const GfxTexelRect* rects, uint32_t count);
    // Pixel rectangles in order: pixel (x + i, y + j) inside the viewport and
    // scissor takes source pixel pixels[j * pitch + i] times color, blended
    // under the current state as DrawTexelRects blends a texel of that value.
    // Only while DrawsPixelRects(); refused, with nothing drawn, otherwise.
    HResult DrawPixelRects(const GfxPixelRect* rects, uint32_t count);
    // Fast paths on and stage 1 unbound.
    bool DrawsPixelRects() const;

    uint32_t GetAvailableTextureMem() const { return 512u << 20; }

    // Queries for the display code and tests.
    uint32_t GetRenderState(uint32_t state) const;
    uint32_t GetSamplerState(uint32_t sampler, uint32_t state) const;
    GfxTexture* GetTexture(uint32_t stage) const;
    GfxSurface* GetRenderTarget() const;
    GfxRect GetScissorRect() const;
    bool InScene() const;
    GfxPresenter* Presenter() const { return mPresenter.get(); }
    // Counts the device's writes into the back buffer (draws, clears, copies).
    uint64_t BackBufferWrites() const;
    // The area of `surface` the device wrote (draws, clears, copies) since
    // the last call for it: all of it the first time it is asked for, and
    // after it was written through a lock. One surface is followed at a time.
    GfxRect TakeWrites(GfxSurface* surface);
    GfxStats Stats() const;
    void ResetStats();
    // Vertices of the last draw call, as sent (none for texel rectangles).
    std::vector<GfxVertex> LastVertices() const;
    uint32_t LastPrimitive() const;

    // Test hooks: the next use of `call` fails with `result` (Present: the device is lost).
    void FailNext(GfxCall call, HResult result = kGfxDeviceLost);
    void FailNextPresent() { FailNext(GfxCall::Present, kGfxDeviceLost); }
    // Off: every shape takes the general triangle path (for comparing paths).
    void SetFastPaths(bool on);

    std::recursive_mutex& Mutex() const { return mMutex; }

private:
    ~SoftwareDevice() override;
    bool TakeFailure(GfxCall call, HResult* result);
    bool PrepareState(struct RasterSetup& setup);
    // A draw of rectangles counted, and its raster state; false when nothing can be drawn.
    bool BeginRects(struct RasterSetup& setup);
    // The written area: drawn cut to the clip.
    void NoteRects(const raster::State& st, const GfxRect& drawn);
    // What DrawsPixelRects answers, with the lock held.
    bool PixelRectsDrawable() const { return mFastPaths && !mTextures[1]; }
    void DrawVertices(uint32_t type, uint32_t count, const GfxVertex* v);
    void DrawShapes(const raster::State& st, uint32_t type, uint32_t count, const GfxVertex* v);
    void DrawInClipRects(const raster::State& st, uint32_t type, uint32_t count, const GfxVertex* v);
    void Record(uint32_t type, const GfxVertex* v, size_t n);
    // The back buffer's area written since the last Present (and the
    // followed surface's since TakeWrites).
    void NoteWrite(const GfxSurface* surface, const GfxRect& r);
    void NoteDraw(const raster::State& st, const GfxVertex* v, size_t n);
    // Large axis-aligned quads in bands of rows on the band pool; false when
    // the quad is small or not axis-aligned (nothing drawn then).
    bool DrawQuadInBands(const raster::State& st, const GfxVertex* v);

    mutable std::recursive_mutex mMutex;
    GfxPresentParams mParams;
    std::unique_ptr<GfxPresenter> mPresenter;
    bool mAllow16Bit;
    GfxSurface* mBackBuffer;
    GfxSurface* mRenderTarget = nullptr;
    GfxTexture* mTextures[2] = {nullptr, nullptr};
    GfxVertexBuffer* mStream = nullptr;
    uint32_t mStreamOffset = 0, mStreamStride = 36;
    uint32_t mRenderStates[kRsCount];
    uint32_t mSamplerStates[2][kSampCount];
    uint32_t mStageStates[2][kTssCount];
    GfxRect mScissor;
    std::vector<GfxRect> mClipRects;
    GfxViewport mViewport;
    bool mInScene = false;
    bool mFastPaths = true;
    std::map<GfxCall, HResult> mFailures;
    GfxStats mStats;
    std::vector<GfxVertex> mLastVertices;
    uint32_t mLastPrimitive = 0;
    GfxRect mBackChanged;
    uint64_t mBackWrites = 0;
    GfxSurface* mFollowed = nullptr;  // held, for TakeWrites
    GfxRect mFollowedChanged;
    int mFollowedLockWrites = 0;
};

}  // namespace plat
