#pragma once
// A picture drawn from or into: 32-bit ARGB pixels in memory (premultiplied
// unless mPremultiplied is false), handed to texture pieces when drawn from
// and to a render surface when drawn into. Every state change runs under the
// display's device lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "display/ImageInterface.h"
#include "display/TextureFlags.h"
#include "platform/GfxSurface.h"

class D3DInterface;
class TexturePieceSet;

constexpr uint32_t kImageGuardWord = 0x4BEEFADE;
// Largest side and pixel count an image accepts.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixelCount = int64_t(1) << 28;
bool ImageSizeOk(int width, int height);
// Each colour channel times alpha / 255 (alpha 0 gives 0); from may be to.
void PremultiplyPixels(const uint32_t* from, uint32_t* to, size_t count);

class Image : public ImageInterface {
public:
    uint32_t* mBits = nullptr;  // mWidth x mHeight words and the guard word
    int mChangeCount = 0;
    TexturePieceSet* mTextures = nullptr;
    uint32_t mTextureFlags = 0;
    bool mAlphaFlagsForced = false;
    bool mHasTransparency = false;
    bool mHasAlpha = false;
    bool mPremultiplied = true;
    bool mPurgeBits = false;
    bool mBitsChanged = false;
    D3DInterface* mDisplay = nullptr;
    plat::GfxSurface* mRenderSurface = nullptr;
    uint32_t mFormat = 0;
    bool mExternalSurface = false;
    bool mNoReadback = false;
    bool mSurfaceNewer = false;

    // Bound to the application's display (gDisplayHost) and registered with
    // the application and the display.
    Image();
    explicit Image(D3DInterface* display);
    ~Image() override;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // False (nothing changed) for a size of 0 or less or above the limits.
    bool Create(int width, int height);
    bool SetBits(const uint32_t* pixels, int width, int height, bool commit, bool premultiply);
    // SetBits with the buffer (width x height words) taken over instead of
    // copied; false, the buffer left as it was, for a bad size. With
    // premultiplied the buffer holds what premultiplying would make of it.
    bool TakeBits(std::vector<uint32_t>&& pixels, int width, int height, bool commit, bool premultiply,
                  bool premultiplied = false);
    uint32_t* GetBits();
    void BitsChanged();
    void CommitBits();
    void ForceAlphaFlags(bool hasTransparency, bool hasAlpha);
    void PurgeBits();
    void ReleaseDeviceData();
    void DeleteTextures();
    plat::GfxSurface* GetRenderSurface();
    void ReleaseRenderSurface();
    void WrapSurface(plat::GfxSurface* surface);
    bool MakeRenderTarget();
    void MarkBitsStale();

    void FillPolygon(const Point* points, int count, const FRect* clip, const Color& color, const RenderState& state,
                     int offsetX, int offsetY) override;
    void FillRect(const Rect& rect, const Color& color, const RenderState& state) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, const RenderState& state) override;
    void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color,
                        const RenderState& state) override;
    void Blit(Image* source, float x, float y, const FRect& src, const Color& color, const RenderState& state) override;
    void BlitClipped(Image* source, float x, float y, const FRect& src, const FRect& clip, const Color& color,
                     const RenderState& state) override;
    void BlitRotated(Image* source, float x, float y, const FRect& src, const FRect& clip, const Color& color,
                     const RenderState& state, double angle, float centerX, float centerY) override;
    void BlitStretched(Image* source, const FRect& dest, const FRect& src, const FRect& clip, const Color& color,
                       const RenderState& state) override;
    void BlitMatrix(Image* source, float x, float y, const Matrix44& matrix, const FRect& clip, const Color& color,
                    const RenderState& state, const FRect& src) override;
    void BlitTriangles(Image* source, const TexturedTriangle* triangles, int count, const Color& color,
                       const RenderState& state, float x, float y) override;
    void BlitMirrored(Image* source, float x, float y, const FRect& src, const Color& color,
                      const RenderState& state) override;
    void BlitStretchedMirrored(Image* source, const FRect& dest, const FRect& src, const FRect& clip,
                               const Color& color, const RenderState& state) override;
    void BlitMasked(Image* source, float x, float y, const FRect& src, Image* mask, const FRect& maskSrc,
                    const Color& color, const RenderState& state) override;
    void BlitMaskedClipped(Image* source, float x, float y, const FRect& src, Image* mask, const FRect& maskSrc,
                           const FRect& clip, const Color& color, const RenderState& state) override;
    void BlitCached(Image* source, float x, float y, const FRect& src, const Color& color,
                    const RenderState& state) override;
    void DrawBatch(Image* source, const std::vector<BatchQuad>& quads, const RenderState& state) override;
    void DrawMaskedBatch(Image* source, Image* mask, const std::vector<BatchMaskedQuad>& quads,
                         const RenderState& state) override;

    // The display's device lock (a private one without a display).
    std::recursive_mutex& DeviceLock() const;

private:
    template <class Draw>
    void SourceDraw(Image* source, Image* mask, Draw draw);
    template <class Draw>
    void TargetDraw(Draw draw);
    void FreeBits();
    void AllocBits();
    void Register();

    mutable std::recursive_mutex mOwnLock;
    std::vector<uint32_t> mBitStore;  // what mBits points into
};
