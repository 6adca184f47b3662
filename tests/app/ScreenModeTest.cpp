// The main window's placement, the display's set-up results and focus.
#include "ShellTestSupport.h"

#include "platform/Window.h"

namespace {

// The preferred position goes in, and x and y are the position expected out. A preference of -1,
// -1 leaves the choice to the function.
struct PlaceCase {
    int preferredX, preferredY;
    int x, y;
};

class PlacementTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlacementTest, FramedWindowsSitInsideTheWorkArea) {
    // Work area (0, 30) - (1280, 1000); window 806 x 629 outside.
    const PlaceCase& c = GetParam();
    int x = 0, y = 0;
    AppBase::PlaceFramedWindow(0, 30, 1280, 1000, 806, 629, c.preferredX, c.preferredY, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
}

// Without a preference the free width is halved, (1280 - 806) / 2 = 237, and the free height of
// 341 is taken times 0.382, giving 130 below the top at 30, so 160. A preference that fits is
// kept. One too far out is pulled to 4 pixels inside the nearest edges: -50, 10 becomes 4, 34, and
// 900, 800 becomes 470, 367.
INSTANTIATE_TEST_SUITE_P(Cases, PlacementTest,
                         ::testing::Values(PlaceCase{-1, -1, 237, 30 + int(341 * 0.382)},
                                           PlaceCase{100, 200, 100, 200},
                                           PlaceCase{-50, 10, 4, 34},
                                           PlaceCase{900, 800, 1280 - 806 - 4, 1000 - 629 - 4}));

// The two edge rules conflict when the window is wider than the area, and the right one wins: 700
// - 806 - 4 = -110. The height still fits, so y keeps its preference.
TEST(PlacementTest, AWindowWiderThanTheAreaEndsBeyondItsLeftEdge) {
    int x = 0, y = 0;
    AppBase::PlaceFramedWindow(0, 0, 700, 1000, 806, 629, 10, 10, x, y);
    EXPECT_EQ(x, 700 - 806 - 4);
    EXPECT_EQ(y, 10);
}

// The fake display hands back the results listed in mInitResults, one for each set-up, and notes
// in mInitWindowed whether a window was asked for. Tests use the two to steer CreateMainWindow and
// see which modes it tried.
class ScreenModeTest : public ::testing::Test {
protected:
    ScreenModeTest() {
        mApp.mWidth = 320;
        mApp.mHeight = 240;
        mApp.mDisplay = mDisplay;
        mApp.mWidgetPort.reset(mWm);
    }
    TestApp mApp;
    FakeDisplay* mDisplay = new FakeDisplay;
    FakeWidgetManager* mWm = new FakeWidgetManager;
};

TEST_F(ScreenModeTest, AWindowWithAnUnusableColourDepthGoesFullScreenForGood) {
    // The first try, in a window, is refused and the second, full screen, works; hence the true,
    // false noted below.
    mDisplay->mInitResults = {AppDisplay::kInvalidColorDepth, AppDisplay::kOk};
    mApp.CreateMainWindow();
    EXPECT_TRUE(mApp.mForceFullScreen);
    EXPECT_FALSE(mApp.mWindowed);
    EXPECT_EQ(mDisplay->mInitWindowed, (std::vector<bool>{true, false}));
    mApp.SwitchScreenMode(true, false);  // forced: stays full screen
    EXPECT_FALSE(mApp.mWindowed);
    EXPECT_EQ(mDisplay->mInitWindowed.size(), 2u);
}

TEST_F(ScreenModeTest, FullScreenRefusedFallsBackToAWindow) {
    mApp.mWindowed = false;
    mDisplay->mInitResults = {AppDisplay::kExclusiveFail, AppDisplay::kOk};
    mApp.CreateMainWindow();
    EXPECT_TRUE(mApp.mFullScreenFailed);
    EXPECT_TRUE(mApp.mWindowed);
    EXPECT_TRUE(mApp.mPhysicallyWindowed);
    EXPECT_EQ(mDisplay->mInitWindowed, (std::vector<bool>{false, true}));
    // After the fallback the widgets must draw into the buffer of the set-up that worked.
    EXPECT_EQ(mWm->mDrawBuffer, mDisplay->GetDrawBuffer());
    EXPECT_EQ(mWm->mWindowRect, Rect(112, 84, 800, 600));
}

// fullScreenFailedBefore closes the way out to full screen, so a colour depth that would otherwise
// cause a switch becomes fatal.
struct FatalCase {
    bool fullScreenFailedBefore;
    int result;
    const char* message;
};

class DisplayFailureTest : public ScreenModeTest, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(DisplayFailureTest, StopsWithTheMessageAndCodeOne) {
    mApp.mFullScreenFailed = GetParam().fullScreenFailedBefore;
    mDisplay->mInitResults = {GetParam().result};
    // Exiting is turned into an ExitCalled exception, so the test process lives on and can check
    // the code. Getting past the call without it is a failure.
    try {
        mApp.CreateMainWindow();
        ADD_FAILURE() << "no exit";
    } catch (const ExitCalled& e) {
        EXPECT_EQ(e.code, 1);
    }
    ASSERT_EQ(mApp.mErrorBoxes.size(), 1u);
    EXPECT_EQ(mApp.mErrorBoxes[0], GetParam().message);
}

// The last case uses 9, which gets the RESULT_UNKNOWN text. The space at the end of the two
// Direct3D messages is part of the comparison.
INSTANTIATE_TEST_SUITE_P(
    Results, DisplayFailureTest,
    ::testing::Values(FatalCase{true, AppDisplay::kInvalidColorDepth, "Please set your desktop color depth to 16 bit."},
                      FatalCase{false, AppDisplay::kCreateFail,
                                "Failed to initialize Direct3D: RESULT_DIRECTX_CREATE_FAIL "},
                      FatalCase{false, 9, "Failed to initialize Direct3D: RESULT_UNKNOWN "}));

TEST_F(ScreenModeTest, SwitchingToTheModeInUseDoesNothingUnlessForced) {
    mApp.CreateMainWindow();
    ASSERT_EQ(mDisplay->mInitWindowed.size(), 1u);
    // The window mode is already in use and the second argument does not force it, so no further
    // set-up is noted. ReapplyScreenMode does force one in the same mode.
    mApp.SwitchScreenMode(true, false);
    EXPECT_EQ(mDisplay->mInitWindowed.size(), 1u);
    mApp.ReapplyScreenMode();
    EXPECT_EQ(mDisplay->mInitWindowed.size(), 2u);
    EXPECT_EQ(mDisplay->mReleases, 2);  // before each set-up
    mApp.SwitchScreenMode(false, false);
    EXPECT_FALSE(mApp.mPhysicallyWindowed);
    EXPECT_EQ(mDisplay->mInitWindowed.back(), false);
}

TEST_F(ScreenModeTest, LosingAndRegainingFocusMutesAndUnmutesOnce) {
    // UpdateFocusState compares the active flag with the focus it last recorded and acts only on a
    // difference. That is why the repeated call below leaves the mute count at 1.
    mApp.mActive = false;
    mApp.UpdateFocusState();
    EXPECT_FALSE(mApp.mHasFocus);
    EXPECT_EQ(mApp.mMuteCount, 1);
    EXPECT_EQ(mApp.mAutoMuteCount, 1);
    EXPECT_EQ(mWm->mLostFocus, 1);
    EXPECT_EQ(mWm->mReleasedPressed, 1);
    mApp.UpdateFocusState();  // no change, nothing again
    EXPECT_EQ(mApp.mMuteCount, 1);
    mApp.mActive = true;
    mApp.UpdateFocusState();
    EXPECT_EQ(mApp.mMuteCount, 0);
    EXPECT_EQ(mWm->mGotFocus, 1);
}

TEST_F(ScreenModeTest, MinimisingAndRestoringKeepsTheMuteCountsBalanced) {
    mApp.CreateMainWindow();
    mApp.mActive = true;
    mApp.UpdateFocusState();
    // The count before minimising is the baseline: both mute counts must return to exactly this
    // value, or the sound would stay off or come back too early.
    int muted = mApp.mMuteCount;
    plat::Message size;
    size.kind = plat::MessageKind::Size;
    size.size = plat::SizeState::Minimized;
    mApp.WindowProc(size);
    // The size message goes through WindowProc first and the deferred messages are then processed;
    // the state is checked only after both.
    mApp.ProcessDeferredMessages(false);
    EXPECT_TRUE(mApp.mMinimized);
    EXPECT_TRUE(mApp.mSizeMinimized);
    EXPECT_GT(mApp.mMuteCount, muted);
    size.size = plat::SizeState::Restored;
    mApp.WindowProc(size);
    mApp.ProcessDeferredMessages(false);
    EXPECT_FALSE(mApp.mMinimized);
    EXPECT_EQ(mApp.mMuteCount, muted);
    EXPECT_EQ(mApp.mAutoMuteCount, muted);
    // The whole window has to be drawn again after it is restored.
    EXPECT_GE(mWm->mMarkAllDirty, 1);
}

} // namespace
