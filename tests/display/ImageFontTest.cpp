#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DisplayFixture.h"
#include "RecordingImage.h"
#include "SheetLoader.h"
#include "display/FontData.h"
#include "display/FontLayer.h"
#include "display/ImageFont.h"
#include "platform/FileSystem.h"
#include "platform/ImageFile.h"

void FreeTestAssets();

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

// A 32 x 8 sheet: 'A' red (0, 0, 4, 6), 'V' green (4, 0, 4, 6), 'E' blue
// (8, 0, 4, 6), the rest transparent.
const char* const kSheetFont =
    "SetDefaultPointSize 10;\n"
    "CreateLayer Main;\n"
    "LayerSetImage Main 'sheet.png';\n"
    "LayerSetPointSize Main 10;\n"
    "LayerSetImageMap Main ('A', 'V', 'E', '\xE9') ((0, 0, 4, 6), (4, 0, 4, 6), (8, 0, 4, 6), (8, 0, 4, 6));\n"
    "LayerSetCharWidths Main ('A', 'V', 'E', '\xE9') (5, 6, 7, 8);\n"
    "LayerSetAscent Main 6;\n"
    "LayerSetSpacing Main 1;\n"
    "LayerSetKerningPairs Main ('AV') (-3);\n";

// Hands every image draw on to a device image one by one, as a destination
// that is not a device image gets them.
class ForwardingImage : public ImageInterface {
public:
    Image& target;
    explicit ForwardingImage(Image& t) : target(t) {
        mWidth = t.mWidth;
        mHeight = t.mHeight;
    }
    void Blit(Image* img, float x, float y, const FRect& src, const Color& c, const RenderState& s) override {
        target.Blit(img, x, y, src, c, s);
    }
};

class ImageFontTest : public DisplayTest {
protected:
    SheetLoader loader;
    fs::path root;

    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
        char pattern[] = "/tmp/tess-imagefont.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "fonts" / "other");
        WriteSheet(root / "fonts" / "sheet.png", {kRed, kGreen, kBlue});
        WriteSheet(root / "fonts" / "other" / "sheet.png", {kBlue, kBlue, kBlue});
        plat::SetGameFolder(root.string());
        SetAssetLoader(&loader);
    }
    void TearDown() override {
        FreeTestAssets();
        SetAssetLoader(nullptr);
        plat::SetGameFolder("");
        fs::remove_all(root);
        DisplayTest::TearDown();
    }
    static void WriteSheet(const fs::path& path, std::vector<uint32_t> cells) {
        plat::ImageData image;
        image.width = 32;
        image.height = 8;
        image.pixels.assign(32 * 8, 0);
        for (size_t c = 0; c < cells.size(); ++c)
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 4; ++x) image.pixels[size_t(y) * 32 + c * 4 + x] = cells[c];
        ASSERT_TRUE(plat::WritePNG(path.string(), image));
    }
    std::unique_ptr<ImageFont> Make(const std::string& text, const char* name = "test.txt") {
        std::ofstream(root / "fonts" / name, std::ios::binary) << text;
        return std::make_unique<ImageFont>(nullptr, std::string("fonts/") + name);
    }
    // A 160 x 80 sheet of clear, opaque and translucent texels, so several
    // 64 x 64 pieces, and a font of three layers on it.
    std::unique_ptr<ImageFont> BigFont() {
    plat::ImageData sheet;
    sheet.width = 160;
    sheet.height = 80;
    sheet.pixels = Pattern(160, 80, 7);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 160; ++x) {
            uint32_t& p = sheet.pixels[size_t(y) * 160 + x];
            if ((x + y) % 7 == 0) p = 0;
            else if ((x * y) % 5 == 0) p |= 0xFF000000u;
        }
    EXPECT_TRUE(plat::WritePNG((root / "fonts" / "big.png").string(), sheet));
    // Pieces are 64 x 64: A, B, D, F and H cross piece edges; advances are
    // narrower than the glyphs.
    return Make("SetDefaultPointSize 10;\n"
                     "CreateLayer Main;\n"
                     "LayerSetImage Main 'big.png';\n"
                     "LayerSetImageMap Main ('A', 'B', 'C', 'D', 'E', 'F', 'G', 'H')\n"
                     "  ((50, 2, 20, 14), (60, 55, 12, 18), (0, 0, 10, 12), (120, 60, 14, 10), (100, 20, 16, 16),\n"
                     "   (62, 62, 6, 6), (30, 40, 9, 13), (140, 66, 18, 12));\n"
                     "LayerSetCharWidths Main ('A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', ' ') (9, 9, 8, 9, 10, 5, 7, 11, 6);\n"
                     "LayerSetCharOffsets Main ('A', 'B', 'G') ((0, 1), (-2, 0), (1, -2));\n"
                     "LayerSetCharOrders Main ('C') (-1);\n"
                     "LayerSetAscent Main 14;\n"
                     "LayerSetSpacing Main 1;\n"
                     "LayerSetKerningPairs Main ('AB', 'CD', 'HG', 'FF') (-3, -2, -4, -5);\n"
                     "CreateLayerFrom Shadow Main; LayerSetOffset Shadow (2, 2); LayerSetBaseOrder Shadow -2;\n"
                     "LayerSetColorMult Shadow (0.2, 0.3, 0.4, 0.6);\n"
                     "CreateLayerFrom Glow Main; LayerSetDrawMode Glow 1; LayerSetBaseOrder Glow 1;\n"
                     "LayerSetOffset Glow (-1, 0); LayerSetColorMult Glow (0.5, 0.5, 0.2, 0.5);\n",
                     "big.txt");
    }
    // Pixels of two images of one size that differ.
    static size_t Differing(Image& a, Image& b) {
        auto pa = Read(a), pb = Read(b);
        EXPECT_EQ(pa.size(), pb.size());
        size_t differing = 0;
        for (size_t i = 0; i < std::min(pa.size(), pb.size()); ++i) differing += pa[i] != pb[i];
        return differing;
    }
    // Destination positions of the glyph draws, in drawing order.
    static std::vector<std::pair<int, int>> Draws(ImageFont& font, const std::string& text, int* width = nullptr,
                                                  std::vector<Color>* colors = nullptr) {
        RecordingImage dest(200, 50);
        Graphics g(&dest);
        g.SetColor(gColorWhite);
        font.RenderString(&g, 10, 20, text, gColorWhite, g.mClipRect, nullptr, width);
        std::vector<std::pair<int, int>> out;
        for (const auto& c : dest.calls) {
            out.emplace_back(int(c.dest.mX), int(c.dest.mY));
            if (colors) colors->push_back(c.color);
        }
        return out;
    }
};

TEST_F(ImageFontTest, MeasuresWithKerningAndSpacing) {
    auto font = Make(kSheetFont);
    ASSERT_TRUE(font->mFontData->mLoaded);
    EXPECT_EQ(font->GetAscent(), 6);
    EXPECT_EQ(font->GetHeight(), 6);
    EXPECT_EQ(font->StringWidth("A"), font->CharWidth('A'));
    EXPECT_EQ(font->CharWidth('A'), 5);
    EXPECT_EQ(font->StringWidth("AV"), 5 + 6 + (-3 + 1));
    EXPECT_EQ(font->StringWidth("VA"), 6 + 5 + 1);
    EXPECT_EQ(font->StringWidth("AxA"), 5 + 1 + 6);  // 'x' is on page 0: spacing, no width
    int width = 0;
    auto draws = Draws(*font, "AVE", &width);
    std::vector<std::pair<int, int>> want = {{10, 14}, {13, 14}, {20, 14}};
    EXPECT_EQ(draws, want);
    EXPECT_EQ(width, 5 - 2 + 6 + 1 + 7);
    EXPECT_TRUE(Draws(*font, "", &width).empty());
    EXPECT_EQ(width, 0);
}

TEST_F(ImageFontTest, DrawsGlyphPixels) {
    auto font = Make(kSheetFont);
    Image dest;
    dest.Create(24, 10);
    Graphics g(&dest);
    g.SetFont(font.get());
    g.SetColor(Color(255, 255, 255, 255));
    g.DrawString("AE", 1, 7);  // glyph tops at y 1
    auto px = Read(dest);
    EXPECT_EQ(px[1 * 24 + 1], kRed);
    EXPECT_EQ(px[6 * 24 + 4], kRed);
    EXPECT_EQ(px[7 * 24 + 4], 0u);
    EXPECT_EQ(px[1 * 24 + 5], 0u);  // 'A' is 4 wide, the pen moves 5 + 1
    EXPECT_EQ(px[1 * 24 + 7], kBlue);
    // A text colour multiplies the glyphs; colorizing is restored afterwards.
    g.SetColor(Color(255, 255, 255, 128));
    g.DrawString("A", 12, 7);
    EXPECT_EQ(Read(dest)[1 * 24 + 12] >> 24, 128u);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.GetColor(), Color(255, 255, 255, 128));
}

TEST_F(ImageFontTest, OrderBucketsAndLayerColours) {
    auto font = Make(std::string(kSheetFont) +
                     "CreateLayerFrom Shadow Main; LayerSetBaseOrder Shadow -7; LayerSetOffset Shadow (1, 1);\n"
                     "LayerSetColorMult Shadow (1, 1, 1, 0.5);\n"
                     "CreateLayerFrom Top Main; LayerSetBaseOrder Top 5; LayerSetOffset Top (0, -1);\n"
                     "LayerSetColorAdd Top (0, 0, 0.5, 0.5);\n"
                     "LayerSetCharOrders Main ('V') (2);\n");
    ASSERT_TRUE(font->mFontData->mLoaded);
    std::vector<Color> colors;
    auto draws = Draws(*font, "AV", nullptr, &colors);
    // Shadow (order -7) first, then Main 'A' (0), then the top layer (5)
    // and Main 'V' (2) in the last bucket, character by character.
    std::vector<std::pair<int, int>> want = {{11, 15}, {14, 15}, {10, 14}, {10, 13}, {13, 14}, {13, 13}};
    EXPECT_EQ(draws, want);
    ASSERT_EQ(colors.size(), 6u);
    EXPECT_EQ(colors[0], Color(255, 255, 255, 127));
    EXPECT_EQ(colors[4], Color(255, 255, 255, 255));  // 255 + 127 stops at 255
    auto half = Make(std::string(kSheetFont) + "LayerSetColorMult Main (1, 0.5, 1, 1);\n"
                                               "LayerSetColorAdd Main (0, 0, 0, 0);\n",
                     "half.txt");
    RecordingImage dest(50, 50);
    Graphics g(&dest);
    half->RenderString(&g, 0, 10, "A", Color(100, 100, 100, 200), g.mClipRect, nullptr, nullptr);
    ASSERT_EQ(dest.calls.size(), 1u);
    EXPECT_EQ(dest.calls[0].color, Color(100, 100 * 127 / 255, 100, 200));
}

TEST_F(ImageFontTest, ScaledLayersUseAHalfSizeStrip) {
    auto font = Make(std::string(kSheetFont) + "LayerSetPointSize Main 20;\n");
    EXPECT_EQ(font->GetHeight(), 3);  // default size 10 on a layer made for 20
    font->SetPointSize(20);
    EXPECT_EQ(font->GetHeight(), 3);  // unchanged until something measures
    EXPECT_EQ(font->CharWidth('V'), 6);
    EXPECT_EQ(font->GetHeight(), 6);
    EXPECT_EQ(font->StringWidth("AV"), 5 + 6 + (-3 + 1));
    font->SetPointSize(10);  // measures made at 20 are forgotten
    EXPECT_EQ(font->StringWidth("AV"), 2 + 3 + int((-3 + 1) * 0.5));
    std::vector<Rect> rects;
    RecordingImage dest(50, 50);
    Graphics g(&dest);
    font->RenderString(&g, 0, 10, "AV", gColorWhite, g.mClipRect, &rects, nullptr);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], Rect(0, 7, 2, 3));
    EXPECT_EQ(rects[1], Rect(1, 7, 2, 3));  // advance 2, kerning and spacing -1
    const ActiveFontLayer& active = *font->mActiveLayers[0];
    ASSERT_TRUE(active.mOwnsImage);
    // The strip holds the glyphs at half size: 'A' red at its place in it.
    const Rect& a = *active.FindRect('A');
    EXPECT_EQ(a.mWidth, 2);
    EXPECT_EQ(active.mImage->GetBits()[a.mX], kRed);
    // A copy owns a copy of the strip.
    std::unique_ptr<Font> copy(font->Duplicate());
    auto& copied = *static_cast<ImageFont*>(copy.get())->mActiveLayers[0];
    EXPECT_NE(copied.mImage, active.mImage);
    EXPECT_EQ(copied.mImage->GetBits()[a.mX], kRed);
}

TEST_F(ImageFontTest, TagsSelectLayers) {
    auto font = Make(std::string(kSheetFont) +
                     "CreateLayerFrom Wide Main; LayerRequireTags Wide ('wide'); LayerSetCharWidths Wide ('A') (9);\n"
                     "LayerExcludeTags Main ('wide');\n");
    EXPECT_EQ(font->CharWidth('A'), 5);
    EXPECT_TRUE(font->AddTag("Wide"));
    EXPECT_FALSE(font->AddTag("wide"));
    EXPECT_TRUE(font->HasTag("WIDE"));
    EXPECT_EQ(font->CharWidth('A'), 9);
    EXPECT_TRUE(font->RemoveTag("wide"));
    EXPECT_FALSE(font->RemoveTag("wide"));
    EXPECT_EQ(font->CharWidth('A'), 5);
    EXPECT_EQ(font->GetDefaultPointSize(), 10);
    auto defined = Make(std::string(kSheetFont) + "Define Pair (1, 2); Define One 7;\n", "d.txt");
    EXPECT_EQ(defined->GetDefine("pair"), "(1, 2)");
    EXPECT_EQ(defined->GetDefine("ONE"), "7");
    EXPECT_EQ(defined->GetDefine("none"), "");
}

TEST_F(ImageFontTest, CharacterMapAndHighBytes) {
    auto font = Make(std::string(kSheetFont) + "SetCharMap ('a', '\xE9') ('\xE9', 'A');\n");
    EXPECT_EQ(font->CharWidth('\xE9'), 8);  // page 255; its own map entry does nothing
    EXPECT_EQ(font->CharWidth('a'), 8);     // 'a' drawn as byte 0xE9
    EXPECT_EQ(font->CharWidth('E'), 7);
    // A text's characters measured in one call: each as after the one before.
    const std::string text = std::string("AVaVE\xE9V AA") + '\0' + "VA";
    std::vector<int> widths(text.size());
    font->CharWidthsKerned(text.data(), text.size(), widths.data());
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_EQ(widths[i], font->CharWidthKerned(text[i], i ? text[i - 1] : 0)) << i;
    EXPECT_EQ(widths[1], 6 - 3 + 1);  // 'V' kerned after 'A'
}

TEST_F(ImageFontTest, PoolLimitAndFailedDescriptors) {
    auto font = Make(kSheetFont);
    int width = 0;
    std::vector<Rect> rects;
    Graphics measure;
    font->RenderString(&measure, 0, 10, std::string(4097, 'E'), gColorWhite, measure.mClipRect, &rects, &width);
    EXPECT_EQ(rects.size(), size_t(kFontRenderCommandCount));
    EXPECT_EQ(width, 4096 * 8);  // the last queued glyph still kerns against the next
    auto broken = Make(std::string(kSheetFont) + "LayerSetAscent Main;\n", "broken.txt");
    EXPECT_FALSE(broken->mFontData->mLoaded);
    EXPECT_EQ(broken->GetHeight(), 0);
    EXPECT_EQ(broken->GetAscent(), 0);
    EXPECT_EQ(broken->StringWidth("AVE"), 0);
    EXPECT_TRUE(Draws(*broken, "AVE", &width).empty());
    EXPECT_EQ(width, 0);
    ASSERT_FALSE(broken->mFontData->mErrors.empty());
    EXPECT_EQ(broken->mFontData->mErrors[0].rfind("Font Descriptor Error in fonts/broken.txt\r\n"
                                                  "Invalid Number of Parameters on Line ",
                                                  0),
              0u);
}

TEST_F(ImageFontTest, SheetsAreSharedByResolvedPath) {
    auto one = Make(kSheetFont, "one.txt");
    auto two = Make(kSheetFont, "two.txt");
    auto other = Make(kSheetFont, "other/three.txt");
    Image* a = one->mFontData->mLayerList.front()->mImage;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(two->mFontData->mLayerList.front()->mImage, a);
    Image* b = other->mFontData->mLayerList.front()->mImage;
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);  // the same file name in another folder
    EXPECT_EQ(b->GetBits()[0], kBlue);
    EXPECT_TRUE(a->mTextureFlags & TextureFlagUse64x64);
    EXPECT_EQ(loader.loads, 2);
}

// Glyphs drawn into a device image in few calls give the pixels of one draw
// per glyph: translucent glyphs that overlap their neighbours and cross
// texture pieces, three layers in four order buckets with their colours,
// an additive layer, the context's draw mode, translation and clipping, on
// whole pixels (texel rectangles) and on half pixels (indexed quads).
TEST_F(ImageFontTest, GlyphRunsGiveThePixelsOfGlyphByGlyphDraws) {
    auto font = BigFont();
    ASSERT_TRUE(font->mFontData->mLoaded);
    ASSERT_EQ(font->mActiveLayers.size(), 3u);
    const std::string text = "ABCD EFGH HGFE DCBA AFBG\nCHDE ABAB FFFF HGHG CACA BDBD EEEE";
    auto draw = [&](ImageInterface* dest) {
        Graphics g(dest);
        g.SetFont(font.get());
        g.Translate(2, 3);
        g.ClipRect(10, 5, 150, 60);
        g.SetColor(Color(250, 200, 150, 220));
        g.WriteWordWrapped(Rect(3, 2, 120, 0), text, -1, kJustifyCenter);
        Graphics whole(dest);
        whole.SetFont(font.get());
        whole.SetDrawMode(DRAWMODE_ADDITIVE);
        whole.SetColor(Color(90, 160, 255, 255));
        whole.DrawString("HAGBFCED", -4, 80);
        // Glyphs a pixel apart: more calls than one run holds.
        whole.SetDrawMode(DRAWMODE_NORMAL);
        whole.DrawString("AB" + std::string(400, 'F') + "HG", -30, 97);
        // A clip on half pixels: the glyphs it cuts are not whole texel rectangles.
        Graphics half(dest);
        half.SetFont(font.get());
        half.mTransX = 0.5f;
        half.SetClipRect(20, 0, 100, 90);
        half.SetColor(Color(200, 255, 120, 160));
        half.DrawString("BADGE", 10, 60);
    };
    auto background = Pattern(170, 100, 3, true);
    auto batched = MakeImage(170, 100, background);
    auto single = MakeImage(170, 100, background);
    D()->mDevice->ResetStats();
    draw(batched.get());
    int batchedCalls = D()->mDevice->Stats().draws;
    D()->mDevice->ResetStats();
    ForwardingImage forward(*single);
    draw(&forward);
    int singleCalls = D()->mDevice->Stats().draws;
    EXPECT_LT(batchedCalls, singleCalls);
    EXPECT_NE(Read(*single), background);
    EXPECT_EQ(Differing(*batched, *single), 0u);
}

// Glyph layers drawn whole from copies of their texels (tinted copies for
// colours drawn again) give the pixels of glyph-by-glyph draws: repeated
// colours and more colours than are kept, white, translucent and opaque
// text, a clip cutting glyphs on every side, glyphs over the target's edges,
// kerning and several lines, the additive, subtractive and copy modes, a
// scaled size (the earlier path) and a changed sheet.
TEST_F(ImageFontTest, WholeGlyphCopiesGiveThePixelsOfGlyphByGlyphDraws) {
    auto font = BigFont();
    ASSERT_TRUE(font->mFontData->mLoaded);
    auto scaled = BigFont();
    scaled->SetScale(0.75);
    Image* sheet = font->mFontData->mLayerList.front()->mImage;
    ASSERT_NE(sheet, nullptr);
    const Color colors[] = {Color(250, 200, 150, 220), gColorWhite,           Color(40, 30, 20, 255),
                            Color(90, 160, 255, 255),  Color(255, 0, 0, 128), Color(10, 250, 90, 255)};
    auto draw = [&](ImageInterface* dest, int round) {
        for (int pass = 0; pass < 2; ++pass)
            for (size_t c = 0; c < std::size(colors); ++c) {
                Graphics g(dest);
                g.SetFont(font.get());
                g.Translate(int(c) * 3 - 6, pass * 5 - 4);
                if (c % 2 == 0) g.ClipRect(4 + int(c), 3, 150 - int(c) * 7, 90);
                g.SetColor(colors[(c + size_t(round)) % std::size(colors)]);
                g.WriteWordWrapped(Rect(-5, int(c) * 14 - 10, 170, 0), "HGFE ABCD\nDCBA FBAG CHDE", -1, kJustifyLeft);
            }
        Graphics modes(dest);
        modes.SetFont(font.get());
        modes.SetColor(Color(120, 200, 90, 200));
        for (int mode : {DRAWMODE_ADDITIVE, DRAWMODE_SUBTRACTIVE, DRAWMODE_COPY}) {
            modes.SetDrawMode(mode);
            modes.DrawString("BADGE FACE", 5 + mode * 3, 20 + mode * 25);
        }
        Graphics small(dest);
        small.SetFont(scaled.get());
        small.SetColor(Color(255, 255, 255, 200));
        small.DrawString("CAFE BEAD", 12, 40);
    };
    auto background = Pattern(170, 100, 9, true);
    auto whole = MakeImage(170, 100, background);
    auto single = MakeImage(170, 100, background);
    ForwardingImage forward(*single);
    for (int round = 0; round < 3; ++round) {
        if (round == 2) {
            // A changed sheet is uploaded again: its new texels are drawn.
            uint32_t* bits = sheet->GetBits();
            for (int k = 0; k < sheet->mWidth * sheet->mHeight; k += 3) bits[k] = 0xFF102030u;
            sheet->BitsChanged();
        }
        draw(whole.get(), round);
        draw(&forward, round);
        EXPECT_EQ(Differing(*whole, *single), 0u) << "round " << round;
    }
    EXPECT_NE(Read(*whole), background);
}

} // namespace
