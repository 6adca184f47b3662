/*
 * Draws with known pixels and checks both ends of the path: the vertices and states that reach the
 * device, and the colours that come back from the target. It covers blending, clipping, shapes
 * without a texture, masks, matrices, and images split into several texture pieces. Tests that
 * need pieces lower the texture size limit through the fake capabilities before Init, since the
 * limits are read there. The vertex list that keeps small amounts inline is tested without a
 * display.
 */
#include <cmath>

#include "DisplayFixture.h"
#include "display/VertexList.h"

using namespace plat;

namespace {
// An opaque or translucent 16 x 16 target.
std::unique_ptr<Image> Target(uint32_t fill, bool forceOpaque) {
    auto t = std::make_unique<Image>();
    std::vector<uint32_t> px(16 * 16, fill);
    t->SetBits(px.data(), 16, 16, true, false);
    // Set by hand because SetBits was told not to premultiply, while the fill values are meant as
    // premultiplied already.
    t->mPremultiplied = true;
    // Makes draws treat the target as opaque whatever alpha its pixels hold; the straight alpha
    // cases below depend on this difference.
    if (forceOpaque) t->ForceAlphaFlags(false, false);
    return t;
}
}  // namespace

TEST_F(DisplayTest, StraightAlphaSourcesAndDrawModes) {
    ASSERT_EQ(Init(), RESULT_OK);
    struct Case {
        DrawMode mode;
        bool premultiplied, opaqueTarget;
        uint32_t src, dst, expected;
    };
    // Red at alpha 0x80 over opaque blue gives red 255 * 128 / 255 = 0x80 and blue 255 * 127 / 255
    // = 0x7F. The premultiplied case has its red halved beforehand and ends the same. Additive is
    // 0x40 + 0x10 = 0x50, not scaled by alpha, and subtractive is 0x30 - 0x10 = 0x20.
    const Case cases[] = {
        {DRAWMODE_NORMAL, false, true, 0x80FF0000u, 0xFF0000FFu, 0xFF80007Fu},  // straight alpha
        {DRAWMODE_NORMAL, false, false, 0x80FF0000u, 0x80000080u, 0x80FF0000u}, // copied
        {DRAWMODE_NORMAL, true, true, 0x80800000u, 0xFF0000FFu, 0xFF80007Fu},
        {DRAWMODE_ADDITIVE, false, true, 0x40404040u, 0xFF101010u, 0xFF505050u},
        {DRAWMODE_SUBTRACTIVE, true, true, 0x00101010u, 0xFF303030u, 0xFF202020u},
        {DRAWMODE_COPY, true, true, 0x11223344u, 0xFFFFFFFFu, 0x11223344u},
    };
    for (const Case& c : cases) {
        auto src = MakeImage(4, 4, Solid(4, 4, c.src), false);
        src->mPremultiplied = c.premultiplied;
        auto dst = Target(c.dst, c.opaqueTarget);
        dst->Blit(src.get(), 2, 2, FRect(0, 0, 4, 4), gColorWhite, State(c.mode));
        auto p = Read(*dst);
        // Pixel (3, 3) lies inside the 4 x 4 blit at (2, 2), while pixel 0 lies outside and has to
        // keep the fill.
        EXPECT_EQ(p[3 * 16 + 3], c.expected) << "mode " << c.mode;
        EXPECT_EQ(p[0], c.dst);
    }
}

TEST_F(DisplayTest, DrawStateIsSentOnlyOnChange) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto src = MakeImage(4, 4, Solid(4, 4, 0x80808080u), true);
    auto dst = Target(0xFF000000u, true);
    SoftwareDevice* dev = D()->mDevice;
    // This blit pays for the change of state; the counters are reset after it, so the identical
    // one that follows should send nothing.
    dst->Blit(src.get(), 0, 0, FRect(0, 0, 4, 4), gColorWhite, State(DRAWMODE_ADDITIVE));
    dev->ResetStats();
    dst->Blit(src.get(), 0, 0, FRect(0, 0, 4, 4), gColorWhite, State(DRAWMODE_ADDITIVE));
    EXPECT_EQ(dev->Stats().renderStates, 0);
    EXPECT_EQ(dev->Stats().samplerStates, 0);
    dst->Blit(src.get(), 0, 0, FRect(0, 0, 4, 4), gColorWhite, State(DRAWMODE_ADDITIVE, false));
    EXPECT_GT(dev->Stats().samplerStates, 0);
    // A straight-alpha source in mode 0 re-sends every time.
    src->mPremultiplied = false;
    // Drawn once before the reset so that leaving additive mode isn't counted, just the repeat.
    dst->Blit(src.get(), 0, 0, FRect(0, 0, 4, 4), gColorWhite, State(DRAWMODE_NORMAL));
    dev->ResetStats();
    dst->Blit(src.get(), 0, 0, FRect(0, 0, 4, 4), gColorWhite, State(DRAWMODE_NORMAL));
    EXPECT_GT(dev->Stats().renderStates, 0);
}

TEST_F(DisplayTest, ClipRectToScissor) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto dst = Target(0, true);
    // Makes the 16 x 16 image the current target, because a clip is compared with the target's
    // size: one that covers it all turns the scissor off.
    ASSERT_TRUE(dst->MakeRenderTarget());
    SoftwareDevice* dev = D()->mDevice;
    // Position and size are cut to whole numbers separately: the right edge is 10 + 30 = 40,
    // whereas 10.7 + 30.9 = 41.6 would have given 41.
    FRect whole(0, 0, 16, 16), clip(10.7f, 20.2f, 30.9f, 40.5f);
    D()->SetClipRect(&clip);
    EXPECT_TRUE(D()->mScissorEnabled);
    GfxRect r = dev->GetScissorRect();
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 60);
    dev->ResetStats();
    // Equal to the earlier clip after cutting, so no scissor call may be sent.
    FRect same(10, 20, 30, 40);
    D()->SetClipRect(&same);
    EXPECT_EQ(dev->Stats().scissorRects, 0);
    D()->SetClipRect(&whole);
    EXPECT_FALSE(D()->mScissorEnabled);
    EXPECT_EQ(dev->GetRenderState(kRsScissorTestEnable), 0u);
    dev->ResetStats();
    D()->SetClipRect(nullptr);
    EXPECT_EQ(dev->Stats().renderStates, 0);
}

TEST_F(DisplayTest, UntexturedPrimitives) {
    ASSERT_EQ(Init(), RESULT_OK);
    SoftwareDevice* dev = D()->mDevice;
    Image dst;
    dst.Create(32, 32);
    dst.FillRect(Rect(10, 10, 5, 5), Color(255, 0, 0), State(DRAWMODE_NORMAL));
    auto v = dev->LastVertices();
    ASSERT_EQ(v.size(), 4u);
    // The corners sit half a pixel up and left of the rectangle, from 9.5 to 14.5, because pixel
    // centres lie on whole coordinates. That covers exactly pixels 10 to 14.
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[1].y, 14.5f);
    EXPECT_FLOAT_EQ(v[3].x, 14.5f);
    EXPECT_EQ(dev->GetTexture(0), nullptr);
    auto p = Read(dst);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool in = x >= 10 && x <= 14 && y >= 10 && y <= 14;
            ASSERT_EQ(p[y * 32 + x], in ? 0xFFFF0000u : 0u) << x << "," << y;
        }
    dst.DrawLine(0, 0, 10, 0, gColorWhite, State(DRAWMODE_NORMAL));
    v = dev->LastVertices();
    // A line is sent as three vertices, the last one half a pixel past the end point (10, 0) on
    // both axes.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[2].x, 10.5f);
    EXPECT_FLOAT_EQ(v[2].y, 0.5f);
    EXPECT_EQ(dev->LastPrimitive(), uint32_t(kPrimLineStrip));
    dev->ResetStats();
    std::vector<Point> pts(150);
    // Steps of 0.042 radians bring 150 points almost once round a circle of radius 10 (149 * 0.042
    // = 6.26), so the polygon stays convex and suits a fan.
    for (int k = 0; k < 150; ++k) pts[k] = Point(16 + int(10 * std::cos(k * 0.042)), 16 + int(10 * std::sin(k * 0.042)));
    // Two points enclose no area, so nothing may be drawn.
    dst.FillPolygon(pts.data(), 2, nullptr, gColorWhite, State(DRAWMODE_NORMAL), 0, 0);
    EXPECT_EQ(dev->Stats().draws, 0);
    dst.FillPolygon(pts.data(), 150, nullptr, gColorWhite, State(DRAWMODE_NORMAL), 0, 0);
    EXPECT_EQ(dev->Stats().draws, 1);
    EXPECT_EQ(dev->LastVertices().size(), 150u);
    EXPECT_EQ(dev->LastPrimitive(), uint32_t(kPrimTriangleFan));
    // ClearRect ignores the scissor and clears to transparent black.
    FRect clip(0, 0, 4, 4);
    D()->SetClipRect(&clip);
    dst.ClearRect(Rect(0, 0, 32, 32));
    for (uint32_t c : Read(dst)) ASSERT_EQ(c, 0u);
}

TEST_F(DisplayTest, OneToOneBlitIsExactWithBothFilters) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto px = Pattern(32, 16, 21);
    auto src = MakeImage(32, 16, px, false);
    src->mPremultiplied = true;
    for (bool linear : {false, true}) {
        Image dst;
        dst.Create(64, 48);
        // The target starts as transparent black, so a premultiplied source blended over it comes
        // out unchanged. The half pixel shift puts pixel centres on texel centres, which is why
        // linear filtering has nothing to mix.
        dst.Blit(src.get(), 10, 20, FRect(0, 0, 32, 16), gColorWhite, State(DRAWMODE_NORMAL, linear));
        auto v = D()->mDevice->LastVertices();
        EXPECT_FLOAT_EQ(v[0].x, 9.5f);
        EXPECT_FLOAT_EQ(v[0].y, 19.5f);
        EXPECT_FLOAT_EQ(v[3].x, 41.5f);
        EXPECT_FLOAT_EQ(v[3].y, 35.5f);
        auto p = Read(dst);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                bool in = x >= 10 && x < 42 && y >= 20 && y < 36;
                ASSERT_EQ(p[y * 64 + x], in ? px[(y - 20) * 32 + x - 10] : 0u) << x << "," << y;
            }
    }
}

// A 300-wide translucent source over 256-wide pieces: every pixel once.
TEST_F(DisplayTest, PieceSeamsBlendOnce) {
    ASSERT_EQ(Init(true, [](FakeSystem& f) {
        f.capsSet = true;
        f.caps = GfxCaps{kTextureCapsNonPow2Conditional, 256, 256, 0, 2, 0};
    }),
              RESULT_OK);
    auto px = Pattern(300, 4, 2);
    auto src = MakeImage(300, 4, px, false);
    src->mPremultiplied = true;
    // Made ahead of the blit so that the split can be confirmed first; with a single column the
    // test would prove nothing about seams.
    ASSERT_TRUE(D()->CreateImageTextures(src.get()));
    ASSERT_EQ(src->mTextures->mColumns, 2);
    Image dst;
    dst.Create(310, 6);
    // Adding onto zero shows both kinds of seam error: a column drawn twice would come out
    // brighter, and a skipped one would stay zero.
    dst.Blit(src.get(), 5, 1, FRect(0, 0, 300, 4), gColorWhite, State(DRAWMODE_ADDITIVE));
    auto p = Read(dst);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 300; ++x) ASSERT_EQ(p[(y + 1) * 310 + x + 5], px[y * 300 + x]) << x;
}

TEST_F(DisplayTest, MaskedBlitCoordinatesAndStage) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto src = MakeImage(8, 8, Solid(8, 8, 0xFFFFFFFFu));
    auto mask = MakeImage(128, 128, Solid(128, 128, 0x80808080u), true);
    Image dst;
    dst.Create(16, 16);
    dst.BlitMasked(src.get(), 0, 0, FRect(0, 0, 8, 8), mask.get(), FRect(0, 0, 64, 64), gColorWhite,
                   State(DRAWMODE_COPY));
    auto v = D()->mDevice->LastVertices();
    EXPECT_FLOAT_EQ(v[0].u2, 0);
    // The mask rectangle takes 64 of 128 texels, so its far corner is at 0.5 although the source
    // is just 8 wide.
    EXPECT_FLOAT_EQ(v[3].u2, 0.5f);
    EXPECT_FLOAT_EQ(v[3].v2, 0.5f);
    EXPECT_EQ(D()->mDevice->GetTexture(1), nullptr);
    // Premultiplying 0x80 by alpha 0x80 gives 128 * 128 / 255 = 64 = 0x40. Index 17 is pixel (1,
    // 1) of the 16 wide target.
    EXPECT_EQ(Read(dst)[17], 0x80404040u);  // white x the premultiplied mask
}

TEST_F(DisplayTest, MatrixBlits) {
    ASSERT_EQ(Init(), RESULT_OK);
    auto src = MakeImage(20, 10, Solid(20, 10, 0xFF00FF00u));
    Image dst;
    dst.Create(8, 8);
    Matrix44 id;
    D()->mDevice->ResetStats();
    // The image is centred on (100, 100): 100 - 10 - 0.5 = 89.5 and 100 - 5 - 0.5 = 94.5. That
    // lies outside the target and the clip, but the vertices can still be checked.
    dst.BlitMatrix(src.get(), 100, 100, id, FRect(0, 0, 8, 8), gColorWhite, State(DRAWMODE_NORMAL), FRect(0, 0, 20, 10));
    auto v = D()->mDevice->LastVertices();
    EXPECT_FLOAT_EQ(v[0].x, 89.5f);
    EXPECT_FLOAT_EQ(v[0].y, 94.5f);
    EXPECT_FLOAT_EQ(v[3].x, 109.5f);
    EXPECT_FLOAT_EQ(v[3].y, 104.5f);
    Matrix44 tilt;
    tilt.RotateAxisDeg(40, 0, 1, 0);
    dst.BlitMatrix(src.get(), 4, 4, tilt, FRect(0, 0, 8, 8), gColorWhite, State(DRAWMODE_NORMAL), FRect(0, 0, 20, 10));
    v = D()->mDevice->LastVertices();
    // Turning about the y axis puts the left and right edges at different depths, so the top left
    // and top right vertices need different rhw values.
    EXPECT_NE(v[0].rhw, v[2].rhw);
    // Mirrored stretch: destination column 0 comes from source column 99.
    std::vector<uint32_t> cols(100 * 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) cols[y * 100 + x] = 0xFF000000u | uint32_t(x);
    auto wide = MakeImage(100, 50, cols);
    Image big;
    big.Create(200, 200);
    // Each source column fills two target columns. Without linear filtering neighbours don't mix,
    // so the blue byte still names the source column: 99 at the left edge and 0 at the right.
    big.BlitStretchedMirrored(wide.get(), FRect(0, 0, 200, 200), FRect(0, 0, 100, 50), FRect(0, 0, 200, 200),
                              gColorWhite, State(DRAWMODE_COPY, false));
    auto p = Read(big);
    EXPECT_EQ(p[0] & 0xFF, 99u);
    EXPECT_EQ(p[199] & 0xFF, 0u);
}

TEST_F(DisplayTest, TrianglesBatchAndSplitAtPieces) {
    ASSERT_EQ(Init(), RESULT_OK);
    {
        auto src = MakeImage(8, 8, Solid(8, 8, 0xFFFFFFFFu));
        Image dst;
        dst.Create(16, 16);
        std::vector<TexturedTriangle> tris(250);
        for (auto& t : tris) {
            // The five values are x, y, u, v and colour. A colour of 0 takes the one passed to
            // BlitTriangles, here 0xFF0A141E, while another value such as 0x01010101 is used as it
            // stands.
            t.p[0] = {0, 0, 0, 0, 0};
            t.p[1] = {1, 0, 1, 0, 0};
            t.p[2] = {0, 1, 0, 1, 0x01010101u};
        }
        D()->mDevice->ResetStats();
        dst.BlitTriangles(src.get(), tris.data(), 250, Color(10, 20, 30), State(DRAWMODE_NORMAL), 0, 0);
        // At most 100 triangles go into one call, so 250 make calls of 300, 300 and 150 vertices.
        EXPECT_EQ(D()->mDevice->Stats().draws, 3);
        EXPECT_EQ(D()->mDevice->LastVertices().size(), 150u);
        EXPECT_EQ(D()->mDevice->LastVertices()[0].color, 0xFF0A141Eu);
        EXPECT_EQ(D()->mDevice->LastVertices()[2].color, 0x01010101u);
    }

    // Two columns of pieces: a triangle across the boundary lights each pixel once.
    host.display = std::make_unique<D3DInterface>(&host);
    ASSERT_EQ(Init(true, [](FakeSystem& f) {
        f.capsSet = true;
        // Pieces of at most 16 texels split the 24 wide image at x = 16.
        f.caps = GfxCaps{kTextureCapsNonPow2Conditional, 16, 16, 0, 2, 0};
    }),
              RESULT_OK);
    auto wide = MakeImage(24, 8, Solid(24, 8, 0x10101010u));
    Image out;
    out.Create(32, 16);
    D()->CreateImageTextures(wide.get());
    ASSERT_EQ(wide->mTextures->mColumns, 2);
    TexturedTriangle t;
    t.p[0] = {0, 0, 0, 0, 0};
    t.p[1] = {24, 0, 1, 0, 0};
    t.p[2] = {0, 8, 0, 1, 0};
    out.BlitTriangles(wide.get(), &t, 1, gColorWhite, State(DRAWMODE_ADDITIVE), 0, 0);
    // With additive drawing, a pixel lit by both pieces would read 0x20202020.
    for (uint32_t c : Read(out)) ASSERT_TRUE(c == 0u || c == 0x10101010u) << std::hex << c;
    // One pixel from each side of the split: the slanted edge is at x = 18 in row 2 and x = 21 in
    // row 1, so (14, 2) and (18, 1) are both inside.
    EXPECT_EQ(Read(out)[2 * 32 + 14], 0x10101010u);
    EXPECT_EQ(Read(out)[1 * 32 + 18], 0x10101010u);
}

TEST_F(DisplayTest, MaskAcrossPiecesDrawsPlain) {
    ASSERT_EQ(Init(true, [](FakeSystem& f) {
        f.capsSet = true;
        f.caps = GfxCaps{kTextureCapsNonPow2Conditional, 16, 16, 0, 2, 0};
    }),
              RESULT_OK);
    auto src = MakeImage(4, 4, Solid(4, 4, 0xFFFFFFFFu));
    // An all-zero mask wipes out what it is applied to, so a white result can only mean that it
    // wasn't used.
    auto mask = MakeImage(32, 8, Solid(32, 8, 0x00000000u));
    Image dst;
    dst.Create(8, 8);
    // Inside the first mask piece: masked to nothing.
    dst.BlitMasked(src.get(), 0, 0, FRect(0, 0, 4, 4), mask.get(), FRect(0, 0, 8, 8), gColorWhite,
                   State(DRAWMODE_COPY));
    EXPECT_EQ(Read(dst)[9], 0u);
    // Across the boundary at 16: drawn without the mask.
    dst.BlitMasked(src.get(), 0, 0, FRect(0, 0, 4, 4), mask.get(), FRect(10, 0, 12, 8), gColorWhite,
                   State(DRAWMODE_COPY));
    EXPECT_EQ(Read(dst)[9], 0xFFFFFFFFu);
    EXPECT_EQ(D()->mDevice->GetTexture(1), nullptr);
}

TEST(VertexList, GrowsOntoTheHeapAndCopies) {
    VertexList list;
    // The first 100 vertices fit inside the list itself; the next one moves them to the heap.
    for (int k = 0; k < 100; ++k) list.PushBack(DisplayVertex(float(k), 0, 0, 1, 0, 0, 0, 0, 0));
    EXPECT_FALSE(list.OnHeap());
    list.PushBack(DisplayVertex(100, 0, 0, 1, 0, 0, 0, 0, 0));
    EXPECT_TRUE(list.OnHeap());
    VertexList copy(list);
    EXPECT_EQ(copy.Size(), 101);
    // Element 100 was added after the move and 57 before it, so the copy has to hold both the
    // moved and the new vertices.
    EXPECT_FLOAT_EQ(copy[100].x, 100);
    EXPECT_FLOAT_EQ(copy[57].x, 57);
}
