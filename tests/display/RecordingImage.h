/*
 * Turns each drawing call made on an image into an entry in a list, so a test can check what was
 * asked for instead of comparing pixels. The drawing overrides all end in Add, and those that blit
 * one image pass through Blitted first, which fills in the fields they share. Entries stand in
 * call order and pile up until the test clears the list. The font does the same for strings, with
 * widths simple enough to work out by hand.
 */
#pragma once
// A destination that records the drawing calls a context hands it, and a
// font with fixed widths that records what it is asked to draw.
#include <string>
#include <vector>

#include "display/BatchQuad.h"
#include "display/Font.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "display/ImageInterface.h"

// One record serves all operations. Fields that an operation does not set keep their defaults, so
// op tells which ones mean anything. The image pointers are not owned.
struct DrawCall {
    std::string op;
    Image* image = nullptr;
    Image* mask = nullptr;
    FRect dest, src, clip, maskSrc;
    Rect rect;
    Color color;
    int mode = 0;
    std::vector<BatchQuad> quads;
    std::vector<BatchMaskedQuad> masked;
};

class RecordingImage : public ImageInterface {
public:
    std::vector<DrawCall> calls;
    RecordingImage(int w, int h) {
        mWidth = w;
        mHeight = h;
    }
    // Keeps just the draw mode of the render state. The returned reference points into calls, so
    // the next recorded call may reallocate the vector and leave it dangling; fill in one entry
    // before adding another.
    DrawCall& Add(const std::string& op, const RenderState& state) {
        calls.push_back(DrawCall());
        calls.back().op = op;
        calls.back().mode = state.mDrawMode;
        return calls.back();
    }
    void FillRect(const Rect& r, const Color& c, const RenderState& s) override {
        auto& d = Add("FillRect", s);
        d.rect = r;
        d.color = c;
    }
    void DrawRect(const Rect& r, const Color& c, const RenderState& s) override {
        auto& d = Add("DrawRect", s);
        d.rect = r;
        d.color = c;
    }
    // No render state is passed in, so mode is that of a default-constructed one.
    void ClearRect(const Rect& r) override { Add("ClearRect", RenderState()).rect = r; }
    void Blit(Image* img, float x, float y, const FRect& src, const Color& c, const RenderState& s) override {
        Blitted("Blit", img, x, y, src, c, s);
    }
    void BlitCached(Image* img, float x, float y, const FRect& src, const Color& c, const RenderState& s) override {
        Blitted("BlitCached", img, x, y, src, c, s);
    }
    void BlitClipped(Image* img, float x, float y, const FRect& src, const FRect& clip, const Color& c,
                     const RenderState& s) override {
        Blitted("BlitClipped", img, x, y, src, c, s).clip = clip;
    }
    void BlitStretched(Image* img, const FRect& dest, const FRect& src, const FRect& clip, const Color& c,
                       const RenderState& s) override {
        auto& d = Blitted("BlitStretched", img, dest.mX, dest.mY, src, c, s);
        // Replaces the source-sized rectangle from Blitted: a 10 by 10 source stretched to 40 by
        // 20 is recorded as 40 by 20.
        d.dest = dest;
        d.clip = clip;
    }
    // The matrix is not recorded, so calls that differ in nothing else look the same.
    void BlitMatrix(Image* img, float x, float y, const Matrix44&, const FRect& clip, const Color& c,
                    const RenderState& s, const FRect& src) override {
        Blitted("BlitMatrix", img, x, y, src, c, s).clip = clip;
    }
    void BlitRotated(Image* img, float x, float y, const FRect& src, const FRect& clip, const Color& c,
                     const RenderState& s, double, float, float) override {
        Blitted("BlitRotated", img, x, y, src, c, s).clip = clip;
    }
    void BlitMasked(Image* img, float x, float y, const FRect& src, Image* mask, const FRect& maskSrc,
                    const Color& c, const RenderState& s) override {
        auto& d = Blitted("BlitMasked", img, x, y, src, c, s);
        d.mask = mask;
        d.maskSrc = maskSrc;
    }
    void DrawBatch(Image* img, const std::vector<BatchQuad>& q, const RenderState& s) override {
        auto& d = Add("DrawBatch", s);
        d.image = img;
        // A copy, so the entry stays valid when the caller reuses its vector.
        d.quads = q;
    }
    void DrawMaskedBatch(Image* img, Image* mask, const std::vector<BatchMaskedQuad>& q,
                         const RenderState& s) override {
        auto& d = Add("DrawMaskedBatch", s);
        d.image = img;
        d.mask = mask;
        d.masked = q;
    }

private:
    DrawCall& Blitted(const std::string& op, Image* img, float x, float y, const FRect& src, const Color& c,
                      const RenderState& s) {
        auto& d = Add(op, s);
        d.image = img;
        // An unscaled blit covers as many pixels as it reads, hence the source size.
        d.dest = FRect(x, y, src.mWidth, src.mHeight);
        d.src = src;
        d.color = c;
        return d;
    }
};

// Every character is `width` wide; a kerning of -1 between 'A' and 'V'.
class FixedFont : public Font {
public:
    struct Drawn {
        std::string text;
        int x, y;
    };
    int width;
    std::vector<Drawn> drawn;
    explicit FixedFont(int w = 5, int ascent = 8, int height = 10, int padding = 1) : width(w) {
        mAscent = ascent;
        mHeight = height;
        mAscentPadding = padding;
    }
    // At the default width "AV" measures 5 + 4 = 9, while "VA" measures 10.
    int CharWidthKerned(char c, char prev) override { return width + (prev == 'A' && c == 'V' ? -1 : 0); }
    int CharWidth(char c) override { return CharWidthKerned(c, 0); }
    int StringWidth(const std::string& t) override {
        int w = 0;
        for (size_t i = 0; i < t.size(); ++i) w += CharWidthKerned(t[i], i ? t[i - 1] : 0);
        return w;
    }
    void DrawString(Graphics*, int x, int y, const std::string& t, const Color&, const FRect&) override {
        drawn.push_back({t, x, y});
    }
    // The copy starts with the strings drawn so far and then records separately; the caller must
    // delete it.
    Font* Duplicate() override { return new FixedFont(*this); }
};
