#pragma once
// The pixel engine of the software device.
//
// Conventions: pixel centres lie on integer coordinates; vertices are snapped
// to 1/256 pixel; coverage follows the top-left rule (a pixel centre exactly on
// a top or left edge is inside, on a right or bottom edge outside). Texture
// coordinates are turned into texel positions in 1/256 texel; point sampling
// takes texel floor(u * W), bilinear sampling uses t = u * W - 0.5 with 8-bit
// weights. Every fetch is clamped to the texture.
//
// Pixel arithmetic is 8-bit per channel and saturating. The one rounding
// rule: the product of two 8-bit values a * b / 255 is rounded to nearest,
// computed as (t + (t >> 8)) >> 8 with t = a * b + 128. Bilinear lerps round
// to nearest as well: (c0 * (256 - w) + c1 * w + 128) >> 8.
//
// Shading: out = texture 0 x diffuse x texture 1 per channel, an unbound
// texture counting as white.
#include <cstdint>

#include "platform/GfxTypes.h"

namespace plat::raster {

inline uint32_t Mul8(uint32_t a, uint32_t b) {
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Every channel of c times a / 255, rounded as Mul8.
inline uint32_t Mul8x4(uint32_t c, uint32_t a) {
    uint32_t rb = (c & 0x00FF00FFu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((c >> 8) & 0x00FF00FFu) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Channel-wise product of two colours.
inline uint32_t Modulate(uint32_t c, uint32_t m) {
    return (Mul8(c >> 24, m >> 24) << 24) | (Mul8((c >> 16) & 0xFF, (m >> 16) & 0xFF) << 16) |
           (Mul8((c >> 8) & 0xFF, (m >> 8) & 0xFF) << 8) | Mul8(c & 0xFF, m & 0xFF);
}

inline uint32_t SatAdd(uint32_t a, uint32_t b) {
    uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    rb = (rb | (((rb >> 8) & 0x00010001u) * 0xFF)) & 0x00FF00FFu;
    uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
    ag = (ag | (((ag >> 8) & 0x00010001u) * 0xFF)) & 0x00FF00FFu;
    return rb | (ag << 8);
}

// Premultiplied source over destination.
inline uint32_t Over(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24;
    if (sa == 255) return s;
    return SatAdd(s, Mul8x4(d, 255 - sa));
}

// (c0 * (256 - w) + c1 * w + 128) >> 8 per channel, w in 0..256.
inline uint32_t Lerp(uint32_t c0, uint32_t c1, uint32_t w) {
    uint32_t iw = 256 - w;
    uint32_t rb = (((c0 & 0x00FF00FFu) * iw + (c1 & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((c0 >> 8) & 0x00FF00FFu) * iw + ((c1 >> 8) & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
    return rb | ag;
}

struct Target {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;  // in pixels
};

struct Texture {
    const uint32_t* pixels = nullptr;  // null: unbound (white)
    int width = 0, height = 0;
    int pitch = 0;  // in pixels
    bool linear = true;
};

enum class BlendKind { Copy, Over, Add, RevSub, Straight, Generic };

struct Blend {
    BlendKind kind = BlendKind::Copy;
    uint32_t src = kBlendOne, dst = kBlendZero, op = kBlendOpAdd;
    uint32_t srcA = kBlendOne, dstA = kBlendZero, opA = kBlendOpAdd;
};

// Row loops wider than SSE2 (AVX2) are used when the processor has them;
// off, only the SSE2 loops run (they give the same pixels).
bool WideSimdAvailable();
void SetWideSimd(bool on);

// The first index in [from, to) where the words of p and q differ (`to`
// when none), and the last one (from - 1 when none).
int FirstDifference(const uint32_t* p, const uint32_t* q, int from, int to);
int LastDifference(const uint32_t* p, const uint32_t* q, int from, int to);

// Derives the blend from the device's render-state table.
Blend MakeBlend(const uint32_t* renderStates);

struct State {
    Target target;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;  // right and bottom excluded
    Texture tex[2];
    Blend blend;
    bool fastPaths = true;
};

// Blends a row of shaded source pixels onto destination pixels.
void BlendRow(const Blend& blend, uint32_t* dst, const uint32_t* src, int count);
// Blends one constant source colour onto a row.
void BlendRowConst(const Blend& blend, uint32_t* dst, uint32_t src, int count);

void DrawTriangle(const State& st, const GfxVertex& a, const GfxVertex& b, const GfxVertex& c);
// Draws four strip-ordered vertices (top left, bottom left, top right, bottom
// right, or any mirror of that) as one axis-aligned quad through the span
// loops. False when they do not form such a quad; nothing is drawn then.
bool DrawAxisQuad(const State& st, const GfxVertex* v);
// True when DrawAxisQuad would draw these vertices.
bool IsAxisQuad(const State& st, const GfxVertex* v);
// Texels one to one, as DrawAxisQuad draws a quad from (x - 0.5, y - 0.5) to
// (x + width - 0.5, y + height - 0.5) whose texture coordinates map it onto
// the texels from (u, v) on: pixel (x + i, y + j) inside the clip takes texel
// (u + i, v + j) of stage 0 times color, blended. Stage 1 is unbound and the
// texels lie inside the texture.
void DrawTexels(const State& st, int x, int y, int width, int height, int u, int v, uint32_t color);
// The same from premultiplied pixels in memory: pixel (x + i, y + j) inside
// the clip takes pixels[j * pitch + i] as DrawTexels takes a texel.
void DrawPixels(const State& st, int x, int y, int width, int height, const uint32_t* pixels, int pitch,
                uint32_t color);
void DrawLine(const State& st, const GfxVertex& a, const GfxVertex& b);

}  // namespace plat::raster
