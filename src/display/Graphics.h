#pragma once
// The 2-D drawing context: translation, clipping, colour, draw mode and
// filter, the current font and a stack of saved states over a destination
// image. While batching, image draws are collected by layer, draw mode and
// image, and drawn group by group when the batch is flushed.
#include <list>
#include <map>
#include <string>
#include <vector>

#include "display/BatchQuad.h"
#include "display/GraphicsState.h"
#include "display/Rect.h"

class DrawTransform;
class Image;
class Matrix44;

// The 0 x 0 destination whose drawing does nothing (measuring only).
extern ImageInterface& gEmptyImage;

// The draws of one image within a layer and draw mode.
struct BatchEntry {
    std::vector<BatchQuad> mQuads;
    std::map<Image*, std::vector<BatchMaskedQuad>> mMaskedQuads;
    BatchEntry() { mQuads.reserve(200); }
};

// Layer, then draw mode, then image.
using BatchMap = std::map<int, std::map<int, std::map<Image*, BatchEntry>>>;

// Justification of text lines.
constexpr int kJustifyCenter = 0;
constexpr int kJustifyRight = 1;
constexpr int kJustifyLeft = -1;

class Graphics : public GraphicsState {
public:
    explicit Graphics(ImageInterface* dest = nullptr);
    // Copies the state (batching included); the stack and batch start empty.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();
    Graphics* Clone() const { return new Graphics(*this); }

    // State.
    void SetFont(Font* font) { mFont = font; }
    Font* GetFont() const { return mFont; }
    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int mode) { mRenderState.mDrawMode = mode; }
    int GetDrawMode() const { return mRenderState.mDrawMode; }
    void SetColorizeImages(bool on) { mColorizeImages = on; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetRenderParams(float p0, float p1, float p2);
    void SetLinearFilter(bool on);
    void SetBatching(bool on, int layerDelta);
    void SetUseVertexCache(bool on) { mUseVertexCache = on; }
    void Translate(int dx, int dy) {
        mTransX += float(dx);
        mTransY += float(dy);
    }
    void SetClipRect(int x, int y, int w, int h);
    void SetClipRect(const Rect& r) { SetClipRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void ClipRect(int x, int y, int w, int h);
    void ClipRect(const Rect& r) { ClipRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void PushState();
    void PopState();
    size_t StateDepth() const { return mStateStack.size(); }

    // Rectangles.
    void ClearRect(int x, int y, int w, int h);
    void ClearRect(const Rect& r) { ClearRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void FillRect(int x, int y, int w, int h);
    void FillRect(const Rect& r) { FillRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void DrawRect(int x, int y, int w, int h);
    void DrawRect(const Rect& r) { DrawRect(r.mX, r.mY, r.mWidth, r.mHeight); }

    // Images. A null image (or mask) draws nothing.
    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const Rect& src);
    // Where DrawImage(image, x, y, src) lands: the visible part in destination
    // coordinates and the source cut to it; false when nothing shows.
    bool ImageDrawPart(Image* image, int x, int y, const Rect& src, FRect* visible, FRect* cut) const;
    // True when the translation and the clip are whole numbers under 2^22:
    // ImageDrawPart then gives whole numbers, which ImageDrawPartWhole works
    // out in integers for x and y under 2^22 as well.
    bool WholePixels() const;
    // Under WholePixels, the part of a width x height rectangle at (x, y)
    // that shows, in destination coordinates; false when none does.
    bool ClipWhole(int x, int y, int width, int height, Rect* visible) const;
    bool ImageDrawPartWhole(const Image* image, int x, int y, const Rect& src, Rect* visible, Rect* cut) const;
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(Image* image, float x, float y, const Rect& src);
    void DrawImageF(Image* image, float x, float y, const FRect& src);
    void DrawImageMasked(Image* image, int x, int y, Image* mask, const Rect& maskSrc);
    void DrawImageMasked(Image* image, int x, int y, const Rect& src, Image* mask, const Rect& maskSrc);
    void DrawImageMasked(Image* image, float x, float y, const Rect& src, Image* mask, const Rect& maskSrc);
    void DrawImageMasked(Image* image, float x, float y, const FRect& src, Image* mask, const FRect& maskSrc);
    void DrawImageStretched(Image* image, int x, int y, int w, int h);
    void DrawImageStretched(Image* image, const Rect& dest, const Rect& src);
    void DrawImageStretched(Image* image, const Rect& dest) {
        DrawImageStretched(image, dest.mX, dest.mY, dest.mWidth, dest.mHeight);
    }
    void DrawImageRotated(Image* image, float x, float y, double angle, const Rect* src = nullptr);
    void DrawImageRotated(Image* image, float x, float y, double angle, float centerX, float centerY,
                          const Rect* src = nullptr);
    void DrawImageMatrix(Image* image, const Matrix44& m, const FRect& src, float x, float y);
    void DrawImageTransform(Image* image, const DrawTransform& t, float x, float y);
    void DrawImageTransform(Image* image, const DrawTransform& t, const Rect& src, float x, float y);
    void DrawImageTransform(Image* image, const DrawTransform& t, const FRect& src, float x, float y);
    void DrawImageCel(Image* image, int x, int y, int cel);
    void DrawImageCel(Image* image, int x, int y, int column, int row);
    void DrawImageBox(const Rect& dest, Image* image);
    void DrawImageBox(const Rect& src, const Rect& dest, Image* image);

    // Batching.
    void FlushBatch();
    const BatchMap& GetBatch() const { return mBatch; }

    // Text with the current font; y of a line is its baseline.
    void DrawString(const std::string& text, int x, int y);
    int WriteString(const std::string& text, int x, int y, int width = -1, int justification = kJustifyLeft,
                    bool draw = true, int offset = 0, int length = -1);
    // limit: only the first limit characters are written (-1: all); the
    // lines and the height are those of the whole text.
    int WriteWordWrapped(const Rect& rect, const std::string& text, int lineSpacing = -1,
                         int justification = kJustifyLeft, int* maxWidth = nullptr, int limit = -1);
    int DrawStringWordWrapped(const std::string& text, int x, int y, int width, int lineSpacing = -1,
                              int justification = kJustifyLeft, int* maxWidth = nullptr);
    int GetWordWrappedHeight(int width, const std::string& text, int lineSpacing = -1, int* maxWidth = nullptr);

    std::list<GraphicsState> mStateStack;
    BatchMap mBatch;

    // The colour images are drawn in: mColor when colorizing, else white.
    const Color& GetImageColor() const;

private:
    int DestWidth() const;
    int DestHeight() const;
    FRect DestRect() const;
    Rect IntClip() const;
    void Collect(Image* image, const BatchQuad& quad) {
        mBatch[mBatchLayer][mRenderState.mDrawMode][image].mQuads.push_back(quad);
    }
    bool MatrixFitsClip(const Matrix44& m, const FRect& src, float x, float y) const;
};
