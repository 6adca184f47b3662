/*
 * Checks two ways of drawing many quads cheaply: blits whose vertices are kept in a shared cache,
 * and batches that gather quads into common vertex and index lists. The tests draw through the
 * software device, then look at its draw count, its last vertices, or the cache and scratch state
 * left behind. Several draw the same scene again with plain blits and compare the pixels read
 * back, so the plain path is the reference.
 */
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "display/BatchQuad.h"
#include "display/Graphics.h"
#include "display/QuadVertexCache.h"

using namespace plat;

namespace {

class BatchDrawTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
        // The cache is shared between tests, so their counts have to start from an empty one.
        FlushQuadVertexCache();
    }
    void TearDown() override {
        // Flushed first, while the display that the cached buffers were made with still exists.
        FlushQuadVertexCache();
        DisplayTest::TearDown();
    }
    SoftwareDevice* Dev() { return D()->mDevice; }
};

TEST_F(BatchDrawTest, CachedQuadsShareEntriesByWholePixelKey) {
    auto src = MakeImage(4, 4, Pattern(4, 4, 1));
    Image dst;
    dst.Create(32, 32);
    FRect s(0, 0, 4, 4);
    dst.BlitCached(src.get(), 10, 10, s, gColorWhite, State(DRAWMODE_NORMAL));
    dst.BlitCached(src.get(), 10, 10, s, gColorWhite, State(DRAWMODE_NORMAL));
    EXPECT_EQ(QuadVertexCacheSize(), 1u);
    // The key takes 10.6 as 10, so this hits the first entry and reuses its vertices, with x = 10
    // - 0.5 = 9.5 rather than 10.1.
    dst.BlitCached(src.get(), 10.6f, 10, s, gColorWhite, State(DRAWMODE_NORMAL));
    EXPECT_EQ(QuadVertexCacheSize(), 1u);
    EXPECT_FLOAT_EQ(Dev()->LastVertices()[0].x, 9.5f);  // the vertices made first
    // Two different columns at a negative y must give two keys, which takes the count from 1 to 3.
    dst.BlitCached(src.get(), 5, -1, s, gColorWhite, State(DRAWMODE_NORMAL));
    dst.BlitCached(src.get(), 7, -1, s, gColorWhite, State(DRAWMODE_NORMAL));
    EXPECT_EQ(QuadVertexCacheSize(), 3u);
    dst.BlitCached(src.get(), 5, 5, s, Color(1, 2, 3), State(DRAWMODE_NORMAL));
    EXPECT_EQ(QuadVertexCacheSize(), 4u);
    // A cached blit draws what a plain one does.
    Image plain;
    plain.Create(32, 32);
    plain.Blit(src.get(), 10, 10, s, gColorWhite, State(DRAWMODE_NORMAL));
    Image cached;
    cached.Create(32, 32);
    cached.BlitCached(src.get(), 10, 10, s, gColorWhite, State(DRAWMODE_NORMAL));
    EXPECT_EQ(Read(cached), Read(plain));
}

TEST_F(BatchDrawTest, CacheMakesBuffersAndStaysBounded) {
    auto src = MakeImage(2, 2, Solid(2, 2, 0xFF00FF00u));
    Image dst;
    dst.Create(8, 8);
    FRect s(0, 0, 1, 1);
    // Each k is a new x and so a new entry. One buffer holds 2500 quads, so the last of the 2501
    // opens a second; quads beyond the 8 pixel target are cached all the same.
    for (int k = 0; k < 2501; ++k) dst.BlitCached(src.get(), float(k), 0, s, gColorWhite, State(DRAWMODE_NORMAL));
    EXPECT_EQ(QuadVertexBufferCount(), 2);
    EXPECT_EQ(QuadVertexCacheSize(), 2501u);
    // A quad of the first buffer still draws.
    dst.BlitCached(src.get(), 3, 0, s, gColorWhite, State(DRAWMODE_NORMAL));
    EXPECT_EQ(Read(dst)[3], 0xFF00FF00u);
    // Moving quads never grow it past its bound.
    for (int k = 0; k < 2500 * kMaxQuadVertexBuffers + 10; ++k)
        dst.BlitCached(src.get(), float(k % 500), float(k / 500), s, gColorWhite, State(DRAWMODE_NORMAL));
    EXPECT_LE(QuadVertexBufferCount(), kMaxQuadVertexBuffers);
    EXPECT_LE(QuadVertexCacheSize(), size_t(2500 * kMaxQuadVertexBuffers));
    FlushQuadVertexCache();
    EXPECT_EQ(QuadVertexCacheSize(), 0u);
    dst.BlitCached(src.get(), 1, 1, s, gColorWhite, State(DRAWMODE_NORMAL));
    EXPECT_EQ(QuadVertexBufferCount(), 1);
}

TEST_F(BatchDrawTest, BatchOfPlainQuadsIsOneIndexedCall) {
    auto src = MakeImage(8, 8, Pattern(8, 8, 2));
    Image dst;
    dst.Create(32, 32);
    std::vector<BatchQuad> quads = {BatchQuad(0, 0, FRect(0, 0, 4, 4), gColorWhite),
                                    BatchQuad(8, 0, FRect(0, 0, 4, 4), gColorWhite),
                                    BatchQuad(16, 0, FRect(0, 0, 0, 4), gColorWhite),  // empty: skipped
                                    BatchQuad(0, 8, FRect(4, 4, 4, 4), gColorWhite)};
    Dev()->ResetStats();
    dst.DrawBatch(src.get(), quads, State(DRAWMODE_NORMAL));
    EXPECT_EQ(Dev()->Stats().draws, 1);
    const BatchScratch& s = GetBatchScratch();
    EXPECT_EQ(s.mVertices.size(), 12u);
    // Quad n uses vertices 4n to 4n + 3 as the triangles 0, 1, 2 and 1, 2, 3, which share the edge
    // from bottom left to top right.
    std::vector<uint16_t> want = {0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7, 8, 9, 10, 9, 10, 11};
    EXPECT_EQ(s.mIndices[0], want);
    EXPECT_FLOAT_EQ(s.mVertices[4].x, 7.5f);
    EXPECT_FLOAT_EQ(s.mVertices[5].y, 3.5f);  // bottom left second
}

TEST_F(BatchDrawTest, QuadAcrossTwoPiecesIsTwoCalls) {
    auto src = MakeImage(100, 4, Pattern(100, 4, 3));
    // Set before the first draw, because that draw makes the textures. Pieces 64 wide cut the
    // source span 60 to 68 into 4 + 4 columns.
    src->mTextureFlags |= TextureFlagUse64x64;
    Image dst;
    dst.Create(64, 8);
    Dev()->ResetStats();
    dst.DrawBatch(src.get(), {BatchQuad(0, 0, FRect(60, 0, 8, 4), gColorWhite)}, State(DRAWMODE_NORMAL));
    ASSERT_GE(src->mTextures->mPieces.size(), 2u);
    EXPECT_EQ(Dev()->Stats().draws, 2);
    const BatchScratch& s = GetBatchScratch();
    EXPECT_EQ(s.mVertices.size(), 8u);
    EXPECT_EQ(s.mIndices[0].size(), 6u);
    EXPECT_EQ(s.mIndices[1].size(), 6u);
    // The scratch lists outlive a batch, so those of unused pieces have to be empty or old indices
    // could be drawn.
    for (size_t k = 2; k < s.mIndices.size(); ++k) EXPECT_TRUE(s.mIndices[k].empty());
    // The same pixels as a plain blit.
    Image plain;
    plain.Create(64, 8);
    plain.Blit(src.get(), 0, 0, FRect(60, 0, 8, 4), gColorWhite, State(DRAWMODE_NORMAL));
    EXPECT_EQ(Read(dst), Read(plain));
}

TEST_F(BatchDrawTest, MatrixRecordIsCentredOnItsPoint) {
    auto src = MakeImage(10, 10, Pattern(10, 10, 4));
    Image dst;
    dst.Create(64, 64);
    // A record with a matrix is placed by its centre, not its top left corner: 50 - 5 - 0.5 = 44.5
    // and 50 + 5 - 0.5 = 54.5.
    dst.DrawBatch(src.get(), {BatchQuad(50, 50, FRect(0, 0, 10, 10), gColorWhite, Matrix44())},
                  State(DRAWMODE_NORMAL));
    const auto& v = GetBatchScratch().mVertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, 44.5f);
    EXPECT_FLOAT_EQ(v[0].y, 44.5f);
    EXPECT_FLOAT_EQ(v[3].x, 54.5f);
    EXPECT_FLOAT_EQ(v[3].y, 54.5f);
}

TEST_F(BatchDrawTest, LargeBatchSplitsBeforeIndicesWrap) {
    auto src = MakeImage(2, 2, Pattern(2, 2, 5));
    std::vector<BatchQuad> quads;
    // The 80000 vertices are more than 16-bit indices can address; 16383 quads end at index 65531.
    // There are just 61 x 45 = 2745 positions, so the translucent quads overlap and a wrong order
    // would change the pixels.
    for (int k = 0; k < 20000; ++k) {
        Color c(k % 256, (k * 7) % 256, (k * 13) % 256, 64 + k % 128);
        quads.push_back(BatchQuad(float(k % 61), float((k / 61) % 45), FRect(0, 0, 2, 2), c));
    }
    Image batched, single;
    batched.Create(64, 48);
    single.Create(64, 48);
    Dev()->ResetStats();
    batched.DrawBatch(src.get(), quads, State(DRAWMODE_NORMAL));
    EXPECT_EQ(Dev()->Stats().draws, 2);  // 16383 quads, then the rest
    for (const BatchQuad& q : quads) single.Blit(src.get(), q.mX, q.mY, q.mSrc, q.mColor, State(DRAWMODE_NORMAL));
    EXPECT_EQ(Read(batched), Read(single));
}

TEST_F(BatchDrawTest, MaskedBatchNeedsOnePieceMask) {
    std::vector<uint32_t> ramp(16);
    for (int x = 0; x < 16; ++x) ramp[x] = 0xFF000000u | uint32_t(x * 16);
    auto src = MakeImage(16, 1, Solid(16, 1, 0xFFFFFFFFu));
    auto mask = MakeImage(16, 1, ramp);
    Image batched, plain;
    batched.Create(16, 1);
    plain.Create(16, 1);
    BatchMaskedQuad q{0, 0, FRect(0, 0, 16, 1), FRect(0, 0, 16, 1), gColorWhite};
    // A white source, copy mode and no linear filter let the mask texels through unchanged, so
    // column 5 reads 5 * 16 = 80.
    batched.DrawMaskedBatch(src.get(), mask.get(), {q}, State(DRAWMODE_COPY, false));
    plain.BlitMasked(src.get(), 0, 0, q.mSrc, mask.get(), q.mMaskSrc, gColorWhite, State(DRAWMODE_COPY, false));
    EXPECT_EQ(Read(batched), Read(plain));
    EXPECT_EQ(Read(batched)[5] & 0xFF, 80u);
    EXPECT_EQ(Dev()->GetTexture(1), nullptr);
}

TEST_F(BatchDrawTest, BatchedContextDrawsLikeUnbatched) {
    auto a = MakeImage(6, 6, Pattern(6, 6, 6));
    auto b = MakeImage(5, 5, Pattern(5, 5, 7));
    Image one, two;
    one.Create(40, 40);
    two.Create(40, 40);
    auto draw = [&](Image& dest, bool batch) {
        Graphics g(&dest);
        g.SetBatching(batch, 0);
        g.SetClipRect(3, 3, 30, 30);
        for (int k = 0; k < 12; ++k) {
            g.DrawImage(a.get(), k * 3, k * 2);  // one image only, so batching keeps the order
            g.DrawImageF(a.get(), k * 2.0f + 0.5f, 20.0f, Rect(1, 1, 4, 4));
        }
        // Switching batching off has to send the waiting quads first: b overlaps the first a
        // images, so drawing it before them would change the picture.
        g.SetBatching(false, 0);
        g.DrawImage(b.get(), 1, 1);
    };
    draw(one, false);
    draw(two, true);
    EXPECT_EQ(Read(one), Read(two));
}

} // namespace
