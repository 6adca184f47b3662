// The main loop and its frame timing, on the fake clock.
#include "ShellTestSupport.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

class MainLoopTest : public ::testing::Test {
protected:
    // The scoped clock is installed before the application is created, so the application never
    // sees another clock. mWidgetPort takes over mWm; the raw pointer stays only for the tests to
    // look through.
    MainLoopTest() : mScoped(mClock) {
        mApp = std::make_unique<TestApp>();
        mWm = new FakeWidgetManager;
        mApp->mWidgetPort.reset(mWm);
        mDisplay = new FakeDisplay;
        mDisplay->mClock = &mClock;
        mApp->mDisplay = mDisplay;
        // Starts the measurement at the fake clock's present value, so the first frame counts only
        // time that passes in the test.
        mApp->mLastTimeCheck = mClock.Ticks();
    }

    // Steps the application for ms of fake time. Where nothing sleeps (a
    // step shorter than a millisecond remains), real time still passes.
    void RunFor(uint32_t ms) {
        uint32_t end = mClock.Ticks() + ms;
        int idle = 0;
        // The signed difference stays correct when the 32-bit tick count wraps: an end of 5 seen
        // from 4294967290 is still 11 ms ahead.
        while (int32_t(end - mClock.Ticks()) > 0) {
            uint32_t before = mClock.Ticks();
            bool updated = false;
            mApp->StepApp(updated);
            // Counts the steps that left the clock where it was, and at the eighth moves it by 1
            // ms. Without this the loop would never end once the application stops sleeping.
            if (mClock.Ticks() == before && ++idle >= 8) {
                mClock.Advance(1);
                idle = 0;
            }
        }
    }

    // The order of these members matters: they are destroyed from the bottom up, so the
    // application goes while the fake clock is still installed.
    plat::FakeClock mClock{1000};
    plat::ScopedClock mScoped;
    std::unique_ptr<TestApp> mApp;
    FakeWidgetManager* mWm;
    FakeDisplay* mDisplay;
};

TEST_F(MainLoopTest, FixedStepsGiveAHundredUpdatesASecond) {
    // Lets the timing settle first, so the count below covers only a steady second.
    RunFor(2000);
    int before = mWm->mUpdates;
    RunFor(1000);
    EXPECT_NEAR(mWm->mUpdates - before, 100, 1);
    EXPECT_TRUE(mWm->mFractions.empty());  // no fractional step without refresh pacing
}

TEST_F(MainLoopTest, RefreshStepsInAWindowStillAverageAHundredUpdates) {
    mApp->mVSyncUpdates = true;
    mApp->mSyncRefreshRate = 60;
    RunFor(1000);
    int before = mWm->mUpdates;
    RunFor(3000);
    EXPECT_NEAR((mWm->mUpdates - before) / 3.0, 100, 1);
    ASSERT_FALSE(mWm->mFractions.empty());
    // At 60 Hz a refresh lasts 16.67 ms, or 1.667 steps of 10 ms; sixty of those make the hundred
    // updates a second.
    for (float f : mWm->mFractions) EXPECT_FLOAT_EQ(f, float(1000.0 / 600));
}

TEST_F(MainLoopTest, AStallMakesUpAtMostTwentyUpdates) {
    RunFor(500);
    int before = mWm->mUpdates;
    uint32_t sleeps = mClock.SleepCount();
    // Of the 5000 ms only 200 are kept by the accumulator, which at 10 ms a step gives the 20
    // updates expected below.
    mClock.Advance(5000);
    // Step until the loop sleeps again: everything made up ran by then.
    while (mClock.SleepCount() == sleeps) {
        bool updated;
        mApp->StepApp(updated);
    }
    EXPECT_EQ(mWm->mUpdates - before, 20);
}

struct CapCase {
    double multiplier;
    bool loadingComplete;
    int longestRun;  // most updates between two draw attempts
};

class UpdateCapTest : public MainLoopTest, public ::testing::WithParamInterface<CapCase> {};

// Stalls the clock so that many updates are owed at once, then measures the longest run of updates
// with no draw between them. Once loaded, the run stops at 9 with multiplier 1.0 and at 2 with
// 0.25; while loading, all 20 owed updates run in one go.
TEST_P(UpdateCapTest, UpdatesWithoutADrawAreCappedOnceLoaded) {
    const CapCase& c = GetParam();
    mApp->mUpdateMultiplier = c.multiplier;
    mApp->mLoadingComplete = c.loadingComplete;
    RunFor(300);
    int run = 0, longest = 0, drawsSeen = mWm->mDrawScreens;
    mWm->mOnUpdate = [&] {
        // A changed draw count means a draw came since the last update, so the run restarts and
        // this update counts as its first.
        if (mWm->mDrawScreens != drawsSeen) {
            drawsSeen = mWm->mDrawScreens;
            run = 0;
        }
        longest = std::max(longest, ++run);
    };
    mClock.Advance(5000);
    RunFor(10);
    EXPECT_EQ(longest, c.longestRun);
}

INSTANTIATE_TEST_SUITE_P(Multipliers, UpdateCapTest,
                         ::testing::Values(CapCase{1.0, true, 9}, CapCase{0.25, true, 2},
                                           CapCase{1.0, false, 20}));

TEST_F(MainLoopTest, FullScreenPacingEndsWhenPresentationDoesNotWait) {
    // Presentation returns at once: a second's worth of updates takes far
    // less than 800 ms, three windows in a row.
    mApp->mVSyncUpdates = true;
    mApp->mSyncRefreshRate = 60;
    mApp->mPhysicallyWindowed = false;
    // Every update leaves something to draw, so each frame goes through presentation, which is
    // what the pacing check measures.
    mWm->mOnUpdate = [&] { mWm->mDirty = true; };
    RunFor(200);
    EXPECT_FALSE(mApp->mVSyncBroken);
    RunFor(4000);
    EXPECT_TRUE(mApp->mVSyncBroken);
    int before = mWm->mUpdates;
    RunFor(1000);
    // With mVSyncBroken set, the rate must be back at a hundred updates a second instead of
    // running as fast as presentation returns.
    EXPECT_NEAR(mWm->mUpdates - before, 100, 2);
}

TEST_F(MainLoopTest, ShutdownFromAnotherThreadTakesEffectAtTheNextFrame) {
    // Joined at once, so Shutdown has returned before the checks. Called off the main thread it
    // leaves only the request flag; ProcessFrame below carries the shutdown out.
    std::thread([&] { mApp->Shutdown(); }).join();
    EXPECT_TRUE(mApp->mShutdownRequested);
    EXPECT_FALSE(mApp->mShutdown);
    mApp->mUpdateState = 1;
    mApp->ProcessFrame(true);
    EXPECT_TRUE(mApp->mShutdown);
    bool updated;
    EXPECT_FALSE(mApp->StepApp(updated));
}

class ShutdownCountingApp : public TestApp {
public:
    int mBeforeShutdown = 0;
    void BeforeShutdown() override { ++mBeforeShutdown; }
};

TEST(ShutdownTest, WaitsForTheCursorThreadThenWritesSettingsOnce) {
    plat::FakeClock clock(1000);
    plat::ScopedClock scoped(clock);
    ShutdownCountingApp app;
    app.mSettingsRead = true;
    app.mCursorThreadRunning = true;
    // Starts as true, so the test fails if the thread never gets to its read.
    std::atomic<bool> settingsSeenByThread{true};
    // The thread waits for fake time 1050, which comes only if Shutdown sleeps on the clock while
    // it waits. It must read the setting before it clears mCursorThreadRunning, since clearing the
    // flag lets Shutdown go on and write.
    std::thread cursor([&] {
        while (int32_t(clock.Ticks() - 1050) < 0) std::this_thread::yield();
        int value = 0;
        settingsSeenByThread = app.RegistryReadInteger("InProgress", value);
        app.mCursorThreadRunning = false;
    });
    app.Shutdown();
    cursor.join();
    EXPECT_FALSE(settingsSeenByThread);  // nothing written before the thread ended
    int value = -1;
    ASSERT_TRUE(app.RegistryReadInteger("InProgress", value));
    EXPECT_EQ(value, 0);
    // A second call must not run BeforeShutdown again, so the count stays at one.
    app.Shutdown();
    EXPECT_EQ(app.mBeforeShutdown, 1);
}

// Unlike the test above, mSettingsRead is not set here, and Shutdown must then leave the stored
// settings alone.
TEST(ShutdownTest, SettingsNotReadAreNotWritten) {
    plat::FakeClock clock(1000);
    plat::ScopedClock scoped(clock);
    TestApp app;
    app.Shutdown();
    int value = 0;
    EXPECT_FALSE(app.RegistryReadInteger("MusicVolume", value));
}

TEST_F(MainLoopTest, AWidgetQueuedBeforeAModalLoopOutlivesTheNestedSteps) {
    Widget* outer = FakeWidget(1);
    Widget* inner = FakeWidget(2);
    bool inOuter = true;
    std::vector<Widget*> deletedDuringModal;
    // The first update plays the outer one: it queues outer and steps the application from inside
    // itself. Updates made by those nested steps see inOuter as false and queue inner instead.
    mWm->mOnUpdate = [&] {
        if (!inOuter) {
            mApp->DeferDelete(inner);
            return;
        }
        inOuter = false;
        mApp->DeferDelete(outer);
        // A modal dialog steps the application until its result comes.
        for (int i = 0; i < 40; ++i) {
            bool updated;
            mApp->StepApp(updated);
            mClock.Advance(1);
        }
        // Copied while the outer update is still running. Inner must be in it and outer must not,
        // as the code that queued outer has not returned yet.
        deletedDuringModal = mWm->mDeleted;
    };
    RunFor(100);
    EXPECT_NE(std::find(deletedDuringModal.begin(), deletedDuringModal.end(), inner), deletedDuringModal.end());
    EXPECT_EQ(std::find(deletedDuringModal.begin(), deletedDuringModal.end(), outer), deletedDuringModal.end());
    EXPECT_EQ(std::count(mWm->mDeleted.begin(), mWm->mDeleted.end(), outer), 1);
}

TEST_F(MainLoopTest, LoadingYieldSleepsTwiceTheWorkLessTheSleep) {
    mApp->mYieldToLoading = true;
    // Each update costs 10 ms of fake time, so twice the work is the 20 ms of sleep expected
    // below.
    mWm->mOnUpdate = [&] { mClock.Advance(10); };
    mApp->mUpdateState = 1;
    mApp->mUpdateTimeAcc = 50;
    uint64_t slept = mClock.SleptMilliseconds();
    EXPECT_TRUE(mApp->ProcessFrame(true));
    EXPECT_EQ(mClock.SleptMilliseconds() - slept, 20u);
    mApp->mUpdateState = 1;
    EXPECT_FALSE(mApp->ProcessFrame(false));  // it would have to sleep
}

// With refresh steps of 16.67 ms, less than a millisecond owed is slept, not
// spun through: a still screen keeps the processor idle.
TEST_F(MainLoopTest, AFractionOfAMillisecondLeftIsSlept) {
    mApp->mVSyncUpdates = true;
    mApp->mSyncRefreshRate = 60;
    mApp->mUpdateState = 1;
    mApp->mPhysicallyWindowed = true;  // fixed steps, not paced by presentation
    mApp->mUpdateTimeAcc = 16.0;         // 0.67 ms short of a step
    mApp->mLastTimeCheck = mClock.Ticks();
    mApp->mHasPendingDraw = false;
    uint64_t slept = mClock.SleptMilliseconds();
    EXPECT_TRUE(mApp->ProcessFrame(true));
    // The 0.67 ms still owed is rounded up to 1; cut down to 0 it would make the loop spin.
    EXPECT_EQ(mClock.SleptMilliseconds() - slept, 1u);
}

// Two waits of 150 ms would add up to 300, but the sum is cut to 200. ResetFrameTiming then drops
// what is left, so no updates are made up for it.
TEST_F(MainLoopTest, TheAccumulatorHoldsAtMostTwoHundredMilliseconds) {
    mApp->mUpdateTimeAcc = 0;
    mApp->mLastTimeCheck = mClock.Ticks();
    mClock.Advance(150);
    mApp->UpdateTimeAccumulator();
    EXPECT_EQ(mApp->mUpdateTimeAcc, 150);
    mClock.Advance(150);
    mApp->UpdateTimeAccumulator();
    EXPECT_EQ(mApp->mUpdateTimeAcc, 200);
    mApp->ResetFrameTiming();
    EXPECT_EQ(mApp->mUpdateTimeAcc, 0);
}

} // namespace
