#pragma once
// The display: the graphics device for the main window, the layout of the
// application's picture on the screen, the screen image and the draw buffer,
// the drawing entry points, presentation and the cursor overlay.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "display/Color.h"
#include "display/DisplayFont.h"
#include "display/FRect.h"
#include "display/ImageInterface.h"
#include "display/Matrix44.h"
#include "display/Ratio.h"
#include "display/Rect.h"
#include "display/RenderState.h"
#include "platform/GfxSystem.h"
#include "platform/SoftwareDevice.h"

struct SDL_Window;
namespace plat {
class Cursors;
}
class DisplayHost;
class Image;

// Process-wide texture limits, written by Init.
extern bool gTexturePow2;
extern int gMinTextureWidth, gMinTextureHeight;
extern int gMaxTextureWidth, gMaxTextureHeight;
extern int gMaxTextureAspect;
extern bool gTextureFormatOk[256];
inline bool TextureFormatOk(uint32_t format) { return format < 256 && gTextureFormatOk[format]; }

enum InitResult {
    RESULT_OK = 0,
    RESULT_FAIL = 1,
    RESULT_DIRECTX_CREATE_FAIL = 2,
    RESULT_SURFACE_FAIL = 3,
    RESULT_EXCLUSIVE_FAIL = 4,
    RESULT_DISPCHANGE_FAIL = 5,
    RESULT_INVALID_COLORDEPTH = 6,
};

// One draw of an ordered run: what Blit takes.
struct RunQuad {
    Image* mImage = nullptr;
    float mX = 0, mY = 0;
    FRect mSrc;
    Color mColor;
    RenderState mState;
    bool mWhole = false;  // position and source are whole numbers under 2^22
};

// Pixel rectangles drawn under one state, as if drawn from mImage.
struct PixelRun {
    RenderState mState;
    Image* mImage = nullptr;
    const plat::GfxPixelRect* mRects = nullptr;
    size_t mCount = 0;
};

// Redraw's outcome: a deliberate skip is not a failure of the device.
enum class RedrawResult { Presented, Skipped, Failed };

class D3DInterface {
public:
    DisplayHost* mApp;
    mutable std::recursive_mutex mDeviceLock;
    mutable std::recursive_mutex mImageLock;
    plat::GfxSystem* mD3D = nullptr;
    unsigned mAdapter = 0;
    plat::SoftwareDevice* mDevice = nullptr;
    plat::GfxCaps mCaps;
    uint32_t mDisplayFormat = 0;
    uint32_t mTextureFormat = 0;
    plat::GfxSurface* mBackBuffer = nullptr;
    Image* mScreenImage = nullptr;
    Image* mDrawBuffer = nullptr;
    Image* mRenderTarget = nullptr;
    int mWidth = 0, mHeight = 0;
    Ratio mAppAspect;
    int mDesktopWidth = 0, mDesktopHeight = 0;
    Ratio mDesktopAspect;
    int mDisplayWidth = 0, mDisplayHeight = 0;
    Ratio mDisplayAspect;
    Rect mAppRect;
    Rect mPresentRect;
    bool mPresentStretched = false;
    Matrix44 mPerspective;
    bool mScissorEnabled = false;
    Rect mScissorRect;
    int mRefreshRate = 60;
    int mMillisPerFrame = 16;
    std::atomic<bool> mInitialized{false};  // read by the cursor thread
    SDL_Window* mHWnd = nullptr;
    bool mWindowed = true;
    std::set<Image*> mImageSet;
    std::set<DisplayFont*> mFontSet;
    bool mInScene = false;
    bool mMultiTexture = false;
    bool mClearBorders = false;
    int mCursorAreaWidth = 64, mCursorAreaHeight = 64;
    // The cursor position, written by the cursor thread: x in the high half, y in the low.
    std::atomic<uint64_t> mCursorPos{0};
    int mCursorDrawnX = 0, mCursorDrawnY = 0;
    Image* mCursorImage = nullptr;
    bool mCursorAreaSaved = false;
    plat::GfxSurface* mCursorArea = nullptr;
    plat::GfxRect mCursorSaveRect;
    plat::GfxRect mCursorScreenRect;
    RenderState mAppliedState;
    // The draw buffer as last presented (stretched presentation only), while
    // the back buffer still holds it (no one but Redraw and the cursor
    // overlay wrote there since); valid once a whole frame was taken in.
    Image* mPresentedImage = nullptr;
    bool mPresentedValid = false;
    // Per band of kChangeBandRows draw-buffer rows, the rows and columns
    // (right and bottom excluded) the last TakeDrawBufferChanges found changed.
    static constexpr int kChangeBandRows = 16;
    std::vector<plat::GfxRect> mChangedBands;
    bool mFrameKept = false;
    uint64_t mBackWritesSeen = 0;

    // The application's pointer, shown with cursor images in a window.
    plat::Cursors* mCursors = nullptr;
    // Makes the device system for Init; tests stand in their own.
    std::function<plat::GfxSystem*()> mCreateSystem;

    explicit D3DInterface(DisplayHost* app);
    virtual ~D3DInterface();
    D3DInterface(const D3DInterface&) = delete;
    D3DInterface& operator=(const D3DInterface&) = delete;

    // Without a window the device presents into memory (headless).
    int Init(SDL_Window* window, bool windowed);
    void Cleanup();
    void ReleaseResources();
    void AddImage(Image* image);
    void RemoveImage(Image* image);
    void AddFont(DisplayFont* font);
    void RemoveFont(DisplayFont* font);
    plat::HResult CreateRenderTarget(int width, int height, uint32_t format, plat::GfxSurface** out);
    // A render target image of the given size, cleared.
    Image* MakeAppTarget(int width, int height);
    Image* GetDrawBuffer() const { return mDrawBuffer; }
    bool HasMultiTexture() const { return mMultiTexture; }
    static std::string ResultName(int code);
    // A mouse position in the window's coordinates as back-buffer pixels
    // (the presenter may scale the back buffer into the window).
    void MapWindowPoint(int wx, int wy, int* bx, int* by) const;

    // Presentation and the cursor overlay.
    RedrawResult Redraw();
    bool SetCursorImage(Image* image);
    void SetCursorPos(int x, int y);
    int CursorX() const { return int32_t(mCursorPos.load() >> 32); }
    int CursorY() const { return int32_t(uint32_t(mCursorPos.load())); }
    bool DrawCursor();
    bool RestoreCursorArea();
    // The part of the draw buffer that differs from mPresentedImage, which
    // takes the new pixels; the whole buffer when it cannot be compared.
    Rect TakeDrawBufferChanges();
    // The back-buffer rectangles the changed bands reach when stretched
    // (one source pixel further through the filter, one destination pixel
    // more for rounding), each below the one before.
    std::vector<plat::GfxRect> StretchedChanges() const;
    void ForgetCursorArea() { mCursorAreaSaved = false; }
    Image* GetScreenImage();
    bool BeginDraw();
    void EndDraw();

    // Draw states and the drawing entry points (the caller holds the device lock).
    void ApplyDrawState(const RenderState& state, Image* image);
    void SetClipRect(const FRect* clip);
    void Blit(Image* image, float x, float y, const FRect& src, const Color& color, const RenderState& state);
    void BlitMirrored(Image* image, float x, float y, const FRect& src, const Color& color, const RenderState& state);
    void BlitClipped(Image* image, float x, float y, const FRect& src, const FRect* clip, const Color& color,
                     const RenderState& state);
    void BlitStretched(Image* image, const FRect* dest, const FRect& src, const FRect* clip, const Color& color,
                       const RenderState& state, bool mirror);
    void BlitRotated(Image* image, float x, float y, const FRect* clip, const Color& color, const RenderState& state,
                     double angle, float centerX, float centerY, const FRect& src);
    void BlitMatrix(Image* image, const FRect* clip, const Color& color, const RenderState& state, const FRect& src,
                    const Matrix44* matrix, float x, float y, bool centred);
    void BlitMasked(Image* image, float x, float y, const FRect& src, Image* mask, const FRect& maskSrc,
                    const Color& color, const RenderState& state);
    void BlitCached(Image* image, float x, float y, const FRect& src, const Color& color, const RenderState& state);
    void DrawBatch(Image* image, const std::vector<BatchQuad>& quads, const RenderState& state);
    // Nothing without multitexturing or when the mask is not one piece.
    void DrawMaskedBatch(Image* image, Image* mask, const std::vector<BatchMaskedQuad>& quads,
                         const RenderState& state);
    // The quads drawn into dest with the pixels of one Blit each in the given
    // order, in few device calls. Takes the device lock itself.
    void BlitRun(Image* dest, const std::vector<RunQuad>& quads);
    // Pixel rectangles drawn into dest in order, each run under its state;
    // false, with nothing drawn, when the device cannot draw them. The
    // caller holds the device lock.
    bool BlitPixelRun(Image* dest, const std::vector<PixelRun>& runs);
    // The texels the device holds for image's whole-pixel source rectangle,
    // as texel rectangles draw them, copied into out (width pixels a row);
    // false when its textures are not power-of-two pieces covering it.
    // The caller holds the device lock.
    bool CopyTexels(Image* image, const Rect& src, uint32_t* out);
    // True when ApplyDrawState sets the device up the same for both draws.
    static bool SetUpAlike(const RenderState& a, const Image* imageA, const RenderState& b, const Image* imageB);
    void BlitTriangles(const TexturedTriangle* triangles, int count, const Color& color, const RenderState& state,
                       Image* image, float x, float y);
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, const RenderState& state);
    void FillRect(const Rect& rect, const Color& color, const RenderState& state);
    void FillPolygon(const Point* points, int count, const FRect* clip, const Color& color, const RenderState& state,
                     int offsetX, int offsetY);
    void ClearRect(const Rect* rect);
    bool CreateImageTextures(Image* image);
    bool RecoverBits(Image* image);

private:
    // BlitRun's quads as texel rectangles in order, when every one of them
    // can be; false, with nothing drawn, otherwise.
    bool BlitTexelRun(const std::vector<RunQuad>& quads);
    bool CommonFrame(Image* image, const RenderState& state, const FRect* clip);
    void DestroyImages();
};
