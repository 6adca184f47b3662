// The software device's hot paths beside pixman doing the same operation on
// the same pixels. After the runs it prints our time over pixman's per case.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/MemoryPresenter.h"
#include "platform/SoftwareDevice.h"

#if __has_include(<pixman.h>)
#include <pixman.h>
// Decides both whether the pixman functions are compiled and whether PAIR registers them.
#define TESS_HAVE_PIXMAN 1
#endif

using namespace plat;

namespace {

constexpr int kW = 800, kH = 600;
// Vertex colours of OverGradient: top left, bottom left, top right, bottom right.
constexpr uint32_t kCorners[4] = {0xFFFFFFFFu, 0xC04080FFu, 0x80FF8040u, 0x40808080u};

// Repeatable noise from a 32-bit generator that wraps on overflow: the same seed gives the same
// pixels in every run. Colours are premultiplied, as Mode's source factor of one expects, so no
// channel exceeds its alpha: red 200 at alpha 128 is stored as 200 * 128 / 255 = 100. Opaque
// pixels keep their colours unchanged.
std::vector<uint32_t> Pixels(int w, int h, uint32_t seed, bool opaque) {
    std::vector<uint32_t> px(size_t(w) * h);
    uint32_t s = seed;
    for (auto& p : px) {
        s = s * 1664525u + 1013904223u;
        uint32_t a = opaque ? 255 : (s >> 24);
        uint32_t r = ((s >> 16) & 0xFF) * a / 255, g = ((s >> 8) & 0xFF) * a / 255, b = (s & 0xFF) * a / 255;
        p = (a << 24) | (r << 16) | (g << 8) | b;
    }
    return px;
}

// One device with an 800 x 600 target, a 1440 x 1080 target and the sources.
struct Scene {
    SoftwareDevice* device = nullptr;
    GfxSurface* target = nullptr;
    GfxSurface* big = nullptr;
    GfxTexture* opaque = nullptr;    // 800 x 600
    GfxTexture* sprite = nullptr;    // 256 x 256 translucent
    GfxTexture* mask = nullptr;      // 256 x 256
    // The textures are filled from these arrays and pixman reads the arrays in place, so both
    // sides work on equal pixels. Resizing one after PixScene is built would leave pixman with a
    // stale pointer.
    std::vector<uint32_t> opaquePx, spritePx, maskPx;
    std::vector<uint32_t> gradientPx;  // 256 x 256: the corner colours of OverGradient, interpolated

    Scene() {
        GfxPresentParams p;
        p.backBufferWidth = kW;
        p.backBufferHeight = kH;
        device = new SoftwareDevice(p, std::make_unique<MemoryPresenter>(), false);
        device->CreateRenderTarget(kW, kH, kFormatA8R8G8B8, 0, 0, false, &target);
        device->CreateRenderTarget(1440, 1080, kFormatA8R8G8B8, 0, 0, false, &big);
        opaquePx = Pixels(kW, kH, 1, true);
        spritePx = Pixels(256, 256, 2, false);
        maskPx = Pixels(256, 256, 3, false);
        opaque = Texture(kW, kH, opaquePx);
        sprite = Texture(256, 256, spritePx);
        mask = Texture(256, 256, maskPx);
        gradientPx.resize(256 * 256);
        // Each channel is interpolated along the top edge (corners 0 to 2) and the bottom edge (1
        // to 3), then between the two, sampled at pixel centres. For the alpha of the top right
        // pixel, fx is 0.998, top is 128.2 and bottom 64.2; fy is 0.002, which gives 128.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                uint32_t c = 0;
                for (int sh = 0; sh < 32; sh += 8) {
                    auto ch = [&](int k) { return double((kCorners[k] >> sh) & 0xFF); };
                    double fx = (x + 0.5) / 256, fy = (y + 0.5) / 256;
                    double top = ch(0) + (ch(2) - ch(0)) * fx, bottom = ch(1) + (ch(3) - ch(1)) * fx;
                    c |= uint32_t(std::lround(top + (bottom - top) * fy)) << sh;
                }
                gradientPx[size_t(y) * 256 + x] = c;
            }
    }
    GfxTexture* Texture(int w, int h, const std::vector<uint32_t>& px) {
        GfxTexture* t = nullptr;
        device->CreateTexture(w, h, 1, 0, kFormatA8R8G8B8, kPoolManaged, &t);
        GfxLockedRect lr;
        t->LockRect(0, &lr, nullptr, 0);
        // Rows are copied one at a time because the locked texture's pitch may be larger than w *
        // 4 bytes.
        for (int y = 0; y < h; ++y) std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, &px[y * w], w * 4);
        t->UnlockRect(0);
        return t;
    }
    // Mode 4 turns blending off for a plain copy, 1 adds source to destination, and 0 is the
    // premultiplied over: source + destination * (1 - source alpha). It also puts the source
    // factor and the blend operation back to their defaults, so SetStraight or a subtract
    // operation must come after it. The minifying filter is not touched here.
    void Mode(int mode, bool linear) {
        device->SetRenderState(kRsAlphaBlendEnable, mode != 4);
        device->SetRenderState(kRsSrcBlend, kBlendOne);
        device->SetRenderState(kRsDestBlend, mode == 1 ? kBlendOne : kBlendInvSrcAlpha);
        device->SetRenderState(kRsBlendOp, kBlendOpAdd);
        device->SetSamplerState(0, kSampMagFilter, linear ? kFilterLinear : kFilterPoint);
        device->SetSamplerState(1, kSampMagFilter, kFilterLinear);
    }
    // Draws an upright rectangle as a strip in the order top left, bottom left, top right, bottom
    // right. Taking half a pixel off each edge lines texels up with pixels whose centres lie on
    // whole coordinates: x = 100 with w = 256 spans 99.5 to 355.5, which is pixels 100 to 355, one
    // texel each. Both texture stages get the same coordinates, so a mask lies exactly over its
    // sprite.
    void Quad(float x, float y, float w, float h, uint32_t color = 0xFFFFFFFFu) {
        GfxVertex v[4] = {{x - 0.5f, y - 0.5f, 0, 1, color, 0, 0, 0, 0},
                          {x - 0.5f, y + h - 0.5f, 0, 1, color, 0, 1, 0, 1},
                          {x + w - 0.5f, y - 0.5f, 0, 1, color, 1, 0, 1, 0},
                          {x + w - 0.5f, y + h - 0.5f, 0, 1, color, 1, 1, 1, 1}};
        device->DrawPrimitiveUP(kPrimTriangleStrip, 2, v, sizeof(GfxVertex));
    }
};

// Built on the first call and then shared by all benchmarks. Render states, bindings and the
// target's contents carry over from one benchmark to the next, so each sets what it depends on.
Scene& S() {
    static Scene scene;
    return scene;
}

// Sets both texture stages every time; a null in the second clears a mask that an earlier
// benchmark bound.
void Bind(GfxSurface* target, GfxTexture* t0, GfxTexture* t1) {
    S().device->SetRenderTarget(0, target);
    S().device->SetTexture(0, t0);
    S().device->SetTexture(1, t1);
}

// Colour is multiplied by the source alpha, but alpha itself keeps a factor of one. Without the
// separate alpha factors a source alpha of 128 would be multiplied by itself and count as 64.
// Passing false brings back the source factor of one that Mode sets.
void SetStraight(bool on) {
    SoftwareDevice* d = S().device;
    d->SetRenderState(kRsSeparateAlphaBlendEnable, on);
    d->SetRenderState(kRsSrcBlend, on ? kBlendSrcAlpha : kBlendOne);
    d->SetRenderState(kRsSrcBlendAlpha, kBlendOne);
    d->SetRenderState(kRsDestBlendAlpha, kBlendInvSrcAlpha);
    d->SetRenderState(kRsBlendOpAlpha, kBlendOpAdd);
}

// 4000 numbers, read in fours as x1, y1, x2, y2 for 1000 lines. Even positions fall in 0 to 799
// and odd ones in 0 to 599, so every end lies on the target. Ours_Lines and Loop_Lines share the
// list and so draw the same lines.
const std::vector<float>& LineEnds() {
    static std::vector<float> ends = [] {
        std::vector<float> e;
        uint32_t s = 7;
        for (int k = 0; k < 4000; ++k) {
            s = s * 1664525u + 1013904223u;
            // The low 8 bits are dropped because in a generator of this kind they repeat after
            // short periods.
            e.push_back(float((s >> 8) % ((k & 1) ? kH : kW)));
        }
        return e;
    }();
    return ends;
}

// ---- ours ----

void Ours_Copy1to1(benchmark::State& st) {
    Bind(S().target, S().opaque, nullptr);
    S().Mode(4, true);
    for (auto _ : st) S().Quad(0, 0, kW, kH);
}
void Ours_Over1to1(benchmark::State& st) {
    Bind(S().target, S().sprite, nullptr);
    S().Mode(0, true);
    for (auto _ : st) S().Quad(100, 100, 256, 256);
}
void Ours_Add1to1(benchmark::State& st) {
    Bind(S().target, S().sprite, nullptr);
    S().Mode(1, true);
    for (auto _ : st) S().Quad(100, 100, 256, 256);
}
void Ours_OverColored(benchmark::State& st) {
    Bind(S().target, S().sprite, nullptr);
    S().Mode(0, true);
    // The vertex colour scales all four channels by 128 / 255, which keeps the sprite
    // premultiplied; pixman gets the same effect from its solid half mask.
    for (auto _ : st) S().Quad(100, 100, 256, 256, 0x80808080u);
}
void Ours_OverSubPixel(benchmark::State& st) {
    Bind(S().target, S().sprite, nullptr);
    S().Mode(0, true);
    // The fractional position puts pixel centres between texels, so bilinear filtering has to
    // blend neighbours instead of copying one texel per pixel.
    for (auto _ : st) S().Quad(100.3f, 100.6f, 256, 256);
}
// The general triangle path: a sprite turned by 30 degrees about its centre.
void Ours_RotatedOver(benchmark::State& st) {
    Bind(S().target, S().sprite, nullptr);
    S().Mode(0, true);
    const double c = std::cos(0.5235987755982988), sn = std::sin(0.5235987755982988);
    GfxVertex v[4];
    // Corners relative to the sprite's centre, in strip order. Turned and moved to (400, 300), the
    // first, (-128, -128), lands at about (225.1, 253.1); the sign of each coordinate also picks
    // the texture coordinate 0 or 1.
    const float cx[4] = {-128, -128, 128, 128}, cy[4] = {-128, 128, -128, 128};
    for (int k = 0; k < 4; ++k)
        v[k] = {float(400 + c * cx[k] + sn * cy[k]), float(300 - sn * cx[k] + c * cy[k]), 0, 1, 0xFFFFFFFFu,
                cx[k] < 0 ? 0.0f : 1.0f, cy[k] < 0 ? 0.0f : 1.0f, 0, 0};
    for (auto _ : st) S().device->DrawPrimitiveUP(kPrimTriangleStrip, 2, v, sizeof(GfxVertex));
}
// The general triangle path with a colour per vertex: a sprite under a
// gradient of four corner colours (pixman: a component-alpha mask holding the
// interpolated colours).
void Ours_OverGradient(benchmark::State& st) {
    Bind(S().target, S().sprite, nullptr);
    S().Mode(0, true);
    const float x = 100, y = 100;
    // Quad has one colour for all corners, so the vertices are written out here with the same half
    // pixel shift: 255.5 is 256 - 0.5.
    GfxVertex v[4] = {{x - 0.5f, y - 0.5f, 0, 1, kCorners[0], 0, 0, 0, 0},
                      {x - 0.5f, y + 255.5f, 0, 1, kCorners[1], 0, 1, 0, 0},
                      {x + 255.5f, y - 0.5f, 0, 1, kCorners[2], 1, 0, 0, 0},
                      {x + 255.5f, y + 255.5f, 0, 1, kCorners[3], 1, 1, 0, 0}};
    for (auto _ : st) S().device->DrawPrimitiveUP(kPrimTriangleStrip, 2, v, sizeof(GfxVertex));
}
void Ours_StretchPresent(benchmark::State& st) {
    Bind(S().big, S().opaque, nullptr);
    S().Mode(4, true);
    for (auto _ : st) S().Quad(0, 0, 1440, 1080);
}
void Ours_Masked(benchmark::State& st) {
    Bind(S().target, S().sprite, S().mask);
    S().Mode(0, true);
    for (auto _ : st) S().Quad(100, 100, 256, 256);
}
void Ours_FillOver(benchmark::State& st) {
    // With no texture bound the vertex colour alone is the source. Black at alpha 128 darkens the
    // target: 200 becomes about 200 * 127 / 255 = 100.
    Bind(S().target, nullptr, nullptr);
    S().Mode(0, true);
    for (auto _ : st) S().Quad(0, 0, kW, kH, 0x80000000u);
}
// Point-sampled sprite scaled by 1.5.
void Ours_ScaledPoint(benchmark::State& st) {
    Bind(S().target, S().sprite, nullptr);
    S().Mode(0, false);
    // Mode sets only the magnifying filter, so the minifying one is switched here and put back to
    // linear afterwards for the benchmarks that follow.
    S().device->SetSamplerState(0, kSampMinFilter, kFilterPoint);
    for (auto _ : st) S().Quad(100, 100, 384, 384);
    S().device->SetSamplerState(0, kSampMinFilter, kFilterLinear);
}
// Additive sprite tinted by a colour (glows, sparkles).
void Ours_AddColored(benchmark::State& st) {
    Bind(S().target, S().sprite, nullptr);
    S().Mode(1, true);
    for (auto _ : st) S().Quad(100, 100, 256, 256, 0x80808080u);
}
// Straight-alpha source (colour times its alpha, alpha over): pixman does
// the same over with the source premultiplied.
void Ours_StraightOver(benchmark::State& st) {
    Bind(S().target, S().sprite, nullptr);
    S().Mode(0, true);
    // Has to follow Mode, which would otherwise overwrite the source factor; the call with false
    // after the loop keeps straight alpha from reaching later benchmarks.
    SetStraight(true);
    for (auto _ : st) S().Quad(100, 100, 256, 256);
    SetStraight(false);
}
// Subtractive: destination minus source, clamped at 0 (pixman has no such operator).
void Ours_Subtract1to1(benchmark::State& st) {
    Bind(S().target, S().sprite, nullptr);
    S().Mode(1, true);
    // Mode 1 supplies factors of one for source and destination, and this turns their sum into a
    // difference. It comes after Mode, which sets the operation to add.
    S().device->SetRenderState(kRsBlendOp, kBlendOpRevSubtract);
    for (auto _ : st) S().Quad(100, 100, 256, 256);
    S().device->SetRenderState(kRsBlendOp, kBlendOpAdd);
}
// 1000 one-pixel lines of random ends, a translucent colour over the target,
// as the display draws them (a line strip of the line and its end point).
void Ours_Lines(benchmark::State& st) {
    Bind(S().target, nullptr, nullptr);
    S().Mode(0, true);
    const auto& ends = LineEnds();
    for (auto _ : st)
        for (size_t k = 0; k + 3 < ends.size(); k += 4) {
            float x1 = ends[k], y1 = ends[k + 1], x2 = ends[k + 2], y2 = ends[k + 3];
            GfxVertex v[3] = {{x1, y1, 0, 1, 0x80402010u, 0, 0, 0, 0},
                              {x2, y2, 0, 1, 0x80402010u, 0, 0, 0, 0},
                              {x2 + 0.5f, y2 + 0.5f, 0, 1, 0x80402010u, 0, 0, 0, 0}};
            // Three points make two segments: the line itself, then a half pixel step beyond its
            // end point.
            S().device->DrawPrimitiveUP(kPrimLineStrip, 2, v, sizeof(GfxVertex));
        }
}
void Ours_FillCopy(benchmark::State& st) {
    Bind(S().target, nullptr, nullptr);
    S().Mode(4, true);
    for (auto _ : st) S().Quad(0, 0, kW, kH, 0xFF204060u);
}

#ifdef TESS_HAVE_PIXMAN
// ---- pixman on the same pixels ----

pixman_image_t* Wrap(int w, int h, uint32_t* px) {
    // pixman does not copy the pixels: the memory must outlive the image, and its rows must follow
    // each other without padding, since the stride is given as w * 4 bytes.
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, px, w * 4);
}

// The pixman images over the memory that Scene owns. The target images wrap the device's own
// surfaces, so both sides write to the same memory. Building this builds Scene first, through S().
struct PixScene {
    pixman_image_t *target, *big, *opaque, *sprite, *mask, *half, *gradient;
    PixScene() {
        target = Wrap(kW, kH, S().target->Row32(0));
        big = Wrap(1440, 1080, S().big->Row32(0));
        opaque = Wrap(kW, kH, S().opaquePx.data());
        sprite = Wrap(256, 256, S().spritePx.data());
        mask = Wrap(256, 256, S().maskPx.data());
        // pixman colours have 16 bits a channel; 0x8080 is 0x80 * 257, the exact widening of the
        // 8-bit 0x80 in our vertex colour.
        pixman_color_t c = {0x8080, 0x8080, 0x8080, 0x8080};
        half = pixman_image_create_solid_fill(&c);
        gradient = Wrap(256, 256, S().gradientPx.data());
        // Makes each mask channel scale its own source channel, as a vertex colour does. By
        // default pixman would apply only the mask's alpha to all four.
        pixman_image_set_component_alpha(gradient, 1);
    }
};

PixScene& P() {
    static PixScene scene;
    return scene;
}

void Pixman_Copy1to1(benchmark::State& st) {
    for (auto _ : st) pixman_image_composite32(PIXMAN_OP_SRC, P().opaque, nullptr, P().target, 0, 0, 0, 0, 0, 0, kW, kH);
}
void Pixman_Over1to1(benchmark::State& st) {
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_OVER, P().sprite, nullptr, P().target, 0, 0, 0, 0, 100, 100, 256, 256);
}
void Pixman_Add1to1(benchmark::State& st) {
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_ADD, P().sprite, nullptr, P().target, 0, 0, 0, 0, 100, 100, 256, 256);
}
void Pixman_OverColored(benchmark::State& st) {
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_OVER, P().sprite, P().half, P().target, 0, 0, 0, 0, 100, 100, 256, 256);
}
void Pixman_OverSubPixel(benchmark::State& st) {
    pixman_transform_t t;
    // A pixman transform maps destination to source, so moving the sprite right by 0.3 and down by
    // 0.6 takes negative offsets.
    pixman_transform_init_translate(&t, pixman_double_to_fixed(-0.3), pixman_double_to_fixed(-0.6));
    pixman_image_set_transform(P().sprite, &t);
    pixman_image_set_filter(P().sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // A sprite shifted by part of a pixel reaches one more column and row, hence 257 instead of
    // 256.
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_OVER, P().sprite, nullptr, P().target, 0, 0, 0, 0, 100, 100, 257, 257);
    // The sprite image is shared, so its transform and filter are put back; otherwise the later
    // one-to-one cases would run through them too.
    pixman_image_set_transform(P().sprite, nullptr);
    pixman_image_set_filter(P().sprite, PIXMAN_FILTER_NEAREST, nullptr, 0);
}
void Pixman_RotatedOver(benchmark::State& st) {
    // Destination to source: move the centre to the origin, turn back, move to the sprite's centre.
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(-400), pixman_int_to_fixed(-300));
    pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(std::cos(0.5235987755982988)),
                            pixman_double_to_fixed(std::sin(0.5235987755982988)));
    pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(128), pixman_int_to_fixed(128));
    pixman_image_set_transform(P().sprite, &t);
    pixman_image_set_filter(P().sprite, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // The turned sprite reaches 128 * (cos + sin) = 174.9 pixels from the centre (400, 300), so a
    // square of 350 from (225, 125) encloses it. The source origin is the same point because the
    // transform starts from target coordinates.
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_OVER, P().sprite, nullptr, P().target, 225, 125, 0, 0, 225, 125, 350, 350);
    pixman_image_set_transform(P().sprite, nullptr);
    pixman_image_set_filter(P().sprite, PIXMAN_FILTER_NEAREST, nullptr, 0);
}
void Pixman_OverGradient(benchmark::State& st) {
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_OVER, P().sprite, P().gradient, P().target, 0, 0, 0, 0, 100, 100, 256, 256);
}
void Pixman_StretchPresent(benchmark::State& st) {
    pixman_transform_t t;
    // Again destination to source, so the factor is the inverse of the enlargement: each target
    // pixel steps 800 / 1440 = 0.556 source pixels.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(800.0 / 1440), pixman_double_to_fixed(600.0 / 1080));
    pixman_image_set_transform(P().opaque, &t);
    pixman_image_set_filter(P().opaque, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Target column 0 samples the source at 0.278, left of the first pixel's centre at 0.5.
    // Padding repeats the edge pixel there; without it the border would blend with transparent
    // black.
    pixman_image_set_repeat(P().opaque, PIXMAN_REPEAT_PAD);
    for (auto _ : st) pixman_image_composite32(PIXMAN_OP_SRC, P().opaque, nullptr, P().big, 0, 0, 0, 0, 0, 0, 1440, 1080);
    pixman_image_set_transform(P().opaque, nullptr);
    pixman_image_set_filter(P().opaque, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(P().opaque, PIXMAN_REPEAT_NONE);
}
void Pixman_Masked(benchmark::State& st) {
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_OVER, P().sprite, P().mask, P().target, 0, 0, 0, 0, 100, 100, 256, 256);
}
void Pixman_FillOver(benchmark::State& st) {
    pixman_color_t c = {0, 0, 0, 0x8080};
    pixman_box32_t box = {0, 0, kW, kH};
    for (auto _ : st) pixman_image_fill_boxes(PIXMAN_OP_OVER, P().target, &c, 1, &box);
}
void Pixman_ScaledPoint(benchmark::State& st) {
    pixman_transform_t t;
    // Only the transform is set: the sprite is left at the nearest filter, which is what point
    // sampling needs.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(256.0 / 384), pixman_double_to_fixed(256.0 / 384));
    pixman_image_set_transform(P().sprite, &t);
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_OVER, P().sprite, nullptr, P().target, 0, 0, 0, 0, 100, 100, 384, 384);
    pixman_image_set_transform(P().sprite, nullptr);
}
void Pixman_AddColored(benchmark::State& st) {
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_ADD, P().sprite, P().half, P().target, 0, 0, 0, 0, 100, 100, 256, 256);
}
void Pixman_StraightOver(benchmark::State& st) {
    // This is the call of Pixman_Over1to1; multiplying colour by alpha is extra work on our side
    // only.
    for (auto _ : st)
        pixman_image_composite32(PIXMAN_OP_OVER, P().sprite, nullptr, P().target, 0, 0, 0, 0, 100, 100, 256, 256);
}
void Pixman_FillCopy(benchmark::State& st) {
    // pixman_fill counts its stride in 32-bit words, not bytes, so the width is passed as it is.
    for (auto _ : st) pixman_fill(S().target->Row32(0), kW, 32, 0, 0, kW, kH, 0xFF204060u);
}
#endif

// ---- plain loops where pixman has no matching operation ----

void Loop_Subtract1to1(benchmark::State& st) {
    for (auto _ : st)
        for (int y = 0; y < 256; ++y) {
            uint32_t* d = S().target->Row32(100 + y) + 100;
            const uint32_t* s = &S().spritePx[size_t(y) * 256];
            for (int x = 0; x < 256; ++x) {
                uint32_t out = 0;
                for (int sh = 0; sh < 32; sh += 8) {
                    // The channels are widened to int so that a negative result can be seen and
                    // clamped: 40 - 60 gives 0 instead of wrapping to 236. Alpha is subtracted
                    // like the colours.
                    int c = int((d[x] >> sh) & 0xFF) - int((s[x] >> sh) & 0xFF);
                    out |= uint32_t(c < 0 ? 0 : c) << sh;
                }
                d[x] = out;
            }
        }
}
// A DDA line (same steps and rounding) blending the colour over each pixel.
void Loop_Lines(benchmark::State& st) {
    const auto& ends = LineEnds();
    const uint32_t c = 0x80402010u, inv = 255 - (c >> 24);
    for (auto _ : st)
        for (size_t k = 0; k + 3 < ends.size(); k += 4) {
            double x1 = ends[k], y1 = ends[k + 1], dx = ends[k + 2] - x1, dy = ends[k + 3] - y1;
            // One step per pixel along the longer axis, both ends included. From (10, 10) to (14,
            // 12) there are 5 steps, with x 10 to 14 and y 10, 11, 11, 12, 12. A line whose ends
            // coincide has one step, and the max(1, ...) below keeps it from dividing by zero.
            int steps = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))) + 1;
            for (int i = 0; i < steps; ++i) {
                int x = int(std::lround(x1 + dx * i / std::max(1, steps - 1)));
                int y = int(std::lround(y1 + dy * i / std::max(1, steps - 1)));
                if (x < 0 || x >= kW || y < 0 || y >= kH) continue;
                uint32_t& d = S().target->Row32(y)[x];
                uint32_t out = 0;
                // The colour is premultiplied, so it is added as it is, and the + 127 rounds the
                // scaled destination to nearest. Red 64 over 200 gives 64 + (200 * 127 + 127) /
                // 255 = 164. No channel of c exceeds its alpha of 128, so a sum stays within 255
                // and cannot carry into the next channel.
                for (int sh = 0; sh < 32; sh += 8)
                    out |= (((c >> sh) & 0xFF) + (((d >> sh) & 0xFF) * inv + 127) / 255) << sh;
                d = out;
            }
        }
}

}  // namespace

// Registers both sides of a case under one base name. The summary in main finds partners by the
// prefixes Ours_ and Pixman_, so the two functions must be named alike.
#define PAIR(name)                                 \
    BENCHMARK(Ours_##name)->Unit(benchmark::kMicrosecond); \
    PIXMAN_BENCH(name)
#ifdef TESS_HAVE_PIXMAN
#define PIXMAN_BENCH(name) BENCHMARK(Pixman_##name)->Unit(benchmark::kMicrosecond);
#else
// Without pixman this expands to nothing and PAIR registers our side alone.
#define PIXMAN_BENCH(name)
#endif

PAIR(Copy1to1)
PAIR(Over1to1)
PAIR(Add1to1)
PAIR(OverColored)
PAIR(OverSubPixel)
PAIR(RotatedOver)
PAIR(OverGradient)
PAIR(StretchPresent)
PAIR(Masked)
PAIR(FillOver)
PAIR(FillCopy)
PAIR(ScaledPoint)
PAIR(AddColored)
PAIR(StraightOver)
BENCHMARK(Ours_Subtract1to1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Loop_Subtract1to1)->Unit(benchmark::kMicrosecond);
BENCHMARK(Ours_Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(Loop_Lines)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Processor time: it holds better than real time on a shared machine. The
    // banded stretch runs on several threads, so its ratio is of real time.
    RatioReporter reporter(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string banded = "StretchPresent";
    std::printf("\nours / a plain loop (no pixman operation does it)\n");
    for (const char* base : {"Subtract1to1", "Lines"}) {
        double o = reporter.times["Ours_" + std::string(base)], l = reporter.times["Loop_" + std::string(base)];
        // A case left out by a benchmark filter has no time above 0 and gets no line, which also
        // avoids dividing by zero.
        if (o > 0 && l > 0) std::printf("  %-16s %6.2f\n", base, o / l);
    }
#ifdef TESS_HAVE_PIXMAN
    std::printf("\nours / pixman (processor time per operation, real time for %s; below 1 is faster than pixman)\n",
                banded.c_str());
    for (const auto& [name, t] : reporter.times) {
        if (name.rfind("Ours_", 0) != 0) continue;
        std::string base = name.substr(5);
        // Both sides of a ratio come from the same table: real time for the banded stretch, since
        // processor time may miss work done on other threads, and processor time for the rest.
        const auto& times = base == banded ? reporter.realTimes : reporter.times;
        auto o = times.find(name), p = times.find("Pixman_" + base);
        // Subtract1to1 and Lines have no pixman partner, so the search finds none and they appear
        // only in the list above.
        if (p != times.end() && p->second > 0) std::printf("  %-16s %6.2f\n", base.c_str(), o->second / p->second);
    }
#else
    std::printf("\npixman was not found at build time: no comparison\n");
#endif
    benchmark::Shutdown();
    return 0;
}
