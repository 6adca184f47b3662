/*
 * Draws rectangles, images and text onto a target image, adding the current translation and
 * cutting to a clip rectangle that is kept in target coordinates. An image draw either goes
 * straight to the target or, while batching is on, may be collected in mBatch by layer, draw mode
 * and image until FlushBatch sends it. A flush uses the filter and parameters of that moment, so
 * their setters flush before changing them. Text goes through the current font, and word wrapping
 * is built on WriteString.
 */
#include "display/Graphics.h"

#include <algorithm>
#include <cmath>

#include "display/D3DInterface.h"
#include "display/DisplayHost.h"
#include "display/DrawTransform.h"
#include "display/Font.h"
#include "display/Image.h"
#include "display/Matrix44.h"

namespace {

// The target a Graphics gets when it is constructed with null, so that the size queries have an
// object to read from.
ImageInterface sEmptyImage;

int Trunc(float v) { return int(v); }

// Rectangles that only touch give a result of zero width or height at the shared edge; ones that
// lie apart give a default Rect.
Rect Intersect(const Rect& a, const Rect& b) {
    int left = std::max(a.mX, b.mX), top = std::max(a.mY, b.mY);
    int right = std::min(a.mX + a.mWidth, b.mX + b.mWidth), bottom = std::min(a.mY + a.mHeight, b.mY + b.mHeight);
    if (right - left < 0 || bottom - top < 0) return Rect();
    return Rect(left, top, right - left, bottom - top);
}

FRect ToFRect(const Rect& r) { return FRect(float(r.mX), float(r.mY), float(r.mWidth), float(r.mHeight)); }

// The source cut to a visible part of a draw placed at (x, y).
FRect CutSource(const FRect& visible, const FRect& src, float x, float y) {
    // A source part at x 10, 16 wide, drawn at x -4 with the clip starting at 0, is visible from 0
    // for 12 pixels, so the cut starts at 0 + 10 + 4 = 14.
    return FRect(visible.mX + src.mX - x, visible.mY + src.mY - y, visible.mWidth, visible.mHeight);
}

bool IsWhole(float v) { return std::floor(v) == v; }

} // namespace

ImageInterface& gEmptyImage = sEmptyImage;

Graphics::Graphics(ImageInterface* dest) {
    // Must be set before the clip, because DestRect reads the size from the target.
    mDestImage = dest ? dest : &gEmptyImage;
    mClipRect = DestRect();
    mRenderState = RenderState(DRAWMODE_NORMAL, true);
}

// Copies only the GraphicsState part; the members of Graphics itself start out fresh, so a copy
// can change its clip without touching the original.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

// Sends whatever is still collected, so the target and the collected images must outlive this
// object.
Graphics::~Graphics() { FlushBatch(); }

int Graphics::DestWidth() const { return mDestImage->mWidth; }
int Graphics::DestHeight() const { return mDestImage->mHeight; }
FRect Graphics::DestRect() const { return FRect(0, 0, float(DestWidth()), float(DestHeight())); }

// Position and size are each truncated toward zero on their own, as the rectangle calls work in
// whole pixels.
Rect Graphics::IntClip() const {
    return Rect(Trunc(mClipRect.mX), Trunc(mClipRect.mY), Trunc(mClipRect.mWidth), Trunc(mClipRect.mHeight));
}

const Color& Graphics::GetImageColor() const { return mColorizeImages ? mColor : gColorWhite; }

// Quads already collected were meant for the old parameters, and a flush applies the current ones
// to all of them, so they go out first. Equal values return early to keep the batch together.
void Graphics::SetRenderParams(float p0, float p1, float p2) {
    float* p = mRenderState.mParams;
    if (p[0] == p0 && p[1] == p1 && p[2] == p2) return;
    FlushBatch();
    p[0] = p0;
    p[1] = p1;
    p[2] = p2;
}

void Graphics::SetLinearFilter(bool on) {
    if (mRenderState.mLinearFilter == on) return;
    FlushBatch();
    mRenderState.mLinearFilter = on;
}

void Graphics::SetBatching(bool on, int layerDelta) {
    // The flush has to come before the flag is cleared, since FlushBatch does nothing while
    // batching is off.
    if (mBatching && !on) FlushBatch();
    mBatching = on;
    // Applied whether batching is turned on or off, so a caller that raised the layer lowers it
    // again with a negative delta.
    mBatchLayer += layerDelta;
}

// Replaces the clip instead of narrowing it, so it can also grow back, up to the bounds of the
// target.
void Graphics::SetClipRect(int x, int y, int w, int h) {
    mClipRect = FRect(mTransX + float(x), mTransY + float(y), float(w), float(h)).Intersection(DestRect());
}

// Narrows the current clip and can't widen it. The translated corner is truncated to a whole
// pixel, unlike in SetClipRect.
void Graphics::ClipRect(int x, int y, int w, int h) {
    mClipRect = mClipRect.Intersection(
        FRect(float(Trunc(mTransX + float(x))), float(Trunc(mTransY + float(y))), float(w), float(h)));
}

void Graphics::PushState() { mStateStack.push_back(static_cast<const GraphicsState&>(*this)); }

void Graphics::PopState() {
    if (mStateStack.empty()) return;
    // Has to run before the state is restored: once mBatching is false again FlushBatch would
    // return at once and leave the quads waiting.
    if (mBatching && !mStateStack.back().mBatching) FlushBatch();
    static_cast<GraphicsState&>(*this) = mStateStack.back();
    mStateStack.pop_back();
}

// Rectangles.

void Graphics::ClearRect(int x, int y, int w, int h) {
    Rect r = Intersect(Rect(Trunc(mTransX + float(x)), Trunc(mTransY + float(y)), w, h), IntClip());
    mDestImage->ClearRect(r);
}

void Graphics::FillRect(int x, int y, int w, int h) {
    Rect r = Intersect(Rect(Trunc(mTransX + float(x)), Trunc(mTransY + float(y)), w, h), IntClip());
    mDestImage->FillRect(r, mColor, mRenderState);
}

void Graphics::DrawRect(int x, int y, int w, int h) {
    // The outline covers w + 1 by h + 1 pixels, as the right and bottom lines lie at x + w and y +
    // h.
    Rect outline(Trunc(mTransX + float(x)), Trunc(mTransY + float(y)), w + 1, h + 1);
    if (Intersect(outline, IntClip()) == outline) {
        mDestImage->DrawRect(Rect(outline.mX, outline.mY, w, h), mColor, mRenderState);
        return;
    }
    // A partly clipped outline is drawn as four bars, each clipped by FillRect. The side bars
    // leave out the corner rows, so a translucent colour isn't laid on twice: for w 4 and h 3 the
    // bars take 5 + 5 + 2 + 2 = 14 pixels.
    FillRect(x, y, w + 1, 1);
    FillRect(x, y + h, w + 1, 1);
    FillRect(x, y + 1, 1, h - 1);
    FillRect(x + w, y + 1, 1, h - 1);
}

// Images.

void Graphics::DrawImage(Image* image, int x, int y) {
    if (!image) return;
    DrawImage(image, x, y, Rect(0, 0, image->mWidth, image->mHeight));
}

// Finds the part of an integer-placed draw that shows and the source that belongs to it. The
// outputs are meaningful only when it returns true.
bool Graphics::ImageDrawPart(Image* image, int x, int y, const Rect& src, FRect* visible, FRect* cut) const {
    if (!image) return false;
    // A source reaching past the right or bottom edge of the image draws nothing at all; it is not
    // shortened to fit.
    if (src.mX + src.mWidth > image->mWidth || src.mY + src.mHeight > image->mHeight) return false;
    // The translation is added before truncating, so an x of 3 moved by 0.75 still lands on pixel
    // 3.
    int tx = Trunc(float(x) + mTransX), ty = Trunc(float(y) + mTransY);
    FRect s = ToFRect(src);
    *visible = FRect(float(tx), float(ty), s.mWidth, s.mHeight).Intersection(mClipRect);
    // Written as a negated comparison so that a NaN size is rejected too.
    if (!(visible->mWidth > 0) || !(visible->mHeight > 0)) return false;
    *cut = CutSource(*visible, s, float(tx), float(ty));
    return true;
}

// Tells whether the integer clipping below may be used. The range test comes first because
// converting an out-of-range float to int is undefined; within 2^22 whole floats are exact, and
// NaN fails the comparison.
bool Graphics::WholePixels() const {
    auto whole = [](float v) { return v > -float(1 << 22) && v < float(1 << 22) && float(int(v)) == v; };
    return whole(mTransX) && whole(mTransY) && whole(mClipRect.mX) && whole(mClipRect.mY) &&
           whole(mClipRect.mWidth) && whole(mClipRect.mHeight);
}

// Integer counterpart of the clipping in ImageDrawPart. It casts the translation and clip
// directly, so it matches the float path only when WholePixels holds.
bool Graphics::ClipWhole(int x, int y, int width, int height, Rect* visible) const {
    const int tx = x + int(mTransX), ty = y + int(mTransY);
    const int cx = int(mClipRect.mX), cy = int(mClipRect.mY);
    const int left = std::max(tx, cx), right = std::min(tx + width, cx + int(mClipRect.mWidth));
    const int top = std::max(ty, cy), bottom = std::min(ty + height, cy + int(mClipRect.mHeight));
    if (right <= left || bottom <= top) return false;
    *visible = Rect(left, top, right - left, bottom - top);
    return true;
}

// Same checks and cut as ImageDrawPart but with no float arithmetic; it also depends on
// WholePixels being true.
bool Graphics::ImageDrawPartWhole(const Image* image, int x, int y, const Rect& src, Rect* visible, Rect* cut) const {
    if (!image) return false;
    if (src.mX + src.mWidth > image->mWidth || src.mY + src.mHeight > image->mHeight) return false;
    if (!ClipWhole(x, y, src.mWidth, src.mHeight, visible)) return false;
    *cut = Rect(visible->mX + src.mX - (x + int(mTransX)), visible->mY + src.mY - (y + int(mTransY)),
                visible->mWidth, visible->mHeight);
    return true;
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& src) {
    FRect visible, cut;
    if (!ImageDrawPart(image, x, y, src, &visible, &cut)) return;
    // All three routes get the part already cut to the clip, so none of these calls is passed the
    // clip rectangle.
    if (mBatching) Collect(image, BatchQuad(visible.mX, visible.mY, cut, GetImageColor()));
    else if (mUseVertexCache) mDestImage->BlitCached(image, visible.mX, visible.mY, cut, GetImageColor(), mRenderState);
    else mDestImage->Blit(image, visible.mX, visible.mY, cut, GetImageColor(), mRenderState);
}

void Graphics::DrawImageF(Image* image, float x, float y) {
    if (!image) return;
    DrawImageF(image, x, y, FRect(0, 0, float(image->mWidth), float(image->mHeight)));
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& src) { DrawImageF(image, x, y, ToFRect(src)); }

void Graphics::DrawImageF(Image* image, float x, float y, const FRect& src) {
    if (!image) return;
    x += mTransX;
    y += mTransY;
    // The direct call receives the clip and the full source. A collected quad carries no clip, so
    // the batched path below has to cut it now, while the clip is the one meant for it.
    if (!mBatching) {
        mDestImage->BlitClipped(image, x, y, src, mClipRect, GetImageColor(), mRenderState);
        return;
    }
    FRect visible = FRect(x, y, src.mWidth, src.mHeight).Intersection(mClipRect);
    // A fully visible draw keeps its own position and source, avoiding rounding from the cut.
    if (visible.mWidth == src.mWidth && visible.mHeight == src.mHeight) {
        Collect(image, BatchQuad(x, y, src, GetImageColor()));
    } else if (visible.mWidth != 0 && visible.mHeight != 0) {
        Collect(image, BatchQuad(visible.mX, visible.mY, CutSource(visible, src, x, y), GetImageColor()));
    }
}

void Graphics::DrawImageMasked(Image* image, int x, int y, Image* mask, const Rect& maskSrc) {
    if (!image) return;
    DrawImageMasked(image, float(x), float(y), FRect(0, 0, float(image->mWidth), float(image->mHeight)), mask,
                    ToFRect(maskSrc));
}

void Graphics::DrawImageMasked(Image* image, int x, int y, const Rect& src, Image* mask, const Rect& maskSrc) {
    DrawImageMasked(image, float(x), float(y), ToFRect(src), mask, ToFRect(maskSrc));
}

void Graphics::DrawImageMasked(Image* image, float x, float y, const Rect& src, Image* mask, const Rect& maskSrc) {
    DrawImageMasked(image, x, y, ToFRect(src), mask, ToFRect(maskSrc));
}

void Graphics::DrawImageMasked(Image* image, float x, float y, const FRect& src, Image* mask, const FRect& maskSrc) {
    if (!image || !mask) return;
    x += mTransX;
    y += mTransY;
    if (!mBatching) {
        mDestImage->BlitMasked(image, x, y, src, mask, maskSrc, GetImageColor(), mRenderState);
        return;
    }
    FRect visible = FRect(x, y, src.mWidth, src.mHeight).Intersection(mClipRect);
    bool whole = visible.mWidth == src.mWidth && visible.mHeight == src.mHeight;
    if (!whole && (visible.mWidth == 0 || visible.mHeight == 0)) return;
    auto& list = mBatch[mBatchLayer][mRenderState.mDrawMode][image].mMaskedQuads[mask];
    if (whole) {
        list.push_back(BatchMaskedQuad{x, y, src, maskSrc, GetImageColor()});
        return;
    }
    FRect cut = CutSource(visible, src, x, y);
    // The mask may differ in size from the source, so its cut is scaled. Losing 5 of 20 source
    // pixels on the left with a 40 wide mask starts the mask 5 * 40 / 20 = 10 in and leaves 15 *
    // 40 / 20 = 30 of it.
    FRect m((cut.mX - src.mX) * maskSrc.mWidth / src.mWidth + maskSrc.mX,
            (cut.mY - src.mY) * maskSrc.mHeight / src.mHeight + maskSrc.mY, visible.mWidth * maskSrc.mWidth / src.mWidth,
            visible.mHeight * maskSrc.mHeight / src.mHeight);
    list.push_back(BatchMaskedQuad{visible.mX, visible.mY, cut, m, GetImageColor()});
}

void Graphics::DrawImageStretched(Image* image, int x, int y, int w, int h) {
    if (!image) return;
    mDestImage->BlitStretched(image, FRect(mTransX + float(x), mTransY + float(y), float(w), float(h)),
                              FRect(0, 0, float(image->mWidth), float(image->mHeight)), mClipRect, GetImageColor(),
                              mRenderState);
}

void Graphics::DrawImageStretched(Image* image, const Rect& dest, const Rect& src) {
    if (!image) return;
    FRect d(mTransX + float(dest.mX), mTransY + float(dest.mY), float(dest.mWidth), float(dest.mHeight));
    mDestImage->BlitStretched(image, d, ToFRect(src), mClipRect, GetImageColor(), mRenderState);
}

void Graphics::DrawImageRotated(Image* image, float x, float y, double angle, const Rect* src) {
    if (!image) return;
    // The default centre is half the drawn part, not half the image when a source is given. Float
    // division keeps the half pixel of odd sizes: 15 wide gives 7.5.
    float cx = src ? float(src->mWidth) / 2 : float(image->mWidth) / 2;
    float cy = src ? float(src->mHeight) / 2 : float(image->mHeight) / 2;
    DrawImageRotated(image, x, y, angle, cx, cy, src);
}

void Graphics::DrawImageRotated(Image* image, float x, float y, double angle, float centerX, float centerY,
                                const Rect* src) {
    if (!image) return;
    FRect s = src ? ToFRect(*src) : FRect(0, 0, float(image->mWidth), float(image->mHeight));
    mDestImage->BlitRotated(image, x + mTransX, y + mTransY, s, mClipRect, GetImageColor(), mRenderState, angle, centerX,
                            centerY);
}

// Decides whether a transformed draw may be batched without clipping. The corners are enough to
// test because the clip is a rectangle: if all four lie inside, so does the area between them.
bool Graphics::MatrixFitsClip(const Matrix44& m, const FRect& src, float x, float y) const {
    // With the clip covering the whole target there is nothing extra to cut, so the corners
    // needn't be worked out.
    if (mClipRect == DestRect()) return true;
    bool flat = m.IsFlat();
    Matrix44 full;
    if (!flat) {
        D3DInterface* display = gDisplayHost ? gDisplayHost->GetDisplay() : nullptr;
        // A matrix that isn't flat needs the display's perspective to place its corners; without a
        // display the answer is no, and the caller draws directly with the clip.
        if (!display) return false;
        display->mPerspective.Multiply(&full, m);
    }
    // The source is centred on the origin before the matrix applies, so x and y name the centre of
    // the draw, not its top left corner.
    float w = src.mWidth / 2, h = src.mHeight / 2;
    const float cx[4] = {-w, -w, w, w}, cy[4] = {-h, h, -h, h};
    for (int k = 0; k < 4; ++k) {
        Vector4 t;
        if (flat) {
            m.TransformVector4(&t, Vector4(cx[k], cy[k], 0, 1));
        } else {
            Vector4 p;
            full.TransformVector4(&p, Vector4(cx[k], cy[k], 0, 1));
            p.Project(&t);
        }
        if (!mClipRect.Contains(t.x + x - 0.5f, t.y + y - 0.5f)) return false;
    }
    return true;
}

void Graphics::DrawImageMatrix(Image* image, const Matrix44& m, const FRect& src, float x, float y) {
    if (!image) return;
    x += mTransX;
    y += mTransY;
    if (mBatching) {
        if (MatrixFitsClip(m, src, x, y)) {
            Collect(image, BatchQuad(x, y, src, GetImageColor(), m));
            return;
        }
        // The direct draw below would otherwise land beneath quads that were collected earlier.
        FlushBatch();
    }
    mDestImage->BlitMatrix(image, x, y, m, mClipRect, GetImageColor(), mRenderState, src);
}

void Graphics::DrawImageTransform(Image* image, const DrawTransform& t, float x, float y) {
    if (!image) return;
    DrawImageTransform(image, t, FRect(0, 0, float(image->mWidth), float(image->mHeight)), x, y);
}

void Graphics::DrawImageTransform(Image* image, const DrawTransform& t, const Rect& src, float x, float y) {
    DrawImageTransform(image, t, ToFRect(src), x, y);
}

void Graphics::DrawImageTransform(Image* image, const DrawTransform& t, const FRect& src, float x, float y) {
    if (!image) return;
    if (t.mUsesMatrix || t.mHasRotation || t.mHasScale) {
        if (!t.mMatrixDirty) {
            DrawImageMatrix(image, t.mMatrix, src, x, y);
        } else {
            // GetMatrix is called on a copy, leaving the caller's const transform as it was. A
            // matrix that is already up to date is used in place, without the copy.
            DrawTransform copy = t;
            DrawImageMatrix(image, copy.GetMatrix(), src, x, y);
        }
        return;
    }
    // Turns the centre into a top left corner. At x 20 a 16 wide source starts at 12 and can take
    // the integer path, while a 15 wide one starts at 12.5 and goes through DrawImageF.
    float px = x - src.mWidth / 2, py = y - src.mHeight / 2;
    if (IsWhole(px) && IsWhole(py) && IsWhole(src.mX) && IsWhole(src.mY) && IsWhole(src.mWidth) &&
        IsWhole(src.mHeight))
        DrawImage(image, int(px), int(py), Rect(int(src.mX), int(src.mY), int(src.mWidth), int(src.mHeight)));
    else
        DrawImageF(image, px, py, src);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int cel) {
    if (!image || image->mCelCols <= 0 || cel < 0) return;
    // Cels are numbered along the rows: with 3 columns, cel 7 is column 1 of row 2. A row past the
    // end is turned away by the overload called here.
    DrawImageCel(image, x, y, cel % image->mCelCols, cel / image->mCelCols);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int column, int row) {
    if (!image || image->mCelCols <= 0 || image->mCelRows <= 0) return;
    if (column < 0 || row < 0 || column >= image->mCelCols || row >= image->mCelRows) return;
    // Integer division, so pixels left over at the right or bottom of the sheet belong to no cel.
    int cw = image->mWidth / image->mCelCols, ch = image->mHeight / image->mCelRows;
    DrawImage(image, x, y, Rect(column * cw, row * ch, cw, ch));
}

void Graphics::DrawImageBox(const Rect& dest, Image* image) {
    if (!image) return;
    DrawImageBox(Rect(0, 0, image->mWidth, image->mHeight), dest, image);
}

// Draws a frame from a three by three source: corners once, edges and middle repeated to fill the
// destination.
void Graphics::DrawImageBox(const Rect& src, const Rect& dest, Image* image) {
    if (!image || src.mWidth <= 0 || src.mHeight <= 0) return;
    int cw = src.mWidth / 3, ch = src.mHeight / 3;
    // The middle takes the remainder of the division, so it is at least 1 for any positive size
    // and can be divided by below. A 32 wide source splits into 10, 12 and 10.
    int mw = src.mWidth - 2 * cw, mh = src.mHeight - 2 * ch;
    int rightX = dest.mX + dest.mWidth - cw, bottomY = dest.mY + dest.mHeight - ch;
    int srcRight = src.mX + cw + mw, srcBottom = src.mY + ch + mh;
    DrawImage(image, dest.mX, dest.mY, Rect(src.mX, src.mY, cw, ch));
    DrawImage(image, rightX, dest.mY, Rect(srcRight, src.mY, cw, ch));
    DrawImage(image, dest.mX, bottomY, Rect(src.mX, srcBottom, cw, ch));
    DrawImage(image, rightX, bottomY, Rect(srcRight, srcBottom, cw, ch));
    // Rounds up so that the repeats cover the gap: 100 wide with 10 wide corners and a 12 wide
    // middle gives (100 + 12 - 20 - 1) / 12 = 7 columns.
    int columns = (dest.mWidth + mw - 2 * cw - 1) / mw;
    int rows = (dest.mHeight + mh - 2 * ch - 1) / mh;

    // Each group draws through a copy with a narrower clip, which trims the last repeat where it
    // would run over a corner or edge and leaves this object's clip alone.
    Graphics edgesTB(*this);
    edgesTB.ClipRect(dest.mX + cw, dest.mY, dest.mWidth - 2 * cw, dest.mHeight);
    for (int j = 0; j < columns; ++j) {
        edgesTB.DrawImage(image, dest.mX + cw + j * mw, dest.mY, Rect(src.mX + cw, src.mY, mw, ch));
        edgesTB.DrawImage(image, dest.mX + cw + j * mw, bottomY, Rect(src.mX + cw, srcBottom, mw, ch));
    }
    Graphics edgesLR(*this);
    edgesLR.ClipRect(dest.mX, dest.mY + ch, dest.mWidth, dest.mHeight - 2 * ch);
    for (int i = 0; i < rows; ++i) {
        edgesLR.DrawImage(image, dest.mX, dest.mY + ch + i * mh, Rect(src.mX, src.mY + ch, cw, mh));
        edgesLR.DrawImage(image, rightX, dest.mY + ch + i * mh, Rect(srcRight, src.mY + ch, cw, mh));
    }
    Graphics centre(*this);
    centre.ClipRect(dest.mX + cw, dest.mY + ch, dest.mWidth - 2 * cw, dest.mHeight - 2 * ch);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            centre.DrawImage(image, dest.mX + cw + j * mw, dest.mY + ch + i * mh, Rect(src.mX + cw, src.mY + ch, mw, mh));
    // The copies draw what they collected as they go: centre, sides, top and bottom.
}

// Within one image the plain quads go out before the masked ones, whatever order they were
// collected in.
void Graphics::FlushBatch() {
    if (!mBatching || mBatch.empty()) return;
    int savedMode = mRenderState.mDrawMode;
    for (auto& [layer, modes] : mBatch) {
        for (auto& [mode, images] : modes) {
            // The draw mode belongs to the group, not to the current state, so it is swapped in
            // for each group and put back at the end.
            mRenderState.mDrawMode = mode;
            for (auto& [image, entry] : images) {
                mDestImage->DrawBatch(image, entry.mQuads, mRenderState);
                for (auto& [mask, quads] : entry.mMaskedQuads)
                    mDestImage->DrawMaskedBatch(image, mask, quads, mRenderState);
            }
        }
    }
    mRenderState.mDrawMode = savedMode;
    mBatch.clear();
}

// Text.

void Graphics::DrawString(const std::string& text, int x, int y) {
    if (mFont) mFont->DrawString(this, x, y, text, mColor, mClipRect);
}

int Graphics::WriteString(const std::string& text, int x, int y, int width, int justification, bool draw, int offset,
                          int length) {
    if (!mFont) return 0;
    int size = int(text.size());
    offset = std::clamp(offset, 0, size);
    // A negative length means the rest of the text, and a too long one is shortened: offset 7 and
    // length 5 in a text of 10 take 3 characters.
    if (length < 0 || length > size - offset) length = size - offset;
    std::string part = text.substr(size_t(offset), size_t(length));
    // Alignment only moves the starting x, so it is skipped when just measuring. A 40 wide text
    // centred in 100 starts 30 in.
    if (draw && (justification == kJustifyCenter || justification == kJustifyRight)) {
        int w = mFont->StringWidth(part);
        x += justification == kJustifyCenter ? (width - w) / 2 : width - w;
    }
    if (draw) DrawString(part, x, y);
    return mFont->StringWidth(part);
}

// Breaks the text into lines that fit the rectangle's width, draws them and returns the height
// they take. The rectangle's height is never read. A limit cuts only what is drawn: breaks, height
// and widest line come from the whole text, so text revealed bit by bit doesn't shift.
int Graphics::WriteWordWrapped(const Rect& rect, const std::string& text, int lineSpacing, int justification,
                               int* maxWidth, int limit) {
    if (!mFont) {
        if (maxWidth) *maxWidth = 0;
        return 0;
    }
    if (lineSpacing == -1) lineSpacing = mFont->GetLineSpacing();
    const int size = int(text.size());
    const int shown = limit < 0 ? size : std::min(limit, size);
    // The font draws from the baseline, so the rectangle's top is moved down by the ascent less
    // its padding.
    int baseline = rect.mY + mFont->GetAscent() - mFont->GetAscentPadding();
    int lines = 0, widest = 0;
    auto writeLine = [&](int from, int to) {
        int w;
        if (to <= shown) {
            w = WriteString(text, rect.mX, baseline, rect.mWidth, justification, true, from, to - from);
        } else {
            // Placed as the whole line would be; only the shown part drawn.
            w = WriteString(text, rect.mX, baseline, rect.mWidth, justification, false, from, to - from);
            int x = rect.mX;
            if (justification == kJustifyCenter) x += (rect.mWidth - w) / 2;
            else if (justification == kJustifyRight) x += rect.mWidth - w;
            // Left justified because x has already been placed for the full line; aligning the
            // shorter part again would move it. Lines wholly past the limit draw nothing.
            if (shown > from) WriteString(text, x, baseline, rect.mWidth, kJustifyLeft, true, from, shown - from);
        }
        widest = std::max(widest, w);
        baseline += lineSpacing;
        ++lines;
    };

    // Each character's width after the one before it, measured in one call;
    // a line's first character is measured again without a previous one.
    std::vector<int> widths(static_cast<size_t>(size));
    if (size > 0) mFont->CharWidthsKerned(text.data(), size_t(size), widths.data());
    int i = 0, start = 0, breakAt = -1, skip = 1, lineWidth = 0;
    char last = 0;
    while (i < size) {
        const int at = i;
        char c = text[i];
        last = c;
        bool newline = c == '\n';
        if (c == ' ') {
            // A space is dropped at a break, hence the skip of 1. A hyphen stays at the end of its
            // line, so its break lies after it with nothing to skip.
            breakAt = i;
            skip = 1;
        } else if (c == '-') {
            breakAt = i + 1;
            skip = 0;
        } else if (newline) {
            // Pushes the width past the limit so that a newline goes through the same breaking
            // code as a line that is full.
            lineWidth = rect.mWidth + 1;
            breakAt = i;
            skip = 1;
            ++i;
        }
        // The precomputed width includes kerning against the previous character, which now sits on
        // another line. Index 0 has no previous character, so its width stands.
        lineWidth += at == start && at > 0 ? mFont->CharWidthKerned(c, 0) : widths[size_t(at)];
        if (lineWidth <= rect.mWidth) {
            ++i;
            continue;
        }
        if (breakAt >= 0) {
            writeLine(start, breakAt);
            // Goes back to just after the break, so the characters of an unfinished word are
            // measured again as part of the next line.
            i = breakAt + skip;
            if (!newline) {
                while (i < size && text[i] == ' ') ++i;
                // A newline straight after the dropped spaces is taken by this break as well;
                // otherwise wrapping just before it would leave an empty line.
                if (i < size && text[i] == '\n') ++i;
            }
        } else {
            // With no break point the line is cut before the character that didn't fit. If that is
            // the line's first character it is taken anyway, or the loop would never advance.
            if (i == start) ++i;
            writeLine(start, i);
        }
        // writeLine moved the baseline and counted the line.
        start = i;
        breakAt = -1;
        lineWidth = 0;
    }
    // Writes the last line, which never overflowed. If the text ended in a newline instead, an
    // empty line is counted, so "a" and a newline make two lines.
    if (start < size) writeLine(start, size);
    else if (last == '\n') {
        baseline += lineSpacing;
        ++lines;
    }
    if (maxWidth) *maxWidth = widest;
    // An empty text takes no room.
    if (lines == 0) return 0;
    // Spacing applies between lines only: ascent 20, padding 2, descent 5 and spacing 24 give 18 +
    // 48 + 5 = 71 for three lines.
    return mFont->GetAscent() - mFont->GetAscentPadding() + (lines - 1) * lineSpacing + mFont->GetDescent();
}

int Graphics::DrawStringWordWrapped(const std::string& text, int x, int y, int width, int lineSpacing,
                                    int justification, int* maxWidth) {
    if (!mFont) return 0;
    // Here y is the first baseline, so the offset WriteWordWrapped will add is taken off first: y
    // 100 with ascent 20 and padding 2 gives a top of 82, and the baseline returns to 100.
    Rect rect(x, y - mFont->GetAscent() + mFont->GetAscentPadding(), width, 0);
    return WriteWordWrapped(rect, text, lineSpacing, justification, maxWidth);
}

int Graphics::GetWordWrappedHeight(int width, const std::string& text, int lineSpacing, int* maxWidth) {
    // Runs the real layout on a separate Graphics, so the height agrees with what drawing would
    // return and nothing lands on this target. Only the font is carried over, as line breaking
    // depends on no other state.
    Graphics measure;
    measure.SetFont(mFont);
    return measure.WriteWordWrapped(Rect(0, 0, width, 0), text, lineSpacing, kJustifyLeft, maxWidth);
}
