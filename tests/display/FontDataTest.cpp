/*
 * Writes small font descriptor texts into a temporary game folder, loads them with FontData, and
 * compares the layers, defines and error reports it builds with expected values. The fixture sets
 * the game folder before a test body runs, because descriptor and image paths are resolved against
 * it. Most tests go through Load, which writes the text to a file and parses it from there. The
 * error table then reduces each report to its message, and the later tests check a report's full
 * text, the error box hook and the reference count.
 */
#include "display/FontData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/FileSystem.h"
#include "platform/ImageFile.h"

namespace fs = std::filesystem;

namespace {

// A game folder with a 64 x 32 glyph sheet at fonts/sheet.png.
class FontDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tess-fontdata.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mRoot = pattern;
        fs::create_directories(mRoot / "fonts");
        // The sheet size is the limit for the rectangle cases further down: x + width may reach 64
        // and y + height 32, but not pass them.
        WriteSheet(mRoot / "fonts" / "sheet.png", 64, 32);
        plat::SetGameFolder(mRoot.string());
    }
    void TearDown() override {
        // The game folder is shared by the whole process, so it is reset before the directory it
        // names is removed.
        plat::SetGameFolder("");
        fs::remove_all(mRoot);
    }
    // Returns void because ASSERT_TRUE needs that; on failure it leaves only this helper, not the
    // caller.
    static void WriteSheet(const fs::path& path, int w, int h) {
        plat::ImageData image;
        image.width = w;
        image.height = h;
        image.pixels.assign(size_t(w) * h, 0xFFFFFFFFu);
        ASSERT_TRUE(plat::WritePNG(path.string(), image));
    }
    std::unique_ptr<FontData> Load(const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which closes the file
        // before Load reads it. Binary mode keeps the bytes as given.
        std::ofstream(mRoot / "fonts" / "test.txt", std::ios::binary) << text;
        auto data = std::make_unique<FontData>();
        // With a null app, errors are collected in mErrors but no box is shown; ErrorTextAndBox
        // covers both cases.
        data->Load(nullptr, "fonts/test.txt");
        return data;
    }
    // The message part of every report.
    static std::vector<std::string> Messages(const FontData& data) {
        std::vector<std::string> out;
        for (const auto& e : data.mErrors) {
            std::string m = e.substr(data.mErrorHeader.size());
            out.push_back(m.substr(0, m.find(" on Line ")));
        }
        return out;
    }
    // Keys of the layer map are upper case whatever the descriptor wrote. An unknown name makes
    // at() throw, and the reference is good only as long as data lives.
    static const FontLayer& Layer(const FontData& data, const char* name) { return *data.mLayerMap.at(name); }

    fs::path mRoot;
};

const char* const kMain = "CreateLayer Main;\nLayerSetImage Main 'sheet.png';\n";

} // namespace

TEST_F(FontDataTest, ReadsEveryCommand) {
    auto data = Load(std::string("# a test font\n") + kMain +
                     "SetDefaultPointSize 16;\n"
                     "SetCharMap ('a', \"b\") (\"\xe9\" 'B');\n"
                     "Define Rects ((0, 0, 10, 12), (10, 0, 8, 12), (18, 0, 46, 32));\n"
                     "LayerSetCharOffsets Main ('A', 'V', '\xe9') ((1, -2), (0, 3), (2, 0));\n"
                     "LayerSetImageMap Main ('A' \"V\" '\xe9') Rects;\n"
                     "LayerSetCharWidths Main ('A', 'V', '\xe9') (11, 9, 47);\n"
                     "LayerSetKerningPairs Main ('AV', 'VA', 'A\xe9') (-2, 200, 5);\n"
                     "LayerSetCharOrders Main ('V') (3);\n"
                     "LayerSetColorMult Main (1.0, 0.5, 0, 1);\n"
                     "LayerSetColorAdd Main (0, 0.25, 2, -1);\n"
                     "LayerSetDrawMode Main 1;\n"
                     "LayerSetOffset Main (3, -4);\n"
                     "LayerSetAscent Main 0x0E; LayerSetAscentPadding Main 2; LayerSetLineSpacingOffset Main -1;\n"
                     "LayerSetSpacing Main 1; LayerSetBaseOrder Main -2; LayerSetPointSize Main 24;\n"
                     "LayerPointRange Main 10 -1;\n"
                     "LayerRequireTags Main ('bold', \"Big\"); LayerExcludeTags Main ('small');\n"
                     "CreateHorzSpanRectList Strip (10, 20, 999, 30) (5, 7);\n"
                     "CREATELAYERFROM Shadow main;\n");
    ASSERT_TRUE(data->mLoaded) << (data->mErrors.empty() ? "" : data->mErrors[0]);
    EXPECT_TRUE(data->mErrors.empty());
    EXPECT_EQ(data->mDefaultPointSize, 16);
    // The two lists of SetCharMap are paired by position, with commas optional and either quote
    // allowed. The map holds plain byte values, and characters not listed, like 'c', map to
    // themselves.
    EXPECT_EQ(data->mCharMap['a'], 0xE9);
    EXPECT_EQ(data->mCharMap['b'], 'B');
    EXPECT_EQ(data->mCharMap['c'], 'c');

    const FontLayer& main = Layer(*data, "MAIN");
    // The image name is resolved against the folder of the descriptor, while mImageName keeps it
    // as written.
    EXPECT_EQ(main.mImagePath, "fonts/sheet.png");
    EXPECT_EQ(main.mImageName, "sheet.png");
    EXPECT_EQ(main.mImageWidth, 64);
    const CharData* a = main.FindChar('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mImageRect, Rect(0, 0, 10, 12));
    EXPECT_EQ(a->mOffset, Point(1, -2));
    EXPECT_EQ(a->mWidth, 11);
    EXPECT_EQ(a->GetKerning('V'), -2);
    EXPECT_EQ(a->GetKerning(0xFFE9), 5);
    EXPECT_EQ(a->GetKerning('W'), 0);
    // The descriptor says 200, which wraps as a signed byte does: 200 - 256 = -56.
    EXPECT_EQ(main.FindChar('V')->GetKerning('A'), -56);
    EXPECT_EQ(main.FindChar('V')->mOrder, 3);
    // Byte 0xE9 lives on page 255.
    EXPECT_EQ(FontData::GlyphCode('\xe9'), 0xFFE9);
    // As a signed char 0xE9 is -23, which in 16 bits is 0xFFE9. The high byte 0xFF picks the page
    // and the low byte 0xE9 the entry on it.
    ASSERT_NE(main.mGlyphPages[255], nullptr);
    EXPECT_EQ(main.mGlyphPages[255]->mChars[0xE9].mWidth, 47);
    // A page exists only once a character on it has been set, so readers must expect null pages.
    EXPECT_EQ(main.mGlyphPages[1], nullptr);
    // Tallest rectangle plus its offset: 12 + 3 for 'V', 32 + 0 for 0xE9.
    EXPECT_EQ(main.mHeight, 32);
    // Components are scaled by 255 and truncated: 0.5 gives 127.5, kept as 127.
    EXPECT_EQ(main.mColorMult, Color(255, 127, 0, 255));
    // Values outside 0 to 1 are not clamped at load: 2 becomes 510 and -1 becomes -255.
    EXPECT_EQ(main.mColorAdd, Color(0, 63, 510, -255));
    EXPECT_EQ(main.mDrawMode, 1);
    EXPECT_EQ(main.mOffset, Point(3, -4));
    EXPECT_EQ(main.mAscent, 14);
    EXPECT_EQ(main.mAscentPadding, 2);
    EXPECT_EQ(main.mLineSpacingOffset, -1);
    EXPECT_EQ(main.mSpacing, 1);
    EXPECT_EQ(main.mBaseOrder, -2);
    EXPECT_EQ(main.mPointSize, 24);
    EXPECT_EQ(main.mMinPointSize, 10);
    EXPECT_EQ(main.mMaxPointSize, -1);
    EXPECT_EQ(main.mRequiredTags, (std::vector<std::string>{"BOLD", "BIG"}));
    EXPECT_EQ(main.mExcludedTags, (std::vector<std::string>{"SMALL"}));
    // Each rectangle starts where the one before ended: x 10, then 10 + 5 = 15. The widths come
    // from the second list, so the 999 is ignored, while y and height are repeated.
    EXPECT_EQ(plat::DescParser::ElementToText(data->FindDefine("strip")), "((10, 20, 5, 30), (15, 20, 7, 30))");

    // The copy is deep: its own pages and kerning rows, the same image.
    const FontLayer& shadow = Layer(*data, "SHADOW");
    ASSERT_EQ(data->mLayerList.size(), 2u);
    EXPECT_NE(shadow.mGlyphPages[0].get(), main.mGlyphPages[0].get());
    EXPECT_EQ(shadow.FindChar('V')->GetKerning('A'), -56);
    EXPECT_NE(shadow.FindChar('A')->mKerningRows.get(), a->mKerningRows.get());
    EXPECT_EQ(shadow.mImagePath, main.mImagePath);
    EXPECT_EQ(shadow.mHeight, 32);
    EXPECT_EQ(shadow.mFontData, data.get());
}

// Runs a table of descriptors. An empty message list with loaded false stands for a load that
// stops without a report; a message with loaded true is one the load survives.
TEST_F(FontDataTest, ReportsEachKindOfError) {
    struct Case {
        std::string text;
        bool loaded;
        // Compared as a whole, so order and number of reports count too.
        std::vector<std::string> messages;
        std::function<void(const FontData&)> check = nullptr;
    };
    // Two rectangle rows test the edge of the sheet: (54, 0, 10, 32) ends at exactly 64 and loads,
    // (55, 0, 10, 32) ends at 65 and fails. The rectangle set before the failing one stays in the
    // layer.
    const std::vector<Case> cases = {
        {"CreateLayer Main; CreateLayer main;", true, {"Layer Already Exists"},
         [](const FontData& d) {
             EXPECT_EQ(d.mLayerList.size(), 2u);
             // The second layer joins the list, but the name still leads to the first.
             EXPECT_EQ(d.mLayerMap.at("MAIN"), d.mLayerList.front().get());
         }},
        {"CreateLayer Main; LayerSetImageMap Main ('A') ((0, 0, 1, 1));", false, {"Layer image not set"}},
        {std::string(kMain) + "LayerSetImageMap Main ('A', 'B') ((54, 0, 10, 32), (0, 22, 5, 10));", true, {}},
        {std::string(kMain) + "LayerSetImageMap Main ('A', 'B') ((0, 0, 1, 1), (55, 0, 10, 32));", false,
         {"Image rectangle out of bounds"},
         [](const FontData& d) { EXPECT_EQ(Layer(d, "MAIN").FindChar('A')->mImageRect, Rect(0, 0, 1, 1)); }},
        {std::string(kMain) + "LayerSetImageMap Main ('A') ((0, -1, 1, 1));", false, {"Image rectangle out of bounds"}},
        {std::string(kMain) + "LayerSetDrawMode Main 2;", false, {"Invalid Paramater Type"}},
        {std::string(kMain) + "Define Height 12; LayerSetAscent Main HEIGHT;", false, {"Invalid Paramater Type"}},
        {std::string(kMain) + "Define Height 12; LayerSetOffset Main (Height, 1);", true, {},
         [](const FontData& d) { EXPECT_EQ(Layer(d, "MAIN").mOffset, Point(12, 1)); }},
        {"CreateLayer Main;\nLayerWobble Main 1;", false, {"Unknown Command"}},
        {"CreateLayer Main; LayerSetAscent Main;", false, {"Invalid Number of Parameters"}},
        {"CreateLayer Main; LayerSetCharWidths Main ('A', 'BB', 'C', 'D') (1, 2, 'x', 4);", false,
         {"Invalid Paramater Type"},
         [](const FontData& d) {
             const FontLayer& l = Layer(d, "MAIN");
             EXPECT_EQ(l.FindChar('A')->mWidth, 1);
             // 'C' has an entry because 'A' created the shared page, but its width stays 0 since
             // 'x' is no number. The bad pairs are skipped, 'D' is still set, and the two faults
             // give a single report.
             EXPECT_EQ(l.FindChar('C')->mWidth, 0);
             EXPECT_EQ(l.FindChar('D')->mWidth, 4);
         }},
        {"CreateLayer Main; LayerSetCharWidths Main ('A', 'B') (1);", false, {"List Size Mismatch"},
         [](const FontData& d) { EXPECT_EQ(Layer(d, "MAIN").FindChar('A'), nullptr); }},
        {"CreateLayer Main; LayerSetSpacing Other 1;", false, {"Undefined Layer", "Invalid Paramater Type"}},
        {"CreateLayer Main; LayerSetSpacing (Main) 1;", false, {"Invalid Paramater Type"}},
        {"Define 9lives 1;", false, {"Invalid Paramater Type"}},
        {"CreateLayer Main; LayerSetColorMult Main (1, 1, 1);", false, {"Invalid Paramater Type"}},
        {"CreateLayer Main; LayerPointRange Main 10 big;", false, {"Invalid Paramater Type"},
         [](const FontData& d) { EXPECT_EQ(Layer(d, "MAIN").mMinPointSize, -1); }},
        // Pairs stop, with success, at a first character the layer has no page for.
        {"CreateLayer Main; LayerSetCharWidths Main ('A') (5);"
         "LayerSetKerningPairs Main ('AB', '\xe9" "A', 'AC') (1, 2, 3); CreateLayer Next;",
         true, {},
         [](const FontData& d) {
             const CharData* a = Layer(d, "MAIN").FindChar('A');
             EXPECT_EQ(a->GetKerning('B'), 1);
             EXPECT_EQ(a->GetKerning('C'), 0);
             // Two layers show that the commands after the stopped pair list still ran.
             EXPECT_EQ(d.mLayerList.size(), 2u);
         }},
        // Unreadable text and unknown names inside lists end the load unreported.
        {"CreateLayer Main; LayerSetOffset Main (nowhere, 1);", false, {}},
        {"Define Pair (1, nowhere);", false, {}},
        {"CreateLayer Main; LayerSetAscent Main \"3;", false, {}},
        {"CreateLayer Main; LayerSetImage Main 'missing.png'; LayerSetImageMap Main ('A') ((0, 0, 1, 1));", false,
         {"Layer image not set"}},
        {"CreateLayer Main; LayerSetImage Main '../../outside.png'; LayerSetImageMap Main ('A') ((0, 0, 1, 1));",
         false, {"Layer image not set"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new FontData for each row, since one object loads only once.
        auto data = Load(c.text);
        EXPECT_EQ(data->mLoaded, c.loaded);
        EXPECT_EQ(Messages(*data), c.messages);
        if (c.check) c.check(*data);
    }
}

TEST_F(FontDataTest, ErrorTextAndBox) {
    static std::vector<std::string> shown;
    // The lambda captures nothing; it can reach shown because that is static.
    FontData::sErrorBox = [](AppBase*, const std::string& text) { shown.push_back(text); };
    std::ofstream(mRoot / "fonts" / "bad.txt") << "CreateLayer Main;\n# note\nLayerSetAscent\n  Main  two ;\n";

    FontData quiet;
    quiet.Load(nullptr, "fonts/bad.txt");
    EXPECT_TRUE(shown.empty());

    int appStandIn = 0;
    FontData shownData;
    // A non-null app is what makes the report go to sErrorBox as well; the hook above ignores the
    // pointer.
    shownData.Load(reinterpret_cast<AppBase*>(&appStandIn), "fonts/bad.txt");
    // Cleared before the ASSERT below, which could otherwise leave the test with the shared hook
    // still set.
    FontData::sErrorBox = nullptr;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "Font Descriptor Error in fonts/bad.txt\r\nInvalid Paramater Type on Line 3:\r\n\r\n"
              "LayerSetAscent\n  Main  two");
    EXPECT_EQ(shownData.mErrors, shown);
}

TEST_F(FontDataTest, LoadsOnceAndCountsUsers) {
    // Allocated with new because the last Release deletes the object.
    auto* data = new FontData;
    data->AddRef();
    data->AddRef();
    std::ofstream(mRoot / "fonts" / "one.txt") << kMain;
    // The extra layer would show up in the counts below if the second Load were not ignored.
    std::ofstream(mRoot / "fonts" / "two.txt") << kMain << "CreateLayer Second;";
    data->Load(nullptr, "fonts/one.txt");
    data->Load(nullptr, "fonts/two.txt");
    EXPECT_TRUE(data->mLoaded);
    EXPECT_EQ(data->mLayerList.size(), 1u);
    EXPECT_EQ(data->mSourceFile, "fonts/one.txt");
    data->Release();
    EXPECT_EQ(data->mRefCount, 1);
    data->Release();  // deletes; the sanitizer build catches a leak or a double free
}
