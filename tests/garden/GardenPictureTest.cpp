// Gardens pictured on the software device: a hidden garden rendered into an
// image, and the framed and highlighted pictures of the garden choosers.
#include "display/DisplayFixture.h"

#include "data/GameStats.h"
#include "data/NameTables.h"
#include "garden/ActiveGarden.h"
#include "garden/GardenHost.h"
#include "garden/GardenManager.h"
#include "garden/GoalTrackerInterface.h"
#include "garden/Plant.h"
#include "garden/StaticGarden.h"
#include "garden/ToolbarInterface.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

namespace {

// All three are fully opaque, so a pixel shows exactly the colour drawn last and can be compared
// for equality.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

class PictureApp : public WidgetApp {
public:
    ~PictureApp() override { DeleteDeferred(); }
    void DeferDelete(Widget* widget) override { mDeferred.push_back(widget); }
    void PlaySound(int) override {}
    void CopyToClipboard(const std::string&) override {}
    std::string GetClipboardText() override { return {}; }
    void SetCursorType(int) override {}
    int GetCursorType() const override { return 0; }
    bool AllowHighChars() const override { return true; }
    int GetAppWidth() const override { return 64; }
    int GetAppHeight() const override { return 48; }
    bool StepApp() override { return false; }
    void KillDialogById(int) override {}
    DialogListener* GetDialogListener() override { return nullptr; }
    Font* CreateSysFont(const std::string&, int, bool) override { return nullptr; }
    void DeleteDeferred() {
        while (!mDeferred.empty()) {
            std::vector<Widget*> widgets;
            widgets.swap(mDeferred);
            for (Widget* widget : widgets) delete widget;
        }
    }
    std::vector<Widget*> mDeferred;
};

// Records the request but leaves the pixels alone, so a test can tell what the garden copied from
// what the host would have changed.
class RecordingHost : public GardenHost {
public:
    void AdjustImageHsl(Image* image, int hue, int satOffset, double satScale, int lightOffset, double lightScale,
                        int alphaOffset, double alphaScale) override {
        mImage = image;
        // Kept in the order of the parameters and all as double, so one vector comparison covers
        // the seven values.
        mArgs = {double(hue), double(satOffset), satScale, double(lightOffset), lightScale, double(alphaOffset),
                 alphaScale};
    }
    Image* mImage = nullptr;
    std::vector<double> mArgs;
};

// Says yes to every requirement, so none can hold back what the chooser test expects.
class ChooserGarden : public ActiveGarden {
public:
    ChooserGarden(GardenManager* screen, GoalTrackerInterface* tracker, ToolbarInterface* toolbar)
        : ActiveGarden("paint", screen, tracker, toolbar, 0) {}
    bool MeetsRequirement(const std::string&) override { return true; }
};

class GardenPicture : public DisplayTest {
protected:
    // The base and the device come first because the pictures made here are drawn on that device.
    // The unique_ptrs own the pictures, while the tables hold only raw pointers to them.
    void SetUp() override {
        DisplayTest::SetUp();
        ASSERT_EQ(Init(), RESULT_OK);
        mBackground = MakeImage(16, 12, Solid(16, 12, kRed));
        mPebble = MakeImage(4, 4, Solid(4, 4, kBlue));
        mFrame = MakeImage(20, 16, Solid(20, 16, kGreen));
        // The name must be kept, as the garden finds the frame for its picture in the table.
        gImages.Set("GardenFrame", mFrame.get());
        GardenDef& def = gGardenDefs.At("paint");
        def.mName = "paint";
        def.mImage = mBackground.get();
        // The pebble covers x and y from 2 to 5, which the pixel checks in the tests rely on.
        def.mScenery = {{mPebble.get(), 2, 2, 5}};
        SetGardenHost(&mHost);
    }
    // Undoes SetUp from the outside in: widgets go before the definitions they use, the tables
    // before the pictures they point to, and the base with the display last.
    void TearDown() override {
        SetGardenHost(nullptr);
        mManager.RemoveAllWidgets(true, false);
        mApp.DeleteDeferred();
        gGardenDefs.Clear();
        gImages.Clear();
        mBackground.reset();
        mPebble.reset();
        mFrame.reset();
        DisplayTest::TearDown();
    }
    // Rows follow one another without a gap, so (3, 3) in a picture 16 wide is element 3 * 16 + 3
    // = 51. The point must lie inside the picture, as it is not checked.
    static uint32_t At(Image& image, int x, int y) { return image.GetBits()[y * image.mWidth + x]; }

    PictureApp mApp;
    WidgetManager mManager{&mApp};
    RecordingHost mHost;
    std::unique_ptr<Image> mBackground, mPebble, mFrame;
    GardenManager mScreen;
    GoalTrackerInterface mTracker;
    ToolbarInterface mToolbar;
};

TEST_F(GardenPicture, AHiddenGardenIsStillPictured) {
    auto* garden = new StaticGarden("paint");
    mManager.AddWidget(garden);
    EXPECT_EQ(garden->mWidth, 16);
    EXPECT_EQ(garden->mHeight, 12);
    // Asks for all flags to be removed, and the next line hides the garden as well. Rendering to
    // an image has to get past both.
    garden->mFlagsMod.mRemoveFlags = ~0;
    garden->SetVisible(false);
    Image picture;
    garden->RenderToImage(&picture);
    ASSERT_EQ(picture.mWidth, 16);
    ASSERT_EQ(picture.mHeight, 12);
    EXPECT_EQ(At(picture, 0, 0), kRed);
    EXPECT_EQ(At(picture, 15, 11), kRed);
    EXPECT_EQ(At(picture, 3, 3), kBlue); // scenery over the background
    // Rendering may change the flags for its own use but must put them back, or the garden would
    // behave differently afterwards.
    EXPECT_EQ(garden->mFlagsMod.mRemoveFlags, ~0);
}

TEST_F(GardenPicture, HidingAGardenFramesItsPicture) {
    auto* garden = new ChooserGarden(&mScreen, &mTracker, &mToolbar);
    garden->RenderFrame(); // not on screen: nothing
    EXPECT_EQ(garden->mFrameImage, nullptr);
    mManager.AddWidget(garden);
    garden->SetShown(true);
    EXPECT_EQ(garden->mFrameImage, nullptr);
    // Going from shown to hidden is what makes the frame picture; showing the garden did not.
    garden->SetShown(false);
    ASSERT_NE(garden->mFrameImage, nullptr);
    Image& frame = *garden->mFrameImage;
    // The result takes the size of the frame, 20 by 16, not that of the 16 by 12 garden.
    ASSERT_EQ(frame.mWidth, 20);
    ASSERT_EQ(frame.mHeight, 16);
    EXPECT_EQ(At(frame, 0, 0), kGreen);
    EXPECT_EQ(At(frame, 19, 15), kGreen);
    EXPECT_EQ(At(frame, 10, 8), kRed); // the garden, stretched into the inset
    ASSERT_NE(garden->mHighlightImage, nullptr);
    EXPECT_EQ(mHost.mImage, garden->mHighlightImage);
    // Only the saturation scale differs from a neutral value: it is doubled, while the offsets are
    // 0 and the other scales 1.
    EXPECT_EQ(mHost.mArgs, (std::vector<double>{0, 0, 2.0, 0, 1.0, 0, 1.0}));
    // The host changed nothing, so equal pixels show that the highlight starts as a copy of the
    // framed picture.
    EXPECT_EQ(At(*garden->mHighlightImage, 10, 8), At(frame, 10, 8));
    EXPECT_FALSE(garden->mVisible);
    EXPECT_FALSE(garden->mMouseVisible);
}

// The position is the middle of the picture. A 4 by 6 leaf at (8, 6) covers x from 8 - 2 = 6 to 9
// and y from 6 - 3 = 3 to 8. The checks take two opposite corners inside and points just outside
// the edges.
TEST_F(GardenPicture, APlantIsDrawnAroundItsPosition) {
    GardenDef& def = gGardenDefs.At("paint");
    def.mType.mCloseRect = {0, 16, 0, 12};
    def.mType.mFarRect = {0, 16, 0, 2};
    // Equal scales keep the leaf at its own size whatever its depth, so its edges fall on whole
    // pixels.
    def.mType.mCloseScale = def.mType.mFarScale = 1.0;
    def.mType.mRight = 16;
    auto leaf = MakeImage(4, 6, Solid(4, 6, kGreen));
    PlantDef& plant = gPlantDefs.At("leaf");
    plant.mName = "leaf";
    plant.mImage = leaf.get();
    plant.mBase = {0, 4, 5, 6};
    plant.mScale = true;
    auto* garden = new StaticGarden("paint");
    mManager.AddWidget(garden);
    auto* item = new Plant("leaf");
    garden->AddWidget(item);
    item->BeginMove();
    item->MoveTo(8, 6);
    item->EndMove();
    Image picture;
    garden->RenderToImage(&picture);
    EXPECT_EQ(At(picture, 6, 3), kGreen);
    EXPECT_EQ(At(picture, 9, 8), kGreen);
    EXPECT_EQ(At(picture, 5, 7), kRed); // left of the plant, below the pebble
    EXPECT_EQ(At(picture, 10, 8), kRed);
    EXPECT_EQ(At(picture, 6, 9), kRed);
    // The leaf picture is local to this test and dies before TearDown runs, so the plant using it
    // must be gone by then. TearDown does not clear gPlantDefs either, which would leave a
    // dangling pointer for later tests.
    mManager.RemoveAllWidgets(true, false);
    mApp.DeleteDeferred();
    gPlantDefs.Clear();
}

} // namespace
