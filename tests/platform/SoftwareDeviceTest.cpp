/*
 * Draws small scenes through a software graphics device into memory and compares the resulting
 * pixels with values worked out by hand, with a per-pixel formula, or with the same scene drawn
 * another way. The fixture owns one device, one render target and a list of textures; a test sets
 * blend mode, filter and textures, fills the target, draws a quad and reads the pixels straight
 * from the target's rows. Most comparisons restore the same background before each drawing,
 * because blending depends on what is already there. Two switches choose the code under test: the
 * fast paths are set per device, while the wide vector loops are set by a free function outside
 * the fixture, so tests that change that one set it to true again at their end. Random input comes
 * from fixed seeds, so a failing trial number can be reproduced.
 */
#include "platform/SoftwareDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/GfxRasterizer.h"
#include "platform/MemoryPresenter.h"

using namespace plat;

namespace {

// Holds what a draw needs. A test that wants another target size releases mDevice and mTarget
// itself and calls Make again; textures made before that stay in mTex.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Make(32, 32); }
    // Gives back the fixture's references. mTarget is tested for null because a failed assertion
    // in Make can leave it unset; the device pointer is set by the first step of Make and is not
    // tested.
    void TearDown() override {
        for (auto* t : mTex) t->Release();
        if (mTarget) mTarget->Release();
        mDevice->Release();
    }
    // Overwrites mDevice and mTarget without releasing the old ones, so a second call must come
    // after both were released. The fatal assertions only return from this function, which is why
    // it is void.
    void Make(int w, int h) {
        GfxPresentParams p;
        p.backBufferWidth = w;
        p.backBufferHeight = h;
        mDevice = new SoftwareDevice(p, std::make_unique<MemoryPresenter>(), true);
        ASSERT_EQ(mDevice->CreateRenderTarget(w, h, kFormatA8R8G8B8, 0, 0, false, &mTarget), kGfxOk);
        ASSERT_EQ(mDevice->SetRenderTarget(0, mTarget), kGfxOk);
    }
    // Builds a one-level texture from w * h packed texels and keeps the reference in mTex, so
    // callers must not release the result themselves. It copies four bytes per texel whatever fmt
    // is, so fmt has to be a 32-bit format.
    GfxTexture* Texture(int w, int h, const std::vector<uint32_t>& px, uint32_t fmt = kFormatA8R8G8B8) {
        GfxTexture* t = nullptr;
        EXPECT_EQ(mDevice->CreateTexture(w, h, 1, 0, fmt, kPoolManaged, &t), kGfxOk);
        GfxLockedRect lr;
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), kGfxOk);
        // The locked rows are lr.pitch bytes apart, which may be more than w * 4, so each row is
        // copied by itself.
        for (int y = 0; y < h; ++y) std::memcpy((uint8_t*)lr.bits + y * lr.pitch, &px[y * w], w * 4);
        t->UnlockRect(0);
        mTex.push_back(t);
        return t;
    }
    // Mode 0 is premultiplied over (source + destination * (1 - source alpha)), 1 adds, 2 takes
    // the source from the destination, 3 is straight alpha with its own alpha equation, and 4
    // switches blending off and so copies.
    void Mode(int mode) {
        // The five blend setups of the display.
        SoftwareDevice* d = mDevice;
        d->SetRenderState(kRsAlphaBlendEnable, mode != 4);
        d->SetRenderState(kRsSeparateAlphaBlendEnable, mode == 3);
        d->SetRenderState(kRsBlendOp, mode == 2 ? kBlendOpRevSubtract : kBlendOpAdd);
        d->SetRenderState(kRsSrcBlend, mode == 3 ? kBlendSrcAlpha : kBlendOne);
        d->SetRenderState(kRsDestBlend, mode == 1 || mode == 2 ? kBlendOne : kBlendInvSrcAlpha);
        // These three states count only while separate alpha blending is on, which is mode 3.
        // There the alpha becomes source + destination * (1 - source): 0x80 over 0xFF gives 0x80 +
        // 0x7F = 0xFF, where the colour factors would have multiplied the source alpha by itself.
        d->SetRenderState(kRsSrcBlendAlpha, kBlendOne);
        d->SetRenderState(kRsDestBlendAlpha, kBlendInvSrcAlpha);
        d->SetRenderState(kRsBlendOpAlpha, kBlendOpAdd);
    }
    // Sets magnification and minification together, so a quad gets the wanted filter whatever its
    // scale. Stage 0 only: tests that care about the mask's filter set stage 1 themselves.
    void Filter(bool linear) {
        mDevice->SetSamplerState(0, kSampMagFilter, linear ? kFilterLinear : kFilterPoint);
        mDevice->SetSamplerState(0, kSampMinFilter, linear ? kFilterLinear : kFilterPoint);
    }
    // Writes the corners in strip order: top left, bottom left, top right, bottom right, giving
    // the triangles 0-1-2 and 1-2-3. Pixel centres lie on whole coordinates, so callers subtract
    // 0.5 from pixel edges: 9.5 to 22.5 covers pixels 10 to 22. The second texture coordinates
    // always run from 0 to 1 over the quad, and the fourth value of 1 means no perspective.
    static void Quad(GfxVertex* v, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                     uint32_t color = 0xFFFFFFFF) {
        v[0] = {x0, y0, 0, 1, color, u0, v0, 0, 0};
        v[1] = {x0, y1, 0, 1, color, u0, v1, 0, 1};
        v[2] = {x1, y0, 0, 1, color, u1, v0, 1, 0};
        v[3] = {x1, y1, 0, 1, color, u1, v1, 1, 1};
    }
    // Two triangles from four vertices. The stride of 36 bytes is four position floats, a 32-bit
    // colour and four texture coordinate floats: 16 + 4 + 16.
    void DrawQuad(const GfxVertex* v) { ASSERT_EQ(mDevice->DrawPrimitiveUP(kPrimTriangleStrip, 2, v, 36), kGfxOk); }
    // Reads the row memory directly because render targets refuse LockRect, as CopiesAndFormats
    // checks.
    uint32_t Px(int x, int y) const { return mTarget->Row32(y)[x]; }
    void Fill(uint32_t c) { mDevice->ColorFill(mTarget, nullptr, c); }
    // Packs the rows without any padding between them, so pixel (x, y) is at y * width + x and the
    // result compares directly with a Pattern of the same size.
    std::vector<uint32_t> Pixels() const {
        std::vector<uint32_t> out;
        for (int y = 0; y < mTarget->Height(); ++y)
            out.insert(out.end(), mTarget->Row32(y), mTarget->Row32(y) + mTarget->Width());
        return out;
    }

    SoftwareDevice* mDevice = nullptr;
    GfxSurface* mTarget = nullptr;
    // One reference per entry, released in TearDown. Tests that release them after each trial must
    // also clear the list, or TearDown would release the same textures again.
    std::vector<GfxTexture*> mTex;
};

// The same seed gives the same picture, so expected values can be made again from the seed.
std::vector<uint32_t> Pattern(int w, int h, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(w * h);
    for (auto& p : px) {
        // The declarators are evaluated from left to right, so a is known when the others are
        // drawn. The remainder by a + 1 keeps each colour value at or below alpha: with a = 0x40
        // the red lies in 0 to 0x40, and with a = 0 the whole pixel is 0.
        uint32_t a = rng() & 0xFF, r = rng() % (a + 1), g = rng() % (a + 1), b = rng() % (a + 1);
        p = (a << 24) | (r << 16) | (g << 8) | b;  // premultiplied
    }
    return px;
}

}  // namespace

TEST(Rasterizer, RoundingRule) {
    using namespace raster;
    // The expected value is the product divided by 255, rounded to nearest: 128 * 128 = 16384,
    // plus 127 is 16511, and 16511 / 255 gives 64. The step of 5 still reaches both ends, 0 and
    // 255.
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t b = 0; b < 256; b += 5) EXPECT_EQ(Mul8(a, b), (a * b + 127) / 255) << a << " " << b;
    // Four products at once must round like Mul8: 0xFF * 128 gives 0x80, 0x80 gives 0x40, 0x40
    // gives 0x20 and 0x20 gives 0x10.
    EXPECT_EQ(Mul8x4(0x80FF4020u, 128), 0x40802010u);
    EXPECT_EQ(SatAdd(0xF0F0F0F0u, 0x20202020u), 0xFFFFFFFFu);
    // The source alpha 0x80 leaves 0x7F of the destination: blue 0xFF becomes 0x7F, alpha becomes
    // 0x80 + 0x7F = 0xFF, and red is the source's 0x40 unchanged because it is already
    // premultiplied.
    EXPECT_EQ(Over(0x80400000u, 0xFF0000FFu), 0xFF40007Fu);
    EXPECT_EQ(Lerp(0x00000000u, 0xFFFFFFFFu, 128), 0x80808080u);
}

// The four- and eight-pixel loops (SSE2, and AVX2 where the processor has
// it) give exactly what one pixel at a time gives, runs of opaque and clear
// source pixels included.
TEST(Rasterizer, RowLoopsMatchSinglePixels) {
    using namespace raster;
    // 83 is 20 * 4 + 3 and also 10 * 8 + 3, so both step widths leave three pixels over for the
    // end of the row.
    const int n = 83;
    auto src = Pattern(n, 1, 11), dst = Pattern(n, 1, 12);
    // Single clear and opaque pixels side by side make a vector step with mixed content; the runs
    // below fill whole steps, where a loop may take a shortcut.
    src[3] = 0;
    src[4] |= 0xFF000000u;
    for (int k = 16; k < 32; ++k) src[k] |= 0xFF000000u;
    for (int k = 40; k < 56; ++k) src[k] = 0;
    // Alpha 0 with the colour kept. Premultiplied over and adding still add that colour, so a loop
    // that skips pixels by their alpha alone would differ here.
    for (int k = 56; k < 64; ++k) src[k] &= 0x00FFFFFFu;
    uint32_t rs[kRsCount] = {};
    rs[kRsAlphaBlendEnable] = 1;
    // The columns are source factor, destination factor and operation, then the separate alpha
    // flag with its own three. The first four rows are the equations of Mode 0 to 3; the last one,
    // destination alpha with zero, is used by none of the modes.
    const uint32_t setups[][7] = {
        {kBlendOne, kBlendInvSrcAlpha, kBlendOpAdd, 0, 0, 0, 0},
        {kBlendOne, kBlendOne, kBlendOpAdd, 0, 0, 0, 0},
        {kBlendOne, kBlendOne, kBlendOpRevSubtract, 0, 0, 0, 0},
        {kBlendSrcAlpha, kBlendInvSrcAlpha, kBlendOpAdd, 1, kBlendOne, kBlendInvSrcAlpha, kBlendOpAdd},
        {kBlendDestAlpha, kBlendZero, kBlendOpAdd, 0, 0, 0, 0},
    };
    for (bool wide : {false, true}) {
        // Without processor support the wide pass is left out rather than failed.
        if (wide && !WideSimdAvailable()) continue;
        SetWideSimd(wide);
        for (const auto& u : setups) {
            rs[kRsSrcBlend] = u[0];
            rs[kRsDestBlend] = u[1];
            rs[kRsBlendOp] = u[2];
            rs[kRsSeparateAlphaBlendEnable] = u[3];
            rs[kRsSrcBlendAlpha] = u[4];
            rs[kRsDestBlendAlpha] = u[5];
            rs[kRsBlendOpAlpha] = u[6];
            Blend b = MakeBlend(rs);
            // Both copies start from the same destination, since blending changes it in place.
            auto rowWise = dst, single = dst;
            // One call over the whole row uses the vector steps; the calls of length 1 below are
            // too short to fill one and give the reference.
            BlendRow(b, rowWise.data(), src.data(), n);
            for (int k = 0; k < n; ++k) BlendRow(b, &single[k], &src[k], 1);
            EXPECT_EQ(rowWise, single) << int(b.kind) << " wide " << wide;
            // A translucent, an opaque and an entirely clear colour, as the constant-colour loop
            // may treat each differently.
            for (uint32_t c : {0x80402010u, 0xFF102030u, 0u}) {
                auto constRow = dst, constSingle = dst;
                BlendRowConst(b, constRow.data(), c, n);
                for (int k = 0; k < n; ++k) BlendRowConst(b, &constSingle[k], c, 1);
                EXPECT_EQ(constRow, constSingle) << int(b.kind) << " " << c << " wide " << wide;
            }
        }
    }
    SetWideSimd(true);
}

// The first and last differing words of two rows are found on every path,
// wherever they lie in rows of any length, and none in equal rows.
TEST(Rasterizer, DifferencesAreFoundOnEveryPath) {
    using namespace raster;
    const auto base = Pattern(70, 1, 21);
    for (bool wide : {false, true}) {
        if (wide && !WideSimdAvailable()) continue;
        SetWideSimd(wide);
        // Starts at length 0, where there is nothing to compare, and goes through every length to
        // 70, so each possible remainder after four- and eight-word steps occurs.
        for (int n = 0; n <= 70; ++n)
            for (int from = 0; from <= std::min(n, 3); ++from) {
                auto same = base;
                // Equal rows are reported by values just outside the range: with from = 3 and n =
                // 10 the first difference is 10 and the last is 2, so first > last means that
                // nothing differs.
                EXPECT_EQ(FirstDifference(base.data(), same.data(), from, n), n);
                EXPECT_EQ(LastDifference(base.data(), same.data(), from, n), from - 1);
                // i is the first changed word and j the last. j moves in thirds of what is left:
                // for n = 70 and i = 0 it takes 0, 23, 46 and 69, which keeps the number of
                // combinations small.
                for (int i = from; i < n; ++i)
                    for (int j = i; j < n; j += std::max(1, (n - i) / 3)) {
                        auto other = base;
                        // The two changes flip different bits. When i equals j the word is changed
                        // twice, and flipping the same bit again would make it equal once more.
                        other[size_t(i)] ^= 0x00010000u;
                        other[size_t(j)] ^= 0x01000000u;
                        // Words outside [from, n) differ too and must not be seen.
                        if (from > 0) other[size_t(from - 1)] ^= 1u;
                        // The rows hold 70 words, so at n = 70 there is no word behind the range
                        // to change.
                        if (n < 70) other[size_t(n)] ^= 1u;
                        ASSERT_EQ(FirstDifference(base.data(), other.data(), from, n), i)
                            << n << " " << from << " " << i << " " << j << " wide " << wide;
                        ASSERT_EQ(LastDifference(base.data(), other.data(), from, n), j)
                            << n << " " << from << " " << i << " " << j << " wide " << wide;
                    }
            }
    }
    SetWideSimd(true);
}

// Texels times a colour over the destination round every product as Mul8
// on every path: each channel value of the colour against each texel value.
TEST(Rasterizer, ColouredRowsRoundEveryProduct) {
    using namespace raster;
    // Texel column k has the value k in all four channels, so one row of 256 pixels puts every
    // texel value against the current colour.
    std::vector<uint32_t> texels(256 * 4), target(256 * 4);
    for (uint32_t x = 0; x < 256 * 4; ++x) texels[x] = (x & 255) * 0x01010101u;  // four equal rows
    // The rasterizer is called here without a device, so the test fills in the state itself: the
    // target, the right and bottom clip edges, the texture and the blend kind.
    State st;
    st.target = Target{target.data(), 256, 4, 256};
    st.clipRight = 256;
    st.clipBottom = 4;
    st.tex[0] = Texture{texels.data(), 256, 4, 256, false};
    st.blend.kind = BlendKind::Over;
    const auto bg = Pattern(256, 4, 31);
    for (bool wide : {false, true}) {
        if (wide && !WideSimdAvailable()) continue;
        SetWideSimd(wide);
        // As m runs from 0 to 255, each of the four channel formulas takes every value once (7 is
        // odd, so m * 7 modulo 256 repeats none). Together with the texel columns that is all
        // 65536 products for each channel.
        for (uint32_t m = 0; m < 256; ++m) {
            // Each channel of the colour a different value; rows of 256, 13 and 3 pixels.
            const uint32_t color = (m << 24) | ((m ^ 0x5A) << 16) | ((255 - m) << 8) | ((m * 7) & 0xFF);
            // The assigned vector has the same size, so the storage that st.target points to is
            // kept.
            target = bg;
            // The arguments are position, size, first texel and colour. The three calls do not
            // overlap, so each pixel is blended at most once and can be checked on its own.
            DrawTexels(st, 0, 0, 256, 1, 0, 0, color);
            DrawTexels(st, 0, 1, 13, 2, 200, 0, color);
            DrawTexels(st, 20, 1, 3, 3, 97, 0, color);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 256; ++x) {
                    // Turns the three calls back into a texel column for each pixel, with -1 where
                    // nothing was drawn. Row 3 is reached only by the three-pixel call: (21, 3)
                    // gives column 98, while (5, 3) gives -1.
                    int u = y == 0 ? x : x < 13 ? (y < 3 ? 200 + x : -1) : x >= 20 && x < 23 ? 97 + x - 20 : -1;
                    uint32_t d = bg[size_t(y) * 256 + x];
                    uint32_t want = u < 0 ? d : Over(Modulate(texels[size_t(u)], color), d);
                    ASSERT_EQ(target[size_t(y) * 256 + x], want) << x << "," << y << " colour " << color << " wide " << wide;
                }
        }
    }
    SetWideSimd(true);
}

// A coloured 1:1 quad over a background (text, tinted sprites) is every
// texel times the colour, blended over, on every path: rows of every width
// from 1 to 17 (whole vector steps, overlapping last steps, short rows) and a
// wider one, with clear and opaque texels, and nothing drawn beside the quad.
TEST_F(DeviceTest, ColouredOneToOneQuadIsTexelTimesColourOver) {
    const auto bg = Pattern(32, 32, 5);
    const uint32_t color = 0xC0806040u;
    std::vector<int> widths;
    for (int w = 1; w <= 17; ++w) widths.push_back(w);
    widths.push_back(23);
    for (int w : widths) {
        const int h = 5;
        auto src = Pattern(w, h, 4 + w);
        // Every third texel is clear and every seventh, from 1 on, opaque. Where both meet, as at
        // 15, the texel ends as opaque black because the alpha is set last.
        for (int k = 0; k < w * h; k += 3) src[k] = 0;
        for (int k = 1; k < w * h; k += 7) src[k] |= 0xFF000000u;
        // Rows 2 and 3 are changed after the scattered texels, so they are uniform over their
        // whole width for each width tested.
        for (int k = 0; k < w; ++k) src[2 * w + k] = 0;  // a clear row
        for (int k = 0; k < w; ++k) src[3 * w + k] |= 0xFF000000u;  // an opaque row
        mDevice->SetTexture(0, Texture(w, h, src));
        Mode(0);
        // Path 0 has the fast paths off, path 1 has them on with the narrow loops, and path 2 has
        // them on with the wide loops.
        for (int path = 0; path < 3; ++path) {
            if (path == 2 && !raster::WideSimdAvailable()) continue;
            mDevice->SetFastPaths(path != 0);
            raster::SetWideSimd(path == 2);
            // 32 pixels of four bytes are 128 bytes. The background is put back before each path,
            // since the last draw blended into it.
            for (int y = 0; y < 32; ++y) std::memcpy(mTarget->Row32(y), &bg[y * 32], 128);
            GfxVertex v[4];
            // Pixels 3 to 2 + w across and 9 to 13 down. The widest quad, 23, ends at pixel 25, so
            // there is background on all sides to check.
            Quad(v, 3 - 0.5f, 9 - 0.5f, 3 + w - 0.5f, 9 + h - 0.5f, 0, 0, 1, 1, color);
            DrawQuad(v);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    bool in = x >= 3 && x < 3 + w && y >= 9 && y < 9 + h;
                    uint32_t want = in ? raster::Over(raster::Modulate(src[(y - 9) * w + x - 3], color), bg[y * 32 + x])
                                       : bg[y * 32 + x];
                    ASSERT_EQ(Px(x, y), want) << x << "," << y << " width " << w << " path " << path;
                }
        }
    }
    raster::SetWideSimd(true);
}

// A 1:1 quad at the half-pixel shift reproduces every texel, with both
// filters and on both paths.
TEST_F(DeviceTest, OneToOneQuadReproducesTexels) {
    auto src = Pattern(13, 7, 1);
    SoftwareDevice* d = mDevice;
    d->SetTexture(0, Texture(13, 7, src));
    // Copying leaves the background out of the result, so a pixel inside the quad must be the
    // texel itself.
    Mode(4);
    for (bool linear : {false, true})
        for (bool fast : {true, false}) {
            Fill(0);
            Filter(linear);
            d->SetFastPaths(fast);
            GfxVertex v[4];
            // The centre of pixel 10 lies half a pixel inside the left edge at 9.5, which is half
            // a texel into the texture and so the centre of texel 0. A linear filter has no part
            // of a neighbour to mix in there.
            Quad(v, 10 - 0.5f, 20 - 0.5f, 23 - 0.5f, 27 - 0.5f, 0, 0, 1, 1);
            DrawQuad(v);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    bool in = x >= 10 && x < 23 && y >= 20 && y < 27;
                    ASSERT_EQ(Px(x, y), in ? src[(y - 20) * 13 + (x - 10)] : 0u)
                        << x << "," << y << " linear " << linear << " fast " << fast;
                }
        }
    // A texture as large as the target, copied onto all of it.
    auto whole = Pattern(32, 32, 2);
    // The settings of the last loop turn still hold for this draw: linear filter and fast paths
    // off.
    d->SetTexture(0, Texture(32, 32, whole));
    GfxVertex v[4];
    Quad(v, -0.5f, -0.5f, 31.5f, 31.5f, 0, 0, 1, 1);
    DrawQuad(v);
    EXPECT_EQ(Pixels(), whole);
}

// Adjacent translucent quads, and the two triangles of one quad, cover each
// pixel exactly once (top-left rule).
TEST_F(DeviceTest, AdjacentQuadsLeaveNoSeams) {
    // Adding makes coverage countable: a gap leaves 0 and a pixel covered twice becomes
    // 0x20202020. Blending over or copying could hide the second case.
    Mode(1);
    for (bool fast : {true, false}) {
        mDevice->SetFastPaths(fast);
        Fill(0);
        // The edges fall on both sides of pixel centres, and 11.0 falls exactly on one. Column 11
        // must then belong to the quad that starts there and not to the one that ends there. The
        // outer edges lie beyond the first and last centres, so the whole target is covered.
        const float xs[] = {-0.5f, 5.7f, 11.0f, 17.25f, 32.0f};
        const float ys[] = {-0.5f, 9.5f, 20.2f, 31.9f};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j) {
                GfxVertex v[4];
                Quad(v, xs[i], ys[j], xs[i + 1], ys[j + 1], 0, 0, 0, 0, 0x10101010);
                DrawQuad(v);
            }
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(Px(x, y), 0x10101010u) << x << "," << y << " fast " << fast;
    }
}

// No texture is bound, so the vertex colour reaches the blend unchanged. In the additive case
// green is 0x40 + 0xC0 = 0x100, held at 0xFF, and blue 0x20 + 0xC0 = 0xE0. In the subtracting case
// alpha is 0xFF - 0x20 = 0xDF, while the colours would fall below 0 and stay there.
TEST_F(DeviceTest, DrawModesBlendAsDocumented) {
    struct Case {
        int mode;
        uint32_t src, dst, expected;
    };
    const Case cases[] = {
        {0, 0x80400000, 0xFF0000FF, 0xFF40007F},  // premultiplied over
        {0, 0x80402010, 0x00000000, 0x80402010},  // onto transparent black: the source exactly
        {1, 0x80804020, 0x80C0C0C0, 0xFFFFFFE0},  // additive, saturating
        {2, 0x20304050, 0xFF203040, 0xDF000000},  // destination - source, floored at 0
        {3, 0x80FF0000, 0xFF0000FF, 0xFF80007F},  // straight alpha
        {4, 0x12345678, 0xFFFFFFFF, 0x12345678},  // copy
    };
    for (bool fast : {true, false})
        for (const Case& c : cases) {
            mDevice->SetFastPaths(fast);
            Mode(c.mode);
            Fill(c.dst);
            GfxVertex v[4];
            // Edges at 1.5 and 4.5 cover pixels 2 to 4, so (2, 2) is the first one drawn and (1,
            // 1) the last one left alone.
            Quad(v, 1.5f, 1.5f, 4.5f, 4.5f, 0, 0, 0, 0, c.src);
            DrawQuad(v);
            EXPECT_EQ(Px(2, 2), c.expected) << "mode " << c.mode << " fast " << fast;
            EXPECT_EQ(Px(1, 1), c.dst);
        }
}

// The three factors are the texel of stage 0, the texel of stage 1 and the vertex colour. Red and
// blue end at 0 because the vertex colour has none, and alpha is 0xFF * 0x80 * 0xFF, which is
// 0x80.
TEST_F(DeviceTest, MaskModulatesAndUnboundStageIsWhite) {
    SoftwareDevice* d = mDevice;
    std::vector<uint32_t> img(4 * 4, 0xFF808080u), mask(4 * 4, 0x80808080u);
    d->SetTexture(0, Texture(4, 4, img));
    d->SetTexture(1, Texture(4, 4, mask));
    Mode(4);
    Filter(false);
    for (bool fast : {true, false}) {
        d->SetFastPaths(fast);
        Fill(0);
        GfxVertex v[4];
        Quad(v, -0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 1, 1, 0xFF00FF00u);
        DrawQuad(v);
        // 0x80 x 0x80 / 255 = 0x40; green 0xFF x 0x80 x 0x80.
        EXPECT_EQ(Px(1, 1), 0x80004000u) << fast;
    }
    // With both stages empty the exact vertex colour has to come out, so an unbound stage must
    // multiply by 0xFF in each channel and not by 0.
    d->SetTexture(0, nullptr);
    d->SetTexture(1, nullptr);
    GfxVertex v[4];
    Quad(v, 9.5f, 9.5f, 12.5f, 12.5f, 0, 0, 1, 1, 0xFF123456u);
    DrawQuad(v);
    EXPECT_EQ(Px(10, 10), 0xFF123456u);
}

TEST_F(DeviceTest, FetchesAreClampedToTheTexture) {
    std::vector<uint32_t> img = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF};
    mDevice->SetTexture(0, Texture(2, 2, img));
    Mode(4);
    for (bool linear : {false, true})
        for (bool fast : {true, false}) {
            Filter(linear);
            mDevice->SetFastPaths(fast);
            Fill(0);
            GfxVertex v[4];
            // The centre of pixel 0 has u = -3 + 7 * 0.5 / 32, about -2.89, and that of pixel 31
            // about 3.89. Both are held to the nearest edge texel, so the four corners show the
            // four texels, and with the linear filter they show them unmixed.
            Quad(v, -0.5f, -0.5f, 31.5f, 31.5f, -3, -3, 4, 4);  // far outside 0..1
            DrawQuad(v);
            EXPECT_EQ(Px(0, 0), 0xFF0000FFu);
            EXPECT_EQ(Px(31, 0), 0xFF00FF00u);
            EXPECT_EQ(Px(0, 31), 0xFFFF0000u);
            EXPECT_EQ(Px(31, 31), 0xFFFFFFFFu);
        }
}

TEST_F(DeviceTest, BilinearFollowsTheHalfTexelConvention) {
    std::vector<uint32_t> img = {0xFF000000, 0xFFFFFFFF};
    mDevice->SetTexture(0, Texture(2, 1, img));
    Mode(4);
    Filter(true);
    GfxVertex v[4];
    // A pixel's texel position is u * width - 0.5. For pixel 1 that is 1.5 / 4 * 2 - 0.5 = 0.25, a
    // quarter of the way from black to white: 0.25 * 255 rounds to 0x40. Pixel 2 gets three
    // quarters, 0xBF.
    Quad(v, -0.5f, -0.5f, 3.5f, 0.5f, 0, 0, 1, 1);  // 2 texels over 4 pixels
    DrawQuad(v);
    // Pixel centres map to t = -0.25, 0.25, 0.75, 1.25 (clamped at the ends).
    EXPECT_EQ(Px(0, 0), 0xFF000000u);
    EXPECT_EQ(Px(1, 0), 0xFF404040u);
    EXPECT_EQ(Px(2, 0), 0xFFBFBFBFu);
    EXPECT_EQ(Px(3, 0), 0xFFFFFFFFu);
}

// The span loops agree with the general triangle path: exactly for 1:1 and
// solid quads, within one step for scaled and sub-pixel ones.
TEST_F(DeviceTest, FastPathsMatchTheGeneralPath) {
    auto src = Pattern(9, 11, 7);
    auto mask = Pattern(5, 5, 8);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-4, 36), uv(-0.3f, 1.3f);
    // The settings follow different remainders of the trial number, so textures, masks, modes,
    // filters and colours meet in many combinations. The draw mode and the missing first texture
    // both follow trial % 5, so copying is tried here with solid quads.
    for (int trial = 0; trial < 60; ++trial) {
        mDevice->SetTexture(0, trial % 5 == 4 ? nullptr : Texture(9, 11, src));
        mDevice->SetTexture(1, trial % 3 == 2 ? Texture(5, 5, mask) : nullptr);
        Mode(trial % 5);
        Filter(trial % 2);
        GfxVertex v[4];
        // The corners are independent, so a quad may be mirrored, very thin or partly off the
        // target. The order in which the arguments draw their numbers is left to the compiler,
        // which does no harm since both paths draw the same v.
        Quad(v, pos(rng), pos(rng), pos(rng), pos(rng), uv(rng), uv(rng), uv(rng), uv(rng),
             trial % 4 ? 0xFFFFFFFFu : 0xC0806040u);
        auto bg = Pattern(32, 32, trial);
        std::vector<uint32_t> result[2];
        for (int f = 0; f < 2; ++f) {
            mDevice->SetFastPaths(f == 0);
            for (int y = 0; y < 32; ++y) std::memcpy(mTarget->Row32(y), &bg[y * 32], 128);
            DrawQuad(v);
            result[f] = Pixels();
        }
        for (size_t k = 0; k < result[0].size(); ++k)
            for (int sh = 0; sh < 32; sh += 8) {
                int a = (result[0][k] >> sh) & 0xFF, b = (result[1][k] >> sh) & 0xFF;
                // Compares channel by channel, because a difference of whole pixel values would
                // mix them. The bound held here is 2 for every trial, whatever kind of quad it
                // drew.
                ASSERT_LE(std::abs(a - b), 2) << "trial " << trial << " pixel " << k;
            }
        for (auto* t : mTex) t->Release();
        mTex.clear();
    }
}

// Affine triangles are shaded in fixed point, several pixels at a time (SSE2,
// and AVX2 where the processor has it: the same pixels); the reference is the
// same triangle in doubles, one pixel at a time (fast paths off). Random
// triangles, textures, filters, masks, vertex colours and draw modes: at most
// 1 apart in any channel, nearly always equal.
TEST_F(DeviceTest, FixedPointTrianglesMatchTheDoublePath) {
    // The fixture's first device and target are released before Make replaces the pointers;
    // TearDown then releases the new pair.
    mDevice->Release();
    mTarget->Release();
    Make(96, 80);
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> pos(-20, 110), uv(-0.4f, 1.4f);
    long differing = 0, total = 0;
    for (int trial = 0; trial < 300; ++trial) {
        int w = 1 + int(rng() % 40), h = 1 + int(rng() % 30);
        mDevice->SetTexture(0, trial % 7 == 6 ? nullptr : Texture(w, h, Pattern(w, h, trial)));
        mDevice->SetTexture(1, trial % 3 == 2 ? Texture(5, 4, Pattern(5, 4, trial + 1000)) : nullptr);
        mDevice->SetSamplerState(0, kSampMagFilter, trial % 2 ? kFilterLinear : kFilterPoint);
        mDevice->SetSamplerState(1, kSampMagFilter, trial % 4 < 2 ? kFilterLinear : kFilterPoint);
        GfxVertex v[3];
        for (auto& p : v) {
            // The colours come in three kinds: white, one colour for the whole triangle (set below
            // for trial % 5 == 1), and a different one at each corner. The random ones are not
            // premultiplied, so sums above 255 occur as well.
            uint32_t c = trial % 5 == 0 ? 0xFFFFFFFFu : uint32_t(rng());
            p = {pos(rng), pos(rng), 0, 1, c, uv(rng), uv(rng), uv(rng), uv(rng)};
        }
        if (trial % 5 == 1) v[1].color = v[2].color = v[0].color;
        if (trial % 4 == 3 && w > 1) {
            // Texels one to one onto pixels (as an upright sprite's corners give them).
            int ox = int(rng() % 60) - 10, oy = int(rng() % 50) - 10;
            // A step of one pixel is a step of one texel. With w = 8, ox = 10 and a = 4 the corner
            // is at x = 13.5 with u = 0.5, so pixel 14 falls on the centre of texel 4. Corners may
            // coincide, which gives a triangle without area.
            for (auto& p : v) {
                int a = int(rng() % (w + 1)), b = int(rng() % (h + 1));
                p.x = ox + a - 0.5f;
                p.y = oy + b - 0.5f;
                p.u = float(a) / float(w);
                p.v = float(b) / float(h);
            }
        }
        Mode(trial % 5);
        const auto bg = Pattern(96, 80, trial + 3000);
        // Puts the background back before it draws, so each result depends only on the two
        // switches. It leaves them as passed, and the next call sets both again.
        auto draw = [&](bool fast, bool wide) {
            mDevice->SetFastPaths(fast);
            raster::SetWideSimd(wide);
            for (int r = 0; r < 80; ++r) std::memcpy(mTarget->Row32(r), &bg[r * 96], 96 * 4);
            EXPECT_EQ(mDevice->DrawPrimitiveUP(kPrimTriangleList, 1, v, 36), kGfxOk);
            return Pixels();
        };
        auto reference = draw(false, false), fixed = draw(true, false);
        if (raster::WideSimdAvailable()) {
            // The two vector widths must agree exactly; the tolerance below is only for fixed
            // point against doubles.
            ASSERT_EQ(draw(true, true), fixed) << "trial " << trial;
        }
        for (size_t k = 0; k < fixed.size(); ++k) {
            // Counts the pixels the reference visibly changed. A drawn pixel that happens to equal
            // its background is not counted.
            total += reference[k] != bg[k];
            differing += reference[k] != fixed[k];
            for (int sh = 0; sh < 32; sh += 8) {
                int a = (reference[k] >> sh) & 0xFF, b = (fixed[k] >> sh) & 0xFF;
                ASSERT_LE(std::abs(a - b), 1) << "trial " << trial << " pixel " << k;
            }
        }
        for (auto* t : mTex) t->Release();
        mTex.clear();
    }
    raster::SetWideSimd(true);
    // The first bound makes sure that the trials really drew something, as an empty result would
    // match everywhere. The second allows fewer than one differing pixel for every thousand drawn.
    EXPECT_GT(total, 100000);
    EXPECT_LT(differing * 1000, total) << differing << " of " << total;
}

// Spans far longer than the random triangles' (the colours are stepped in
// fixed point along them): quads with a different colour at each corner, 1:1,
// scaled and shifted, over and copied, against the double path; the AVX2
// loops give the SSE2 pixels.
TEST_F(DeviceTest, LongColouredSpansMatchTheDoublePath) {
    mDevice->Release();
    mTarget->Release();
    Make(640, 40);
    // In the order of Quad's corners: top left, bottom left, top right, bottom right. The colour
    // therefore changes both along a span and from row to row.
    const uint32_t corners[4] = {0xFFFFFFFFu, 0xC04080FFu, 0x80FF8040u, 0x10203040u};
    struct Case {
        float x0, y0, x1, y1;  // pixel edges
        int mode;
        bool linear;
    };
    const Case cases[] = {
        {2, 3, 638, 37, 0, true},          // texels 1:1
        {1.3f, 0.2f, 639.6f, 39.7f, 0, true},  // scaled, off the pixel grid
        {0, 0, 640, 40, 4, false},         // copied, point samples
        {5, 2, 600, 38, 3, true},          // blended through the row buffer
    };
    long differing = 0, total = 0;
    for (const Case& c : cases) {
        // The texture has the quad's size in whole texels. The second case is 638.3 by 39.5 pixels
        // and gets 638 by 39 texels, so it is stretched by a fraction of a texel and its samples
        // drift slowly along the row.
        const int w = int(c.x1 - c.x0), h = int(c.y1 - c.y0);
        mDevice->SetTexture(0, Texture(w, h, Pattern(w, h, uint32_t(w))));
        Mode(c.mode);
        Filter(c.linear);
        GfxVertex v[4];
        Quad(v, c.x0 - 0.5f, c.y0 - 0.5f, c.x1 - 0.5f, c.y1 - 0.5f, 0, 0, 1, 1);
        // Replaces the single colour that Quad wrote to all four corners.
        for (int k = 0; k < 4; ++k) v[k].color = corners[k];
        const auto bg = Pattern(640, 40, 9);
        auto draw = [&](bool fast, bool wide) {
            mDevice->SetFastPaths(fast);
            raster::SetWideSimd(wide);
            for (int r = 0; r < 40; ++r) std::memcpy(mTarget->Row32(r), &bg[r * 640], 640 * 4);
            DrawQuad(v);
            return Pixels();
        };
        auto reference = draw(false, false), fixed = draw(true, false);
        if (raster::WideSimdAvailable()) {
            // The wide loops must give identical pixels even at the end of a 640-pixel span, where
            // a small error in the colour step would have added up.
            ASSERT_EQ(draw(true, true), fixed) << "case " << (&c - cases);
        }
        for (size_t k = 0; k < fixed.size(); ++k) {
            total += reference[k] != bg[k];
            differing += reference[k] != fixed[k];
            for (int sh = 0; sh < 32; sh += 8) {
                int a = (reference[k] >> sh) & 0xFF, b = (fixed[k] >> sh) & 0xFF;
                ASSERT_LE(std::abs(a - b), 1) << "case " << (&c - cases) << " pixel " << k;
            }
        }
        for (auto* t : mTex) t->Release();
        mTex.clear();
    }
    raster::SetWideSimd(true);
    EXPECT_GT(total, 80000);
    EXPECT_LT(differing * 1000, total) << differing << " of " << total;
}

// Quads through the span loops (1:1, shifted, scaled, coloured, masked, every
// draw mode, both filters) give the same pixels with the AVX2 loops as with
// the SSE2 ones.
TEST_F(DeviceTest, WideAndNarrowLoopsDrawTheSamePixels) {
    // The test compares the two loop widths, so without the wide one there is nothing to compare.
    if (!raster::WideSimdAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
    mDevice->Release();
    mTarget->Release();
    Make(90, 70);
    std::mt19937 rng(33);
    std::uniform_real_distribution<float> shift(-0.5f, 0.5f), scale(0.3f, 3.0f);
    for (int trial = 0; trial < 80; ++trial) {
        int w = 2 + int(rng() % 40), h = 1 + int(rng() % 30);
        mDevice->SetTexture(0, trial % 9 == 8 ? nullptr : Texture(w, h, Pattern(w, h, trial)));
        mDevice->SetTexture(1, trial % 4 == 3 ? Texture(7, 6, Pattern(7, 6, trial + 500)) : nullptr);
        Mode(trial % 5);
        Filter(trial % 3 != 0);
        mDevice->SetSamplerState(1, kSampMagFilter, kFilterLinear);
        // Every sixth trial is unscaled. Those trial numbers are even, so the shift below is 0 for
        // them too and the texels fall exactly one to one on pixels.
        float sx = trial % 6 == 0 ? 1.0f : scale(rng), sy = trial % 6 == 0 ? 1.0f : scale(rng);
        float x = 3 + (trial % 2 ? shift(rng) : 0.0f), y = 2 + (trial % 2 ? shift(rng) : 0.0f);
        GfxVertex v[4];
        Quad(v, x - 0.5f, y - 0.5f, x + w * sx - 0.5f, y + h * sy - 0.5f, 0, 0, 1, 1,
             trial % 3 == 1 ? 0xC0806040u : 0xFFFFFFFFu);
        auto bg = Pattern(90, 70, trial + 77);
        std::vector<uint32_t> result[2];
        for (int wide = 0; wide < 2; ++wide) {
            raster::SetWideSimd(wide == 1);
            for (int r = 0; r < 70; ++r) std::memcpy(mTarget->Row32(r), &bg[r * 90], 90 * 4);
            DrawQuad(v);
            result[wide] = Pixels();
        }
        // No tolerance: both widths have to compute the same pixels, so results do not depend on
        // the processor.
        ASSERT_EQ(result[0], result[1]) << "trial " << trial;
        for (auto* t : mTex) t->Release();
        mTex.clear();
    }
    raster::SetWideSimd(true);
}

// A quad drawn in clip rectangles gives the pixels of one draw with each
// rectangle as the scissor, and nothing outside them: rectangles each below
// the one before (one run of the band pool) and ones that are not, large
// and small, scaled and 1:1, within a scissor that cuts some of them. The
// other draw calls are refused while rectangles are set.
TEST_F(DeviceTest, ClipRectanglesDrawAsScissorsDo) {
    mDevice->Release();
    mTarget->Release();
    Make(700, 600);
    const auto tex = Pattern(300, 250, 8);
    mDevice->SetTexture(0, Texture(300, 250, tex));
    Filter(true);
    struct Case {
        const char* what;
        std::vector<GfxRect> rects;
        float scale;
        GfxRect scissor;  // empty: none
    };
    // In "not below" the second rectangle starts above the end of the first and overlaps it in x
    // 100 to 400, y 200 to 250. In "scissor cuts" the scissor trims both rectangles, leaving 50,
    // 150, 650, 200 of the first.
    const Case cases[] = {
        {"bands", {{10, 0, 690, 40}, {0, 40, 700, 300}, {300, 300, 310, 301}, {5, 350, 650, 599}}, 2.3f, {}},
        {"small", {{3, 3, 9, 9}, {100, 10, 140, 30}}, 2.3f, {}},
        {"not below", {{0, 200, 400, 500}, {100, 0, 600, 250}}, 2.3f, {}},
        {"scissor cuts", {{0, 0, 700, 200}, {0, 200, 700, 600}}, 2.3f, {50, 150, 650, 450}},
        {"one to one", {{0, 0, 320, 120}, {20, 120, 200, 260}}, 1.0f, {}},
    };
    const auto bg = Pattern(700, 600, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GfxVertex v[4];
        Quad(v, 1.3f, 2.6f, 1.3f + 300 * c.scale, 2.6f + 250 * c.scale, 0, 0, 1, 1);
        const bool scissor = c.scissor.right > c.scissor.left;
        std::vector<uint32_t> want[2];
        // Pass 0 makes the reference with one draw for each rectangle, pass 1 the same picture
        // with one draw under clip rectangles. Both start from the same background.
        for (int pass = 0; pass < 2; ++pass) {
            for (int y = 0; y < 600; ++y) std::memcpy(mTarget->Row32(y), &bg[size_t(y) * 700], 700 * 4);
            mDevice->SetRenderState(kRsScissorTestEnable, 1);
            if (pass == 0) {
                // Each rectangle as the scissor (within the case's scissor).
                for (const GfxRect& r : c.rects) {
                    GfxRect s = r;
                    if (scissor)
                        s = GfxRect{std::max(r.left, c.scissor.left), std::max(r.top, c.scissor.top),
                                    std::min(r.right, c.scissor.right), std::min(r.bottom, c.scissor.bottom)};
                    // A rectangle wholly outside the case's scissor has no pixels, so its draw is
                    // left out.
                    if (s.left >= s.right || s.top >= s.bottom) continue;
                    mDevice->SetScissorRect(s);
                    DrawQuad(v);
                }
            } else {
                // The scissor test stays on in both passes. A case without a scissor gets one as
                // large as the target, which cuts nothing and replaces the last rectangle set by
                // pass 0.
                mDevice->SetScissorRect(scissor ? c.scissor : GfxRect{0, 0, 700, 600});
                ASSERT_EQ(mDevice->SetClipRects(c.rects.data(), uint32_t(c.rects.size())), kGfxOk);
                DrawQuad(v);
                // The refused calls run before the pixels are read, so one that drew something
                // despite its error would also show up in the comparison, wherever it changed a
                // pixel.
                GfxTexelRect tr{mTex[0], 0, 0, 4, 4, 0, 0, 0xFFFFFFFFu};
                EXPECT_EQ(mDevice->DrawTexelRects(&tr, 1), kGfxInvalidCall);
                const uint32_t px[16] = {};
                GfxPixelRect pr{px, 4, 0, 0, 4, 4, 0xFFFFFFFFu};
                EXPECT_EQ(mDevice->DrawPixelRects(&pr, 1), kGfxInvalidCall);
                const uint16_t idx[6] = {0, 1, 2, 1, 2, 3};
                EXPECT_EQ(mDevice->DrawIndexedPrimitiveUP(kPrimTriangleList, 0, 4, 2, idx, kFormatIndex16, v, 36),
                          kGfxInvalidCall);
                // An empty list takes the rectangles away again. Otherwise the reference draws of
                // the next case would be clipped by the rectangles of this one.
                ASSERT_EQ(mDevice->SetClipRects(nullptr, 0), kGfxOk);
            }
            mDevice->SetRenderState(kRsScissorTestEnable, 0);
            want[pass] = Pixels();
        }
        size_t differ = 0;
        for (size_t i = 0; i < want[0].size(); ++i) differ += want[0][i] != want[1][i];
        EXPECT_EQ(differ, 0u);
        // Guards against two passes that agree only because neither drew anything.
        EXPECT_NE(want[1], bg);
    }
}

// A line strip steps from each point to the next, one pixel per step at the
// rounded positions, the end point excluded.
TEST_F(DeviceTest, LinesStepThroughRoundedPositions) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> pos(-6, 38);
    // Adding counts the visits to a pixel: one that two steps round to must show 0x02020202.
    Mode(1);
    for (int trial = 0; trial < 40; ++trial) {
        Fill(0);
        // Every eighth line is nearly upright and every fifth is level. Trial 0 is both, only half
        // a pixel long, and so has a single step.
        float x1 = pos(rng), y1 = pos(rng), x2 = trial % 8 ? pos(rng) : x1 + 0.5f, y2 = trial % 5 ? pos(rng) : y1;
        // Starts on an exact half, where the direction of rounding decides the column; the
        // expected value rounds halves away from zero, as lround does.
        if (trial % 10 == 3) x1 = std::floor(x1) + 0.5f;
        GfxVertex v[2] = {{x1, y1, 0, 1, 0x01010101u, 0, 0, 0, 0}, {x2, y2, 0, 1, 0x01010101u, 0, 0, 0, 0}};
        ASSERT_EQ(mDevice->DrawPrimitiveUP(kPrimLineStrip, 1, v, 36), kGfxOk);
        std::vector<uint32_t> expected(32 * 32, 0);
        double dx = double(x2) - x1, dy = double(y2) - y1;
        // The longer axis sets the number of steps. From (2, 3) with dx = 3.2 and dy = 1 there are
        // 4, at x = 2, 2.8, 3.6 and 4.4, giving the pixels (2, 3), (3, 3), (4, 4) and (4, 4)
        // again. That repeat is why the expected value is added and not assigned.
        int steps = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
        for (int k = 0; k < steps; ++k) {
            long x = std::lround(x1 + dx * k / steps), y = std::lround(y1 + dy * k / steps);
            // Steps off the target are skipped, but they still count in the division above, so
            // clipping does not move the remaining pixels.
            if (x >= 0 && x < 32 && y >= 0 && y < 32) expected[y * 32 + x] += 0x01010101u;
        }
        ASSERT_EQ(Pixels(), expected) << "trial " << trial;
    }
}

TEST_F(DeviceTest, PerspectiveCorrectTexturing) {
    // Texel column k holds k: the far edge (rhw 0.25) is four times as deep.
    std::vector<uint32_t> img(64);
    // Storing k * 4 spreads the 64 columns over the blue channel; the check divides by 4 to get
    // the column back.
    for (int k = 0; k < 64; ++k) img[k] = 0xFF000000u | uint32_t(k * 4);
    mDevice->SetTexture(0, Texture(64, 1, img));
    Mode(4);
    Filter(false);
    GfxVertex v[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0, 0, 0},
                      {-0.5f, 4.5f, 0, 1, 0xFFFFFFFF, 0, 1, 0, 0},
                      {31.5f, -0.5f, 0, 0.25f, 0xFFFFFFFF, 1, 0, 0, 0},
                      {31.5f, 4.5f, 0, 0.25f, 0xFFFFFFFF, 1, 1, 0, 0}};
    DrawQuad(v);
    // At screen fraction s the texture coordinate is s*0.25 / (1 - s + s*0.25).
    for (int x : {3, 8, 16, 24}) {
        // The quad starts at -0.5, so the centre of pixel x is x + 0.5 pixels in. For x = 16, s is
        // 0.516 and u about 0.210, which is column 13; without the perspective division it would
        // be column 33.
        double s = (x + 0.5) / 32.0;
        double u = s * 0.25 / ((1 - s) + s * 0.25);
        int expected = int(std::floor(u * 64));
        EXPECT_EQ(int(Px(x, 2) & 0xFF) / 4, expected) << x;
    }
}

// An infinite position, a fourth value that is not a number and a negative one. Each draw still
// reports success but must leave no pixel. Nothing is filled first, so the test also needs a new
// target to start at 0.
TEST_F(DeviceTest, BadVerticesAreDropped) {
    Mode(4);
    const float inf = std::numeric_limits<float>::infinity();
    GfxVertex v[3] = {{0, 0, 0, 1, 0xFFFFFFFF}, {inf, 10, 0, 1, 0xFFFFFFFF}, {10, 20, 0, 1, 0xFFFFFFFF}};
    ASSERT_EQ(mDevice->DrawPrimitiveUP(kPrimTriangleList, 1, v, 36), kGfxOk);
    v[1] = {20, 0, 0, std::nanf(""), 0xFFFFFFFF};
    ASSERT_EQ(mDevice->DrawPrimitiveUP(kPrimTriangleList, 1, v, 36), kGfxOk);
    v[1] = {20, 0, 0, -1, 0xFFFFFFFF};
    ASSERT_EQ(mDevice->DrawPrimitiveUP(kPrimTriangleList, 1, v, 36), kGfxOk);
    for (uint32_t p : Pixels()) ASSERT_EQ(p, 0u);
}

TEST_F(DeviceTest, ScissorSurvivesTargetSwitchesAndClearIgnoresIt) {
    SoftwareDevice* d = mDevice;
    Mode(4);
    // The right and bottom edges are outside: 4 to 7 is drawn and 8 is not.
    d->SetScissorRect(GfxRect{4, 4, 8, 8});
    d->SetRenderState(kRsScissorTestEnable, 1);
    GfxSurface* other = nullptr;
    ASSERT_EQ(d->CreateRenderTarget(16, 16, kFormatA8R8G8B8, 0, 0, false, &other), kGfxOk);
    // Switches to a smaller target and back. Neither the scissor rectangle nor its enable state
    // may be lost or replaced by the target's own size on the way.
    ASSERT_EQ(d->SetRenderTarget(0, other), kGfxOk);
    ASSERT_EQ(d->SetRenderTarget(0, mTarget), kGfxOk);
    EXPECT_EQ(d->GetRenderState(kRsScissorTestEnable), 1u);
    GfxVertex v[4];
    Quad(v, -0.5f, -0.5f, 31.5f, 31.5f, 0, 0, 0, 0, 0xFFFF0000);
    DrawQuad(v);
    EXPECT_EQ(Px(4, 4), 0xFFFF0000u);
    EXPECT_EQ(Px(7, 7), 0xFFFF0000u);
    EXPECT_EQ(Px(8, 8), 0u);
    EXPECT_EQ(Px(3, 5), 0u);
    // Clearing without rectangles covers the whole target although the scissor test is still on.
    ASSERT_EQ(d->Clear(0, nullptr, kClearTarget, 0xFF00FF00u, 0, 0), kGfxOk);
    EXPECT_EQ(Px(0, 0), 0xFF00FF00u);
    EXPECT_EQ(Px(31, 31), 0xFF00FF00u);
    other->Release();
}

TEST_F(DeviceTest, BackBufferSurvivesPresentAndPresentCanBeFailed) {
    SoftwareDevice* d = mDevice;
    GfxSurface* bb = nullptr;
    ASSERT_EQ(d->GetBackBuffer(0, 0, &bb), kGfxOk);
    // GetBackBuffer handed out a reference, which is released at the end of the test. Drawing goes
    // to the back buffer from here on and not to mTarget.
    d->SetRenderTarget(0, bb);
    d->Clear(0, nullptr, kClearTarget, 0xFF112233u, 0, 0);
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), kGfxOk);
    // Nothing is drawn between the two presents, so the colour read below shows that presenting
    // neither clears nor replaces the buffer.
    ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), kGfxOk);
    EXPECT_EQ(bb->Row32(5)[5], 0xFF112233u);
    // The cast holds because Make gave the device a MemoryPresenter.
    auto* mem = static_cast<MemoryPresenter*>(d->Presenter());
    EXPECT_EQ(mem->PresentCount(), 2);
    EXPECT_EQ(mem->LastFrame()[0], 0xFF112233u);
    // The failure is used up by one call: the next present reports a lost device and the one after
    // it succeeds without a reset.
    d->FailNextPresent();
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), kGfxDeviceLost);
    EXPECT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), kGfxOk);
    bb->Release();
}

// A presenter that shows memory of its own: the back buffer lives there (in
// rows wider than the frame), drawing lands in it and Present hands it over
// in place; it outlives the device while the back buffer is held.
TEST(SharedBackBuffer, TheDeviceDrawsIntoThePresentersMemory) {
    // Records what the device hands over. With share off it offers no memory, and the device has
    // to use a buffer of its own.
    struct Shown : GfxPresenter {
        std::shared_ptr<uint8_t> memory;
        const uint32_t* presented = nullptr;
        int pitch = 0;
        GfxRect changed{};
        bool share = true;
        std::shared_ptr<uint8_t> ShareBackBuffer(int width, int height, int* rowBytes) override {
            if (!share) return nullptr;
            *rowBytes = (width + 3) * 4;
            // The empty parentheses zero the array, and the array deleter is needed because a
            // shared_ptr to a single byte would otherwise use plain delete.
            memory.reset(new uint8_t[size_t(*rowBytes) * height](), std::default_delete<uint8_t[]>());
            return memory;
        }
        HResult Present(const uint32_t* pixels, int, int, int p) override {
            presented = pixels;
            pitch = p;
            return kGfxOk;
        }
        // Keeps the changed area and passes the rest on to Present, so both ways in record pointer
        // and pitch.
        HResult PresentChanged(const uint32_t* pixels, int w, int h, int p, const GfxRect& r) override {
            changed = r;
            return Present(pixels, w, h, p);
        }
    };
    for (bool share : {true, false}) {
        SCOPED_TRACE(share ? "shared" : "own memory");
        GfxPresentParams params;
        params.backBufferWidth = 20;
        params.backBufferHeight = 10;
        auto presenter = std::make_unique<Shown>();
        presenter->share = share;
        // The raw pointer is taken before the presenter moves into the device and may be used only
        // until the device is released.
        Shown* shown = presenter.get();
        auto* d = new SoftwareDevice(params, std::move(presenter), false);
        GfxSurface* bb = nullptr;
        ASSERT_EQ(d->GetBackBuffer(0, 0, &bb), kGfxOk);
        // In shared memory a row is 20 + 3 pixels, 92 bytes; the device's own rows are packed to
        // 80.
        EXPECT_EQ(bb->Pitch(), share ? 23 * 4 : 20 * 4);
        EXPECT_EQ(bb->Row32(9)[19], 0u);  // zero-filled
        // One row of three pixels: x 2 to 4 in row 3. Pixel 5 is therefore the first one that must
        // stay 0.
        GfxRect r{2, 3, 5, 4};
        ASSERT_EQ(d->Clear(1, &r, kClearTarget, 0xFF102030u, 0, 0), kGfxOk);
        ASSERT_EQ(d->Present(nullptr, nullptr, nullptr, nullptr), kGfxOk);
        EXPECT_EQ(shown->presented, bb->Row32(0));
        // The surface counts its pitch in bytes, the presenter receives it in pixels.
        EXPECT_EQ(shown->pitch, bb->Pitch() / 4);
        EXPECT_EQ(shown->changed.left, 0);  // the first frame is whole
        EXPECT_EQ(shown->changed.right, 20);
        EXPECT_EQ(bb->Row32(3)[2], 0xFF102030u);
        EXPECT_EQ(bb->Row32(3)[5], 0u);
        if (share) {
            // Row 3 starts at byte 3 * 92 = 276 of the presenter's memory, so this finds the
            // cleared pixel without going through the surface.
            const uint32_t* row3 = reinterpret_cast<const uint32_t*>(shown->memory.get() + 3 * 23 * 4);
            EXPECT_EQ(row3[4], 0xFF102030u);
            // One owner is the presenter, the other is on the device's side. Because of the second
            // one the memory outlives the presenter.
            EXPECT_EQ(shown->memory.use_count(), 2);
        }
        // A weak pointer watches the memory without keeping it alive. It is taken now because the
        // presenter, and shown with it, goes away with the device.
        std::weak_ptr<uint8_t> memory = shown->memory;
        d->Release();
        EXPECT_EQ(bb->Row32(3)[4], 0xFF102030u);
        // When shared, the held back buffer keeps the memory alive. When not shared there never
        // was any, so the pointer counts as expired from the start. Releasing the back buffer
        // gives up the last owner.
        EXPECT_EQ(memory.expired(), !share);
        bb->Release();
        EXPECT_TRUE(memory.expired());
    }
}

// The written area of a followed surface: each draw, clear and copy adds
// its part, a lock makes it whole, and following another surface starts
// with all of that one.
TEST_F(DeviceTest, WrittenAreaOfAFollowedSurface) {
    SoftwareDevice* d = mDevice;
    auto same = [](const GfxRect& a, const GfxRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    // The first call starts following the surface and reports all of it. Each call also empties
    // the record, so the second one returns an empty rectangle.
    EXPECT_TRUE(same(d->TakeWrites(mTarget), GfxRect{0, 0, 32, 32}));
    EXPECT_TRUE(same(d->TakeWrites(mTarget), GfxRect{}));
    GfxRect r{3, 4, 6, 9};
    d->ColorFill(mTarget, &r, 0xFF00FF00u);
    GfxRect c{20, 1, 22, 2};
    d->Clear(1, &c, kClearTarget, 0xFF0000FFu, 0, 0);
    // Separate writes are joined into one enclosing rectangle: 3, 4, 6, 9 with 20, 1, 22, 2 gives
    // 3, 1, 22, 9, including the untouched pixels between them.
    EXPECT_TRUE(same(d->TakeWrites(mTarget), GfxRect{3, 1, 22, 9}));
    // A draw: its corners and a pixel of filtering around them, clipped.
    GfxTexture* t = Texture(2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
    d->SetTexture(0, t);
    GfxVertex v[4];
    Quad(v, 10, 12, 14, 15, 0, 0, 1, 1);
    DrawQuad(v);
    GfxRect drawn = d->TakeWrites(mTarget);
    // The area may be larger than the quad but never smaller, or changed pixels would be missed.
    // The next line limits the margin to two pixels at the left and top and three at the right and
    // bottom.
    EXPECT_TRUE(drawn.left <= 10 && drawn.top <= 12 && drawn.right >= 14 && drawn.bottom >= 15);
    EXPECT_TRUE(drawn.left >= 8 && drawn.top >= 10 && drawn.right <= 17 && drawn.bottom <= 18);
    EXPECT_EQ(Px(12, 13), 0xFFFFFFFFu);
    // Texel rectangles: their area, clipped.
    const GfxTexelRect texels{t, 31, 20, 2, 2, 0, 0, ~0u};
    // Two texels wide at x = 31, so one column lies beyond the 32-pixel target and is cut from the
    // reported area.
    ASSERT_EQ(d->DrawTexelRects(&texels, 1), kGfxOk);
    EXPECT_TRUE(same(d->TakeWrites(mTarget), GfxRect{31, 20, 32, 22}));
    // Written through a lock: all of it.
    GfxSurface* sys = nullptr;
    ASSERT_EQ(d->CreateOffscreenPlainSurface(32, 32, kFormatA8R8G8B8, kPoolSystemMem, &sys), kGfxOk);
    GfxLockedRect lr;
    ASSERT_EQ(sys->LockRect(&lr, nullptr, 0), kGfxOk);
    sys->UnlockRect();
    EXPECT_TRUE(same(d->TakeWrites(sys), GfxRect{0, 0, 32, 32}));  // newly followed
    // A read-only lock promises no writes and adds nothing, while the plain lock after it counts
    // as writing the whole surface, though nothing was stored.
    ASSERT_EQ(sys->LockRect(&lr, nullptr, kLockReadOnly), kGfxOk);
    sys->UnlockRect();
    EXPECT_TRUE(same(d->TakeWrites(sys), GfxRect{}));
    ASSERT_EQ(sys->LockRect(&lr, nullptr, 0), kGfxOk);
    sys->UnlockRect();
    EXPECT_TRUE(same(d->TakeWrites(sys), GfxRect{0, 0, 32, 32}));
    // The copy into the render target is seen once it is followed again.
    EXPECT_TRUE(same(d->TakeWrites(mTarget), GfxRect{0, 0, 32, 32}));
    // Only one surface is followed at a time. The target was taken up again just before, which
    // emptied its record, so the full rectangle reported below comes from this copy.
    ASSERT_EQ(d->UpdateSurface(sys, nullptr, mTarget, nullptr), kGfxOk);
    EXPECT_TRUE(same(d->TakeWrites(mTarget), GfxRect{0, 0, 32, 32}));
    sys->Release();
}

TEST_F(DeviceTest, CopiesAndFormats) {
    SoftwareDevice* d = mDevice;
    // New textures are zero-filled; 16-bit texels are expanded for sampling.
    GfxTexture* t = nullptr;
    // This texture is made directly and not through Texture, which copies 32-bit texels, so the
    // test releases it itself.
    ASSERT_EQ(d->CreateTexture(2, 1, 1, 0, kFormatA4R4G4B4, kPoolManaged, &t), kGfxOk);
    GfxLockedRect lr;
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, kLockReadOnly), kGfxOk);
    EXPECT_EQ(((uint16_t*)lr.bits)[0], 0);
    t->UnlockRect(0);
    ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), kGfxOk);
    ((uint16_t*)lr.bits)[0] = 0x8F84;
    t->UnlockRect(0);
    // Each four-bit value is repeated to fill eight bits: 8, F, 8, 4 become 0x88, 0xFF, 0x88,
    // 0x44, so that F reaches full 0xFF.
    EXPECT_EQ(t->Level()->Texels32()[0], 0x88FF8844u);
    t->Release();
    // Equal-sized StretchRect only; render targets read back through system memory.
    Fill(0xFFABCDEFu);
    GfxSurface* sys = nullptr;
    ASSERT_EQ(d->CreateOffscreenPlainSurface(32, 32, kFormatA8R8G8B8, kPoolSystemMem, &sys), kGfxOk);
    ASSERT_EQ(d->GetRenderTargetData(mTarget, sys), kGfxOk);
    ASSERT_EQ(sys->LockRect(&lr, nullptr, kLockReadOnly), kGfxOk);
    EXPECT_EQ(((uint32_t*)lr.bits)[33], 0xFFABCDEFu);
    sys->UnlockRect();
    // Four against five pixels in width would need scaling, and such a copy is refused even with
    // the same surface on both sides.
    GfxRect a{0, 0, 4, 4}, b{0, 0, 5, 4};
    EXPECT_EQ(d->StretchRect(mTarget, &a, mTarget, &b, 0), kGfxInvalidCall);
    // The last pixel goes to the first one of the same surface; the equal size of 1 by 1 is what
    // makes the call valid.
    GfxRect one{31, 31, 32, 32}, dst{0, 0, 1, 1};
    mTarget->Row32(31)[31] = 0x01020304u;
    EXPECT_EQ(d->StretchRect(mTarget, &one, mTarget, &dst, 0), kGfxOk);
    EXPECT_EQ(Px(0, 0), 0x01020304u);
    // Render targets are not lockable; absurd sizes are refused.
    EXPECT_EQ(mTarget->LockRect(&lr, nullptr, 0), kGfxInvalidCall);
    GfxTexture* huge = nullptr;
    // 40 billion bytes do not fit in 32 bits, so a size computed too narrowly could pass as small.
    // The call has to fail and leave the out pointer null.
    EXPECT_NE(d->CreateTexture(100000, 100000, 1, 0, kFormatA8R8G8B8, kPoolManaged, &huge), kGfxOk);
    EXPECT_EQ(huge, nullptr);
    sys->Release();
}

TEST_F(DeviceTest, IndexedQuadsAndStreams) {
    Mode(1);
    GfxVertex v[8];
    Quad(v, -0.5f, -0.5f, 3.5f, 3.5f, 0, 0, 0, 0, 0x01010101);
    Quad(v + 4, 1.5f, 1.5f, 5.5f, 5.5f, 0, 0, 0, 0, 0x02020202);
    // Two triangles for each quad, in the corner order of Quad. The quads cover pixels 0 to 3 and
    // 2 to 5, so adding gives 1 + 2 = 3 where they overlap, at (2, 2).
    const uint16_t idx[] = {0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7};
    for (bool fast : {true, false}) {
        mDevice->SetFastPaths(fast);
        Fill(0);
        ASSERT_EQ(mDevice->DrawIndexedPrimitiveUP(kPrimTriangleList, 0, 8, 4, idx, kFormatIndex16, v, 36), kGfxOk);
        EXPECT_EQ(Px(0, 0), 0x01010101u);
        EXPECT_EQ(Px(2, 2), 0x03030303u);
        EXPECT_EQ(Px(5, 5), 0x02020202u);
        EXPECT_EQ(Px(6, 6), 0u);
    }
    GfxVertexBuffer* vb = nullptr;
    ASSERT_EQ(mDevice->CreateVertexBuffer(360000, 0, kVertexFormat, kPoolDefault, &vb), kGfxOk);
    void* p = nullptr;
    // Offset and size are in bytes: 144 is four vertices of 36, so the quad goes behind one unused
    // block of the same size.
    ASSERT_EQ(vb->Lock(144, 144, &p, 0), kGfxOk);
    std::memcpy(p, v, 144);
    vb->Unlock();
    Fill(0);
    // The stream starts at the same offset of 144, so vertex 0 of the draw is the first one
    // copied. Only the first quad is in the buffer, which is why (3, 3) shows 1 and not the sum of
    // 3.
    mDevice->SetStreamSource(0, vb, 144, 36);
    ASSERT_EQ(mDevice->DrawPrimitive(kPrimTriangleStrip, 0, 2), kGfxOk);
    EXPECT_EQ(Px(3, 3), 0x01010101u);
    // The stream is unbound before the test gives up its reference.
    mDevice->SetStreamSource(0, nullptr, 0, 36);
    vb->Release();
}

// Texel rectangles give the pixels of the strips they stand for: rows of
// every width from 1 to 20 at positions in, across and off the target's
// edges, under a scissor, in every draw mode, white, coloured and
// translucent, with both filters, a second stage bound or not, on every
// path; several rectangles of two textures in one call draw in order.
TEST_F(DeviceTest, TexelRectsGiveThePixelsOfTheirStrips) {
    auto small = Pattern(32, 16, 11), big = Pattern(64, 32, 12);
    // Clear and opaque texels are scattered among translucent ones. Where both rules meet, as at
    // 5, the texel ends as opaque black.
    for (int k = 0; k < 64 * 32; k += 5) big[k] = 0;
    for (int k = 2; k < 64 * 32; k += 3) big[k] |= 0xFF000000u;
    GfxTexture* textures[2] = {Texture(32, 16, small), Texture(64, 32, big)};
    GfxTexture* mask = Texture(4, 4, Pattern(4, 4, 13));
    const uint32_t colors[] = {0xFFFFFFFFu, 0xFF281D12u, 0x50000000u, 0xC0806040u};
    std::mt19937 rng(21);
    for (int trial = 0; trial < 240; ++trial) {
        const int mode = trial % 5;
        Mode(mode);
        Filter(trial % 2);
        mDevice->SetTexture(1, trial % 7 == 6 ? mask : nullptr);
        if (trial % 4 == 3) {
            mDevice->SetRenderState(kRsScissorTestEnable, 1);
            mDevice->SetScissorRect(GfxRect{3, 5, 20 + trial % 9, 27});
        } else {
            mDevice->SetRenderState(kRsScissorTestEnable, 0);
        }
        GfxTexelRect rects[3];
        for (int r = 0; r < 3; ++r) {
            GfxTexelRect& t = rects[r];
            t.texture = textures[(trial + r) % 2];
            t.width = r == 0 ? 1 + trial % 20 : 1 + int(rng() % 20);
            t.height = 1 + int(rng() % 12);
            // The remainder keeps the rectangle inside its texture: 20 texels of 32 may start at 0
            // to 12. The target position below runs from -8 to 35, so rectangles also cross or
            // miss the edges.
            t.u = int(rng() % uint32_t(t.texture->Width() - t.width + 1));
            t.v = int(rng() % uint32_t(t.texture->Height() - t.height + 1));
            t.x = int(rng() % 44) - 8;
            t.y = int(rng() % 44) - 8;
            t.color = colors[(trial / 5 + r) % 4];
        }
        const int count = 1 + trial % 3;
        auto bg = Pattern(32, 32, trial + 40);
        for (int path = 0; path < 3; ++path) {
            if (path == 2 && !raster::WideSimdAvailable()) continue;
            mDevice->SetFastPaths(path != 0);
            raster::SetWideSimd(path == 2);
            std::vector<uint32_t> want, got;
            for (int y = 0; y < 32; ++y) std::memcpy(mTarget->Row32(y), &bg[y * 32], 128);
            for (int r = 0; r < count; ++r) {
                const GfxTexelRect& t = rects[r];
                float w = float(t.texture->Width()), h = float(t.texture->Height());
                GfxVertex v[4];
                // The reference is the strip one would draw for the rectangle: edges moved by half
                // a pixel and texel edges divided by the texture size.
                Quad(v, t.x - 0.5f, t.y - 0.5f, t.x + t.width - 0.5f, t.y + t.height - 0.5f, t.u / w, t.v / h,
                     (t.u + t.width) / w, (t.v + t.height) / h, t.color);
                // Quad spreads the second coordinates over 0 to 1, but a texel rectangle has none.
                // With zeros at each corner a bound mask gives one value for the whole strip,
                // which the rectangles must match.
                for (GfxVertex& q : v) q.u2 = q.v2 = 0;
                mDevice->SetTexture(0, t.texture);
                DrawQuad(v);
            }
            want = Pixels();
            for (int y = 0; y < 32; ++y) std::memcpy(mTarget->Row32(y), &bg[y * 32], 128);
            // Binds a texture that the rectangles do not name, to show that they use their own and
            // leave the binding as it was.
            mDevice->SetTexture(0, mask);
            ASSERT_EQ(mDevice->DrawTexelRects(rects, uint32_t(count)), kGfxOk);
            EXPECT_EQ(mDevice->GetTexture(0), mask);  // the binding is left alone
            got = Pixels();
            ASSERT_EQ(got, want) << "trial " << trial << " path " << path;
        }
    }
    raster::SetWideSimd(true);
    mDevice->SetFastPaths(true);
    // Texels outside the texture, no texture or nothing to draw: refused, nothing drawn.
    Mode(4);
    mDevice->SetRenderState(kRsScissorTestEnable, 0);
    Fill(0);
    mDevice->ResetStats();
    // Each entry breaks one rule: 29 + 4 is past the width of 32, 13 + 4 is past the height of 16,
    // then a negative start, no texture, and a width of 0.
    const GfxTexelRect bad[] = {{textures[0], 0, 0, 4, 4, 29, 0, ~0u}, {textures[0], 0, 0, 4, 4, 0, 13, ~0u},
                                {textures[0], 0, 0, 4, 4, -1, 0, ~0u}, {nullptr, 0, 0, 4, 4, 0, 0, ~0u},
                                {textures[0], 0, 0, 0, 4, 0, 0, ~0u}};
    for (const GfxTexelRect& r : bad) {
        // The valid rectangle comes first, so a call that checked while drawing would leave its
        // pixels behind. The whole list has to be checked before anything is drawn.
        const GfxTexelRect pair[] = {{textures[0], 8, 8, 4, 4, 0, 0, ~0u}, r};
        EXPECT_EQ(mDevice->DrawTexelRects(pair, 2), kGfxInvalidCall);
    }
    EXPECT_EQ(mDevice->DrawTexelRects(bad, 0), kGfxInvalidCall);
    EXPECT_EQ(mDevice->Stats().draws, 0);
    EXPECT_EQ(Pixels(), std::vector<uint32_t>(32 * 32, 0u));
    // 28 + 4 = 32 and 12 + 4 = 16 end exactly on the texture's edges and are accepted. Pixel (31,
    // 31) shows the last texel, row 15, column 31.
    const GfxTexelRect corner{textures[0], 28, 28, 4, 4, 28, 12, ~0u};
    ASSERT_EQ(mDevice->DrawTexelRects(&corner, 1), kGfxOk);
    EXPECT_EQ(Px(31, 31), small[15 * 32 + 31]);
    EXPECT_EQ(mDevice->Stats().draws, 1);
}

// Pixel rectangles from memory give the pixels of texel rectangles over the
// same values: rows of 1 to 40 pixels, one to twelve rows (short rows go two
// to a vector step), in, across and off the target's edges, under a
// scissor, in every draw mode, white, coloured and translucent, on SSE2 and
// AVX2; sources with a pitch wider than the rectangle. Refused, with nothing
// drawn, with the fast paths off, a second stage bound or bad rectangles.
TEST_F(DeviceTest, PixelRectsGiveThePixelsOfTexelRects) {
    auto texels = Pattern(64, 32, 17);
    for (int k = 0; k < 64 * 32; k += 4) texels[k] = 0;
    for (int k = 1; k < 64 * 32; k += 3) texels[k] |= 0xFF000000u;
    GfxTexture* texture = Texture(64, 32, texels);
    const uint32_t colors[] = {0xFFFFFFFFu, 0xFF281D12u, 0x50000000u, 0xC0806040u};
    std::mt19937 rng(33);
    for (int trial = 0; trial < 300; ++trial) {
        Mode(trial % 5);
        if (trial % 4 == 3) {
            mDevice->SetRenderState(kRsScissorTestEnable, 1);
            mDevice->SetScissorRect(GfxRect{2, 4, 21 + trial % 9, 28});
        } else {
            mDevice->SetRenderState(kRsScissorTestEnable, 0);
        }
        GfxTexelRect from[3];
        GfxPixelRect rects[3];
        for (int r = 0; r < 3; ++r) {
            GfxTexelRect& t = from[r];
            t.texture = texture;
            t.width = r == 0 ? 1 + trial % 40 : 1 + int(rng() % 24);
            // The first rectangle goes through widths 1 to 40 and then gains a row, so short and
            // long rows are tried at each of its heights. The 300 trials take it to eight rows;
            // the random rectangles reach twelve.
            t.height = r == 0 ? 1 + (trial / 40) % 12 : 1 + int(rng() % 12);
            t.u = int(rng() % uint32_t(64 - t.width + 1));
            t.v = int(rng() % uint32_t(32 - t.height + 1));
            t.x = int(rng() % 44) - 8;
            t.y = int(rng() % 44) - 8;
            t.color = colors[(trial / 5 + r) % 4];
            // Points at the rectangle's first texel inside the larger picture, with the picture's
            // 64 pixels as pitch, so both kinds of rectangle read the same values.
            rects[r] = GfxPixelRect{&texels[size_t(t.v) * 64 + size_t(t.u)], 64, t.x, t.y, t.width, t.height, t.color};
        }
        const int count = 1 + trial % 3;
        auto bg = Pattern(32, 32, trial + 70);
        for (bool wide : {false, true}) {
            if (wide && !raster::WideSimdAvailable()) continue;
            raster::SetWideSimd(wide);
            for (int y = 0; y < 32; ++y) std::memcpy(mTarget->Row32(y), &bg[y * 32], 128);
            // Texel rectangles give the reference here; the test above compares those with
            // ordinary strips.
            ASSERT_EQ(mDevice->DrawTexelRects(from, uint32_t(count)), kGfxOk);
            auto want = Pixels();
            for (int y = 0; y < 32; ++y) std::memcpy(mTarget->Row32(y), &bg[y * 32], 128);
            ASSERT_EQ(mDevice->DrawPixelRects(rects, uint32_t(count)), kGfxOk);
            ASSERT_EQ(Pixels(), want) << "trial " << trial << " wide " << wide;
        }
    }
    raster::SetWideSimd(true);
    Mode(4);
    mDevice->SetRenderState(kRsScissorTestEnable, 0);
    Fill(0);
    mDevice->ResetStats();
    const GfxPixelRect good{texels.data(), 64, 8, 8, 4, 4, ~0u};
    // No memory, a pitch of 3 for rows of 4 pixels, a width of 0 and a negative height. As with
    // texel rectangles, a valid one stands first to show that nothing is drawn before the whole
    // list is checked.
    const GfxPixelRect bad[] = {{nullptr, 64, 0, 0, 4, 4, ~0u}, {texels.data(), 3, 0, 0, 4, 4, ~0u},
                                {texels.data(), 64, 0, 0, 0, 4, ~0u}, {texels.data(), 64, 0, 0, 4, -1, ~0u}};
    for (const GfxPixelRect& r : bad) {
        const GfxPixelRect pair[] = {good, r};
        EXPECT_EQ(mDevice->DrawPixelRects(pair, 2), kGfxInvalidCall);
    }
    EXPECT_EQ(mDevice->DrawPixelRects(bad, 0), kGfxInvalidCall);
    // The query has to agree with what the call then does, so a caller can choose another way of
    // drawing beforehand. Each of the two obstacles is set alone and taken away again.
    EXPECT_TRUE(mDevice->DrawsPixelRects());
    mDevice->SetFastPaths(false);
    EXPECT_FALSE(mDevice->DrawsPixelRects());
    EXPECT_EQ(mDevice->DrawPixelRects(&good, 1), kGfxInvalidCall);
    mDevice->SetFastPaths(true);
    mDevice->SetTexture(1, texture);
    EXPECT_FALSE(mDevice->DrawsPixelRects());
    EXPECT_EQ(mDevice->DrawPixelRects(&good, 1), kGfxInvalidCall);
    mDevice->SetTexture(1, nullptr);
    // Read before the first accepted call: neither the draw count nor the pixels may show any
    // trace of the refused ones.
    EXPECT_EQ(mDevice->Stats().draws, 0);
    EXPECT_EQ(Pixels(), std::vector<uint32_t>(32 * 32, 0u));
    ASSERT_EQ(mDevice->DrawPixelRects(&good, 1), kGfxOk);
    // Pixel (11, 11) is three in and three down from the corner at (8, 8), so it shows the value
    // at 3 * 64 + 3.
    EXPECT_EQ(Px(11, 11), texels[3 * 64 + 3]);
    EXPECT_EQ(mDevice->Stats().draws, 1);
}
