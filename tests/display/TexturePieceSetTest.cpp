/*
 * Checks how an image is cut into texture pieces and how those pieces are filled, reused and read
 * back. The first tests need no device: they set the global texture limits and look at the chosen
 * sizes, the grid and the lookup of a piece by point. The later ones bring up a fake device and
 * follow an image from its bits into textures and back, including the choice of pixel format and a
 * texture that cannot be made.
 */
#include "DisplayFixture.h"

using namespace plat;

namespace {
// Sets the global texture limits for one scope and puts the old ones back on exit, so one case
// cannot affect the next. One saved value serves both width and height, which relies on the two
// being equal on entry.
struct Limits {
    Limits(bool pow2, int max, int aspect) {
        saved[0] = gTexturePow2;
        saved[1] = gMaxTextureWidth;
        saved[2] = gMaxTextureAspect;
        saved[3] = gMinTextureWidth;
        gTexturePow2 = pow2;
        gMaxTextureWidth = gMaxTextureHeight = max;
        gMaxTextureAspect = aspect;
        gMinTextureWidth = gMinTextureHeight = 2;
    }
    ~Limits() {
        gTexturePow2 = saved[0];
        gMaxTextureWidth = gMaxTextureHeight = saved[1];
        gMaxTextureAspect = saved[2];
        gMinTextureWidth = gMinTextureHeight = saved[3];
    }
    int saved[4];
};
}  // namespace

TEST(TexturePieceSet, ChoosePieceSizeTable) {
    struct Case {
        bool pow2, edge;
        uint32_t flags;
        int aspect, w, h, ew, eh;
    };
    // With powers of two off, 37 by 21 becomes 38 by 22, and 1500 is cut to the maximum of 1024.
    // With them on, 600 becomes 64 through the size table, but 1024 under TextureFlagMinSubdivide.
    // An aspect limit of 8 raises the height of a 512 wide piece from 16 to 512 / 8 = 64.
    const Case cases[] = {
        {false, false, 0, 2048, 37, 21, 38, 22},
        {false, false, 0, 2048, 1500, 20, 1024, 20},
        {true, false, 0, 2048, 100, 100, 128, 128},
        {true, false, 0, 2048, 600, 600, 64, 64},
        {true, false, 0, 2048, 1100, 1100, 1024, 1024},
        {true, true, 0, 2048, 100, 100, 128, 128},
        {true, false, TextureFlagMinSubdivide, 2048, 600, 600, 1024, 1024},
        {true, true, 0, 2048, 1, 1, 2, 2},
        {true, true, 0, 8, 512, 16, 512, 64},
        {false, false, TextureFlagUse64x64, 2048, 10, 10, 64, 64},
        {true, false, TextureFlagUse128x128, 2048, 10, 10, 128, 128},
    };
    for (const Case& c : cases) {
        Limits lim(c.pow2, 1024, c.aspect);
        // ChoosePieceSize overwrites its arguments, so it works on copies and the case keeps the
        // input for the failure message.
        int w = c.w, h = c.h;
        TexturePieceSet::ChoosePieceSize(&w, &h, c.edge, c.pow2, c.flags);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
    // The piece size does not grow steadily with the side: 600 gives 64 but 640 gives 512. A
    // larger image can therefore have fewer pieces.
    const std::pair<int, int> table[] = {{100, 128}, {129, 128}, {192, 256}, {321, 64}, {384, 256},
                                         {600, 64},  {640, 512}, {800, 256}, {960, 1024}};
    for (auto [side, size] : table) EXPECT_EQ(gTextureSizeTable[side], size) << side;
    EXPECT_EQ(TexturePieceSet::NextPowerOfTwo(0), 0);
    EXPECT_EQ(TexturePieceSet::NextPowerOfTwo(33), 64);
    // Zero counts as a power of two here, so a caller that needs a real size must rule it out
    // separately.
    EXPECT_TRUE(TexturePieceSet::IsPowerOfTwo(0));
    EXPECT_FALSE(TexturePieceSet::IsPowerOfTwo(6));
}

TEST(TexturePieceSet, LayoutOf800x600) {
    Image img(nullptr);
    img.Create(800, 600);
    {
        // The inner block ends these limits before the second set is made, so the two do not nest.
        Limits lim(true, 1024, 65536);
        TexturePieceSet set;
        set.LayOutPieces(&img);
        EXPECT_EQ(set.mPieceWidth, 256);
        EXPECT_EQ(set.mPieceHeight, 64);
        // Four columns of 256 cover 800 and ten rows of 64 cover 600.
        EXPECT_EQ(set.mColumns, 4);
        EXPECT_EQ(set.mRows, 10);
        // Pieces are numbered row by row, so 3 ends the first row, 36 starts the last and 39 is
        // the corner. The last column holds 800 - 768 = 32 pixels; the last row holds 600 - 576 =
        // 24, rounded up to 32.
        EXPECT_EQ(set.mPieces[3].mWidth, 32);
        EXPECT_EQ(set.mPieces[3].mHeight, 64);
        EXPECT_EQ(set.mPieces[36].mWidth, 256);
        EXPECT_EQ(set.mPieces[36].mHeight, 32);
        EXPECT_EQ(set.mPieces[39].mWidth, 32);
        EXPECT_EQ(set.mPieces[39].mHeight, 32);
        EXPECT_FLOAT_EQ(set.mMaxU, 800.0f / 256);
    }
    Limits lim(false, 1024, 65536);
    TexturePieceSet set;
    set.LayOutPieces(&img);
    // Without the power-of-two rule 800 by 600 fits under the 1024 limit, so one piece takes it
    // whole.
    EXPECT_EQ(set.mPieces.size(), 1u);
    EXPECT_EQ(set.mPieces[0].mWidth, 800);
}

TEST(TexturePieceSet, FindPieceClipsToThePiece) {
    TexturePieceSet set;
    set.mPieceWidth = 256;
    set.mPieceHeight = 64;
    set.mColumns = 2;
    set.mRows = 1;
    set.mPieces = {TexturePiece{nullptr, 256, 64}, TexturePiece{nullptr, 256, 64}};
    float w = 100, h = 10, u1, v1, u2, v2;
    int index = -1;
    // Point 300 falls in the second column, 300 - 256 = 44 pixels in. The requested 100 fits in
    // the 212 that remain, so w is unchanged.
    set.FindPiece(300, 10, &w, &h, &u1, &v1, &u2, &v2, &index);
    EXPECT_EQ(index, 1);
    EXPECT_FLOAT_EQ(w, 100);
    EXPECT_FLOAT_EQ(u1, 44.0f / 256);
    // FindPiece writes the clipped size back to w, so it is set anew before each call. From x 10
    // the piece has 256 - 10 = 246 pixels left, which ends at u 1.
    w = 300;
    set.FindPiece(10, 0, &w, &h, &u1, &v1, &u2, &v2, &index);
    EXPECT_FLOAT_EQ(w, 246);
    EXPECT_FLOAT_EQ(u2, 1);
    // Points outside the grid are clamped to a real piece.
    w = 10;
    set.FindPiece(-50, 1000, &w, &h, &u1, &v1, &u2, &v2, &index);
    EXPECT_GE(index, 0);
    EXPECT_LE(index, 1);
}

TEST_F(DisplayTest, FormatChoice) {
    ASSERT_EQ(Init(true, nullptr, true), RESULT_OK);
    struct Case {
        int size;
        bool opaque;
        uint32_t flags, format;
    };
    // Opaque images drop to R5G6B5 between sides 32 and 33 unless TextureFlagKeep8888 is set.
    // TextureFlagAllow4444 matters for images with alpha: the opaque 64 case ignores it, and an
    // image with alpha but no flag stays at 32 bits.
    const Case cases[] = {
        {32, true, 0, kFormatA8R8G8B8},
        {33, true, 0, kFormatR5G6B5},
        {33, true, TextureFlagKeep8888, kFormatA8R8G8B8},
        {40, false, TextureFlagAllow4444, kFormatA4R4G4B4},
        {64, true, TextureFlagAllow4444, kFormatR5G6B5},
        {40, false, 0, kFormatA8R8G8B8},
    };
    for (const Case& c : cases) {
        auto img = MakeImage(c.size, c.size, Pattern(c.size, c.size, 1, c.opaque), true);
        // The format is chosen when the textures are created, so the flags must be set before
        // that.
        img->mTextureFlags = c.flags;
        ASSERT_TRUE(D()->CreateImageTextures(img.get()));
        EXPECT_EQ(img->mTextures->mFormat, c.format) << c.size << " " << c.flags;
    }
}

TEST_F(DisplayTest, RecoverBitsConvertsSixteenBitPieces) {
    ASSERT_EQ(Init(true, nullptr, true), RESULT_OK);
    // 0x80FF8844 packs to 0x8F84 in A4R4G4B4 and reads back as 0x80F08040.
    auto t = MakeImage(4, 4, Solid(4, 4, 0x80FF8844u), false);
    t->mPremultiplied = true;
    t->mTextureFlags = TextureFlagAllow4444;
    ASSERT_TRUE(D()->CreateImageTextures(t.get()));
    ASSERT_EQ(t->mTextures->mFormat, uint32_t(kFormatA4R4G4B4));
    // Once the bits are purged, the texture holds the remaining copy of the pixels, so Read has to
    // convert from it.
    t->PurgeBits();
    EXPECT_EQ(Read(*t)[5], 0x80F08040u);
    auto o = MakeImage(40, 40, Solid(40, 40, 0xFFFFFFFFu), true);
    ASSERT_TRUE(D()->CreateImageTextures(o.get()));
    ASSERT_EQ(o->mTextures->mFormat, uint32_t(kFormatR5G6B5));
    o->PurgeBits();
    // Five-bit channels come back as 31 << 3 = 0xF8 and the six-bit green as 63 << 2 = 0xFC, with
    // alpha full.
    EXPECT_EQ(Read(*o)[0], 0xFFF8FCF8u);
    // Render-target pieces and stale pieces are refused.
    auto s = MakeImage(4, 4, Solid(4, 4, 0xFF000000u), true);
    D()->CreateImageTextures(s.get());
    // The bits are now newer than the pieces, and recovering would replace them with old pixels.
    s->BitsChanged();
    EXPECT_FALSE(D()->RecoverBits(s.get()));
}

TEST_F(DisplayTest, UpdateReusesTexturesAndReplicatesEdges) {
    ASSERT_EQ(Init(true, [](FakeSystem& f) {
        f.capsSet = true;
        f.caps = GfxCaps{0, 1024, 1024, 0, 2, 0};  // powers of two only
    }),
              RESULT_OK);
    std::vector<uint32_t> px(100 * 50);
    // Each pixel encodes its own position, so a replicated texel shows which pixel it came from.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) px[y * 100 + x] = 0xFF000000u | uint32_t(y << 8) | uint32_t(x);
    auto img = MakeImage(100, 50, px, true);
    img->mTextureFlags = TextureFlagMinSubdivide;
    ASSERT_TRUE(D()->CreateImageTextures(img.get()));
    TexturePieceSet* set = img->mTextures;
    ASSERT_EQ(set->mPieces.size(), 1u);
    GfxTexture* tex = set->mPieces[0].mTexture;
    // The size must be asserted first: the texel indexes below use 128 as the row stride.
    ASSERT_EQ(tex->Width(), 128);
    ASSERT_EQ(tex->Height(), 64);
    const uint32_t* t = tex->Level()->Texels32();
    // One extra column and row repeat the image's edge, so column 100 equals column 99 and row 50
    // equals row 49. The corner repeats the last pixel.
    EXPECT_EQ(t[10 * 128 + 100], t[10 * 128 + 99]);
    EXPECT_EQ(t[50 * 128 + 7], t[49 * 128 + 7]);
    EXPECT_EQ(t[50 * 128 + 100], px[49 * 100 + 99]);
    EXPECT_EQ(t[10 * 128 + 101], 0u);  // beyond the replicated column: as made
    int created = D()->mDevice->Stats().texturesCreated, writes = tex->Level()->WriteCount();
    // Nothing has changed since the textures were made, so this Update must neither create a
    // texture nor write to one.
    ASSERT_TRUE(set->Update(img.get(), D()->mDevice));
    EXPECT_EQ(D()->mDevice->Stats().texturesCreated, created);
    EXPECT_EQ(tex->Level()->WriteCount(), writes);
    img->GetBits()[0] = 0xFFFFFFFFu;
    // Writing through GetBits does not by itself mark the pieces stale; BitsChanged does. The same
    // texture is then refilled with a single write.
    img->BitsChanged();
    ASSERT_TRUE(set->Update(img.get(), D()->mDevice));
    EXPECT_EQ(set->mPieces[0].mTexture, tex);
    EXPECT_EQ(tex->Level()->WriteCount(), writes + 1);
    EXPECT_EQ(tex->Level()->Texels32()[0], 0xFFFFFFFFu);
    // A texture that cannot be made: false, format 0, and the next Update rebuilds.
    img->BitsChanged();
    // Changed bits alone would reuse the texture, as above. Changing the flags as well forces a
    // new one, so that the armed failure is reached.
    img->mTextureFlags = 0;
    D()->mDevice->FailNext(GfxCall::CreateTexture, kGfxOutOfVideoMemory);
    EXPECT_FALSE(set->Update(img.get(), D()->mDevice));
    EXPECT_EQ(set->mFormat, 0u);
    EXPECT_TRUE(set->Update(img.get(), D()->mDevice));
    EXPECT_NE(set->mFormat, 0u);
}
