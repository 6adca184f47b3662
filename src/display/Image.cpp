/*
 * Keeps an image's pixels in up to three places, a memory array, a render surface and the
 * display's textures, and moves them between these on demand. mBitsChanged and mChangeCount record
 * changes to the memory copy, while mSurfaceNewer says that the surface holds the current pixels.
 * Draws pass through SourceDraw or TargetDraw, which make this image the render target, let the
 * D3DInterface draw and then drop the memory copy; the next GetBits reads it back. The device lock
 * is recursive because the methods holding it call one another.
 */
#include "display/Image.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "display/AppImages.h"
#include "display/D3DInterface.h"
#include "display/D3DResult.h"
#include "display/DisplayHost.h"
#include "display/TexturePieceSet.h"
#include "platform/SoftwareDevice.h"

using namespace plat;

// Multiplies red, green and blue by alpha and keeps alpha itself. The vector loop and the scalar
// loop round down alike, so a pixel's result does not depend on its position. from and to may be
// the same array, as in TakeBits, since each block is loaded before it is stored.
void PremultiplyPixels(const uint32_t* from, uint32_t* to, size_t count) {
    size_t k = 0;
#ifdef __SSE2__
    // Four pixels at a time: for every x = channel * alpha (at most 65025),
    // x / 255 = (x + 1 + (x >> 8)) >> 8; alpha 255 and 0 need no test.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    for (; k + 4 <= count; k += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
        __m128i half[2] = {_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)};
        for (__m128i& h : half) {
            // Copies the alpha word of each pixel over its four channel words, so that one
            // multiplication scales them together.
            __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(h, 0xFF), 0xFF);
            __m128i x = _mm_mullo_epi16(h, alpha);
            // Channel 200 at alpha 128 gives x = 25600, and (25600 + 1 + 100) >> 8 = 100, the same
            // as 25600 / 255 rounded down. The largest sum, 65025 + 1 + 254 = 65280, still fits in
            // 16 unsigned bits.
            h = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        }
        __m128i out = _mm_packus_epi16(half[0], half[1]);
        // The alpha channel was multiplied by itself above, so the original alpha is put back from
        // v.
        out = _mm_or_si128(_mm_andnot_si128(alphaMask, out), _mm_and_si128(alphaMask, v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), out);
    }
#endif
    // Takes the last one to three pixels after the vector loop, or the whole array where SSE2 is
    // absent.
    for (; k < count; ++k) {
        uint32_t c = from[k], a = c >> 24;
        if (a == 255) {
            to[k] = c;
        } else if (a == 0) {
            to[k] = 0;
        } else {
            uint32_t r = ((c >> 16) & 0xFF) * a / 255, g = ((c >> 8) & 0xFF) * a / 255, b = (c & 0xFF) * a / 255;
            to[k] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

// Both sides must be positive and within the side limit. The product is taken in 64 bits so that
// it cannot overflow before it is compared, and the pixel limit itself is already too large.
bool ImageSizeOk(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           int64_t(width) * height < kMaxImagePixelCount;
}

// Without a display host the image has no display: it then lives in memory only and locks its own
// mutex.
Image::Image() : Image(gDisplayHost ? gDisplayHost->GetDisplay() : nullptr) {}

Image::Image(D3DInterface* display) {
    // Set before the lock is taken, because DeviceLock picks the mutex by mDisplay.
    mDisplay = display;
    {
        // The display may be choosing its formats on the main thread meanwhile.
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        mFormat = display && display->mTextureFormat ? display->mTextureFormat : kFormatA8R8G8B8;
    }
    Register();
}

void Image::Register() {
    if (gDisplayHost && gDisplayHost->GetAppImages()) gDisplayHost->GetAppImages()->AddMemoryImage(this);
    if (mDisplay) mDisplay->AddImage(this);
}

Image::~Image() {
    {
        // The surface and the textures are released under the lock; the image leaves the display's
        // and the application's lists only after that scope has ended.
        std::lock_guard<std::recursive_mutex> lock(DeviceLock());
        if (mRenderSurface) mRenderSurface->Release();
        mRenderSurface = nullptr;
        DeleteTextures();
    }
    if (mDisplay) mDisplay->RemoveImage(this);
    if (gDisplayHost && gDisplayHost->GetAppImages()) gDisplayHost->GetAppImages()->RemoveMemoryImage(this);
    FreeBits();
}

// Images of one display share its mutex, so a single lock covers the target, the source and the
// mask of a draw between them.
std::recursive_mutex& Image::DeviceLock() const { return mDisplay ? mDisplay->mDeviceLock : mOwnLock; }

// Assigning a new vector gives the memory back, which clear() would not do. A null mBits means
// that there is no memory copy. Takes no lock itself.
void Image::FreeBits() {
    mBitStore = std::vector<uint32_t>();
    mBits = nullptr;
}

// Allocates zeroed pixels plus one guard word behind the last: a 4 x 3 image gets 13 words with
// the guard at index 12. Negative sides count as 0, since they would turn into huge values as
// size_t. The callers hold the device lock.
void Image::AllocBits() {
    FreeBits();
    size_t n = size_t(std::max(mWidth, 0)) * size_t(std::max(mHeight, 0));
    mBitStore.assign(n + 1, 0);
    mBits = mBitStore.data();
    mBits[n] = kImageGuardWord;
}

// Sets the size without allocating pixels; GetBits does that when they are first asked for. A
// refused size leaves the image as it was.
bool Image::Create(int width, int height) {
    if (!ImageSizeOk(width, height)) return false;
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    FreeBits();
    mWidth = width;
    mHeight = height;
    BitsChanged();
    return true;
}

// Copies the caller's pixels, which must number width * height. The existing array is reused when
// the size stays the same, so pointers from GetBits then remain valid; another size replaces the
// array.
bool Image::SetBits(const uint32_t* pixels, int width, int height, bool commit, bool premultiply) {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    // The image's own array needs no copying. This returns before the size, the premultiplied flag
    // or the change count is touched.
    if (pixels && pixels == mBits) return true;
    if (!pixels || !ImageSizeOk(width, height)) return false;
    if (width != mWidth || height != mHeight || !mBits) {
        mWidth = width;
        mHeight = height;
        AllocBits();
    }
    mPremultiplied = premultiply;
    size_t n = size_t(width) * height;
    if (premultiply) PremultiplyPixels(pixels, mBits, n);
    else std::memcpy(mBits, pixels, n * 4);
    mBits[n] = kImageGuardWord;
    // Must come before CommitBits, which does nothing unless mBitsChanged is set.
    BitsChanged();
    if (commit) CommitBits();
    return true;
}

// Takes over the caller's vector instead of copying it. It must hold exactly width * height
// pixels, without a guard word; otherwise it is refused and the caller's vector stays unmodified.
// premultiplied says that the pixels are converted already, so they are not multiplied twice.
bool Image::TakeBits(std::vector<uint32_t>&& pixels, int width, int height, bool commit, bool premultiply,
                     bool premultiplied) {
    if (!ImageSizeOk(width, height) || pixels.size() != size_t(width) * size_t(height)) return false;
    // The pixels are nobody else's yet: converted before the lock is taken.
    if (premultiply && !premultiplied) PremultiplyPixels(pixels.data(), pixels.data(), pixels.size());
    pixels.push_back(kImageGuardWord);
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    mWidth = width;
    mHeight = height;
    mPremultiplied = premultiply;
    mBitStore = std::move(pixels);
    mBits = mBitStore.data();
    BitsChanged();
    if (commit) CommitBits();
    return true;
}

// To be called after the memory pixels change. The higher count lets textures made from earlier
// pixels be recognised as outdated. The image's own render surface is dropped so that
// GetRenderSurface builds a new one from memory, but a surface given to WrapSurface is kept.
void Image::BitsChanged() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    mBitsChanged = true;
    ++mChangeCount;
    if (mRenderSurface && !mExternalSurface) {
        // Drawing into this surface is ended before the surface is released.
        if (mDisplay && mDisplay->mRenderTarget == this) mDisplay->EndDraw();
        mRenderSurface->Release();
        mRenderSurface = nullptr;
        mSurfaceNewer = false;
    }
}

// Works out from the alphas whether the image has any pixel that is not opaque and any that is
// fully transparent. It is skipped when the memory copy is older than the surface, when nothing
// has changed, or when the flags were forced.
void Image::CommitBits() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    if (mSurfaceNewer || !mBitsChanged || mAlphaFlagsForced) return;
    if (mBits) {
        mHasAlpha = mHasTransparency = false;
        size_t n = size_t(mWidth) * mHeight, k = 0;
#ifdef __SSE2__
        // Four alphas at a time up to the first block with one below 255.
        const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
        for (; k + 4 <= n; k += 4) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mBits + k));
            // The block is not skipped past: the loop below starts again at its first pixel. With
            // alpha 128 at index 5, k stays at 4 and the scalar loop finds it.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, opaque), opaque)) != 0xFFFF) break;
        }
#endif
        for (; k < n; ++k) {
            uint32_t a = mBits[k] >> 24;
            if (a != 255) mHasAlpha = true;
            if (a == 0) {
                mHasTransparency = true;
                // An alpha of 0 has set both flags, so the remaining pixels cannot change the
                // result.
                break;
            }
        }
    } else {
        // With no pixels to look at, the image is taken to have both kinds of alpha.
        mHasAlpha = mHasTransparency = true;
    }
    mBitsChanged = false;
}

// Fixes the flags: from now on CommitBits returns early and no longer replaces them from the
// pixels.
void Image::ForceAlphaFlags(bool hasTransparency, bool hasAlpha) {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    mHasTransparency = hasTransparency;
    mHasAlpha = hasAlpha;
    mAlphaFlagsForced = true;
}

// Returns the memory copy, making it first if there is none: from the render surface if one
// exists, else from the textures, else as zeroed pixels. Returns null for an empty size, when
// reading back is not allowed or possible, or when a device call fails. The array belongs to the
// image and is gone after the next draw into it.
uint32_t* Image::GetBits() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    if (mBits) return mBits;
    if (!mRenderSurface) {
        if (mWidth <= 0 || mHeight <= 0) return nullptr;
        AllocBits();
        if (mTextures && mDisplay) mDisplay->RecoverBits(this);
        return mBits;
    }
    if (mNoReadback || !mDisplay || !mDisplay->mDevice) return nullptr;
    SoftwareDevice* device = mDisplay->mDevice;
    // Drawing still open on this surface has to be finished before its pixels are read.
    if (mSurfaceNewer && mDisplay->mRenderTarget == this) mDisplay->EndDraw();
    GfxSurface* rs = mRenderSurface;
    int sw = rs->Width(), sh = rs->Height();
    uint32_t fmt = rs->Format();
    GfxSurface* plain = nullptr;
    // The surface is copied into one of equal size and format in system memory, which can be
    // locked for reading. CheckD3DResult is true on failure.
    if (CheckD3DResult(device->CreateOffscreenPlainSurface(sw, sh, fmt, kPoolSystemMem, &plain), "CreateImageSurface"))
        return nullptr;
    GfxLockedRect lr;
    if (CheckD3DResult(device->GetRenderTargetData(rs, plain), "GetBits::GetRenderTargetData") ||
        CheckD3DResult(plain->LockRect(&lr, nullptr, kLockReadOnly), "GetBits::LockRect")) {
        plain->Release();
        return nullptr;
    }
    if (!mBits) AllocBits();
    // A surface may differ in size from the image, so only the part common to both is copied.
    int w = std::min(mWidth, sw), h = std::min(mHeight, sh);
    for (int y = 0; y < h; ++y) {
        // Rows of the locked surface are pitch bytes apart, which need not equal the width times
        // the pixel size.
        const uint8_t* row = static_cast<const uint8_t*>(lr.bits) + size_t(y) * lr.pitch;
        uint32_t* out = mBits + size_t(y) * mWidth;
        for (int x = 0; x < w; ++x) {
            switch (fmt) {
            case kFormatA8R8G8B8: out[x] = reinterpret_cast<const uint32_t*>(row)[x]; break;
            case kFormatX8R8G8B8: out[x] = reinterpret_cast<const uint32_t*>(row)[x] | 0xFF000000u; break;
            case kFormatR5G6B5: {
                uint32_t p = reinterpret_cast<const uint16_t*>(row)[x];
                // Each channel moves to the top of its byte and the low bits stay 0, so 0xFFFF
                // becomes 0xFFF8FCF8.
                out[x] = 0xFF000000u | ((p & 0xF800) << 8) | ((p & 0x07E0) << 5) | ((p & 0x001F) << 3);
                break;
            }
            case kFormatA4R4G4B4: {
                uint32_t p = reinterpret_cast<const uint16_t*>(row)[x];
                // Each four-bit channel becomes the upper half of its byte: 0xF84C gives
                // 0xF08040C0.
                out[x] = (((p >> 12) & 0xF) << 28) | (((p >> 8) & 0xF) << 20) | (((p >> 4) & 0xF) << 12) |
                         ((p & 0xF) << 4);
                break;
            }
            default: break;
            }
        }
    }
    CheckD3DResult(plain->UnlockRect(), "GetBits::UnlockRect");
    plain->Release();
    if (mSurfaceNewer) {
        // The memory copy now equals the surface, but textures made earlier do not, hence the new
        // change count. BitsChanged is not used here because it would release the surface just
        // read. mSurfaceNewer has to be cleared before CommitBits, which otherwise returns at
        // once.
        mBitsChanged = true;
        ++mChangeCount;
        mSurfaceNewer = false;
        CommitBits();
    }
    return mBits;
}

// Returns the render surface, creating it on first use and filling it from the memory pixels. The
// image keeps the reference, so a caller that wants to hold the surface longer needs its own. Null
// without a display or a size, or when creation fails.
GfxSurface* Image::GetRenderSurface() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    if (mRenderSurface) return mRenderSurface;
    if (mWidth <= 0 || mHeight <= 0 || !mDisplay) return nullptr;
    CommitBits();
    GfxSurface* surface = nullptr;
    if (CheckD3DResult(mDisplay->CreateRenderTarget(mWidth, mHeight, mFormat, &surface), "Create Surface"))
        return nullptr;
    mRenderSurface = surface;
    SoftwareDevice* device = mDisplay->mDevice;
    uint32_t* bits = (mBits || mTextures) ? GetBits() : nullptr;
    if (bits) {
        GfxSurface* plain = nullptr;
        GfxLockedRect lr;
        if (CheckD3DResult(device->CreateOffscreenPlainSurface(mWidth, mHeight, mFormat, kPoolSystemMem, &plain),
                           "CreateOffscreenPlainSurface"))
            return mRenderSurface;
        if (!CheckD3DResult(plain->LockRect(&lr, nullptr, 0), "LockRect")) {
            for (int y = 0; y < mHeight; ++y) {
                uint8_t* row = static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch;
                const uint32_t* src = bits + size_t(y) * mWidth;
                for (int x = 0; x < mWidth; ++x) {
                    uint32_t c = src[x];
                    switch (mFormat) {
                    case kFormatA8R8G8B8:
                    case kFormatX8R8G8B8: reinterpret_cast<uint32_t*>(row)[x] = c; break;
                    case kFormatR5G6B5:
                        // Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha:
                        // 0xFF8040C0 becomes 0x8218.
                        reinterpret_cast<uint16_t*>(row)[x] =
                            uint16_t(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
                        break;
                    default:
                        // Keeps the top four bits of each channel, so 0xFF8040C0 becomes 0xF84C.
                        reinterpret_cast<uint16_t*>(row)[x] = uint16_t(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) |
                                                                       ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F));
                        break;
                    }
                }
            }
            // The system memory surface must be unlocked before the device copies from it.
            plain->UnlockRect();
            CheckD3DResult(device->UpdateSurface(plain, nullptr, mRenderSurface, nullptr), "Update Surface");
        }
        plain->Release();
    } else {
        // With no pixels to upload, the surface starts at zero, as a new memory copy does.
        device->ColorFill(mRenderSurface, nullptr, 0);
    }
    return mRenderSurface;
}

void Image::ReleaseRenderSurface() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    if (!mRenderSurface) return;
    // The surface may hold the only copy of what was drawn, so it is read back before it is
    // released.
    if (!mBits) GetBits();
    if (mDisplay && mDisplay->mRenderTarget == this) mDisplay->EndDraw();
    mRenderSurface->Release();
    mRenderSurface = nullptr;
    mSurfaceNewer = false;
}

// Makes a surface from elsewhere this image's render surface and takes over its size and format.
// The added reference is the image's own, which the destructor releases. Because of
// mExternalSurface, BitsChanged, PurgeBits and ReleaseDeviceData leave such a surface in place.
void Image::WrapSurface(GfxSurface* surface) {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    if (mRenderSurface) mRenderSurface->Release();
    mRenderSurface = surface;
    if (surface) {
        surface->AddRef();
        mWidth = surface->Width();
        mHeight = surface->Height();
        mFormat = surface->Format();
    }
    mExternalSurface = true;
    mNoReadback = false;
}

// Directs the device's drawing into this image. If it is the target already, only the alpha flags
// and the surface are checked, so successive draws into one image cause no switch.
bool Image::MakeRenderTarget() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    if (!mDisplay) return false;
    CommitBits();
    GfxSurface* surface = GetRenderSurface();
    if (!surface) return false;
    if (mDisplay->mRenderTarget == this) return true;
    mDisplay->EndDraw();
    // The image being left gets its drawn pixels back into memory now, while it is still the
    // recorded target. Alternating between two targets therefore costs a read-back at each switch.
    if (Image* previous = mDisplay->mRenderTarget) previous->GetBits();
    mDisplay->mRenderTarget = this;
    if (mDisplay->mDevice) CheckD3DResult(mDisplay->mDevice->SetRenderTarget(0, surface), "SetRenderTarget");
    return true;
}

// To be called after drawing into the surface, which then holds the current pixels. Freeing the
// memory copy makes the next GetBits read them back, and pointers it returned earlier become
// invalid.
void Image::MarkBitsStale() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    mSurfaceNewer = true;
    FreeBits();
}

// Gives up the memory copy when the textures can replace it.
void Image::PurgeBits() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    if (mExternalSurface) return;
    mPurgeBits = true;
    // The alpha flags are worked out first, while there are still pixels to scan.
    CommitBits();
    // Has to precede the test below: if the surface was newer, reading it back raises
    // mChangeCount. Textures made at count 5 then face a count of 6, and the memory copy is kept.
    if (mRenderSurface) ReleaseRenderSurface();
    // Only textures that hold the current pixels may stand in for the memory copy.
    if (mTextures && mTextures->mFormat != 0 && mTextures->mChangeCount == mChangeCount &&
        mTextures->mImageWidth == mWidth && mTextures->mImageHeight == mHeight)
        FreeBits();
}

void Image::ReleaseDeviceData() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    if (mExternalSurface) return;
    // The pixels are fetched first, because the surface or the textures may hold the only copy and
    // both are given up next.
    GetBits();
    DeleteTextures();
    ReleaseRenderSurface();
}

void Image::DeleteTextures() {
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    delete mTextures;
    mTextures = nullptr;
}

// Draws from a source image into this one.
template <class Draw>
void Image::SourceDraw(Image* source, Image* mask, Draw draw) {
    // Common path of the draws that read another image. The target's lock is held throughout, and
    // the source's textures are prepared before the render target is switched. The memory copy is
    // marked stale even if draw found everything clipped away, so the next GetBits then still
    // reads the surface.
    if (!mDisplay || !source) return;
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    if (!mDisplay->mInitialized) return;
    mDisplay->CreateImageTextures(source);
    if (!MakeRenderTarget()) return;
    if (mask) mDisplay->CreateImageTextures(mask);
    draw(mDisplay);
    MarkBitsStale();
}

// Like SourceDraw, for shapes that need no source image: only a device and a render target are
// required.
template <class Draw>
void Image::TargetDraw(Draw draw) {
    if (!mDisplay) return;
    std::lock_guard<std::recursive_mutex> lock(DeviceLock());
    if (!mDisplay->mDevice || !MakeRenderTarget()) return;
    draw(mDisplay);
    MarkBitsStale();
}

void Image::FillPolygon(const Point* points, int count, const FRect* clip, const Color& color,
                        const RenderState& state, int offsetX, int offsetY) {
    TargetDraw([&](D3DInterface* d) { d->FillPolygon(points, count, clip, color, state, offsetX, offsetY); });
}

void Image::FillRect(const Rect& rect, const Color& color, const RenderState& state) {
    TargetDraw([&](D3DInterface* d) { d->FillRect(rect, color, state); });
}

void Image::ClearRect(const Rect& rect) {
    TargetDraw([&](D3DInterface* d) { d->ClearRect(&rect); });
}

void Image::DrawLine(double x1, double y1, double x2, double y2, const Color& color, const RenderState& state) {
    TargetDraw([&](D3DInterface* d) {
        // The device keeps this setting from one draw to the next, so DrawLine and DrawLineSmooth
        // each set it before drawing.
        if (d->mDevice) d->mDevice->SetRenderState(kRsAntialiasedLineEnable, 0);
        d->DrawLine(x1, y1, x2, y2, color, state);
    });
}

void Image::DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color, const RenderState& state) {
    TargetDraw([&](D3DInterface* d) {
        if (d->mDevice) d->mDevice->SetRenderState(kRsAntialiasedLineEnable, 1);
        d->DrawLine(x1, y1, x2, y2, color, state);
    });
}

void Image::Blit(Image* source, float x, float y, const FRect& src, const Color& color, const RenderState& state) {
    SourceDraw(source, nullptr, [&](D3DInterface* d) { d->Blit(source, x, y, src, color, state); });
}

void Image::BlitClipped(Image* source, float x, float y, const FRect& src, const FRect& clip, const Color& color,
                        const RenderState& state) {
    SourceDraw(source, nullptr, [&](D3DInterface* d) {
        FRect dest(x, y, src.mWidth, src.mHeight);
        // Only the sizes are compared, as an intersection as large as dest is dest itself. A 100 x
        // 50 image at (10, 10) under a clip from (0, 0) to (60, 200) leaves 50 x 50 and takes the
        // clipped path; a zero width or height draws nothing.
        FRect i = dest.Intersection(clip);
        if (i.mWidth == dest.mWidth && i.mHeight == dest.mHeight)
            d->Blit(source, x, y, src, color, state);
        else if (i.mWidth != 0 && i.mHeight != 0)
            d->BlitClipped(source, x, y, src, &clip, color, state);
    });
}

void Image::BlitRotated(Image* source, float x, float y, const FRect& src, const FRect& clip, const Color& color,
                        const RenderState& state, double angle, float centerX, float centerY) {
    SourceDraw(source, nullptr,
               [&](D3DInterface* d) { d->BlitRotated(source, x, y, &clip, color, state, angle, centerX, centerY, src); });
}

void Image::BlitStretched(Image* source, const FRect& dest, const FRect& src, const FRect& clip, const Color& color,
                          const RenderState& state) {
    SourceDraw(source, nullptr,
               [&](D3DInterface* d) { d->BlitStretched(source, &dest, src, &clip, color, state, false); });
}

void Image::BlitStretchedMirrored(Image* source, const FRect& dest, const FRect& src, const FRect& clip,
                                  const Color& color, const RenderState& state) {
    // Same call as in BlitStretched, with the last argument asking for the mirrored form.
    SourceDraw(source, nullptr,
               [&](D3DInterface* d) { d->BlitStretched(source, &dest, src, &clip, color, state, true); });
}

void Image::BlitMatrix(Image* source, float x, float y, const Matrix44& matrix, const FRect& clip, const Color& color,
                       const RenderState& state, const FRect& src) {
    SourceDraw(source, nullptr,
               [&](D3DInterface* d) { d->BlitMatrix(source, &clip, color, state, src, &matrix, x, y, true); });
}

void Image::BlitTriangles(Image* source, const TexturedTriangle* triangles, int count, const Color& color,
                          const RenderState& state, float x, float y) {
    SourceDraw(source, nullptr,
               [&](D3DInterface* d) { d->BlitTriangles(triangles, count, color, state, source, x, y); });
}

void Image::BlitMirrored(Image* source, float x, float y, const FRect& src, const Color& color,
                         const RenderState& state) {
    SourceDraw(source, nullptr, [&](D3DInterface* d) { d->BlitMirrored(source, x, y, src, color, state); });
}

void Image::BlitMasked(Image* source, float x, float y, const FRect& src, Image* mask, const FRect& maskSrc,
                       const Color& color, const RenderState& state) {
    // Tested here because SourceDraw takes a null mask to mean a draw without one and would go on.
    if (!mask) return;
    SourceDraw(source, mask, [&](D3DInterface* d) { d->BlitMasked(source, x, y, src, mask, maskSrc, color, state); });
}

void Image::BlitCached(Image* source, float x, float y, const FRect& src, const Color& color,
                       const RenderState& state) {
    SourceDraw(source, nullptr, [&](D3DInterface* d) { d->BlitCached(source, x, y, src, color, state); });
}

void Image::DrawBatch(Image* source, const std::vector<BatchQuad>& quads, const RenderState& state) {
    // Returning here also avoids a switch of the render target and a needless read-back later.
    if (quads.empty()) return;
    SourceDraw(source, nullptr, [&](D3DInterface* d) { d->DrawBatch(source, quads, state); });
}

void Image::DrawMaskedBatch(Image* source, Image* mask, const std::vector<BatchMaskedQuad>& quads,
                            const RenderState& state) {
    if (!mask || quads.empty()) return;
    SourceDraw(source, mask, [&](D3DInterface* d) { d->DrawMaskedBatch(source, mask, quads, state); });
}

// Clips by cutting the source and the mask to the visible part instead of handing the clip to the
// display.
void Image::BlitMaskedClipped(Image* source, float x, float y, const FRect& src, Image* mask, const FRect& maskSrc,
                              const FRect& clip, const Color& color, const RenderState& state) {
    if (!mask) return;
    SourceDraw(source, mask, [&](D3DInterface* d) {
        FRect dest(x, y, src.mWidth, src.mHeight);
        FRect i = dest.Intersection(clip);
        if (i.mWidth == dest.mWidth && i.mHeight == dest.mHeight) {
            // Wholly visible, so the rectangles go through uncut. The sizes of src are tested
            // below because the mask is scaled by dividing by them.
            d->BlitMasked(source, x, y, src, mask, maskSrc, color, state);
        } else if (i.mWidth != 0 && i.mHeight != 0 && src.mWidth != 0 && src.mHeight != 0) {
            FRect s(src.mX + i.mX - x, src.mY + i.mY - y, i.mWidth, i.mHeight);
            // The mask is cut in proportion, as its size may differ from the source's. A 100 x 50
            // source at (10, 20), visible from x = 40, gives s = (30, 0, 70, 50); a 50 x 25 mask
            // from (0, 0) is then cut to (15, 0, 35, 25).
            FRect m(maskSrc.mX + (s.mX - src.mX) * maskSrc.mWidth / src.mWidth,
                    maskSrc.mY + (s.mY - src.mY) * maskSrc.mHeight / src.mHeight,
                    i.mWidth * maskSrc.mWidth / src.mWidth, i.mHeight * maskSrc.mHeight / src.mHeight);
            d->BlitMasked(source, i.mX, i.mY, s, mask, m, color, state);
        }
    });
}
