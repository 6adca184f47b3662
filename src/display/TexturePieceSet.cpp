/*
 * Splits an image into a grid of device textures, keeps them in step with the image, and draws
 * rectangles, triangles and batches from them. Update must succeed before the drawing methods are
 * used: it picks the format, has LayOutPieces size the grid through ChoosePieceSize, then creates
 * and fills the textures. Rectangle drawing goes through Walk, which asks FindPiece for the
 * texture under the current point and hands one part per piece to a callback. AppendTexelRects
 * repeats that walk in integers, and BlitTriangles clips against the grid itself. Grid coordinates
 * are in units of the inner piece size, while texture coordinates are relative to the piece's own
 * size, which can differ in the last column and row.
 */
#include "display/TexturePieceSet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "display/D3DInterface.h"
#include "display/BatchQuad.h"
#include "display/D3DResult.h"
#include "display/QuadVertexCache.h"
#include "display/DisplayVertex.h"
#include "display/Image.h"
#include "display/VertexList.h"
#include "platform/SoftwareDevice.h"

using namespace plat;

// Preferred inner piece side for an image side of 0 to 1023 pixels. It holds zeros until
// ChoosePieceSize first gets past its fixed-size flags and calls BuildSizeTable.
int gTextureSizeTable[1024];

namespace {

// Trades texture count against wasted texels. Each side starts at the next power of two; if that
// wastes more than 64 texels, it is halved until the remainder left for the last piece is under 64
// or is itself a power of two.
void BuildSizeTable() {
    // call_once makes the first caller fill the table while other threads wait, so nobody reads a
    // half-built one.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 1024; ++i) {
            int p = 1;
            while (i > p) p *= 2;
            // 450 keeps 512, since 62 texels are wasted. 300 would waste 212, so it drops to 256
            // with 44 left over. 400 leaves 144 at 256 and goes on to 128, which leaves 16.
            if (p - i > 64) {
                while (p > 1 && !(i % p < 64 || TexturePieceSet::IsPowerOfTwo(i % p))) p /= 2;
            }
            gTextureSizeTable[i] = p;
        }
    });
}

// Bytes per texel: four for 8888, two for the 565 and 4444 formats that Update can also choose.
int BytesOf(uint32_t format) { return format == kFormatA8R8G8B8 ? 4 : 2; }

// Two triangles from four vertices, which must be in strip order: top left, bottom left, top
// right, bottom right.
void DrawStrip(SoftwareDevice* device, const DisplayVertex* v, const char* what) {
    CheckD3DResult(device->DrawPrimitiveUP(kPrimTriangleStrip, 2, v, sizeof(DisplayVertex)), what);
}

// An axis-aligned quad shifted by half a pixel: top left, bottom left, top
// right, bottom right.
void QuadVertices(DisplayVertex* v, float px, float py, float w, float h, uint32_t c, float u1, float v1, float u2,
                  float v2) {
    // Direct3D 9 puts pixel centres on whole coordinates, so without the half-pixel shift texels
    // would fall between pixels and a filtered image would blur.
    float fx = px - 0.5f, fy = py - 0.5f;
    v[0] = DisplayVertex(fx, fy, 0, 1, c, u1, v1, 0, 0);
    v[1] = DisplayVertex(fx, fy + h, 0, 1, c, u1, v2, 0, 0);
    v[2] = DisplayVertex(fx + w, fy, 0, 1, c, u2, v1, 0, 0);
    v[3] = DisplayVertex(fx + w, fy + h, 0, 1, c, u2, v2, 0, 0);
}

}  // namespace

// Smears the highest set bit of n - 1 into all lower bits, then adds one. Subtracting first keeps
// exact powers as they are: 64 gives 63 and returns 64, while 65 gives 64, fills to 127 and
// returns 128. Zero and negative input return 0. n must not exceed 2^30, the largest power of two
// an int holds.
int TexturePieceSet::NextPowerOfTwo(int n) {
    if (n <= 0) return 0;
    unsigned v = unsigned(n) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int(v + 1);
}

// Turns a wanted size, passed in through width and height, into a texture size. With edge set the
// result has to cover the whole remainder, so it rounds up; without it the table may return a
// smaller side, and the image is then cut into more pieces.
void TexturePieceSet::ChoosePieceSize(int* width, int* height, bool edge, bool pow2, uint32_t flags) {
    // The fixed sizes return before the device limits and the aspect rule are applied, and 64 wins
    // when both flags are set.
    if (flags & TextureFlagUse64x64) {
        *width = *height = 64;
        return;
    }
    if (flags & TextureFlagUse128x128) {
        *width = *height = 128;
        return;
    }
    BuildSizeTable();
    auto side = [&](int s, int max) {
        // Without the power-of-two rule a side is just rounded up to an even number, so 75 becomes
        // 76, and capped at the device maximum.
        if (!pow2) return std::min((s + 1) & ~1, max);
        if (s >= max) return max;
        if (edge || (flags & TextureFlagMinSubdivide)) return NextPowerOfTwo(s);
        // Sides past the table use its last entry, 1024. An image 1500 wide on a device that
        // allows 2048 therefore gets inner pieces of 1024.
        return gTextureSizeTable[std::clamp(s, 0, 1023)];
    };
    int w = side(*width, gMaxTextureWidth), h = side(*height, gMaxTextureHeight);
    w = std::max(w, gMinTextureWidth);
    h = std::max(h, gMinTextureHeight);
    int aspect = std::max(gMaxTextureAspect, 1);
    // The short side is doubled until the ratio fits, which keeps a power of two a power of two.
    // With a limit of 8, 512 by 16 grows to 512 by 64.
    if (w > h) {
        while (w > int64_t(aspect) * h) h *= 2;
    } else if (h > w) {
        while (h > int64_t(aspect) * w) w *= 2;
    }
    *width = w;
    *height = h;
}

// Drops the textures together with the grid, so LayOutPieces has to run before pieces can be
// indexed again. Pieces whose creation failed hold null and are skipped.
void TexturePieceSet::ReleaseTextures() {
    for (TexturePiece& p : mPieces)
        if (p.mTexture) p.mTexture->Release();
    mPieces.clear();
    mTextureBytes = 0;
}

// Computes four sizes: inner pieces, the right column, the bottom row and the corner they share. A
// 300 by 100 image, when the device limits do not interfere, gets inner pieces of 256 by 128, a
// right column 64 wide for the remaining 44 pixels, and a single row. No textures are created
// here.
void TexturePieceSet::LayOutPieces(const Image* image) {
    int W = image->mWidth, H = image->mHeight;
    uint32_t flags = image->mTextureFlags;
    bool P = gTexturePow2;
    mPieceWidth = W;
    mPieceHeight = H;
    ChoosePieceSize(&mPieceWidth, &mPieceHeight, false, P, flags);
    // When the image divides evenly, the last column or row keeps the inner size set here.
    int rw = mPieceWidth, rh = mPieceHeight, bw = mPieceWidth, bh = mPieceHeight;
    if (W % mPieceWidth > 0) {
        rw = W % mPieceWidth;
        rh = mPieceHeight;
        ChoosePieceSize(&rw, &rh, true, P, flags);
    }
    if (H % mPieceHeight > 0) {
        bw = mPieceWidth;
        bh = H % mPieceHeight;
        ChoosePieceSize(&bw, &bh, true, P, flags);
    }
    // The corner takes its width from the right column and its height from the bottom row, then
    // goes through the limits again because that pairing may break the aspect rule.
    int cw = rw, ch = bh;
    ChoosePieceSize(&cw, &ch, true, P, flags);
    // Rounds up so that a partial piece counts: 300 pixels at 256 give (300 + 255) / 256 = 2
    // columns.
    mColumns = (W + mPieceWidth - 1) / mPieceWidth;
    mRows = (H + mPieceHeight - 1) / mPieceHeight;
    // Must come before assign, which would overwrite the texture pointers and leak their
    // references.
    ReleaseTextures();
    mPieces.assign(size_t(mColumns) * mRows, TexturePiece{nullptr, mPieceWidth, mPieceHeight});
    for (int r = 0; r < mRows; ++r) {
        mPieces[r * mColumns + mColumns - 1].mWidth = rw;
        mPieces[r * mColumns + mColumns - 1].mHeight = rh;
    }
    for (int c = 0; c < mColumns; ++c) {
        mPieces[(mRows - 1) * mColumns + c].mWidth = bw;
        mPieces[(mRows - 1) * mColumns + c].mHeight = bh;
    }
    // Set last, because both loops above have written this entry with a size that fits just one of
    // its two edges.
    if (!mPieces.empty()) {
        mPieces.back().mWidth = cw;
        mPieces.back().mHeight = ch;
    }
    // The image's extent in inner pieces, used by BlitTriangles to scale its 0 to 1 coordinates.
    // 300 pixels at 256 give about 1.17, and a value above 1 means there is more than one column.
    mMaxU = float(W) / mPieceWidth;
    mMaxV = float(H) / mPieceHeight;
    // AppendTexelRects depends on this: it finds pieces by shifting, and its integer results match
    // the float walk just for power-of-two sides.
    mPow2Pieces = mPieceWidth > 0 && mPieceHeight > 0 && IsPowerOfTwo(mPieceWidth) && IsPowerOfTwo(mPieceHeight);
    for (const TexturePiece& p : mPieces)
        mPow2Pieces = mPow2Pieces && p.mWidth > 0 && p.mHeight > 0 && IsPowerOfTwo(p.mWidth) && IsPowerOfTwo(p.mHeight);
}

// Brings the textures up to date with the image and returns whether they can be used. When size,
// format and flags are unchanged the existing textures are refilled; otherwise the grid is
// rebuilt.
bool TexturePieceSet::Update(Image* image, SoftwareDevice* device) {
    // Held for the whole call, so that the pixels copied and the change count recorded at the end
    // belong to the same state of the image.
    std::lock_guard<std::recursive_mutex> lock(image->DeviceLock());
    // A format of 0 means no complete upload exists, which is also how a failed creation below
    // forces another attempt.
    bool current = image->mChangeCount == mChangeCount && mFormat != 0 && image->mWidth == mImageWidth &&
                   image->mHeight == mImageHeight && !image->mSurfaceNewer && image->mTextureFlags == mFlags;
    // This comes before the device check, so an image that is already current succeeds even with a
    // null device. Images flagged as surface-is-texture return true without any pieces being made.
    if (current || (image->mTextureFlags & TextureFlagSurfaceIsTexture)) return true;
    if (!device || image->mWidth <= 0 || image->mHeight <= 0) return false;

    image->CommitBits();
    uint32_t flags = image->mTextureFlags;
    uint32_t format = kFormatA8R8G8B8;
    // An opaque image larger than 32 pixels both ways can drop to 16 bits, since 565 has no alpha
    // to lose. Smaller images stay at 8888 at this step.
    if (!image->mHasAlpha && !image->mHasTransparency && image->mWidth > 32 && image->mHeight > 32 &&
        TextureFormatOk(kFormatR5G6B5) && !(flags & TextureFlagKeep8888))
        format = kFormatR5G6B5;
    // Applies just to images still at 8888, so an opaque image already given 565 keeps its finer
    // colour steps.
    if ((flags & TextureFlagAllow4444) && format == kFormatA8R8G8B8 && TextureFormatOk(kFormatA4R4G4B4))
        format = kFormatA4R4G4B4;
    if (!TextureFormatOk(format)) format = kFormatA4R4G4B4;
    bool renderTarget = (flags & TextureFlagRenderTarget) != 0;
    uint32_t usage = renderTarget ? kUsageRenderTarget : 0;
    uint32_t pool = renderTarget ? kPoolDefault : kPoolManaged;

    // Flags count here because they change both the piece sizes and the usage and pool the
    // textures were created with.
    bool rebuild = image->mWidth != mImageWidth || image->mHeight != mImageHeight || format != mFormat ||
                   flags != mFlags || mPieces.empty();
    if (rebuild) {
        ReleaseTextures();
        mFormat = format;
        mFlags = flags;
        LayOutPieces(image);
    }
    // The surface copy needs matching formats. A render target is not filled from memory, so
    // without a usable surface its textures are created but nothing is copied into them.
    bool fromSurface = renderTarget && image->mRenderSurface && image->mFormat == format;
    bool fromMemory = !renderTarget;

    // Runs row by row, the order in which LayOutPieces stored the pieces, so a plain counter finds
    // the right one.
    size_t index = 0;
    for (int y = 0; y < image->mHeight; y += mPieceHeight) {
        for (int x = 0; x < image->mWidth; x += mPieceWidth, ++index) {
            TexturePiece& piece = mPieces[index];
            if (rebuild) {
                HResult hr = device->CreateTexture(piece.mWidth, piece.mHeight, 1, usage, format, pool,
                                                   &piece.mTexture);
                if (GfxFailed(hr)) {
                    CheckD3DResult(hr, "CreateTexture");
                    piece.mTexture = nullptr;
                    // Marks the set as incomplete. The next Update sees a format mismatch,
                    // rebuilds, and releases the pieces that were created before this failure.
                    mFormat = 0;
                    return false;
                }
                mTextureBytes += piece.mWidth * piece.mHeight * BytesOf(format);
            }
            if (fromSurface)
                CopySurfaceToTexture(device, piece.mTexture, image, x, y, piece.mWidth, piece.mHeight);
            else if (fromMemory)
                CopyImageToTexture(piece.mTexture, image, x, y, piece.mWidth, piece.mHeight, format);
        }
    }
    // Recorded after all pieces are filled, so an early return above cannot make the set look
    // current.
    mImageWidth = image->mWidth;
    mImageHeight = image->mHeight;
    mChangeCount = image->mChangeCount;
    mFormat = format;
    // Shared by all sets, so no two uploads get the same stamp, even from different sets. Stamps
    // start at 1.
    static std::atomic<uint64_t> uploads{0};
    mUploadStamp = ++uploads;
    return true;
}

// Copies the image part at x, y from the render surface to the top left of the texture. Where the
// texture is larger than that part, the last column and row are repeated once, so filtering at the
// image's edge blends with the edge colour and not with unfilled texels.
void TexturePieceSet::CopySurfaceToTexture(SoftwareDevice* device, GfxTexture* texture, Image* image, int x, int y,
                                           int width, int height) {
    if (!texture) return;
    GfxSurface* level = nullptr;
    // CheckD3DResult returns true on failure, so this leaves before level is used.
    if (CheckD3DResult(texture->GetSurfaceLevel(0, &level), "GetSurfaceLevel")) return;
    int right = std::min(image->mWidth, x + width), bottom = std::min(image->mHeight, y + height);
    int w = right - x, h = bottom - y;
    GfxSurface* rs = image->mRenderSurface;
    auto copy = [&](int sx, int sy, int sw, int sh, int dx, int dy) {
        GfxRect s{sx, sy, sx + sw, sy + sh}, d{dx, dy, dx + sw, dy + sh};
        CheckD3DResult(device->StretchRect(rs, &s, level, &d, kFilterPoint), "StretchRect");
    };
    copy(x, y, w, h, 0, 0);
    // With 44 pixels in a texture 64 wide, image column right - 1 is written again at texture
    // column 44.
    if (w < width) copy(right - 1, y, 1, h, w, 0);
    if (h < height) copy(x, bottom - 1, w, 1, 0, h);
    if (w < width && h < height) copy(right - 1, bottom - 1, 1, 1, w, h);
    // GetSurfaceLevel added a reference, which would otherwise keep the texture's memory alive.
    level->Release();
}

// The memory counterpart of CopySurfaceToTexture: converts 32-bit pixels to the texture's format
// and adds the same one-texel border on the right and bottom where there is room.
void TexturePieceSet::CopyImageToTexture(GfxTexture* texture, Image* image, int x, int y, int width, int height,
                                         uint32_t format) {
    if (!texture) return;
    GfxLockedRect lr;
    if (CheckD3DResult(texture->LockRect(0, &lr, nullptr, 0), "CopyImageToTexture::LockRect")) return;
    // The part of the image inside this piece, which is smaller than the texture in a padded last
    // column or row.
    int cw = std::min(width, image->mWidth - x), ch = std::min(height, image->mHeight - y);
    const uint32_t* bits = (cw > 0 && ch > 0) ? image->GetBits() : nullptr;
    if (bits) {
        int texW = texture->Width(), texH = texture->Height();
        int bpp = BytesOf(format);
        for (int r = 0; r < ch; ++r) {
            const uint32_t* src = bits + size_t(y + r) * image->mWidth + x;
            // Rows are stepped by the locked pitch, which may be larger than the width times the
            // texel size.
            uint8_t* dst = static_cast<uint8_t*>(lr.bits) + size_t(r) * lr.pitch;
            // The extra texel is the right border; min(k, cw - 1) below makes it read the last
            // real pixel again, not the start of the next image row.
            int n = cw + (cw < texW ? 1 : 0);
            for (int k = 0; k < n; ++k) {
                uint32_t c = src[std::min(k, cw - 1)];
                if (format == kFormatA8R8G8B8) {
                    reinterpret_cast<uint32_t*>(dst)[k] = c;
                } else if (format == kFormatR5G6B5) {
                    // Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFFFF8000 becomes
                    // 0xFC00.
                    reinterpret_cast<uint16_t*>(dst)[k] =
                        uint16_t(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
                } else {
                    // Keeps the top four bits of each channel, alpha first: 0x80FF4020 becomes
                    // 0x8F42.
                    reinterpret_cast<uint16_t*>(dst)[k] = uint16_t(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) |
                                                                   ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F));
                }
            }
        }
        // Repeats the last row as the bottom border. The copy includes the right border texel, so
        // the corner is filled too.
        if (ch < texH) {
            uint8_t* last = static_cast<uint8_t*>(lr.bits) + size_t(ch - 1) * lr.pitch;
            std::memcpy(last + lr.pitch, last, size_t(std::min(cw + 1, texW)) * bpp);
        }
    }
    // Reached even when there were no pixels to copy, because a texture left locked cannot be
    // drawn.
    CheckD3DResult(texture->UnlockRect(0), "CopyImageToTexture::UnlockRect");
}

// Finds the piece under image point x, y. Width and height go in as the wanted size and come out
// trimmed to what this piece holds. In a row of a 256 and a 64 wide piece, asking for 44 pixels at
// x = 256 gives piece 1 with u from 0 to 44 / 64 = 0.6875. With no pieces it returns null and
// leaves the outputs untouched.
GfxTexture* TexturePieceSet::FindPiece(float x, float y, float* width, float* height, float* u1, float* v1,
                                       float* u2, float* v2, int* index) const {
    if (mPieces.empty()) return nullptr;
    int col = int(x / mPieceWidth), row = int(y / mPieceHeight);
    // The clamp keeps the index inside the array, but the offsets below still use the unclamped
    // column and row. In that same two-piece row, x = 600 gives column 2 and offset 88, past the
    // piece's 64, so the width comes out negative and Walk stops.
    int idx = std::clamp(col + row * mColumns, 0, int(mPieces.size()) - 1);
    if (index) *index = idx;
    const TexturePiece& p = mPieces[idx];
    float lx = x - float(col * mPieceWidth), ly = y - float(row * mPieceHeight);
    float right = std::min(lx + *width, float(p.mWidth)), bottom = std::min(ly + *height, float(p.mHeight));
    *width = right - lx;
    *height = bottom - ly;
    *u1 = lx / p.mWidth;
    *v1 = ly / p.mHeight;
    *u2 = right / p.mWidth;
    *v2 = bottom / p.mHeight;
    return p.mTexture;
}

namespace {

// The piece walk: calls emit(texture, destX, destY, srcX, srcY, w, h, u1, v1, u2, v2, piece) per part.
template <class Emit>
void Walk(const TexturePieceSet& set, const FRect& src, float dx, float dy, Emit emit) {
    // The negated tests also turn away rectangles with NaN sides, which would pass a plain left >=
    // right check.
    float left = src.mX, top = src.mY, right = src.mX + src.mWidth, bottom = src.mY + src.mHeight;
    if (!(left < right) || !(top < bottom)) return;
    float sy = top, py = dy;
    while (sy < bottom) {
        float sx = left, px = dx;
        float rowHeight = 0;
        while (sx < right) {
            // Asks for all that remains; FindPiece cuts it down to the current piece. A source 300
            // wide from 0 yields parts of 256 and 44.
            float w = right - sx, h = bottom - sy, u1, v1, u2, v2;
            int piece = 0;
            GfxTexture* tex = set.FindPiece(sx, sy, &w, &h, &u1, &v1, &u2, &v2, &piece);
            if (!(w > 0) || !(h > 0)) return;  // a point outside the grid: stop rather than loop
            emit(tex, px, py, sx, sy, w, h, u1, v1, u2, v2, piece);
            sx += w;
            px += w;
            rowHeight = h;
        }
        // Moves source and destination by the same amount, so the parts are drawn unscaled and
        // meet without gaps.
        sy += rowHeight;
        py += rowHeight;
    }
}

}  // namespace

// Draws src at x, y without scaling, with one texture change and one strip per piece touched.
void TexturePieceSet::Blit(SoftwareDevice* device, float x, float y, const FRect& src, const Color& color) {
    uint32_t c = color.ToPremultipliedArgb();
    Walk(*this, src, x, y,
         [&](GfxTexture* tex, float px, float py, float, float, float w, float h, float u1, float v1, float u2,
             float v2, int) {
             DisplayVertex v[4];
             QuadVertices(v, px, py, w, h, c, u1, v1, u2, v2);
             CheckD3DResult(device->SetTexture(0, tex), "SetTexture");
             DrawStrip(device, v, "DrawPrimitive (Tri)");
         });
}

// Produces the quads Blit would draw, but stores the piece index in place of binding its texture.
// The colour is written as given, whereas Blit premultiplies its own first.
void TexturePieceSet::AppendBlitQuads(float x, float y, const FRect& src, uint32_t color,
                                      std::vector<PieceQuad>& out) const {
    Walk(*this, src, x, y,
         [&](GfxTexture*, float px, float py, float, float, float w, float h, float u1, float v1, float u2, float v2,
             int piece) {
             PieceQuad& q = out.emplace_back();
             q.mPiece = piece;
             QuadVertices(q.mV, px, py, w, h, color, u1, v1, u2, v2);
         });
}

// Gives whole-pixel rectangles in place of vertices. Returns false when the exact integer path
// does not apply, leaving out as it was.
bool TexturePieceSet::AppendTexelRects(int x, int y, int srcX, int srcY, int width, int height, uint32_t color,
                                       std::vector<plat::GfxTexelRect>& out) const {
    // Walk's steps in integers: with power-of-two sides every value it
    // computes in floats is a whole number or an exact binary fraction.
    constexpr int kExact = 1 << 22;
    // The source limits subtract the size from the image side, so a large srcX cannot overflow a
    // sum. Below 2^22 a float still holds halves exactly, which the half-pixel shift of the float
    // path needs.
    if (!mPow2Pieces || mPieces.empty() || width <= 0 || height <= 0 || srcX < 0 || srcY < 0 ||
        srcX > mImageWidth - width || srcY > mImageHeight - height || x <= -kExact || y <= -kExact ||
        x >= kExact - width || y >= kExact - height)
        return false;
    const size_t start = out.size();
    const int right = srcX + width, bottom = srcY + height;
    // The shifts stand in for division by the piece size, which is valid because mPow2Pieces
    // guarantees positive powers of two. At width 256 the shift is 8, so sx = 300 is column 1,
    // offset 44.
    const int shiftX = __builtin_ctz(unsigned(mPieceWidth)), shiftY = __builtin_ctz(unsigned(mPieceHeight));
    for (int sy = srcY, py = y; sy < bottom;) {
        int rowHeight = 0;
        const int row = sy >> shiftY, ly = sy - (row << shiftY);
        for (int sx = srcX, px = x; sx < right;) {
            int col = sx >> shiftX, lx = sx - (col << shiftX);
            int idx = std::clamp(col + row * mColumns, 0, int(mPieces.size()) - 1);
            const TexturePiece& p = mPieces[size_t(idx)];
            int w = std::min(lx + (right - sx), p.mWidth) - lx, h = std::min(ly + (bottom - sy), p.mHeight) - ly;
            if (w <= 0 || h <= 0 || !p.mTexture) {
                // Takes back the rectangles added by this call and keeps those already in the
                // list.
                out.resize(start);
                return false;
            }
            out.push_back(plat::GfxTexelRect{p.mTexture, px, py, w, h, lx, ly, color});
            sx += w;
            px += w;
            rowHeight = h;
        }
        sy += rowHeight;
        py += rowHeight;
    }
    return true;
}

// Draws src with a second texture stretched over it as a mask. Only one mask texture can be bound
// for the draw, so the mask rectangle has to come from a single piece.
void TexturePieceSet::BlitMasked(SoftwareDevice* device, float x, float y, const FRect& src, TexturePieceSet* mask,
                                 const FRect& m, const Color& color) {
    GfxTexture* maskTex = nullptr;
    float mu, mv, du, dv;
    if (mask->mPieces.size() == 1) {
        const TexturePiece& p = mask->mPieces[0];
        maskTex = p.mTexture;
        mu = m.mX / p.mWidth;
        mv = m.mY / p.mHeight;
        du = m.mWidth / p.mWidth;
        dv = m.mHeight / p.mHeight;
    } else {
        float w = m.mWidth, h = m.mHeight, u1, v1, u2, v2;
        maskTex = mask->FindPiece(m.mX, m.mY, &w, &h, &u1, &v1, &u2, &v2);
        // A trimmed size means the mask rectangle crosses into another piece; the image is then
        // drawn without the mask.
        if (w < m.mWidth || h < m.mHeight) {
            Blit(device, x, y, src, color);
            return;
        }
        mu = u1;
        mv = v1;
        du = u2 - u1;
        dv = v2 - v1;
    }
    // Guards the divisions by the source size below, and returns before the mask is bound so that
    // stage 1 is not left set.
    if (!(src.mWidth > 0) || !(src.mHeight > 0)) return;
    uint32_t c = color.ToPremultipliedArgb();
    device->SetTexture(1, maskTex);
    Walk(*this, src, x, y,
         [&](GfxTexture* tex, float px, float py, float sx, float sy, float w, float h, float u1, float v1, float u2,
             float v2, int) {
             // Each part takes the same fraction of the mask as it does of the source. For a
             // source 300 wide split at 256 and a mask spanning 0 to 0.5, the first part ends at
             // 256 / 300 * 0.5, about 0.427, where the second begins.
             float mu1 = mu + (sx - src.mX) / src.mWidth * du, mv1 = mv + (sy - src.mY) / src.mHeight * dv;
             float mu2 = mu + (sx + w - src.mX) / src.mWidth * du, mv2 = mv + (sy + h - src.mY) / src.mHeight * dv;
             float fx = px - 0.5f, fy = py - 0.5f;
             DisplayVertex v[4] = {{fx, fy, 0, 1, c, u1, v1, mu1, mv1},
                                   {fx, fy + h, 0, 1, c, u1, v2, mu1, mv2},
                                   {fx + w, fy, 0, 1, c, u2, v1, mu2, mv1},
                                   {fx + w, fy + h, 0, 1, c, u2, v2, mu2, mv2}};
             CheckD3DResult(device->SetTexture(0, tex), "SetTexture gTexture");
             DrawStrip(device, v, "DrawPrimitive (Tri) 1");
         });
    // Unbinds the mask so that it does not affect later draws.
    CheckD3DResult(device->SetTexture(1, nullptr), "SetTexture NULL");
}

// Draws src through a matrix, piece by piece. The walk supplies corners in the source's own space,
// and x and y are added after the transform, so they move the result on screen without being
// rotated or scaled.
void TexturePieceSet::BlitMatrix(SoftwareDevice* device, const Matrix44& matrix, const Matrix44& perspective,
                                 const FRect& src, const Color& color, float x, float y, bool centred) {
    if (!(src.mWidth > 0) || !(src.mHeight > 0)) return;
    uint32_t c = color.ToPremultipliedArgb();
    bool flat = matrix.IsFlat();
    Matrix44 full;
    // A flat matrix skips the projection altogether; otherwise both matrices are combined once
    // here, and each corner needs one transform and a Project.
    if (!flat) perspective.Multiply(&full, matrix);
    // Centring puts the middle of the source at the origin, so rotation and scaling happen around
    // it and x, y becomes the centre's position.
    float ox = centred ? -src.mWidth / 2 : 0, oy = centred ? -src.mHeight / 2 : 0;
    Walk(*this, src, ox, oy,
         [&](GfxTexture* tex, float px, float py, float, float, float w, float h, float u1, float v1, float u2,
             float v2, int) {
             const float cx[4] = {px, px, px + w, px + w}, cy[4] = {py, py + h, py, py + h};
             const float uu[4] = {u1, u1, u2, u2}, vv[4] = {v1, v2, v1, v2};
             DisplayVertex v[4];
             float z0 = 0;
             for (int k = 0; k < 4; ++k) {
                 Vector4 t;
                 if (flat) {
                     matrix.TransformVector4(&t, Vector4(cx[k], cy[k], 0, 1));
                 } else {
                     Vector4 p;
                     full.TransformVector4(&p, Vector4(cx[k], cy[k], 0, 1));
                     p.Project(&t);
                 }
                 // All four corners take the z of the first, while w stays per corner for the
                 // texture mapping.
                 if (k == 0) z0 = t.z;
                 v[k] = DisplayVertex(t.x + x - 0.5f, t.y + y - 0.5f, z0, t.w, c, uu[k], vv[k], 0, 0);
             }
             CheckD3DResult(device->SetTexture(0, tex), "SetTexture gTexture");
             DrawStrip(device, v, "DrawPrimitive (Tri) 3");
         });
}

// Draws triangles whose u and v run from 0 to 1 over the whole image. An image within one piece is
// drawn in lists; otherwise each triangle is cut along the piece borders and drawn once per piece
// it touches.
void TexturePieceSet::BlitTriangles(SoftwareDevice* device, const TexturedTriangle* tris, int count,
                                    uint32_t defaultColor, float x, float y) {
    if (count <= 0 || mPieces.empty()) return;
    auto vertex = [&](const TriVertex& t) {
        // A vertex colour of 0 means not set and takes the default. Scaling by mMaxU and mMaxV
        // turns u and v into piece units, where 1 is one inner piece.
        return DisplayVertex(x + t.x, y + t.y, 0, 1, t.color ? t.color : defaultColor, t.u * mMaxU, t.v * mMaxV, 0,
                             0);
    };
    if (mMaxU <= 1 && mMaxV <= 1) {
        CheckD3DResult(device->SetTexture(0, mPieces[0].mTexture), "SetTexture");
        VertexList list;
        for (int k = 0; k < count; ++k) {
            for (const TriVertex& t : tris[k].p) list.PushBack(vertex(t));
            // 300 vertices are 100 whole triangles, so a flush cannot split one; the second test
            // sends the remainder.
            if (list.Size() == 300 || k == count - 1) {
                CheckD3DResult(device->DrawPrimitiveUP(kPrimTriangleList, list.Size() / 3, list.Data(),
                                                       sizeof(DisplayVertex)),
                               "DrawPrimitive (TriList)");
                list.Clear();
            }
        }
        return;
    }
    for (int k = 0; k < count; ++k) {
        DisplayVertex base[3];
        float minU = mMaxU, minV = mMaxV, maxU = 0, maxV = 0;
        for (int j = 0; j < 3; ++j) {
            base[j] = vertex(tris[k].p[j]);
            minU = std::min(minU, base[j].u);
            minV = std::min(minV, base[j].v);
            maxU = std::max(maxU, base[j].u);
            maxV = std::max(maxV, base[j].v);
        }
        // The pieces under the triangle's bounding box, limited to the grid. A u range of 0.4 to
        // 1.1 covers columns 0 and 1.
        int c0 = std::max(0, int(std::floor(minU))), c1 = std::min(mColumns, int(std::ceil(maxU)));
        int r0 = std::max(0, int(std::floor(minV))), r1 = std::min(mRows, int(std::ceil(maxV)));
        for (int row = r0; row < r1; ++row) {
            for (int col = c0; col < c1; ++col) {
                const TexturePiece& piece = mPieces[size_t(row) * mColumns + col];
                // Piece units to this piece's texture coordinates; the grid
                // step is the inner piece size.
                float su = col == mColumns - 1 ? float(mPieceWidth) / piece.mWidth : 1.0f;
                // With inner pieces 256 high and a last row 64 high this is 4: pixel 44 of that
                // row is 44 / 256 = 0.171875 in piece units, and times 4 gives 0.6875, which is 44
                // / 64.
                float sv = row == mRows - 1 ? float(mPieceHeight) / piece.mHeight : 1.0f;
                VertexList poly;
                for (const DisplayVertex& b : base) {
                    DisplayVertex v = b;
                    // Shifts the triangle so that this piece covers 0 to 1 both ways, letting the
                    // same four cuts serve any piece.
                    v.u -= col;
                    v.v -= row;
                    poly.PushBack(v);
                }
                // Cut against u >= 0, u <= 1, v >= 0, v <= 1 (in piece units).
                for (int plane = 0; plane < 4 && poly.Size() >= 3; ++plane) {
                    // Distance to the cutting line, zero or positive on the side that is kept.
                    auto dist = [plane](const DisplayVertex& v) {
                        switch (plane) {
                        case 0: return v.u;
                        case 1: return 1 - v.u;
                        case 2: return v.v;
                        default: return 1 - v.v;
                        }
                    };
                    VertexList out;
                    for (int i = 0; i < poly.Size(); ++i) {
                        const DisplayVertex& a = poly[i];
                        const DisplayVertex& b = poly[(i + 1) % poly.Size()];
                        float da = dist(a), db = dist(b);
                        if (da >= 0) out.PushBack(a);
                        // The edge crosses the line, so the crossing point is added. The signs
                        // differ, so da - db cannot be zero: da = 0.25 and db = -0.75 give t =
                        // 0.25, a quarter of the way from a to b.
                        if ((da >= 0) != (db >= 0)) {
                            float t = da / (da - db);
                            DisplayVertex m = a;
                            m.x = a.x + (b.x - a.x) * t;
                            m.y = a.y + (b.y - a.y) * t;
                            m.u = a.u + (b.u - a.u) * t;
                            m.v = a.v + (b.v - a.v) * t;
                            m.color = a.color;
                            out.PushBack(m);
                        }
                    }
                    poly.Clear();
                    for (int i = 0; i < out.Size(); ++i) poly.PushBack(out[i]);
                }
                // The bounding box can include pieces that the triangle itself misses; nothing is
                // left of it there.
                if (poly.Size() < 3) continue;
                for (int i = 0; i < poly.Size(); ++i) {
                    poly[i].u *= su;
                    poly[i].v *= sv;
                }
                CheckD3DResult(device->SetTexture(0, piece.mTexture), "SetTexture gTexture");
                // Cutting a triangle by straight lines leaves a convex shape, so a fan covers it:
                // five corners make three triangles.
                CheckD3DResult(device->DrawPrimitiveUP(kPrimTriangleFan, poly.Size() - 2, poly.Data(),
                                                       sizeof(DisplayVertex)),
                               "DrawPrimitive (Tri) 4");
            }
        }
    }
}

// Like Blit, but takes the vertices from a cached buffer when FindCachedQuad supplies one.
void TexturePieceSet::BlitCached(SoftwareDevice* device, float x, float y, const FRect& src, const Color& color) {
    uint32_t c = color.ToPremultipliedArgb();
    Walk(*this, src, x, y,
         [&](GfxTexture* tex, float px, float py, float, float, float w, float h, float u1, float v1, float u2,
             float v2, int) {
             DisplayVertex v[4];
             QuadVertices(v, px, py, w, h, c, u1, v1, u2, v2);
             // Position and size enter the key as whole numbers, cut toward zero, so quads at 10.2
             // and 10.7 that agree otherwise have the same key.
             QuadKey key{int(px), int(py), int(w), int(h), u1, v1, u2, v2, c};
             GfxVertexBuffer* buffer = nullptr;
             uint32_t offset = 0;
             CheckD3DResult(device->SetTexture(0, tex), "SetTexture");
             if (!FindCachedQuad(device, key, v, &buffer, &offset)) {
                 DrawStrip(device, v, "DrawPrimitive (Tri)");  // no buffer: drawn without the cache
                 return;
             }
             // The stream starts at the quad's byte offset, which is why the draw below begins at
             // vertex 0.
             CheckD3DResult(device->SetStreamSource(0, buffer, offset, sizeof(DisplayVertex)), "SetStreamSource");
             CheckD3DResult(device->DrawPrimitive(kPrimTriangleStrip, 0, 2), "DrawPrimitive (Tri)");
         });
}

namespace {

// Collects quads into the scratch arrays and draws them piece by piece,
// before the 16-bit vertex numbering would wrap and at the end.
class BatchBuilder {
public:
    // The scratch arrays are held by reference and may still contain an earlier batch, so they are
    // emptied here. There must be at least one index run per piece, since Add indexes them by
    // piece number; extra runs stay empty.
    BatchBuilder(SoftwareDevice* device, const TexturePieceSet& set) : mDevice(device), mSet(set), mScratch(GetBatchScratch()) {
        mScratch.mVertices.clear();
        if (mScratch.mIndices.size() < set.mPieces.size()) mScratch.mIndices.resize(set.mPieces.size());
        for (auto& run : mScratch.mIndices) run.clear();
    }
    void Add(int piece, const DisplayVertex* v) {
        // Indices are 16 bits and base restarts at 0 after a flush. Up to 65532 vertices, or 16383
        // quads, go into one round.
        if (mScratch.mVertices.size() + 4 > 65535) {
            Draw();
            Reset();
        }
        auto base = uint16_t(mScratch.mVertices.size());
        auto& run = mScratch.mIndices[size_t(piece)];
        // Corners 0 1 2 and 1 2 3 are the two triangles DrawStrip would make from the same four
        // vertices.
        for (int k : {0, 1, 2, 1, 2, 3}) run.push_back(uint16_t(base + k));
        mScratch.mVertices.insert(mScratch.mVertices.end(), v, v + 4);
    }
    // Draws one indexed list per piece used, all from the shared vertex array, so a texture is
    // bound once per round. Quads on the same piece keep their order, but those on different
    // pieces come out in piece order. The arrays are left filled; Add calls Reset before going on.
    void Draw() {
        auto count = uint32_t(mScratch.mVertices.size());
        for (size_t i = 0; i < mSet.mPieces.size(); ++i) {
            auto& run = mScratch.mIndices[i];
            if (run.empty()) continue;
            CheckD3DResult(mDevice->SetTexture(0, mSet.mPieces[i].mTexture), "SetTexture");
            CheckD3DResult(mDevice->DrawIndexedPrimitiveUP(kPrimTriangleList, 0, count, uint32_t(run.size() / 3),
                                                           run.data(), kFormatIndex16, mScratch.mVertices.data(),
                                                           sizeof(DisplayVertex)),
                           "DrawIndexedPrimitiveUP");
        }
    }
    void Reset() {
        mScratch.mVertices.clear();
        for (auto& run : mScratch.mIndices) run.clear();
    }

private:
    SoftwareDevice* mDevice;
    const TexturePieceSet& mSet;
    BatchScratch& mScratch;
};

} // namespace

// Draws many quads with few texture changes by sorting their parts per piece. Plain quads are
// placed as in Blit, the others as in BlitMatrix with centring on, where mX and mY give the
// centre.
void TexturePieceSet::DrawBatch(SoftwareDevice* device, const std::vector<BatchQuad>& quads,
                                const Matrix44& perspective) {
    if (mPieces.empty()) return;
    BatchBuilder batch(device, *this);
    auto add = [&](int piece, const DisplayVertex* v) { batch.Add(piece, v); };
    for (const BatchQuad& q : quads) {
        const FRect& src = q.mSrc;
        if (!(src.mWidth > 0) || !(src.mHeight > 0)) continue;
        uint32_t c = q.mColor.ToPremultipliedArgb();
        if (q.mKind == kBatchQuadPlain) {
            Walk(*this, src, q.mX, q.mY,
                 [&](GfxTexture*, float px, float py, float, float, float w, float h, float u1, float v1, float u2,
                     float v2, int piece) {
                     DisplayVertex v[4];
                     QuadVertices(v, px, py, w, h, c, u1, v1, u2, v2);
                     add(piece, v);
                 });
            continue;
        }
        bool flat = q.mMatrix.IsFlat();
        Matrix44 full;
        if (!flat) perspective.Multiply(&full, q.mMatrix);
        Walk(*this, src, -src.mWidth / 2, -src.mHeight / 2,
             [&](GfxTexture*, float px, float py, float, float, float w, float h, float u1, float v1, float u2,
                 float v2, int piece) {
                 const float cx[4] = {px, px, px + w, px + w}, cy[4] = {py, py + h, py, py + h};
                 const float uu[4] = {u1, u1, u2, u2}, vv[4] = {v1, v2, v1, v2};
                 DisplayVertex v[4];
                 float z0 = 0;
                 for (int k = 0; k < 4; ++k) {
                     Vector4 t;
                     if (flat) {
                         q.mMatrix.TransformVector4(&t, Vector4(cx[k], cy[k], 0, 1));
                     } else {
                         Vector4 p;
                         full.TransformVector4(&p, Vector4(cx[k], cy[k], 0, 1));
                         p.Project(&t);
                     }
                     if (k == 0) z0 = t.z;
                     v[k] = DisplayVertex(t.x + q.mX - 0.5f, t.y + q.mY - 0.5f, z0, t.w, c, uu[k], vv[k], 0, 0);
                 }
                 add(piece, v);
             });
    }
    // Sends what has gathered since the last flush; without it the final round would be lost.
    batch.Draw();
}

// The batched form of BlitMasked. The mask's first piece stays bound for the whole batch, so all
// mask rectangles are measured against that piece's size.
void TexturePieceSet::DrawMaskedBatch(SoftwareDevice* device, TexturePieceSet* mask,
                                      const std::vector<BatchMaskedQuad>& quads) {
    if (mPieces.empty() || !mask || mask->mPieces.empty()) return;
    const TexturePiece& maskPiece = mask->mPieces[0];
    float mw = float(maskPiece.mWidth), mh = float(maskPiece.mHeight);
    // Bound before any quad is added, because Add may already draw when the vertex array is full.
    device->SetTexture(1, maskPiece.mTexture);
    BatchBuilder batch(device, *this);
    for (const BatchMaskedQuad& q : quads) {
        const FRect& src = q.mSrc;
        // Skips empty quads, whose size is a divisor in the mask coordinates below.
        if (!(src.mWidth > 0) || !(src.mHeight > 0)) continue;
        uint32_t c = q.mColor.ToPremultipliedArgb();
        float mu = q.mMaskSrc.mX / mw, mv = q.mMaskSrc.mY / mh;
        float du = q.mMaskSrc.mWidth / mw, dv = q.mMaskSrc.mHeight / mh;
        Walk(*this, src, q.mX, q.mY,
             [&](GfxTexture*, float px, float py, float sx, float sy, float w, float h, float u1, float v1, float u2,
                 float v2, int piece) {
                 float mu1 = mu + (sx - src.mX) / src.mWidth * du, mv1 = mv + (sy - src.mY) / src.mHeight * dv;
                 float mu2 = mu + (sx + w - src.mX) / src.mWidth * du;
                 float mv2 = mv + (sy + h - src.mY) / src.mHeight * dv;
                 float fx = px - 0.5f, fy = py - 0.5f;
                 DisplayVertex v[4] = {{fx, fy, 0, 1, c, u1, v1, mu1, mv1},
                                       {fx, fy + h, 0, 1, c, u1, v2, mu1, mv2},
                                       {fx + w, fy, 0, 1, c, u2, v1, mu2, mv1},
                                       {fx + w, fy + h, 0, 1, c, u2, v2, mu2, mv2}};
                 batch.Add(piece, v);
             });
    }
    batch.Draw();
    // Must follow the final Draw, which still needs the mask in stage 1.
    CheckD3DResult(device->SetTexture(1, nullptr), "SetTexture NULL");
}
