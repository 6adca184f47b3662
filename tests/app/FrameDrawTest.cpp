// Drawing the dirty widgets, presentation pacing and recovery from failed
// presentation, on the fake clock.
#include "ShellTestSupport.h"

namespace {

// Runs the application's frame loop against a fake display that notes the tick of each
// presentation and can be told to fail. Time moves only on the fake clock, so the gaps between
// presentations, the waits between rebuilds and the idle time before the screensaver are checked
// to the millisecond. The failure and screensaver state lives in globals, which the fixture resets
// before each test.
class ScreensaverApp : public TestApp {
public:
    int mTimeout = 60;
    bool mEnabled = true;
    bool ReadScreensaverSettings(int& timeout, bool& enabled) override {
        timeout = mTimeout;
        enabled = mEnabled;
        return true;
    }
};

class FrameDrawTest : public ::testing::Test {
protected:
    FrameDrawTest() : mScoped(mClock) {
        gRedrawFailing = false;
        gYieldToScreensaver = false;
        gLastDisplayRetryTick = 0;
        gLastScreensaverWatchTick = 0;
        gLastScreensaverCheckTick = 0;
        gScreensaverActive = true;
        mApp = std::make_unique<ScreensaverApp>();
        // Screensaver handling is off by default so that it cannot hold up the pacing tests; the
        // tests about it switch it on.
        mApp->mEnabled = false;
        mApp->mWidgetPort.reset(mWm);
        mDisplay->mClock = &mClock;
        mApp->mDisplay = mDisplay;
        // The timing fields start at the present tick, so no time counts as having passed before
        // the test begins.
        mApp->mLastTimeCheck = mClock.Ticks();
        mApp->mLastDrawTick = mApp->mNextDrawTick = mClock.Ticks();
    }
    ~FrameDrawTest() override {
        gRedrawFailing = false;
        gYieldToScreensaver = false;
    }

    // Steps the application until the fake clock has moved on by ms. The signed difference keeps
    // the loop condition right even if the tick counter wraps.
    void RunFor(uint32_t ms) {
        uint32_t end = mClock.Ticks() + ms;
        int idle = 0;
        while (int32_t(end - mClock.Ticks()) > 0) {
            uint32_t before = mClock.Ticks();
            bool updated;
            mApp->StepApp(updated);
            // Steps that do not move the clock are counted, and at the eighth it is pushed on by 1
            // ms. Without that push the loop would never end once the application stopped waiting
            // by itself.
            if (mClock.Ticks() == before && ++idle >= 8) {
                mClock.Advance(1);
                idle = 0;
            }
        }
    }
    // With fewer than two presentations this returns the huge starting value, so a test for a
    // minimum gap must also check that enough of them took place.
    int SmallestGap() {
        int smallest = 1 << 30;
        for (size_t i = 1; i < mDisplay->mPresentTicks.size(); ++i)
            smallest = std::min(smallest, int(mDisplay->mPresentTicks[i] - mDisplay->mPresentTicks[i - 1]));
        return smallest;
    }

    plat::FakeClock mClock{5000};
    plat::ScopedClock mScoped;
    std::unique_ptr<ScreensaverApp> mApp;
    FakeWidgetManager* mWm = new FakeWidgetManager;
    FakeDisplay* mDisplay = new FakeDisplay;
};

TEST_F(FrameDrawTest, NothingDirtyPresentsNothingUntilASecondHasPassed) {
    EXPECT_FALSE(mApp->DrawDirtyWidgets());
    EXPECT_EQ(mDisplay->mPresents, 0);
    EXPECT_TRUE(mApp->mLastDrawWasEmpty);
    // 999 ms after the last draw there is still nothing to present; the one millisecond more
    // completes the second and forces a presentation.
    mClock.Advance(999);
    EXPECT_FALSE(mApp->DrawDirtyWidgets());
    mClock.Advance(1);
    EXPECT_TRUE(mApp->DrawDirtyWidgets());
    EXPECT_EQ(mDisplay->mPresents, 1);
    EXPECT_EQ(mApp->mDrawCount, 1);
    EXPECT_FALSE(mApp->mLastDrawWasEmpty);
}

TEST_F(FrameDrawTest, AForcedDrawPresentsWithNothingDirty) {
    mApp->mForceDraw = true;
    EXPECT_TRUE(mApp->DrawDirtyWidgets());
    EXPECT_FALSE(mApp->mForceDraw);
}

TEST_F(FrameDrawTest, WaitingForTheRefreshSpacesWindowedPresentations) {
    mApp->mWaitForVSync = true;
    mWm->mOnUpdate = [&] { mWm->mDirty = true; };
    RunFor(500);
    ASSERT_GT(mDisplay->mPresentTicks.size(), 10u);
    // 1000 / 60 is integer division, so the smallest gap allowed is 16 ms.
    EXPECT_GE(SmallestGap(), 1000 / 60);
}

TEST_F(FrameDrawTest, WhileLoadingPresentationsKeepAFiftyMillisecondCadence) {
    mApp->mLoadingStarted = true;
    mWm->mOnUpdate = [&] { mWm->mDirty = true; };
    // The first 100 ms are thrown away so that the count starts with the cadence already settled.
    // After that 1000 / 50 gives 20 presentations, give or take one at the edges.
    RunFor(100);
    mDisplay->mPresentTicks.clear();
    RunFor(1000);
    EXPECT_NEAR(double(mDisplay->mPresentTicks.size()), 20, 1);
    mApp->mLoadingThreadDone = true;
    mDisplay->mPresentTicks.clear();
    RunFor(300);
    EXPECT_LT(SmallestGap(), 50);
}

// One row of the rebuild policy: the window's state, the milliseconds since the last attempt, and
// whether a failed presentation may release and set up the display again.
struct RetryCase {
    bool active;
    bool physicallyWindowed;
    bool minimized;
    uint32_t sinceLastRetry;
    bool rebuilds;
};

class RedrawRetryTest : public FrameDrawTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(RedrawRetryTest, AFailedPresentationRebuildsTheDisplayWhenAllowed) {
    const RetryCase& c = GetParam();
    mApp->mActive = c.active;
    mApp->mWindowed = mApp->mPhysicallyWindowed = c.physicallyWindowed;
    mApp->mMinimized = c.minimized;
    gLastDisplayRetryTick = mClock.Ticks() - c.sinceLastRetry;
    mDisplay->mPresentFails = true;
    mApp->Redraw();
    EXPECT_TRUE(gRedrawFailing);
    EXPECT_EQ(mDisplay->mInitWindowed.size(), c.rebuilds ? 1u : 0u);
    EXPECT_EQ(mDisplay->mReleases, c.rebuilds ? 1 : 0);
    // The next frame only retries; success clears the failure.
    mDisplay->mPresentFails = false;
    mWm->mDirty = true;
    // This draw gets through, yet it still returns false. What marks the recovery is the cleared
    // flag and the retry tick back at 0.
    EXPECT_FALSE(mApp->DrawDirtyWidgets());
    EXPECT_FALSE(gRedrawFailing);
    EXPECT_EQ(gLastDisplayRetryTick, 0u);
}

// An active window rebuilds at once. An inactive one does so only if it is windowed and more than
// a second has passed, so 1001 ms rebuilds and 500 does not. An inactive full-screen window and a
// minimised one do not rebuild even after 5 seconds.
INSTANTIATE_TEST_SUITE_P(Policy, RedrawRetryTest,
                         ::testing::Values(RetryCase{true, false, false, 0, true},
                                           RetryCase{false, true, false, 1001, true},
                                           RetryCase{false, true, false, 500, false},
                                           RetryCase{false, false, false, 5000, false},
                                           RetryCase{true, true, true, 5000, false}));

TEST_F(FrameDrawTest, AWindowThatNoLongerFitsGoesFullScreenOrStops) {
    mApp->mWidth = 800;
    mApp->mHeight = 600;
    // The full height available, 560, is less than the 600 the window needs, so rebuilding it as a
    // window is no use.
    mApp->mFullHeight = 560;
    mDisplay->mPresentFails = true;
    mApp->Redraw();
    EXPECT_TRUE(mApp->mForceFullScreen);
    EXPECT_FALSE(mApp->mWindowed);

    mApp->mWindowed = mApp->mPhysicallyWindowed = true;
    mApp->mForceFullScreen = false;
    // With full screen already known to fail there is no mode left to try, so the user gets the
    // message and the application shuts down.
    mApp->mFullScreenFailed = true;
    gLastDisplayRetryTick = 0;
    mClock.Advance(2000);
    mApp->Redraw();
    ASSERT_EQ(mApp->mErrorBoxes.size(), 1u);
    EXPECT_EQ(mApp->mErrorBoxes[0], "Please set your desktop color depth to 16 bit.");
    EXPECT_TRUE(mApp->mShutdown);
}

TEST_F(FrameDrawTest, AnIdleWindowYieldsToTheSystemScreensaverUntilInput) {
    mApp->mEnabled = true;
    mApp->mInMainLoop = true;
    mApp->mLastInputTick = mClock.Ticks();
    // The timeout is 60 seconds and yielding begins 2 seconds earlier, at 58. 57 seconds idle is
    // therefore still too short.
    mClock.Advance(57000);
    mApp->DrawDirtyWidgets();
    EXPECT_FALSE(gYieldToScreensaver);
    mClock.Advance(1500);  // idle 58.5 s, more than the timeout less 2 s
    mApp->DrawDirtyWidgets();
    EXPECT_TRUE(gYieldToScreensaver);
    EXPECT_FALSE(mApp->TryUpdate());
    int presents = mDisplay->mPresents;
    // Even a forced draw must present nothing while yielding, as a presentation would disturb the
    // screensaver.
    mApp->mForceDraw = true;
    EXPECT_FALSE(mApp->DrawDirtyWidgets());
    EXPECT_EQ(mDisplay->mPresents, presents);

    mApp->mLastInputTick = mClock.Ticks();  // a key
    int dirty = mWm->mMarkAllDirty;
    mClock.Advance(1001);
    mApp->DrawDirtyWidgets();
    EXPECT_FALSE(gYieldToScreensaver);
    // On return everything is marked dirty, so the whole window is painted again and not only what
    // changed.
    EXPECT_GT(mWm->mMarkAllDirty, dirty);
    EXPECT_TRUE(mApp->TryUpdate());
}

TEST_F(FrameDrawTest, FullScreenNeverYieldsToTheScreensaver) {
    mApp->mEnabled = true;
    mApp->mPhysicallyWindowed = false;
    mApp->mLastInputTick = mClock.Ticks();
    // Twice the timeout, so only the full-screen state can be what prevents the yield.
    mClock.Advance(120000);
    mApp->DrawDirtyWidgets();
    EXPECT_FALSE(gYieldToScreensaver);
}

} // namespace
