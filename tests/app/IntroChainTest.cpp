// The intro chain as the player sees it: logo, splashes, title screen, with
// their timing and clicks, and the title screen's loading bar.
#include "GameLayerTestSupport.h"

#include "app/GameApp.h"
#include "data/NameTables.h"
#include "display/Image.h"
#include "display/RecordingImage.h"
#include "platform/FakeClock.h"
#include "platform/FileSystem.h"
#include "platform/ImageFile.h"
#include "screens/DistributorScreen.h"
#include "screens/LogoScreen.h"
#include "screens/MyTitleScreen.h"
#include "widgets/ButtonWidget.h"
#include "widgets/WidgetManager.h"

#include <filesystem>
#include <typeinfo>

namespace {

// Runs the screens in a real application object with a fake clock, so a test moves the chain on
// only by Step and by mouse events. Menus are checked through mOpenMenus, whose last entry is the
// screen on top.
class IntroChainTest : public ::testing::Test {
protected:
    // Runs after the members are built, mApp included, so the application's constructor does not
    // see this folder yet. The screens, which are created later, do.
    void SetUp() override { plat::SetGameFolder(mGame.Path()); }
    void TearDown() override { plat::SetGameFolder(""); }

    // One fixed update with its whole-step fractional update.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            mApp.DoOneUpdate();
            mApp.DoPartialUpdate(1.0f);
        }
    }
    // The screen on top: the newest open menu.
    Menu* Top() { return mApp.mOpenMenus.empty() ? nullptr : mApp.mOpenMenus.back(); }
    // Also asks for exactly one open menu, so a screen that stays open beneath its successor fails
    // the check.
    template <class T>
    bool TopIs() {
        return dynamic_cast<T*>(Top()) != nullptr && mApp.mOpenMenus.size() == 1;
    }
    // mIntroStep counts the screens tried after the logo, found or not: 1 is "splash", 2 is
    // "splash2", 3 is the title screen. It must start at 0 or splashes would be passed over.
    void StartChain() {
        mApp.mIntroStep = 0;
        mApp.AddDialog(new LogoScreen());
    }
    void WriteSplash(const std::string& name) {
        std::filesystem::create_directories(mGame.Path() + "/images");
        plat::ImageData image;
        image.width = 4;
        image.height = 3;
        // One value for each pixel: 4 by 3 makes 12. The size is far from the 800 by 600 window,
        // so a splash stretched to the window would show in its rectangle.
        image.pixels.assign(12, 0xFF336699u);
        ASSERT_TRUE(plat::WritePNG(mGame.Path() + "/images/" + name + ".png", image));
    }

    // The clock, its scope and the folder are declared before mApp, so they are destroyed after it
    // and still serve its shutdown.
    plat::FakeClock mClock;
    plat::ScopedClock mScoped{mClock};
    TempFolder mGame;
    TestGameApp mApp;
};

} // namespace

// The logo is still there after 500 updates and goes in the next one. Both missing splashes are
// passed over in that same update, which is why the step count is already 3.
TEST_F(IntroChainTest, TheLogoEndsAtItsFiveHundredAndFirstUpdateAndMissingSplashesAreSkipped) {
    StartChain();
    ASSERT_TRUE(TopIs<LogoScreen>());
    EXPECT_EQ(mApp.mActiveMenu, Top());
    Step(500);
    EXPECT_TRUE(TopIs<LogoScreen>());
    Step();
    // Neither splash picture exists: the title screen follows at once, alone.
    EXPECT_TRUE(TopIs<MyTitleScreen>());
    EXPECT_EQ(mApp.mTitleScreen, Top());
    EXPECT_EQ(mApp.mIntroStep, 3);
    EXPECT_EQ(mApp.GetDialogCount(), 1);
}

TEST_F(IntroChainTest, ALeftOrMiddleClickEndsAScreenARightClickDoesNot) {
    WriteSplash("splash");
    StartChain();
    Step();
    mApp.mWidgetManager->MouseDown(400, 300, -1);
    mApp.mWidgetManager->MouseUp(400, 300, -1);
    // An update after the right click, so that an end merely put off to the next update would show
    // as well.
    Step();
    EXPECT_TRUE(TopIs<LogoScreen>());
    mApp.mWidgetManager->MouseDown(400, 300, 1);
    mApp.mWidgetManager->MouseUp(400, 300, 1);
    // Checked with no update in between: the click itself brings the next screen.
    ASSERT_TRUE(TopIs<DistributorScreen>());
    EXPECT_EQ(mApp.mIntroStep, 1);
    Step();
    // The point (2, 2) lies inside the 4 by 3 splash; (400, 300), which served for the logo, lies
    // outside it.
    mApp.mWidgetManager->MouseDown(2, 2, 3);
    mApp.mWidgetManager->MouseUp(2, 2, 3);
    EXPECT_TRUE(TopIs<MyTitleScreen>()); // "splash2" is missing
}

TEST_F(IntroChainTest, ASplashShowsItsPictureForFourHundredUpdates) {
    WriteSplash("splash");
    WriteSplash("splash2");
    StartChain();
    mApp.mWidgetManager->MouseDown(400, 300, 1);
    mApp.mWidgetManager->MouseUp(400, 300, 1);
    // Both splashes keep the same time: each is still on top after 400 updates and gone after the
    // 401st. A click has ended the logo, so the count starts fresh with the first splash.
    for (int step = 1; step <= 2; ++step) {
        ASSERT_TRUE(TopIs<DistributorScreen>()) << step;
        auto* splash = static_cast<DistributorScreen*>(Top());
        EXPECT_EQ(splash->GetRect(), Rect(0, 0, 4, 3)); // the picture's size from the top left
        Step(400);
        EXPECT_EQ(Top(), splash);
        Step();
    }
    EXPECT_TRUE(TopIs<MyTitleScreen>());
}

// The play button is the sign that a title screen was told: it is null until then. Both orders
// must lead to it, since loading may end during the splashes or after them.
TEST_F(IntroChainTest, TheTitleScreenLearnsTheEndOfLoadingOnceWhicheverComesFirst) {
    // Loading ends first: the title screen is told as it appears.
    mApp.mLoadingFinished = true;
    // Any step past the splashes makes ShowNextSplash go straight to the title screen; 100 is well
    // past.
    mApp.mIntroStep = 100;
    mApp.ShowNextSplash();
    auto* first = static_cast<MyTitleScreen*>(mApp.mTitleScreen);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->mPlayButton, nullptr);
    mApp.KillDialog(first);

    // The title screen comes first: the end of loading tells it.
    mApp.mLoadingFinished = false;
    mApp.ShowNextSplash();
    auto* second = static_cast<MyTitleScreen*>(mApp.mTitleScreen);
    EXPECT_EQ(second->mPlayButton, nullptr);
    // Stands for the loading thread, which is not run here. TryUpdate sees the flag and passes the
    // news on to the title screen.
    mApp.mLoadingThreadDone = true;
    mApp.TryUpdate();
    EXPECT_TRUE(mApp.mLoadingFinished);
    ASSERT_NE(second->mPlayButton, nullptr);
    EXPECT_EQ(second->mPlayButton->GetRect().mY, 420);
}

TEST_F(IntroChainTest, TheLoadingBarFillsFromTheLeftWithTheProgress) {
    Image background, logo, base, fill;
    ASSERT_TRUE(background.Create(800, 600));
    ASSERT_TRUE(logo.Create(200, 80));
    ASSERT_TRUE(base.Create(300, 20));
    ASSERT_TRUE(fill.Create(300, 20));
    gImages.Set("TitleBackground", &background);
    gImages.Set("GameLogo", &logo);
    gImages.Set("Loadingbar_base", &base);
    gImages.Set("Loadingbar_Top", &fill);
    {
        MyTitleScreen title;
        mApp.mLoadingStarted = true;
        mApp.mLoadingTotal = 10;
        struct Case {
            int done;
            int filled; // 0: the full bar is not drawn
        };
        // The width is 300 * done / 10, so 5 steps give 150 and 3 give 90. The order 5 then 3
        // shows that the bar follows the current count and keeps no highest value. At 0 no draw
        // call is made at all.
        for (Case c : {Case{0, 0}, Case{5, 150}, Case{3, 90}, Case{10, 300}}) {
            mApp.mLoadingDone = c.done;
            // A new recorder for each case, so that calls of an earlier drawing are not counted.
            RecordingImage screen(800, 600);
            Graphics g(&screen);
            title.Draw(&g);
            std::vector<Rect> fills;
            bool logoAt130 = false;
            for (const DrawCall& call : screen.calls) {
                // The place comes from the target and the size from the source, so this checks
                // which part of the picture is shown. The left edge stays at (800 - 300) / 2 =
                // 250.
                if (call.image == &fill) fills.push_back(Rect(int(call.dest.mX), int(call.dest.mY), int(call.src.mWidth),
                                                              int(call.src.mHeight)));
                if (call.image == &logo && int(call.dest.mX) == 300 && int(call.dest.mY) == 130) logoAt130 = true;
            }
            EXPECT_TRUE(logoAt130);
            if (c.filled == 0) {
                EXPECT_TRUE(fills.empty()) << c.done;
            } else {
                ASSERT_EQ(fills.size(), 1u) << c.done;
                EXPECT_EQ(fills[0], Rect(250, 450, c.filled, 20)) << c.done;
            }
        }
        mApp.mLoadingStarted = false;
        mApp.mLoadingDone = 0;
        // The names point to images local to this test, so they must leave the table before those
        // images go.
        for (const char* name : {"TitleBackground", "GameLogo", "Loadingbar_base", "Loadingbar_Top"}) gImages.Erase(name);
    }
}

TEST_F(IntroChainTest, EachLoadingStepRedrawsTheTitleScreenFromTheMainThread) {
    mApp.mIntroStep = 100;
    mApp.ShowNextSplash();
    ASSERT_NE(mApp.mTitleScreen, nullptr);
    // Takes in the present count first, so that the update after the change has only that change
    // to react to.
    mApp.DoOneUpdate();
    mApp.mTitleScreen->mDirty = false; // as after a drawing
    mApp.mLoadingDone = 1;              // as the loading thread counts
    // Changing the count marks nothing by itself. The next update on the main thread compares it
    // and marks the screen, so the loading thread need not touch a widget.
    EXPECT_FALSE(mApp.mTitleScreen->mDirty);
    mApp.DoOneUpdate();
    EXPECT_TRUE(mApp.mTitleScreen->mDirty);
    mApp.mTitleScreen->mDirty = false;
    mApp.DoOneUpdate();
    EXPECT_FALSE(mApp.mTitleScreen->mDirty); // unchanged count: no redraw
    mApp.mLoadingDone = 0;
}
