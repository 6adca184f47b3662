// The script words that change what a created widget draws (mask, mask cel,
// visibility, baking into another picture), drawn on the software device.
#include "display/DisplayFixture.h"

#include "AnimatorFixture.h"
#include "data/NameTables.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct PixelAt {
    int x, y;
    uint32_t argb;
};

// Steps run after the 8 x 8 red widget "r" was made at (4, 4); the screen is
// 32 x 32 and black. "blue" is a 16 x 16 picture in the image table, "mask"
// a mask of two 8 x 8 cels: the left half opaque, then the top half.
struct PictureCase {
    const char* name;
    const char* steps;
    std::vector<PixelAt> screen;
    std::vector<PixelAt> blueImage; // the shared picture itself
    const char* ids;                // the created widgets left, by id
};
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class PictureWordsTest : public DisplayTest, public ::testing::WithParamInterface<PictureCase> {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
        mScreen = MakeImage(32, 32, Solid(32, 32, kBlack));
        mManager.mDrawImage = mScreen.get();
        mManager.SetMouseRects(Rect(0, 0, 32, 32), Rect(0, 0, 32, 32));
        mLayer.mDeleteWhenRemoved = false;
        mLayer.Resize(0, 0, 32, 32);
        mManager.AddWidget(&mLayer);
        mAnimator.SetCurrentLayer(&mLayer);

        Named("red", MakeImage(8, 8, Solid(8, 8, kRed)));
        Named("blue", MakeImage(16, 16, Solid(16, 16, kBlue)));
        std::vector<uint32_t> mask(16 * 8, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                if (x < 4) mask[y * 16 + x] = kWhite;
                if (y < 4) mask[y * 16 + 8 + x] = kWhite;
            }
        Named("mask", MakeImage(16, 8, mask))->mCelCols = 2;
    }
    void TearDown() override {
        mManager.RemoveAllWidgets(false, true);
        mApp.DeleteDeferred();
        for (const auto& [name, image] : mImages) gImages.Set(name, nullptr);
        mImages.clear();
        mScreen.reset();
        DisplayTest::TearDown();
    }
    Image* Named(const std::string& name, std::unique_ptr<Image> image) {
        Image* raw = image.get();
        gImages.Set(name, raw);
        mImages.emplace_back(name, std::move(image));
        return raw;
    }
    void Draw() {
        std::vector<uint32_t> black = Solid(32, 32, kBlack);
        mScreen->SetBits(black.data(), 32, 32, true, false);
        mManager.MarkAllDirty();
        mManager.DrawScreen();
    }

    ScriptFolder mScripts;
    AnimTestApp mApp;
    WidgetManager mManager{&mApp};
    Widget mLayer;
    TestAnimator mAnimator;
    std::unique_ptr<Image> mScreen;
    std::vector<std::pair<std::string, std::unique_ptr<Image>>> mImages;
};

TEST_P(PictureWordsTest, DrawAsTheWordsSay) {
    const PictureCase& c = GetParam();
    mScripts.Load(std::string(R"(<animation name="t"><add image="red" id="r" x="4" y="4"/>)") + c.steps +
                  "</animation>");
    mAnimator.StartScriptByName("t");
    Draw();
    std::vector<uint32_t> screen = Read(*mScreen);
    for (const PixelAt& p : c.screen)
        EXPECT_EQ(screen[p.y * 32 + p.x], p.argb) << "screen at " << p.x << ", " << p.y;
    std::vector<uint32_t> blue = Read(*gImages.Get("blue"));
    for (const PixelAt& p : c.blueImage)
        EXPECT_EQ(blue[p.y * 16 + p.x], p.argb) << "picture at " << p.x << ", " << p.y;
    std::string ids;
    for (const auto& [id, widget] : mAnimator.mWidgetsById) ids += id;
    EXPECT_EQ(ids, c.ids);
}

INSTANTIATE_TEST_SUITE_P(
    Words, PictureWordsTest,
    ::testing::Values(
        PictureCase{"Unmasked", "", {{5, 5, kRed}, {10, 10, kRed}, {3, 3, kBlack}, {12, 12, kBlack}}, {}, "r"},
        // Cel 0 of the mask: only the left half shows.
        PictureCase{"Masked", R"(<set-mask id="r" image="mask"/>)", {{5, 5, kRed}, {10, 5, kBlack}, {5, 10, kRed}},
                    {}, "r"},
        PictureCase{"MaskCel", R"(<set-mask id="r" image="mask"/><set-mask-frame id="r" frame="1"/>)",
                    {{10, 5, kRed}, {5, 10, kBlack}, {10, 10, kBlack}}, {}, "r"},
        PictureCase{"MaskCelBackToTheFirst",
                    R"(<set-mask id="r" image="mask"/><set-mask-frame id="r" frame="1"/><set-mask-frame id="r"/>)",
                    {{5, 5, kRed}, {10, 5, kBlack}}, {}, "r"},
        // Without "image" the mask goes.
        PictureCase{"MaskRemoved", R"(<set-mask id="r" image="mask"/><set-mask id="r"/>)",
                    {{10, 5, kRed}, {5, 10, kRed}}, {}, "r"},
        PictureCase{"Hidden", R"(<hide id="r"/>)", {{5, 5, kBlack}}, {}, "r"},
        PictureCase{"ShownAgain", R"(<hide id="r"/><show id="r"/>)", {{5, 5, kRed}}, {}, "r"},
        // Baked into the blue widget at (16, 16) at its own place, then closed;
        // the shared picture is copied first and stays blue.
        PictureCase{"Merged", R"(<add image="blue" id="b" x="16" y="16"/><move id="r" x="20" y="20" speed="0"/>
                                 <merge id="r" with="b"/>)",
                    {{21, 21, kRed}, {27, 27, kRed}, {17, 17, kBlue}, {28, 28, kBlue}, {5, 5, kBlack}},
                    {{4, 4, kBlue}, {11, 11, kBlue}},
                    "b"},
        // Kept: the blue widget, made later, covers it with the baked copy.
        PictureCase{"MergedAndKept", R"(<add image="blue" id="b"/><merge id="r" with="b" remove="false"/>)",
                    {{5, 5, kRed}, {11, 11, kRed}, {13, 13, kBlue}}, {{5, 5, kBlue}}, "br"},
        PictureCase{"MergedWithNobody", R"(<merge id="r" with="nobody"/>)", {{5, 5, kRed}}, {}, "r"}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

} // namespace
