/*
 * Builds outlines and runs out of FillRect calls and finds a cel's place in the image.
 */
#include "display/ImageInterface.h"

// Covers mWidth + 1 by mHeight + 1 pixels; the sides leave out the corner rows, so a translucent
// colour does not blend there twice.
void ImageInterface::DrawRect(const Rect& r, const Color& color, const RenderState& state) {
    FillRect(Rect(r.mX, r.mY, r.mWidth + 1, 1), color, state);
    FillRect(Rect(r.mX, r.mY + r.mHeight, r.mWidth + 1, 1), color, state);
    FillRect(Rect(r.mX, r.mY + 1, 1, r.mHeight - 1), color, state);
    FillRect(Rect(r.mX + r.mWidth, r.mY + 1, 1, r.mHeight - 1), color, state);
}

void ImageInterface::FillSpans(const Span* spans, int count, const Color& color, const RenderState& state) {
    for (int k = 0; k < count; ++k) FillRect(Rect(spans[k].mX, spans[k].mY, spans[k].mWidth, 1), color, state);
}

// Cels count along rows: with 4 columns, cel 6 is column 2 of row 1.
Rect ImageInterface::GetCelRect(int cel) const {
    int cols = mCelCols > 0 ? mCelCols : 1;
    int w = GetCelWidth(), h = GetCelHeight();
    return Rect(w * (cel % cols), h * (cel / cols), w, h);
}
