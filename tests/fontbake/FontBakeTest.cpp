// Runs the font baker and reads what it wrote with the game's own reader.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/FontData.h"
#include "platform/FileSystem.h"
#include "platform/SystemFont.h"

namespace fs = std::filesystem;

namespace {

const std::string kBaker = std::string(TESS_BINARY_DIR) + "/tools/fontbake/fontbake";
const std::string kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class FontBakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kBaker)) GTEST_SKIP() << "fontbake is not built";
        if (!fs::exists(kFace)) GTEST_SKIP() << "no DejaVu Sans Bold";
        char pattern[] = "/tmp/tess-fontbake.XXXXXX";
        // mkdtemp writes the chosen name over the X letters, so the pattern has to be a writable
        // array and not a string literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mRoot = pattern;
        plat::SetGameFolder(mRoot.string());
    }
    void TearDown() override {
        plat::SetGameFolder("");
        // TearDown also runs when SetUp skipped the test. The root is still empty then, and there
        // is no folder to remove.
        if (!mRoot.empty()) fs::remove_all(mRoot);
    }
    int Bake(const std::string& args) {
        // The command goes through the shell, so callers quote colours such as '#fff3d6'
        // themselves; a bare # at the start of a word would begin a comment. The result is the
        // status from std::system, where zero means success and other values are not plain exit
        // codes.
        std::string command = "'" + kBaker + "' --out '" + (mRoot / "fonts").string() + "' " + args + " 2>/dev/null";
        return std::system(command.c_str());
    }
    // The name is resolved against the game folder set in SetUp. The data is returned even when
    // loading failed, so tests look at mLoaded before they use the layers.
    std::unique_ptr<FontData> Load(const std::string& name) {
        auto data = std::make_unique<FontData>();
        data->Load(nullptr, "fonts/" + name + ".txt");
        return data;
    }
    // The alpha channel of a sheet.
    static std::vector<uint8_t> ReadAlpha(const fs::path& path, int& width, int& height) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        std::vector<uint8_t> rgba;
        if (png_image_begin_read_from_file(&image, path.c_str())) {
            image.format = PNG_FORMAT_RGBA;
            rgba.resize(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) rgba.clear();
        }
        width = int(image.width);
        height = int(image.height);
        std::vector<uint8_t> alpha;
        // Pixels are four bytes in the order red, green, blue, alpha, so the alpha values sit at
        // 3, 7, 11 and so on. Rows have no padding, which puts pixel (x, y) at y * width + x in
        // the result.
        for (size_t i = 3; i < rgba.size(); i += 4) alpha.push_back(rgba[i]);
        return alpha;
    }

    fs::path mRoot;
};

} // namespace

TEST_F(FontBakeTest, LayeredFontLoadsWithTheGameReader) {
    ASSERT_EQ(Bake("--face '" + kFace + "' --points 18 --name big --fill '#fff3d6' --outline 2 '#6b3f1d' "
                   "--shadow 1 2 '#00000060' --spacing 1 --variant big_over '#ffffff' '#804020'"),
              0);
    auto data = Load("big");
    ASSERT_TRUE(data->mLoaded) << (data->mErrors.empty() ? "not loaded" : data->mErrors[0]);
    EXPECT_EQ(data->mDefaultPointSize, 18);
    ASSERT_EQ(data->mLayerList.size(), 3u);
    const FontLayer& main = *data->mLayerMap.at("MAIN");
    const FontLayer& outline = *data->mLayerMap.at("OUTLINE");
    const FontLayer& shadow = *data->mLayerMap.at("SHADOW");
    // The colours of the command line arrive as multipliers: #fff3d6 is 255, 243, 214. The
    // shadow's colour has eight digits, and the last two, 60, are its alpha in hex.
    EXPECT_EQ(main.mColorMult, Color(255, 243, 214, 255));
    EXPECT_EQ(outline.mColorMult, Color(107, 63, 29, 255));
    EXPECT_EQ(shadow.mColorMult.mAlpha, 0x60);
    EXPECT_EQ(shadow.mOffset, Point(1, 2));
    // Faces draw over outlines, outlines over shadows.
    EXPECT_LT(shadow.mBaseOrder, outline.mBaseOrder);
    EXPECT_LT(outline.mBaseOrder, main.mBaseOrder);

    // Advances are the face's hinted advances at 96 dots per inch, the
    // same in every layer, so the layers stay aligned.
    auto reference = plat::SystemFont::Open("DejaVu Sans", 18, true, false);
    ASSERT_TRUE(reference);
    // The last two characters lie outside ASCII and may be negative as char, so GlyphCode turns
    // them into lookup codes and failures print them as numbers.
    for (char c : {'A', 'g', ' ', '\xe9', '\x80'}) {
        const CharData* g = main.FindChar(FontData::GlyphCode(c));
        ASSERT_NE(g, nullptr) << int(c);
        EXPECT_EQ(g->mWidth, reference->CharWidth(c)) << int(c);
        EXPECT_EQ(outline.FindChar(FontData::GlyphCode(c))->mWidth, g->mWidth);
    }
    // Glyph images sit on the baseline: offset + ascent of a layer gives the
    // glyph's top, the same for the face and for its (wider) outline.
    const CharData* a = main.FindChar('A');
    const CharData* aEdge = outline.FindChar('A');
    // Offsets count down from the top of the layer, while the glyph's top counts up from the
    // baseline. With an ascent of 20 and an offset of 3, for example, the top is 17 pixels above
    // the baseline.
    EXPECT_EQ(main.mAscent - a->mOffset.mY, reference->GetGlyph('A').mTop);
    EXPECT_GT(aEdge->mImageRect.mWidth, a->mImageRect.mWidth);
    EXPECT_GT(outline.mAscent - aEdge->mOffset.mY, main.mAscent - a->mOffset.mY);
    EXPECT_GE(main.mHeight, reference->GetPixelSize());

    // Kerning pairs of the face arrive in the layers.
    const plat::DataElement* pairs = data->FindDefine("PAIRS");
    // A font without kerning has no PAIRS entry, and then there is nothing to compare. Otherwise
    // the two lists run in parallel: the first offset belongs to the first pair of characters.
    if (pairs) {
        std::vector<std::string> names;
        std::vector<int> offsets;
        ASSERT_TRUE(data->GetStringList(pairs, names));
        ASSERT_TRUE(data->GetIntList(data->FindDefine("KERNING"), offsets));
        ASSERT_FALSE(names.empty());
        const CharData* first = main.FindChar(FontData::GlyphCode(names[0][0]));
        EXPECT_EQ(first->GetKerning(FontData::GlyphCode(names[0][1])), offsets[0]);
    }

    // The sheet holds the glyph where the map says, with a clear border.
    int w = 0, h = 0;
    auto alpha = ReadAlpha(mRoot / "fonts" / "big_face.png", w, h);
    ASSERT_EQ(w, main.mImageWidth);
    ASSERT_EQ(h, main.mImageHeight);
    const Rect& r = a->mImageRect;
    int inside = 0, border = 0;
    // The loops go one pixel beyond the glyph on all sides. For a glyph of 10 x 12 they visit 12 x
    // 14 = 168 pixels, 120 inside and 48 in the border. A border that is not clear would let a
    // neighbouring glyph show when the sheet is sampled.
    for (int y = r.mY - 1; y <= r.mY + r.mHeight; ++y)
        for (int x = r.mX - 1; x <= r.mX + r.mWidth; ++x) {
            bool edge = x < r.mX || y < r.mY || x >= r.mX + r.mWidth || y >= r.mY + r.mHeight;
            (edge ? border : inside) += alpha[size_t(y) * w + x];
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(border, 0);

    // A variant shares the sheets in other colours.
    auto over = Load("big_over");
    ASSERT_TRUE(over->mLoaded);
    // The colour is not drawn into the sheet but multiplied in, so the variant can name the same
    // picture and change just the multipliers.
    EXPECT_EQ(over->mLayerMap.at("MAIN")->mImagePath, main.mImagePath);
    EXPECT_EQ(over->mLayerMap.at("MAIN")->mColorMult, Color(255, 255, 255, 255));
    EXPECT_EQ(over->mLayerMap.at("OUTLINE")->mColorMult, Color(128, 64, 32, 255));
}

TEST_F(FontBakeTest, PlainFontHasOneLayer) {
    ASSERT_EQ(Bake("--face /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf --points 10 --name plain"), 0);
    auto data = Load("plain");
    ASSERT_TRUE(data->mLoaded);
    ASSERT_EQ(data->mLayerList.size(), 1u);
    EXPECT_FALSE(fs::exists(mRoot / "fonts" / "plain_outline.png"));
    EXPECT_EQ(data->mLayerList.front()->mColorMult, Color(255, 255, 255, 255));
}

TEST_F(FontBakeTest, BadRequestsWriteNothing) {
    // The three requests fail for different reasons: a missing face, a size of zero and a colour
    // that is a word. They share one output name, so a single check at the end covers them.
    EXPECT_NE(Bake("--face /nonexistent.ttf --points 10 --name gone"), 0);
    EXPECT_NE(Bake("--face '" + kFace + "' --points 0 --name gone"), 0);
    EXPECT_NE(Bake("--face '" + kFace + "' --points 10 --name gone --fill red"), 0);
    EXPECT_FALSE(fs::exists(mRoot / "fonts" / "gone.txt"));
}
