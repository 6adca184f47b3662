#pragma once
// The abstract destination a drawing context talks to: name, size, cel
// layout and the drawing slots, almost all empty here.
#include <cstdint>
#include <string>
#include <vector>

#include "display/Color.h"
#include "display/FRect.h"
#include "display/Matrix44.h"
#include "display/Rect.h"
#include "display/RenderState.h"

class Image;
// Only declared here: the batch slots take vectors of these by reference, so code that fills or
// reads one needs the full definition.
struct BatchQuad;
struct BatchMaskedQuad;

// One horizontal run of pixels.
struct Span {
    // The row comes first in aggregate initialisation: Span{5, 10, 3} is row 5, pixels 10 to 12.
    int mY = 0, mX = 0, mWidth = 0;
};

struct TriVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;  // 0 to 1 over the whole source image
    // Because 0 means unset, a vertex whose own packed colour is 0 cannot be told from one that
    // takes the call's colour.
    uint32_t color = 0;  // 0: the call's colour
};

struct TexturedTriangle {
    TriVertex p[3];
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

// A subclass overrides the slots it supports; a call to an empty one does nothing and reports
// nothing, so a missing override shows up only as missing output. A signature here must change
// together with its overrides, or they stop overriding and the empty body runs.
class ImageInterface {
public:
    std::string mPath;
    int mWidth = 0;
    int mHeight = 0;
    // Plain public values that may be set below 1; the cel getters guard their divisions against
    // that.
    int mCelRows = 1;
    int mCelCols = 1;

    virtual ~ImageInterface() = default;
    // The clip is a pointer here, unlike the references in the other slots, so an override has to
    // allow for null.
    virtual void FillPolygon(const Point* points, int count, const FRect* clip, const Color& color,
                             const RenderState& state, int offsetX, int offsetY) {}
    virtual void FillRect(const Rect& rect, const Color& color, const RenderState& state) {}
    // Goes through the virtual FillRect, so overriding that one is enough to get outlines. The
    // right and bottom edges lie one pixel beyond what FillRect covers for the same rectangle.
    virtual void DrawRect(const Rect& rect, const Color& color, const RenderState& state);
    virtual void ClearRect(const Rect& rect) {}
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, const RenderState& state) {}
    virtual void DrawLineSmooth(double x1, double y1, double x2, double y2, const Color& color,
                                const RenderState& state) {}
    // Falls back to one virtual FillRect per span, each one pixel high; worth overriding where
    // many spans come in one call.
    virtual void FillSpans(const Span* spans, int count, const Color& color, const RenderState& state);
    virtual void FillSpansCoverage() {}
    virtual void Blit(Image* source, float x, float y, const FRect& src, const Color& color, const RenderState& state) {}
    virtual void BlitClipped(Image* source, float x, float y, const FRect& src, const FRect& clip, const Color& color,
                             const RenderState& state) {}
    virtual void BlitRotated(Image* source, float x, float y, const FRect& src, const FRect& clip, const Color& color,
                             const RenderState& state, double angle, float centerX, float centerY) {}
    virtual void BlitStretched(Image* source, const FRect& dest, const FRect& src, const FRect& clip,
                               const Color& color, const RenderState& state) {}
    virtual void BlitMatrix(Image* source, float x, float y, const Matrix44& matrix, const FRect& clip,
                            const Color& color, const RenderState& state, const FRect& src) {}
    virtual void BlitTriangles(Image* source, const TexturedTriangle* triangles, int count, const Color& color,
                               const RenderState& state, float x, float y) {}
    virtual void BlitMirrored(Image* source, float x, float y, const FRect& src, const Color& color,
                              const RenderState& state) {}
    virtual void BlitStretchedMirrored(Image* source, const FRect& dest, const FRect& src, const FRect& clip,
                                       const Color& color, const RenderState& state) {}
    virtual void BlitCached(Image* source, float x, float y, const FRect& src, const Color& color,
                            const RenderState& state) {}
    virtual void BlitMasked(Image* source, float x, float y, const FRect& src, Image* mask, const FRect& maskSrc,
                            const Color& color, const RenderState& state) {}
    virtual void BlitMaskedClipped(Image* source, float x, float y, const FRect& src, Image* mask,
                                   const FRect& maskSrc, const FRect& clip, const Color& color,
                                   const RenderState& state) {}
    virtual void DrawBatch(Image* source, const std::vector<BatchQuad>& quads, const RenderState& state) {}
    virtual void DrawMaskedBatch(Image* source, Image* mask, const std::vector<BatchMaskedQuad>& quads,
                                 const RenderState& state) {}

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // A cel count below 1 counts as 1.
    int GetCelWidth() const { return mWidth / (mCelCols > 0 ? mCelCols : 1); }
    // Integer division drops the remainder: a height of 100 in 3 rows gives cels of 33, and the
    // last pixel row belongs to none.
    int GetCelHeight() const { return mHeight / (mCelRows > 0 ? mCelRows : 1); }
    // The cel number is not checked against the layout: in a 2 by 2 layout, cel 4 gives a
    // rectangle just below the image.
    Rect GetCelRect(int cel) const;
    // Takes over the counts but not the size, so the cel size follows from this image's own width
    // and height.
    void CopyCelLayout(const ImageInterface& other) {
        mCelRows = other.mCelRows;
        mCelCols = other.mCelCols;
    }
};

#pragma GCC diagnostic pop
