/*
 * Draws images and shapes through a software device and presents them in a window or on the full
 * screen. Init makes the device, a draw buffer of the application's size and an image around the
 * back buffer. Single draws pass through CommonFrame, which opens the scene on mRenderTarget and
 * sets blend state and clip; the run functions take these steps themselves for many quads at once.
 * Redraw copies or stretches the draw buffer to the back buffer, adds the cursor and presents.
 * Where the device and image locks are held together, the device lock is taken first.
 */
#include "display/D3DInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/BatchQuad.h"
#include "display/D3DResult.h"
#include "display/DisplayHost.h"
#include "display/DisplayVertex.h"
#include "display/Image.h"
#include "display/QuadVertexCache.h"
#include "display/TexturePieceSet.h"
#include "display/VertexList.h"
#include "platform/GfxRasterizer.h"

using namespace plat;

// Texture limits used until Init replaces them with what the device reports.
bool gTexturePow2 = false;
int gMinTextureWidth = 2, gMinTextureHeight = 2;
int gMaxTextureWidth = 1024, gMaxTextureHeight = 1024;
int gMaxTextureAspect = 65536;
bool gTextureFormatOk[256];

DisplayHost* gDisplayHost = nullptr;

namespace {

// Layout lines go to stderr when TESS_DEBUG_DISPLAY is set.
void DebugOutput(const char* format, ...) {
    // Looked up once, at the first call; setting the variable later in the run has no effect.
    static const bool on = std::getenv("TESS_DEBUG_DISPLAY") != nullptr;
    if (!on) return;
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
}

// Converting a float that does not fit an int is undefined, so infinities and NaN become 0 and the
// rest is held within a billion either way. The sum of two such results, as in x + width, still
// fits an int.
int SafeInt(float f) {
    if (!std::isfinite(f)) return 0;
    return int(std::clamp(f, -1e9f, 1e9f));
}

}  // namespace

D3DInterface::D3DInterface(DisplayHost* app) : mApp(app) {
    // No real draw mode equals the unset one, so the first ApplyDrawState sends its states in
    // full.
    mAppliedState.mDrawMode = DRAWMODE_UNSET;
    // Init calls this to get the graphics system, so it can be replaced before then.
    mCreateSystem = [] { return GfxSystem::Create(); };
}

D3DInterface::~D3DInterface() {
    Cleanup();
    // Images that outlive the display forget it.
    std::lock_guard<std::recursive_mutex> lock(mImageLock);
    for (Image* image : mImageSet) image->mDisplay = nullptr;
}

std::string D3DInterface::ResultName(int code) {
    switch (code) {
    case RESULT_OK: return "RESULT_OK";
    case RESULT_FAIL: return "RESULT_FAIL";
    case RESULT_DIRECTX_CREATE_FAIL: return "RESULT_DIRECTX_CREATE_FAIL";
    case RESULT_SURFACE_FAIL: return "RESULT_SURFACE_FAIL";
    case RESULT_EXCLUSIVE_FAIL: return "RESULT_EXCLUSIVE_FAIL";
    case RESULT_DISPCHANGE_FAIL: return "RESULT_DISPCHANGE_FAIL";
    case RESULT_INVALID_COLORDEPTH: return "RESULT_INVALID_COLORDEPTH";
    default: return "RESULT_UNKNOWN";
    }
}

// Can be called again to change the window or mode: the graphics system is kept, while the device,
// the surfaces and the targets are released and made anew. A failing step returns its own result
// code and leaves the later steps undone.
int D3DInterface::Init(SDL_Window* window, bool windowed) {
    std::lock_guard<std::recursive_mutex> deviceLock(mDeviceLock);
    std::lock_guard<std::recursive_mutex> imageLock(mImageLock);
    int appW = mApp ? mApp->GetAppWidth() : 800, appH = mApp ? mApp->GetAppHeight() : 600;

    if (!mD3D) mD3D = mCreateSystem ? mCreateSystem() : nullptr;
    if (!mD3D) return RESULT_DIRECTX_CREATE_FAIL;
    mD3D->SetCursors(mCursors);

    // Formats: display X8R8G8B8 then R5G6B5, textures A8R8G8B8 then A4R4G4B4.
    const uint32_t displayFormats[] = {kFormatX8R8G8B8, kFormatR5G6B5};
    const uint32_t textureFormats[] = {kFormatA8R8G8B8, kFormatA4R4G4B4};
    bool found = false;
    // The first adapter that offers a display format together with a texture format wins, in the
    // order of the two lists. The loop is left by break, which skips the increment, so mAdapter
    // still names the adapter that matched.
    for (mAdapter = 0; mAdapter < mD3D->GetAdapterCount() && !found; ++mAdapter) {
        for (uint32_t f : displayFormats) {
            if (GfxFailed(mD3D->CheckDeviceType(mAdapter, f, f, windowed))) continue;
            mDisplayFormat = f;
            for (uint32_t t : textureFormats) {
                if (!GfxFailed(mD3D->CheckDeviceFormat(mAdapter, f, 0, kResourceSurface, t))) {
                    mTextureFormat = t;
                    found = true;
                    break;
                }
            }
            if (found) break;
        }
        if (found) break;
    }
    if (!found) return RESULT_INVALID_COLORDEPTH;

    mHWnd = window;
    int cw = 0, ch = 0;
    if (windowed) mD3D->GetClientSize(window, &cw, &ch);
    // A window that reports no client area falls back to the application's size, which keeps zero
    // out of the ratios and divisions below.
    if (windowed && cw > 0 && ch > 0) {
        mWidth = cw;
        mHeight = ch;
    } else {
        mWidth = appW;
        mHeight = appH;
    }
    mAppAspect = Ratio(mWidth, mHeight);
    mD3D->GetDesktopSize(&mDesktopWidth, &mDesktopHeight);
    if (mDesktopWidth <= 0 || mDesktopHeight <= 0) {
        mDesktopWidth = mWidth;
        mDesktopHeight = mHeight;
    }
    mDesktopAspect = Ratio(mDesktopWidth, mDesktopHeight);
    mDisplayWidth = mWidth;
    mDisplayHeight = mHeight;
    mDisplayAspect = mAppAspect;
    mPresentRect = Rect(0, 0, mWidth, mHeight);
    mWindowed = windowed;

    const Ratio& a = mAppAspect;
    const Ratio& d = mDesktopAspect;
    // Compares the aspects without floats; the 64-bit product cannot overflow. In lowest terms,
    // 4:3 on a 16:9 desktop gives 4 * 9 / 3 = 12, less than 16, so it is narrower and gets bars at
    // the sides. On a 5:4 desktop 4 * 4 / 3 = 5 is not less than 5, so it is not.
    bool narrower = int64_t(a.mNumerator) * d.mDenominator / a.mDenominator < d.mNumerator ||
                    a.mNumerator < int64_t(d.mNumerator) * a.mDenominator / d.mDenominator;
    bool letterbox = !windowed && narrower;
    // With bars, the back buffer takes the desktop's size and the picture is fitted into it;
    // otherwise it has the size of the picture itself.
    int backW = letterbox ? mDesktopWidth : mWidth, backH = letterbox ? mDesktopHeight : mHeight;

    mD3D->GetDeviceCaps(mAdapter, &mCaps);
    mMultiTexture = mCaps.maxTextureBlendStages >= 2;
    uint32_t vp = (mCaps.devCaps & kDevCapsHwTransformAndLight) ? kCreateHardwareVertexProcessing
                                                                 : kCreateSoftwareVertexProcessing;
    GfxPresentParams params;
    params.backBufferWidth = uint32_t(backW);
    params.backBufferHeight = uint32_t(backH);
    params.backBufferFormat = mDisplayFormat;
    // Redraw and SetCursorPos go on drawing over the frame presented last, so the back buffer must
    // survive Present. In Direct3D the copy swap effect is the one that keeps its contents.
    params.swapEffect = kSwapEffectCopy;
    params.windowed = windowed;
    if (mDevice) {
        mDevice->Release();
        mDevice = nullptr;
    }
    if (GfxFailed(mD3D->CreateDevice(mAdapter, window, vp | kCreateMultithreaded, &params, &mDevice)) || !mDevice)
        return RESULT_DIRECTX_CREATE_FAIL;

    CheckD3DResult(mDevice->SetViewport(GfxViewport{0, 0, uint32_t(mWidth), uint32_t(mHeight), 0, 1}), "SetViewport");
    Matrix44 identity;
    mDevice->SetTransform(kTransformWorld, identity.m);
    mDevice->SetTransform(kTransformView, identity.m);
    mDevice->SetTransform(kTransformProjection, identity.m);

    DebugOutput("Application requests %4lu x %4lu [%2d:%2d]\n", (unsigned long)mWidth, (unsigned long)mHeight,
                mAppAspect.mNumerator, mAppAspect.mDenominator);
    if (windowed) {
        Ratio hack = mApp ? mApp->GetWindowAspect() : Ratio(4, 3);
        DebugOutput("Hack aspect is                   [%2d:%2d]\n", hack.mNumerator, hack.mDenominator);
        DebugOutput("Window is            %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDisplayWidth,
                    (unsigned long)mDisplayHeight, mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);
    } else {
        DebugOutput("Desktop is           %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDesktopWidth,
                    (unsigned long)mDesktopHeight, mDesktopAspect.mNumerator, mDesktopAspect.mDenominator);
        if (narrower) {
            mDisplayWidth = mDesktopWidth;
            mDisplayHeight = mDesktopHeight;
            mDisplayAspect = mDesktopAspect;
            // The full height is used and the width follows the application's aspect. 800 x 600 on
            // 1920 x 1080 gives 800 * 1080 / 600 = 1440, leaving 240 columns on each side.
            int pw = int(int64_t(mWidth) * mDisplayHeight / mHeight);
            mPresentRect = Rect((mDisplayWidth - pw) / 2, 0, pw, mDisplayHeight);
        }
        DebugOutput("Display is           %4lu x %4lu [%2d:%2d]\n", (unsigned long)mDisplayWidth,
                    (unsigned long)mDisplayHeight, mDisplayAspect.mNumerator, mDisplayAspect.mDenominator);
    }
    DebugOutput("Draw buffer is       %4lu x %4lu [%2d:%2d]\n", (unsigned long)mWidth, (unsigned long)mHeight,
                mAppAspect.mNumerator, mAppAspect.mDenominator);

    mAppRect = Rect(0, 0, appW, appH);
    // Borders are cleared when the picture's place or size differs from the application's
    // rectangle, but stretching is needed only when the size differs. A window resized away from
    // the application's size is therefore stretched as well.
    mClearBorders = mAppRect != mPresentRect;
    mPresentStretched = mAppRect.mWidth != mPresentRect.mWidth || mAppRect.mHeight != mPresentRect.mHeight;
    mPerspective.LoadIdentity();
    // Depth is scaled first and shifted afterwards: with a picture 800 wide, a depth of 800
    // becomes 0.5 and then 1.5, and depth 0 becomes 1. The max keeps an empty picture from
    // dividing by zero.
    mPerspective.Scale(1, 1, 0.5f / float(std::max(mPresentRect.mWidth, 1)));
    mPerspective.Translate(0, 0, 1);
    mMillisPerFrame = 1000 / mRefreshRate;

    for (uint32_t s = 0; s < 2; ++s) {
        mDevice->SetSamplerState(s, kSampMinFilter, kFilterLinear);
        mDevice->SetSamplerState(s, kSampMagFilter, kFilterLinear);
        mDevice->SetSamplerState(s, kSampMipFilter, kFilterLinear);
        mDevice->SetSamplerState(s, kSampAddressU, kAddressClamp);
        mDevice->SetSamplerState(s, kSampAddressV, kAddressClamp);
    }
    mDevice->SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    mDevice->SetTexture(0, nullptr);
    mDevice->SetTextureStageState(1, kTssColorArg1, kTaTexture);
    mDevice->SetTextureStageState(1, kTssColorArg2, kTaCurrent);
    mDevice->SetTextureStageState(1, kTssColorOp, kTopModulate);
    mDevice->SetTextureStageState(1, kTssAlphaArg1, kTaTexture);
    mDevice->SetTextureStageState(1, kTssAlphaArg2, kTaCurrent);
    mDevice->SetTextureStageState(1, kTssAlphaOp, kTopModulate);
    mDevice->SetTexture(1, nullptr);
    mDevice->SetRenderState(kRsDitherEnable, 0);
    mDevice->SetRenderState(kRsSpecularEnable, 0);
    mDevice->SetRenderState(kRsZWriteEnable, 0);
    mDevice->SetRenderState(kRsZEnable, 0);
    mDevice->SetRenderState(kRsCullMode, kCullNone);
    mDevice->SetRenderState(kRsLighting, 0);
    // The new device has received none of the states sent to an earlier one, so the record of what
    // is applied must be forgotten with it.
    mAppliedState.mDrawMode = DRAWMODE_UNSET;

    gTexturePow2 = (mCaps.textureCaps & kTextureCapsNonPow2Conditional) == 0;
    gMinTextureWidth = gMinTextureHeight = 2;
    int maxW = int(mCaps.maxTextureWidth), maxH = int(mCaps.maxTextureHeight);
    // Limited while still unsigned, so that a huge reported value cannot turn negative as an int.
    // A reported 0 means no limit and becomes 65536 further down.
    int aspect = int(std::min<uint32_t>(mCaps.maxTextureAspectRatio, 65536));
    // A device that reports no maximum gets textures of exactly 64 x 64: smallest and largest size
    // are the same and the aspect is held at 1.
    if (maxW == 0) {
        maxW = maxH = 64;
        gMinTextureWidth = gMinTextureHeight = 64;
        aspect = 1;
    }
    gMaxTextureWidth = std::min(maxW, 1024);
    gMaxTextureHeight = std::min(maxH, 1024);
    gMaxTextureAspect = aspect == 0 ? 65536 : aspect;
    std::fill(std::begin(gTextureFormatOk), std::end(gTextureFormatOk), false);
    // The table is indexed by the format number; formats outside 20 to 26 stay marked as unusable.
    for (uint32_t f = 20; f <= 26; ++f)
        gTextureFormatOk[f] = !GfxFailed(mD3D->CheckDeviceFormat(mAdapter, mDisplayFormat, 0, kResourceTexture, f));
    mDevice->SetFVF(kVertexFormat);

    if (mCursorArea) {
        mCursorArea->Release();
        mCursorArea = nullptr;
    }
    if (CheckD3DResult(mDevice->CreateRenderTarget(mCursorAreaWidth, mCursorAreaHeight, mDisplayFormat, 0, 0, false,
                                                   &mCursorArea),
                       "CreateSurface mCursorArea"))
        return RESULT_SURFACE_FAIL;
    if (mBackBuffer) {
        mBackBuffer->Release();
        mBackBuffer = nullptr;
    }
    if (CheckD3DResult(mDevice->GetBackBuffer(0, 0, &mBackBuffer), "GetBackBuffer")) return RESULT_FAIL;

    delete mScreenImage;
    mScreenImage = new Image(this);
    mScreenImage->WrapSurface(mBackBuffer);
    mScreenImage->mNoReadback = true;
    mScreenImage->ForceAlphaFlags(false, false);

    delete mDrawBuffer;
    mDrawBuffer = MakeAppTarget(appW, appH);
    // Stretched, the last presented frame is kept in a target of its own,
    // which the stretch reads: the band helpers then never read the draw
    // buffer the next frame is drawn into.
    delete mPresentedImage;
    // Only the stretched path compares frames, so a 1:1 display saves the memory.
    // TakeDrawBufferChanges treats a missing target as a frame that changed everywhere.
    mPresentedImage = mPresentStretched ? MakeAppTarget(appW, appH) : nullptr;
    mPresentedValid = false;

    mRenderTarget = mDrawBuffer;
    mScissorEnabled = false;
    mDevice->SetRenderState(kRsScissorTestEnable, 0);
    mInitialized = true;
    // The pixels saved under the cursor belonged to the old surfaces; putting them back would
    // write a stale patch into the new back buffer.
    ForgetCursorArea();
    mFrameKept = false;
    mDevice->Clear(0, nullptr, kClearTarget, 0xFF000000u, 1, 0);
    mDevice->Present(nullptr, nullptr, nullptr, nullptr);

    // Walks a copy of the set, so that an image leaving mImageSet during the call cannot
    // invalidate the iterator.
    for (Image* image : std::set<Image*>(mImageSet)) image->PurgeBits();
    Redraw();
    return RESULT_OK;
}

// Makes an image that can be drawn into and, where possible, also read as one texture. If the
// texture set comes out as a single piece, its own surface becomes the target; otherwise a
// separate render target is created in the same format. When neither gives a surface, the image is
// returned without one, and BeginDraw then refuses to draw into it.
Image* D3DInterface::MakeAppTarget(int width, int height) {
    Image* image = new Image(this);
    image->Create(width, height);
    image->ForceAlphaFlags(false, false);
    image->mTextureFlags = TextureFlagMinSubdivide | TextureFlagKeep8888 | TextureFlagRenderTarget;
    CreateImageTextures(image);
    GfxSurface* surface = nullptr;
    TexturePieceSet* pieces = image->mTextures;
    if (pieces && pieces->mPieces.size() == 1 && pieces->mPieces[0].mTexture) {
        CheckD3DResult(pieces->mPieces[0].mTexture->GetSurfaceLevel(0, &surface), "GetSurfaceLevel");
        // Records that target and texture are the same memory, so that what is drawn is already in
        // the texture.
        image->mTextureFlags |= TextureFlagSurfaceIsTexture;
    } else {
        uint32_t fmt = pieces && pieces->mFormat ? pieces->mFormat : mTextureFormat;
        CheckD3DResult(mDevice->CreateRenderTarget(width, height, fmt, 0, 0, false, &surface), "Create Surface");
    }
    if (surface) {
        // A new surface may hold leftover pixels; it starts as transparent black.
        mDevice->ColorFill(surface, nullptr, 0);
        image->WrapSurface(surface);
        image->mWidth = width;
        image->mHeight = height;
        // Gives up the local reference; the image holds the surface through WrapSurface.
        surface->Release();
    }
    image->mNoReadback = true;
    image->ForceAlphaFlags(false, false);
    return image;
}

// Takes the display down in the order of dependence: the open scene ends while the device still
// exists, surfaces and images go next, then the device, and the graphics system last. Each pointer
// is nulled after its release, so a second call, such as the one from the destructor after
// ReleaseResources, finds nothing left to free.
void D3DInterface::Cleanup() {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    EndDraw();
    FlushQuadVertexCache();
    mInitialized = false;
    mCursorAreaSaved = false;
    mFrameKept = false;
    if (mCursorArea) mCursorArea->Release();
    mCursorArea = nullptr;
    delete mDrawBuffer;
    mDrawBuffer = nullptr;
    delete mPresentedImage;
    mPresentedImage = nullptr;
    mPresentedValid = false;
    delete mScreenImage;
    mScreenImage = nullptr;
    if (mBackBuffer) mBackBuffer->Release();
    mBackBuffer = nullptr;
    if (mDevice) mDevice->Release();
    mDevice = nullptr;
    if (mD3D) mD3D->Release();
    mD3D = nullptr;
}

void D3DInterface::ReleaseResources() {
    std::lock_guard<std::recursive_mutex> deviceLock(mDeviceLock);
    std::lock_guard<std::recursive_mutex> imageLock(mImageLock);
    mInitialized = false;
    // Images and fonts give up their device objects while the device is still alive, ahead of
    // Cleanup. Both sets are walked as copies in case a member is removed on the way.
    for (Image* image : std::set<Image*>(mImageSet)) image->ReleaseDeviceData();
    for (DisplayFont* font : std::set<DisplayFont*>(mFontSet)) font->ReleaseDeviceObject();
    Cleanup();
}

void D3DInterface::AddImage(Image* image) {
    std::lock_guard<std::recursive_mutex> lock(mImageLock);
    mImageSet.insert(image);
}

// Clears the pointers that would otherwise dangle: the current target and the cursor, including
// one shown by the presenter. The device lock is released before the image lock is taken, so this
// function does not nest them.
void D3DInterface::RemoveImage(Image* image) {
    {
        std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
        if (mRenderTarget == image) mRenderTarget = nullptr;
        if (mCursorImage == image) {
            mCursorImage = nullptr;
            GfxPresenter* presenter = mDevice ? mDevice->Presenter() : nullptr;
            if (presenter && presenter->ShowsCursorImage()) presenter->SetCursorImage(nullptr, nullptr, 0, 0);
        }
    }
    std::lock_guard<std::recursive_mutex> lock(mImageLock);
    mImageSet.erase(image);
}

void D3DInterface::AddFont(DisplayFont* font) {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    mFontSet.insert(font);
}

void D3DInterface::RemoveFont(DisplayFont* font) {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    mFontSet.erase(font);
}

HResult D3DInterface::CreateRenderTarget(int width, int height, uint32_t format, GfxSurface** out) {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (!mDevice) return kGfxNotFound;
    return mDevice->CreateRenderTarget(uint32_t(width), uint32_t(height), format, 0, 0, false, out);
}

// Turns a window position into one on the back buffer; without a presenter the two are taken to be
// the same.
void D3DInterface::MapWindowPoint(int wx, int wy, int* bx, int* by) const {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (mDevice && mDevice->Presenter()) {
        mDevice->Presenter()->MapMouse(wx, wy, bx, by);
    } else {
        *bx = wx;
        *by = wy;
    }
}

// ---- presentation and the cursor overlay ----

RedrawResult D3DInterface::Redraw() {
    // Brings the back buffer up to date, lays the cursor on top and presents. The lock is held for
    // the whole frame, so cursor moves and draws from other threads cannot slip in between these
    // steps.
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (!mInitialized || !mDevice) return RedrawResult::Failed;
    // In full screen an open popup would be painted over, so the frame is left out and reported as
    // skipped, not failed.
    if (!mWindowed && mApp && mApp->IsPopupOpen()) return RedrawResult::Skipped;
    D3DResultNewFrame();
    FRect whole(0, 0, float(mScreenImage->mWidth), float(mScreenImage->mHeight));
    RenderState copy(DRAWMODE_COPY, true);
    FRect app(0, 0, float(mAppRect.mWidth), float(mAppRect.mHeight));
    // Stretched, while the back buffer still holds the last frame, only what
    // changed in the draw buffer is drawn again and the letterbox bars stay as
    // cleared. (A 1:1 copy of the whole frame costs less than finding changes.)
    bool kept = mPresentStretched && mFrameKept && mDevice->BackBufferWrites() == mBackWritesSeen;
    Rect changed = mAppRect;
    if (kept) {
        // The old cursor has to go before the partial update. Done afterwards, the saved patch
        // would overwrite fresh pixels with those of the last frame.
        RestoreCursorArea();
        changed = TakeDrawBufferChanges();
    } else {
        // The whole picture is about to be replaced, so the pixels saved under the cursor are
        // worthless and are dropped without being drawn.
        ForgetCursorArea();
        if (mClearBorders) mScreenImage->ClearRect(Rect(0, 0, mScreenImage->mWidth, mScreenImage->mHeight));
        // The result is not needed, as everything is drawn; the call is made to bring
        // mPresentedImage up to the current frame, which is what the stretch reads and the next
        // frame is compared with.
        if (mPresentStretched) TakeDrawBufferChanges();
        mFrameKept = mPresentStretched && mPresentedValid;
    }
    if (changed.mWidth > 0 && changed.mHeight > 0) {
        if (mPresentStretched) {
            FRect dest(float(mPresentRect.mX), float(mPresentRect.mY), float(mPresentRect.mWidth),
                       float(mPresentRect.mHeight));
            FRect clip = whole;
            std::vector<plat::GfxRect> rects;
            if (kept) {
                // Only the rows and columns each band changed.
                rects = StretchedChanges();
                // The rectangles come sorted from top to bottom, so the first one has the smallest
                // top and the last one the largest bottom; only left and right need a real minimum
                // and maximum.
                plat::GfxRect all = rects.empty() ? plat::GfxRect{} : rects.front();
                for (const plat::GfxRect& r : rects) {
                    all.left = std::min(all.left, r.left);
                    all.right = std::max(all.right, r.right);
                    all.bottom = r.bottom;
                }
                clip = FRect(float(all.left), float(all.top), float(all.right - all.left), float(all.bottom - all.top));
            }
            if (!kept || !rects.empty()) {
                // The single clip is only the box around the changes. The list narrows the stretch
                // to the changed runs inside it, and is taken off right after so that the cursor
                // and later draws are not cut.
                if (!rects.empty()) mDevice->SetClipRects(rects.data(), uint32_t(rects.size()));
                mScreenImage->BlitStretched(mPresentedValid ? mPresentedImage : mDrawBuffer, dest, app, clip,
                                            gColorWhite, copy);
                if (!rects.empty()) mDevice->SetClipRects(nullptr, 0);
            }
        } else {
            mScreenImage->Blit(mDrawBuffer, float(mPresentRect.mX + changed.mX), float(mPresentRect.mY + changed.mY),
                               FRect(float(changed.mX), float(changed.mY), float(changed.mWidth),
                                     float(changed.mHeight)),
                               gColorWhite, copy);
        }
    }
    DrawCursor();
    // The scene must be closed before presenting; the next draw opens a new one.
    EndDraw();
    HResult hr = mDevice->Present(nullptr, nullptr, nullptr, nullptr);
    // Noted after this function's own drawing, so that only writes made later by others count as
    // foreign.
    mBackWritesSeen = mDevice->BackBufferWrites();
    return GfxFailed(hr) ? RedrawResult::Failed : RedrawResult::Presented;
}

// Finds what differs between the draw buffer and the frame presented last, and copies the
// differences so that the two match again. Returns the box around all changes and leaves the finer
// result, one box per band of kChangeBandRows rows, in mChangedBands for StretchedChanges.
Rect D3DInterface::TakeDrawBufferChanges() {
    GfxSurface* surface = mDrawBuffer ? mDrawBuffer->GetRenderSurface() : nullptr;
    GfxSurface* keptSurface = mPresentedImage ? mPresentedImage->GetRenderSurface() : nullptr;
    int w = mAppRect.mWidth, h = mAppRect.mHeight;
    auto fits = [w, h](const GfxSurface* s) {
        return s && s->BytesPerPixel() == 4 && s->Width() >= w && s->Height() >= h;
    };
    // Rows are compared as 32-bit pixels, so both surfaces must have that format and cover the
    // picture. If not, the kept frame is marked invalid, the whole picture counts as changed and
    // Redraw stretches from the draw buffer itself.
    if (!fits(surface) || !fits(keptSurface) || w <= 0 || h <= 0) {
        mPresentedValid = false;
        mChangedBands.assign(1, plat::GfxRect{0, 0, mAppRect.mWidth, mAppRect.mHeight});
        return mAppRect;
    }
    bool fresh = !mPresentedValid;
    mPresentedValid = true;
    const int bandCount = (h + kChangeBandRows - 1) / kChangeBandRows;
    // The boxes start inside out, with left at the width and right at 0, so that the first change
    // sets all four sides. A band without changes stays that way and is skipped later because its
    // left is not below its right.
    mChangedBands.assign(size_t(bandCount), plat::GfxRect{w, h, 0, 0});
    // Only what the device wrote since the last look can differ.
    plat::GfxRect written = mDevice->TakeWrites(surface);
    // The kept frame has no usable contents yet, so nothing can be ruled out and each row is
    // copied whole.
    if (fresh) written = plat::GfxRect{0, 0, w, h};
    const int x0 = std::max(written.left, 0), x1 = std::min(written.right, w);
    const int y0 = std::max(written.top, 0), y1 = std::min(written.bottom, h);
    int top = h, bottom = -1, left = w, right = -1;
    for (int y = y0; y < y1 && x0 < x1; ++y) {
        const uint32_t* row = surface->Row32(y);
        uint32_t* kept = keptSurface->Row32(y);
        int a = x0, b = x1 - 1;
        if (!fresh) {
            a = raster::FirstDifference(row, kept, x0, x1);
            // An answer of x1 means the rows are equal, so nothing is copied or marked.
            if (a == x1) continue;
            b = raster::LastDifference(row, kept, a, x1);
        }
        left = std::min(left, a);
        right = std::max(right, b);
        top = std::min(top, y);
        bottom = y;
        // Both ends are inclusive: differences at columns 10 and 14 copy 5 pixels, or 20 bytes.
        // Equal pixels between them are copied along, which does no harm.
        std::memcpy(kept + a, row + a, size_t(b - a + 1) * 4);
        plat::GfxRect& band = mChangedBands[size_t(y / kChangeBandRows)];
        band.left = std::min(band.left, a);
        band.top = std::min(band.top, y);
        band.right = std::max(band.right, b + 1);
        band.bottom = y + 1;
    }
    if (fresh) return mAppRect;
    // The device may have written the same pixels again; the empty rectangle makes Redraw skip the
    // stretch.
    if (bottom < 0) return Rect(0, 0, 0, 0);
    return Rect(left, top, right - left + 1, bottom - top + 1);
}

// Translates the changed bands from application pixels to back buffer pixels. Each destination row
// collects the columns it needs, and neighbouring rows with equal columns are merged, so the
// resulting rectangles do not overlap and run from top to bottom, an order Redraw relies on.
std::vector<plat::GfxRect> D3DInterface::StretchedChanges() const {
    std::vector<plat::GfxRect> out;
    const Rect& p = mPresentRect;
    if (mAppRect.mWidth <= 0 || mAppRect.mHeight <= 0 || p.mWidth <= 0 || p.mHeight <= 0) return out;
    const double sx = double(p.mWidth) / mAppRect.mWidth, sy = double(p.mHeight) / mAppRect.mHeight;
    // The columns each destination row needs, from every band reaching it.
    std::vector<int> lo(size_t(p.mHeight), INT32_MAX), hi(size_t(p.mHeight), INT32_MIN);
    for (const plat::GfxRect& b : mChangedBands) {
        if (b.left >= b.right || b.top >= b.bottom) continue;
        // Widened by one source pixel, because linear filtering mixes in neighbours, and by one
        // destination pixel for rounding. With the picture at x 240 and a scale of 1.8, columns
        // 100 to 110 give 240 + 178 - 1 = 417 and 240 + 200 + 1 = 441. The result is held within
        // the picture, so the bars are not touched.
        int x0 = std::max(p.mX, p.mX + int(std::floor((b.left - 1) * sx)) - 1);
        int x1 = std::min(p.mX + p.mWidth, p.mX + int(std::ceil((b.right + 1) * sx)) + 1);
        int y0 = std::max(0, int(std::floor((b.top - 1) * sy)) - 1);
        int y1 = std::min(p.mHeight, int(std::ceil((b.bottom + 1) * sy)) + 1);
        for (int y = y0; y < y1; ++y) {
            lo[size_t(y)] = std::min(lo[size_t(y)], x0);
            hi[size_t(y)] = std::max(hi[size_t(y)], x1);
        }
    }
    // Runs of rows needing the same columns.
    for (int y = 0; y < p.mHeight; ++y) {
        // A row that no band reached still has its starting values, with lo above hi.
        if (lo[size_t(y)] >= hi[size_t(y)]) continue;
        if (!out.empty() && out.back().bottom == p.mY + y && out.back().left == lo[size_t(y)] &&
            out.back().right == hi[size_t(y)]) {
            ++out.back().bottom;
            continue;
        }
        out.push_back(plat::GfxRect{lo[size_t(y)], p.mY + y, hi[size_t(y)], p.mY + y + 1});
    }
    return out;
}

// Returns false only when the image is already the cursor. A presenter that shows cursors itself
// receives the pixels and the rest is skipped; otherwise the save-under area is fitted to the new
// image. Nothing is drawn here: the new cursor appears with the next SetCursorPos or Redraw.
bool D3DInterface::SetCursorImage(Image* image) {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (image == mCursorImage) return false;
    mCursorImage = image;
    GfxPresenter* presenter = mDevice ? mDevice->Presenter() : nullptr;
    if (presenter && presenter->ShowsCursorImage()) {
        const uint32_t* bits = image ? image->GetBits() : nullptr;
        presenter->SetCursorImage(image, bits, bits ? image->mWidth : 0, bits ? image->mHeight : 0);
        return true;
    }
    // The save-under area covers the whole cursor image, never less than 64 x 64.
    int w = std::max(64, image ? image->mWidth : 0), h = std::max(64, image ? image->mHeight : 0);
    if ((w != mCursorAreaWidth || h != mCursorAreaHeight) && mDevice) {
        // The pixels saved in the old area must go back to the screen before that area is
        // released, or the old cursor would stay behind.
        RestoreCursorArea();
        GfxSurface* area = nullptr;
        // The old area and its size are kept until the new one exists, so a failure leaves a
        // consistent pair.
        if (!CheckD3DResult(mDevice->CreateRenderTarget(w, h, mDisplayFormat, 0, 0, false, &area),
                            "CreateSurface mCursorArea")) {
            if (mCursorArea) mCursorArea->Release();
            mCursorArea = area;
            mCursorAreaWidth = w;
            mCursorAreaHeight = h;
        }
    }
    return true;
}

void D3DInterface::SetCursorPos(int x, int y) {
    // Both coordinates go into one store, x in the upper 32 bits and y in the lower, so they
    // change together even without the lock. Going through uint32_t keeps the sign of a negative y
    // from spilling into x.
    mCursorPos.store((uint64_t(uint32_t(x)) << 32) | uint32_t(y));
    if (!mInitialized || (!mWindowed && mApp && mApp->IsPopupOpen())) return;
    // Mouse handling must not wait for a frame in progress. When the lock is taken, the stored
    // position is enough, as the next DrawCursor picks it up.
    std::unique_lock<std::recursive_mutex> lock(mDeviceLock, std::try_to_lock);
    if (!lock.owns_lock() || !mDevice) return;
    if (mDevice->Presenter() && mDevice->Presenter()->ShowsCursorImage()) return;
    // Noted before the cursor itself writes to the back buffer. Only if nothing else had written
    // by then may the count be moved on at the end; otherwise Redraw would miss the foreign writes
    // and keep a frame it should replace.
    bool consistent = mDevice->BackBufferWrites() == mBackWritesSeen;
    // The order matters: the old patch goes back first, then the new place is saved and drawn.
    // When the two places overlap, the reverse would save parts of the old cursor.
    bool restored = RestoreCursorArea();
    bool drawn = DrawCursor();
    if (restored || drawn) {
        EndDraw();
        mDevice->Present(nullptr, nullptr, nullptr, nullptr);
    }
    if (consistent) mBackWritesSeen = mDevice->BackBufferWrites();
}

bool D3DInterface::DrawCursor() {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    // A cursor already on the screen is not drawn a second time, since saving the area again would
    // capture the cursor's own pixels. RestoreCursorArea or ForgetCursorArea clears the way.
    if (mCursorAreaSaved || !mCursorImage || !mInitialized || !mCursorArea) return false;
    if (mDevice->Presenter() && mDevice->Presenter()->ShowsCursorImage()) return false;
    mCursorDrawnX = CursorX();
    mCursorDrawnY = CursorY();
    FRect area(float(mCursorDrawnX - mCursorAreaWidth / 2), float(mCursorDrawnY - mCursorAreaHeight / 2),
               float(mCursorAreaWidth), float(mCursorAreaHeight));
    // Only the part of the area on the display is saved. A 64 x 64 area around position (10, 10)
    // starts at -22, so 42 columns are visible and go to columns 22 to 64 of the save surface. An
    // area wholly outside leaves nothing to save or draw.
    FRect i = area.Intersection(FRect(0, 0, float(mDisplayWidth), float(mDisplayHeight)));
    if (i.mWidth == 0 || i.mHeight == 0) return false;
    int ix = int(i.mX), iy = int(i.mY), iw = int(i.mWidth), ih = int(i.mHeight);
    int sx = ix - int(area.mX), sy = iy - int(area.mY);
    mCursorSaveRect = GfxRect{sx, sy, sx + iw, sy + ih};
    mCursorScreenRect = GfxRect{ix, iy, ix + iw, iy + ih};
    EndDraw();
    // Must happen before the cursor is drawn. Both rectangles are kept as members, so that
    // RestoreCursorArea can reverse exactly this copy even after the position has moved on.
    CheckD3DResult(mDevice->StretchRect(mBackBuffer, &mCursorScreenRect, mCursorArea, &mCursorSaveRect, kFilterPoint),
                   "StretchRect");
    mScreenImage->Blit(mCursorImage, float(mCursorDrawnX - mCursorImage->mWidth / 2),
                       float(mCursorDrawnY - mCursorImage->mHeight / 2),
                       FRect(0, 0, float(mCursorImage->mWidth), float(mCursorImage->mHeight)), gColorWhite,
                       RenderState(DRAWMODE_NORMAL, true));
    mCursorAreaSaved = true;
    return true;
}

bool D3DInterface::RestoreCursorArea() {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (!mCursorAreaSaved) return false;
    if (mDevice && mCursorArea) {
        EndDraw();
        CheckD3DResult(
            mDevice->StretchRect(mCursorArea, &mCursorSaveRect, mBackBuffer, &mCursorScreenRect, kFilterPoint),
            "StretchRect");
    }
    // The saved state is dropped even when the copy back was not possible, so that DrawCursor can
    // work again.
    ForgetCursorArea();
    return true;
}

// Makes a new image holding the current contents of the draw buffer, without the cursor, which is
// drawn to the back buffer only. Null before Init has made the buffer.
Image* D3DInterface::GetScreenImage() {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (!mDrawBuffer) return nullptr;
    Image* image = new Image(this);
    image->Create(mDrawBuffer->mWidth, mDrawBuffer->mHeight);
    image->ForceAlphaFlags(false, false);
    image->mTextureFlags |= TextureFlagKeep8888;
    image->Blit(mDrawBuffer, 0, 0, FRect(0, 0, float(mDrawBuffer->mWidth), float(mDrawBuffer->mHeight)), gColorWhite,
                RenderState(DRAWMODE_COPY, true));
    return image;
}

bool D3DInterface::BeginDraw() {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (!mDevice) return false;
    // A minimized window stops drawing to the main draw buffer only; images drawn off screen are
    // still completed.
    if (mApp && mApp->IsSizeMinimized() && mRenderTarget == mDrawBuffer) return false;
    // The scene stays open across draws, and the target is bound only when it opens. Code that
    // switches mRenderTarget therefore has to call EndDraw first, or its drawing lands in the old
    // target.
    if (!mInScene) {
        if (!mRenderTarget || !mRenderTarget->mRenderSurface) return false;
        if (GfxFailed(mDevice->SetRenderTarget(0, mRenderTarget->mRenderSurface))) return false;
        mDevice->BeginScene();
        mInScene = true;
    }
    return true;
}

void D3DInterface::EndDraw() {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (!mInScene) return;
    if (mDevice) mDevice->EndScene();
    mInScene = false;
}

// ---- draw states and entry points ----

void D3DInterface::ApplyDrawState(const RenderState& state, Image* image) {
    if (!mDevice) return;
    DrawMode mode = state.mDrawMode;
    // The normal blend expects premultiplied colours. For an image with straight alpha it is
    // replaced: by a plain copy when the target has an alpha channel of its own, otherwise by a
    // blend that multiplies with the source alpha.
    if (image && !image->mPremultiplied && mode == DRAWMODE_NORMAL)
        mode = (mRenderTarget && mRenderTarget->mHasAlpha) ? DRAWMODE_COPY : DRAWMODE_STRAIGHT_ALPHA;
    if (mAppliedState == state && mode == state.mDrawMode) return;
    mAppliedState = state;
    // The mode really in use is recorded, not the requested one. A premultiplied image drawn next
    // with the same request then does not match and gets its own blend.
    mAppliedState.mDrawMode = mode;
    SoftwareDevice* d = mDevice;
    // Set back to a common base first, so that the reversed operation of the subtractive mode or
    // the separate alpha of the straight mode does not leak into the mode that follows.
    d->SetRenderState(kRsAlphaBlendEnable, 1);
    d->SetRenderState(kRsSeparateAlphaBlendEnable, 0);
    d->SetRenderState(kRsBlendOp, kBlendOpAdd);
    switch (mode) {
    case DRAWMODE_NORMAL:
        // The source already contains its alpha, so it is added in full over the dimmed
        // destination: half-transparent white is stored as 128 and gives 128 over black.
        d->SetRenderState(kRsSrcBlend, kBlendOne);
        d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
        break;
    case DRAWMODE_ADDITIVE:
        d->SetRenderState(kRsSrcBlend, kBlendOne);
        d->SetRenderState(kRsDestBlend, kBlendOne);
        break;
    case DRAWMODE_SUBTRACTIVE:
        // The reversed subtraction takes the source from the destination, so bright source pixels
        // darken what is there.
        d->SetRenderState(kRsBlendOp, kBlendOpRevSubtract);
        d->SetRenderState(kRsSrcBlend, kBlendOne);
        d->SetRenderState(kRsDestBlend, kBlendOne);
        break;
    case DRAWMODE_STRAIGHT_ALPHA:
        // Colour is multiplied by the source alpha, but alpha itself must not be, or it would be
        // squared. It gets factors of its own, giving source alpha plus the uncovered share of the
        // destination's.
        d->SetRenderState(kRsSeparateAlphaBlendEnable, 1);
        d->SetRenderState(kRsBlendOpAlpha, kBlendOpAdd);
        d->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
        d->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
        d->SetRenderState(kRsSrcBlendAlpha, kBlendOne);
        d->SetRenderState(kRsDestBlendAlpha, kBlendInvSrcAlpha);
        break;
    case DRAWMODE_COPY: d->SetRenderState(kRsAlphaBlendEnable, 0); break;
    default: break;
    }
    uint32_t filter = state.mLinearFilter ? kFilterLinear : kFilterPoint;
    d->SetSamplerState(0, kSampMinFilter, filter);
    d->SetSamplerState(0, kSampMagFilter, filter);
    d->SetSamplerState(0, kSampMipFilter, filter);
}

void D3DInterface::SetClipRect(const FRect* clip) {
    if (!mDevice) return;
    // A clip that covers the whole target cuts nothing and is treated as none, which saves
    // switching the scissor test on.
    if (clip && mRenderTarget &&
        *clip == FRect(0, 0, float(mRenderTarget->mWidth), float(mRenderTarget->mHeight)))
        clip = nullptr;
    if (!mScissorEnabled && !clip) return;
    // Compared with the whole-number rectangle last set; a clip with fractions does not match it
    // and is simply set again.
    if (mScissorEnabled && clip &&
        *clip == FRect(float(mScissorRect.mX), float(mScissorRect.mY), float(mScissorRect.mWidth),
                       float(mScissorRect.mHeight)))
        return;
    mScissorEnabled = clip != nullptr;
    CheckD3DResult(mDevice->SetRenderState(kRsScissorTestEnable, mScissorEnabled), "Set Scissor Test");
    if (clip) {
        // Fractions are cut off: a clip at x 10.5 with width 20.5 becomes columns 10 to 30.
        mScissorRect = Rect(SafeInt(clip->mX), SafeInt(clip->mY), SafeInt(clip->mWidth), SafeInt(clip->mHeight));
        GfxRect r{mScissorRect.mX, mScissorRect.mY, mScissorRect.mX + mScissorRect.mWidth,
                  mScissorRect.mY + mScissorRect.mHeight};
        CheckD3DResult(mDevice->SetScissorRect(r), "SetScissorRect");
    }
}

// The common start of a single draw. An image must already have its textures, made by
// CreateImageTextures; null is for shapes without an image. The scene opens first, so that a
// missing device or target is found before states are sent. On false the caller must draw nothing.
bool D3DInterface::CommonFrame(Image* image, const RenderState& state, const FRect* clip) {
    if (image && !image->mTextures) return false;
    if (!BeginDraw()) return false;
    ApplyDrawState(state, image);
    SetClipRect(clip);
    return true;
}

void D3DInterface::Blit(Image* image, float x, float y, const FRect& src, const Color& color,
                        const RenderState& state) {
    if (!CommonFrame(image, state, nullptr)) return;
    image->mTextures->Blit(mDevice, x, y, src, color);
}

void D3DInterface::BlitMirrored(Image* image, float x, float y, const FRect& src, const Color& color,
                                const RenderState& state) {
    Matrix44 m;
    // For a source 10 wide, columns 0 to 10 move to -10 to 0, are flipped to 10 to 0, and then
    // shift by x. The left edge ends up at x + 10 and the picture covers the same place as in
    // Blit.
    m.Translate(-src.mWidth, 0, 0);
    m.Scale(-1, 1, 1);
    m.Translate(x, y, 0);
    BlitMatrix(image, nullptr, color, state, src, &m, 0, 0, false);
}

void D3DInterface::BlitClipped(Image* image, float x, float y, const FRect& src, const FRect* clip,
                               const Color& color, const RenderState& state) {
    Matrix44 m;
    m.Translate(x, y, 0);
    BlitMatrix(image, clip, color, state, src, &m, 0, 0, false);
}

void D3DInterface::BlitStretched(Image* image, const FRect* dest, const FRect& src, const FRect* clip,
                                 const Color& color, const RenderState& state, bool mirror) {
    // An empty source would divide by zero in the scale.
    if (!dest || src.mWidth == 0 || src.mHeight == 0) return;
    float sx = dest->mWidth / src.mWidth, sy = dest->mHeight / src.mHeight;
    Matrix44 m;
    if (mirror) {
        m.Translate(-src.mWidth, 0, 0);
        m.Scale(-sx, sy, 1);
    } else {
        m.Scale(sx, sy, 1);
    }
    m.Translate(dest->mX, dest->mY, 0);
    BlitMatrix(image, clip, color, state, src, &m, 0, 0, false);
}

void D3DInterface::BlitRotated(Image* image, float x, float y, const FRect* clip, const Color& color,
                               const RenderState& state, double angle, float centerX, float centerY,
                               const FRect& src) {
    Matrix44 m;
    // The centre is measured from the picture's top left corner. It is moved to the origin, the
    // turn is made there, and the last step puts it back together with the position; in another
    // order the picture would swing around the corner.
    m.Translate(-centerX, -centerY, 0);
    m.RotateZ(float(angle));
    m.Translate(centerX + x, centerY + y, 0);
    BlitMatrix(image, clip, color, state, src, &m, 0, 0, false);
}

void D3DInterface::BlitMatrix(Image* image, const FRect* clip, const Color& color, const RenderState& state,
                              const FRect& src, const Matrix44* matrix, float x, float y, bool centred) {
    if (!matrix || !CommonFrame(image, state, clip)) return;
    image->mTextures->BlitMatrix(mDevice, *matrix, mPerspective, src, color, x, y, centred);
}

void D3DInterface::BlitMasked(Image* image, float x, float y, const FRect& src, Image* mask, const FRect& maskSrc,
                              const Color& color, const RenderState& state) {
    // Without two texture stages the mask cannot be applied, and the image is drawn unmasked.
    // DrawMaskedBatch differs: it then draws nothing.
    if (!mMultiTexture) {
        Blit(image, x, y, src, color, state);
        return;
    }
    if (!mask || !mask->mTextures || !CommonFrame(image, state, nullptr)) return;
    image->mTextures->BlitMasked(mDevice, x, y, src, mask->mTextures, maskSrc, color);
}

void D3DInterface::BlitCached(Image* image, float x, float y, const FRect& src, const Color& color,
                              const RenderState& state) {
    if (!CommonFrame(image, state, nullptr)) return;
    image->mTextures->BlitCached(mDevice, x, y, src, color);
}

void D3DInterface::DrawBatch(Image* image, const std::vector<BatchQuad>& quads, const RenderState& state) {
    if (!CommonFrame(image, state, nullptr)) return;
    image->mTextures->DrawBatch(mDevice, quads, mPerspective);
}

void D3DInterface::DrawMaskedBatch(Image* image, Image* mask, const std::vector<BatchMaskedQuad>& quads,
                                   const RenderState& state) {
    // A batch uses one mask texture for all its quads, so a mask split into several pieces is
    // refused.
    if (!mMultiTexture || !mask || !mask->mTextures || mask->mTextures->mPieces.size() != 1) return;
    if (!CommonFrame(image, state, nullptr)) return;
    image->mTextures->DrawMaskedBatch(mDevice, mask->mTextures, quads);
}

namespace {

// Quads put into few indexed calls without changing the pixels: a quad joins
// the first call of its texture and draw state that comes no earlier than any
// call holding a quad in one of its destination columns. Quads that overlap
// are so drawn in their order; between the others order does not show.
class OrderedCalls {
public:
    void Begin(int width) {
        mUsed = 0;
        // Reassigned only for a new width. Otherwise the columns are already at -1, because Draw
        // resets them at the end of each run.
        if (mColumns.size() != size_t(std::max(width, 0))) mColumns.assign(size_t(std::max(width, 0)), -1);
    }
    void Add(D3DInterface& d, Image* image, const RenderState& state, GfxTexture* texture, const DisplayVertex* v) {
        int lo = 0, hi = -1;
        // Corners 0 and 2 lie on opposite sides, so together they give the quad's horizontal
        // extent. Left and right may be swapped, hence the minimum and maximum.
        float x0 = std::min(v[0].x, v[2].x), x1 = std::max(v[0].x, v[2].x);
        if (x1 >= 0 && x0 < float(mColumns.size())) {
            lo = std::max(0, int(std::floor(x0)));
            hi = std::min(int(mColumns.size()) - 1, int(std::ceil(x1)));
        }
        // With texture 1 on columns 0 to 9 as call 0 and texture 2 on columns 5 to 14 as call 1, a
        // third quad of texture 1 on columns 20 to 29 meets nothing and joins call 0. On columns 8
        // to 12 it has to come after call 1, so the search starts there and opens call 2.
        int after = -1;
        for (int c = lo; c <= hi; ++c) after = std::max(after, mColumns[size_t(c)]);
        size_t k = size_t(std::max(after, 0));
        for (; k < mUsed; ++k) {
            const Call& call = mCalls[k];
            // Indices are 16-bit, so a call that has no room for four more vertices is passed over
            // and a later or new one is used.
            if (call.mTexture == texture && call.mImage == image && call.mState == state &&
                call.mVertices.size() + 4 <= 65535)
                break;
        }
        if (k == mUsed) {
            // With all calls in use they are drawn at once. That keeps the order, and since the
            // columns are then free, the quad can start again at call 0.
            if (mUsed == kMaxCalls) {
                Draw(d);
                k = 0;
            }
            // Entries are reused between runs; clearing their vectors keeps the memory they
            // already have.
            if (mCalls.size() == mUsed) mCalls.emplace_back();
            Call& call = mCalls[mUsed++];
            call.mTexture = texture;
            call.mImage = image;
            call.mState = state;
            call.mVertices.clear();
            call.mIndices.clear();
        }
        Call& call = mCalls[k];
        size_t first = call.mVertices.size(), at = call.mIndices.size();
        call.mVertices.insert(call.mVertices.end(), v, v + 4);
        call.mIndices.resize(at + 6);
        uint16_t* index = call.mIndices.data() + at;
        auto base = uint16_t(first);
        // Two triangles over corners 0, 1, 2 and 1, 2, 3, shifted by the vertices already in the
        // call.
        index[0] = base;
        index[1] = index[3] = uint16_t(base + 1);
        index[2] = index[4] = uint16_t(base + 2);
        index[5] = uint16_t(base + 3);
        if (lo <= hi) {
            // The new number is never below the old ones in these columns, as the search started
            // from their maximum, so a plain fill keeps the latest call.
            std::fill(mColumns.begin() + lo, mColumns.begin() + hi + 1, int(k));
            mLow = std::min(mLow, lo);
            mHigh = std::max(mHigh, hi);
        }
    }
    // Draws the open calls; the columns are free again.
    void Draw(D3DInterface& d) {
        for (size_t k = 0; k < mUsed; ++k) {
            const Call& call = mCalls[k];
            d.ApplyDrawState(call.mState, call.mImage);
            CheckD3DResult(d.mDevice->SetTexture(0, call.mTexture), "SetTexture");
            CheckD3DResult(d.mDevice->DrawIndexedPrimitiveUP(kPrimTriangleList, 0, uint32_t(call.mVertices.size()),
                                                             uint32_t(call.mIndices.size() / 3), call.mIndices.data(),
                                                             kFormatIndex16, call.mVertices.data(),
                                                             sizeof(DisplayVertex)),
                           "DrawIndexedPrimitiveUP");
        }
        mUsed = 0;
        // Only the range touched since the last draw is reset, which is cheaper than the full
        // width for small runs.
        if (mLow <= mHigh) std::fill(mColumns.begin() + mLow, mColumns.begin() + mHigh + 1, -1);
        mLow = INT32_MAX;
        mHigh = -1;
    }

private:
    static constexpr size_t kMaxCalls = 256;
    struct Call {
        GfxTexture* mTexture = nullptr;
        Image* mImage = nullptr;
        RenderState mState;
        std::vector<DisplayVertex> mVertices;
        std::vector<uint16_t> mIndices;
    };
    std::vector<Call> mCalls;  // the first mUsed are open
    size_t mUsed = 0;
    // Per destination column: the latest open call drawing there, -1 none;
    // mLow to mHigh may hold calls.
    std::vector<int> mColumns;
    int mLow = INT32_MAX, mHigh = -1;
};

} // namespace

namespace {
bool Whole(float v, int* out) {
    // The range is tested before the conversion, which would be undefined for values too large for
    // an int. NaN fails the test as well. A value such as 2.5 is refused afterwards, because 2
    // converted back is not equal to it.
    if (!(v > -float(1 << 30) && v < float(1 << 30))) return false;
    *out = int(v);
    return float(*out) == v;
}
}  // namespace

// Beside the state itself, ApplyDrawState looks only at whether the image is premultiplied, so
// different images with the same answer can share one call.
bool D3DInterface::SetUpAlike(const RenderState& a, const Image* imageA, const RenderState& b, const Image* imageB) {
    return a == b && (imageA == imageB || (imageA && imageB && imageA->mPremultiplied == imageB->mPremultiplied));
}

// Draws a run as plain pixel rectangles, which works only when positions and sizes are whole
// numbers and the textures allow it. All rectangles are gathered before the first one is drawn, so
// a false leaves the target untouched and BlitRun can draw the entire run another way. The run
// must not be empty.
bool D3DInterface::BlitTexelRun(const std::vector<RunQuad>& quads) {
    // Scratch kept between runs, guarded by the device lock.
    static std::vector<plat::GfxTexelRect> rects;
    static std::vector<size_t> ends;  // per quad, the end of its rectangles
    rects.clear();
    ends.clear();
    Color lastColor = quads.front().mColor;
    uint32_t argb = lastColor.ToPremultipliedArgb();
    for (const RunQuad& q : quads) {
        int x, y, sx, sy, w, h;
        if (q.mImage && q.mImage->mTextures && !q.mImage->mTextures->mPieces.empty()) {
            // The quad is marked as having whole numbers, so the checked conversion is skipped.
            if (q.mWhole) {
                x = int(q.mX);
                y = int(q.mY);
                sx = int(q.mSrc.mX);
                sy = int(q.mSrc.mY);
                w = int(q.mSrc.mWidth);
                h = int(q.mSrc.mHeight);
            } else if (!Whole(q.mX, &x) || !Whole(q.mY, &y) || !Whole(q.mSrc.mX, &sx) || !Whole(q.mSrc.mY, &sy) ||
                       !Whole(q.mSrc.mWidth, &w) || !Whole(q.mSrc.mHeight, &h)) {
                return false;
            }
            // Runs tend to repeat a colour, so the packed value is worked out again only when it
            // changes.
            if (q.mColor != lastColor) {
                lastColor = q.mColor;
                argb = lastColor.ToPremultipliedArgb();
            }
            if (!q.mImage->mTextures->AppendTexelRects(x, y, sx, sy, w, h, argb, rects)) return false;
        }
        // Also noted for a quad without textures, which adds no rectangles, so that ends keeps one
        // entry per quad.
        ends.push_back(rects.size());
    }
    // In order, one call per stretch of quads that ApplyDrawState sets up alike.
    size_t from = 0;
    for (size_t i = 0; i < quads.size(); ++i) {
        const RunQuad& q = quads[i];
        bool last = i + 1 == quads.size();
        // With two alike quads ending at 2 and 3 and a different one ending at 5, the first call
        // draws rectangles 0 to 2 and the second 3 and 4.
        if (!last && SetUpAlike(quads[i + 1].mState, quads[i + 1].mImage, q.mState, q.mImage)) continue;
        if (ends[i] > from) {
            ApplyDrawState(q.mState, q.mImage);
            CheckD3DResult(mDevice->DrawTexelRects(rects.data() + from, uint32_t(ends[i] - from)), "DrawTexelRects");
        }
        from = ends[i];
    }
    return true;
}

// Draws many quads of possibly different images into one image, taking the lock and opening the
// scene once. Whole-pixel rectangles are tried first; if one quad does not fit, all go through
// OrderedCalls as textured triangles.
void D3DInterface::BlitRun(Image* dest, const std::vector<RunQuad>& quads) {
    if (!dest || quads.empty()) return;
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (!mInitialized) return;
    // Textures are made before the target is bound and the scene opened. Neighbouring quads with
    // the same image need only one call.
    for (size_t i = 0; i < quads.size(); ++i)
        if (i == 0 || quads[i].mImage != quads[i - 1].mImage) CreateImageTextures(quads[i].mImage);
    if (!dest->MakeRenderTarget()) return;
    if (BeginDraw()) {
        SetClipRect(nullptr);
        if (BlitTexelRun(quads)) {
            // The target's surface is now newer than its pixels in memory, so those must be
            // fetched again before they are read.
            dest->MarkBitsStale();
            return;
        }
        // Scratch kept between runs, guarded by the device lock.
        static OrderedCalls calls;
        static std::vector<PieceQuad> pieces;
        calls.Begin(dest->mWidth);
        for (const RunQuad& q : quads) {
            if (!q.mImage || !q.mImage->mTextures || q.mImage->mTextures->mPieces.empty()) continue;
            const TexturePieceSet& set = *q.mImage->mTextures;
            pieces.clear();
            // An image split over several textures can give several quads here, each naming the
            // piece it reads.
            set.AppendBlitQuads(q.mX, q.mY, q.mSrc, q.mColor.ToPremultipliedArgb(), pieces);
            for (const PieceQuad& p : pieces)
                calls.Add(*this, q.mImage, q.mState, set.mPieces[size_t(p.mPiece)].mTexture, p.mV);
        }
        calls.Draw(*this);
    }
    dest->MarkBitsStale();
}

// Returns false when nothing was drawn and the caller has to take another path; an empty list
// counts as done. The device must support pixel rectangles. This function takes no lock itself.
bool D3DInterface::BlitPixelRun(Image* dest, const std::vector<PixelRun>& runs) {
    if (!dest || !mInitialized || !mDevice || !mDevice->DrawsPixelRects()) return false;
    if (runs.empty()) return true;
    if (!dest->MakeRenderTarget() || !BeginDraw()) return false;
    SetClipRect(nullptr);
    for (const PixelRun& run : runs) {
        if (run.mCount == 0) continue;
        ApplyDrawState(run.mState, run.mImage);
        CheckD3DResult(mDevice->DrawPixelRects(run.mRects, uint32_t(run.mCount)), "DrawPixelRects");
    }
    dest->MarkBitsStale();
    return true;
}

// Copies a rectangle of an image's texels to out, which must hold src.mWidth * src.mHeight pixels
// packed without gaps. False when there are no textures or they cannot be read as plain
// rectangles. The caller must hold the device lock, since the scratch list is shared.
bool D3DInterface::CopyTexels(Image* image, const Rect& src, uint32_t* out) {
    if (!image || !image->mTextures) return false;
    static std::vector<plat::GfxTexelRect> parts;  // guarded by the device lock
    parts.clear();
    if (!image->mTextures->AppendTexelRects(0, 0, src.mX, src.mY, src.mWidth, src.mHeight, 0, parts)) return false;
    for (const plat::GfxTexelRect& r : parts) {
        plat::GfxSurface* level = r.texture->Level();
        const uint32_t* texels = level->Texels32();
        const int pitch = level->Texels32Pitch();
        // With the destination at (0, 0), x and y of a part are offsets in the output: for a
        // source 10 wide, a part at (3, 2) starts at 2 * 10 + 3 = 23. The pitch counts pixels, not
        // bytes.
        for (int j = 0; j < r.height; ++j)
            std::memcpy(out + size_t(r.y + j) * size_t(src.mWidth) + size_t(r.x),
                        texels + size_t(r.v + j) * size_t(pitch) + size_t(r.u), size_t(r.width) * 4);
    }
    return true;
}

void D3DInterface::BlitTriangles(const TexturedTriangle* triangles, int count, const Color& color,
                                 const RenderState& state, Image* image, float x, float y) {
    if (!triangles || !CommonFrame(image, state, nullptr)) return;
    image->mTextures->BlitTriangles(mDevice, triangles, count, color.ToPremultipliedArgb(), x, y);
}

void D3DInterface::DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                            const RenderState& state) {
    if (!CommonFrame(nullptr, state, nullptr)) return;
    uint32_t c = color.ToPremultipliedArgb();
    // The strip runs on for half a pixel beyond the end point, so three vertices make two
    // segments.
    DisplayVertex v[3] = {{float(x1), float(y1), 0, 1, c, 0, 0, 0, 0},
                          {float(x2), float(y2), 0, 1, c, 0, 0, 0, 0},
                          {float(x2 + 0.5), float(y2 + 0.5), 0, 1, c, 0, 0, 0, 0}};
    CheckD3DResult(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
    CheckD3DResult(mDevice->DrawPrimitiveUP(kPrimLineStrip, 2, v, sizeof(DisplayVertex)), "DrawPrimitive (Line)");
}

void D3DInterface::FillRect(const Rect& rect, const Color& color, const RenderState& state) {
    if (!CommonFrame(nullptr, state, nullptr)) return;
    uint32_t c = color.ToPremultipliedArgb();
    // Pixel centres lie on whole coordinates, so the edges are moved back by half a pixel: x 10
    // with width 4 spans 9.5 to 13.5 and covers exactly pixels 10 to 13.
    float fx = float(rect.mX) - 0.5f, fy = float(rect.mY) - 0.5f, w = float(rect.mWidth), h = float(rect.mHeight);
    DisplayVertex v[4] = {{fx, fy, 0, 1, c, 0, 0, 0, 0},
                          {fx, fy + h, 0, 1, c, 0, 0, 0, 0},
                          {fx + w, fy, 0, 1, c, 0, 0, 0, 0},
                          {fx + w, fy + h, 0, 1, c, 0, 0, 0, 0}};
    CheckD3DResult(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
    CheckD3DResult(mDevice->DrawPrimitiveUP(kPrimTriangleStrip, 2, v, sizeof(DisplayVertex)), "DrawPrimitive (Rect)");
}

// Drawn as a fan around the first point, giving count - 2 triangles, so the whole outline must be
// visible from that point, as it is in a convex polygon. Fewer than three points draw nothing.
void D3DInterface::FillPolygon(const Point* points, int count, const FRect* clip, const Color& color,
                               const RenderState& state, int offsetX, int offsetY) {
    if (!points || count < 3) return;
    if (!CommonFrame(nullptr, state, clip)) return;
    uint32_t c = color.ToPremultipliedArgb();
    CheckD3DResult(mDevice->SetTexture(0, nullptr), "SetTexture NULL");
    VertexList list;
    for (int k = 0; k < count; ++k)
        list.PushBack(DisplayVertex(float(points[k].mX + offsetX), float(points[k].mY + offsetY), 0, 1, c, 0, 0, 0, 0));
    CheckD3DResult(mDevice->DrawPrimitiveUP(kPrimTriangleFan, uint32_t(count - 2), list.Data(), sizeof(DisplayVertex)),
                   "DrawPrimitive (FillPoly)");
}

// Writes transparent black to the current target, replacing what is there without blending. A null
// rectangle clears nothing.
void D3DInterface::ClearRect(const Rect* rect) {
    if (!rect || !BeginDraw()) return;
    GfxRect r{rect->mX, rect->mY, rect->mX + rect->mWidth, rect->mY + rect->mHeight};
    CheckD3DResult(mDevice->Clear(1, &r, kClearTarget, 0, 0, 0), "Clear Rect");
}

bool D3DInterface::CreateImageTextures(Image* image) {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    if (!image) return false;
    bool made = false;
    if (!image->mTextures) {
        image->mTextures = new TexturePieceSet();
        made = true;
    }
    // Read before Update works on the image. The pixels in memory are given up only when the
    // textures were newly made and filled, as they then hold the picture.
    bool purge = image->mPurgeBits;
    bool ok = image->mTextures->Update(image, mDevice);
    if (made && purge && ok) image->PurgeBits();
    return ok;
}

bool D3DInterface::RecoverBits(Image* image) {
    std::lock_guard<std::recursive_mutex> lock(mDeviceLock);
    TexturePieceSet* set = image ? image->mTextures : nullptr;
    // Textures can stand in for the pixels only while both have the same change count; an older
    // set would bring back an outdated picture. Render targets are refused here.
    if (!set || (image->mTextureFlags & TextureFlagRenderTarget) || set->mChangeCount != image->mChangeCount)
        return false;
    if (!image->mBits) return image->GetBits() != nullptr;  // allocates and recovers
    uint32_t* bits = image->mBits;
    for (int r = 0; r < set->mRows; ++r) {
        for (int c = 0; c < set->mColumns; ++c) {
            // The pieces form a grid stored row by row.
            TexturePiece& piece = set->mPieces[size_t(r) * set->mColumns + c];
            if (!piece.mTexture) continue;
            GfxLockedRect lr;
            if (CheckD3DResult(piece.mTexture->LockRect(0, &lr, nullptr, kLockReadOnly), "RecoverBits::LockRect"))
                continue;
            int px = c * set->mPieceWidth, py = r * set->mPieceHeight;
            // Pieces at the right and bottom edges may be larger than what is left of the image.
            // With pieces 1024 wide, an image 1300 wide takes only 276 columns from the second.
            int w = std::min(image->mWidth - px, piece.mWidth), h = std::min(image->mHeight - py, piece.mHeight);
            for (int y = 0; y < h; ++y) {
                const uint8_t* row = static_cast<const uint8_t*>(lr.bits) + size_t(y) * lr.pitch;
                uint32_t* out = bits + size_t(py + y) * image->mWidth + px;
                for (int x = 0; x < w; ++x) {
                    switch (set->mFormat) {
                    case kFormatA8R8G8B8: out[x] = reinterpret_cast<const uint32_t*>(row)[x]; break;
                    case kFormatA4R4G4B4: {
                        // Each 4-bit channel goes into the upper half of its byte: 0xF84C becomes
                        // 0xF08040C0. Full strength comes back as 240, not 255, so the recovery is
                        // not exact.
                        uint32_t p = reinterpret_cast<const uint16_t*>(row)[x];
                        out[x] = (((p >> 12) & 0xF) << 28) | (((p >> 8) & 0xF) << 20) | (((p >> 4) & 0xF) << 12) |
                                 ((p & 0xF) << 4);
                        break;
                    }
                    case kFormatR5G6B5: {
                        // Five bits are multiplied by 8 and six by 4, and alpha is set to opaque:
                        // 0xFFFF becomes 0xFFF8FCF8.
                        uint32_t p = reinterpret_cast<const uint16_t*>(row)[x];
                        out[x] = 0xFF000000u | (((p >> 11) & 0x1F) * 8 << 16) | (((p >> 5) & 0x3F) * 4 << 8) |
                                 ((p & 0x1F) * 8);
                        break;
                    }
                    default: break;
                    }
                }
            }
            CheckD3DResult(piece.mTexture->UnlockRect(0), "RecoverBits::UnlockRect");
        }
    }
    return true;
}
