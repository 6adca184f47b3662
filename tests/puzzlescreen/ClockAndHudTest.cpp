// The puzzle clock on update counts, the top bar's time meter and bubble,
// and the board wipe.
#include "PuzzleScreenFixture.h"

#include "puzzle/Hud.h"
#include "puzzle/IntroAnimation.h"
#include "puzzle/PuzzleClock.h"
#include "widgets/AnimationListener.h"
#include "widgets/DynamicWidget.h"

namespace {

// Ticks until the clock reports something other than nothing.
std::pair<PuzzleClock::Event, int> NextEvent(PuzzleClock& clock, int limit, bool warningShowing = false) {
    for (int i = 0; i < limit; ++i) {
        PuzzleClock::Event event = clock.Tick(warningShowing);
        if (event != PuzzleClock::NOTHING) return {event, clock.mTimeLeft};
    }
    return {PuzzleClock::NOTHING, clock.mTimeLeft};
}

TEST(PuzzleClock, TimedPlayStopsAtHalfTheAllowance) {
    PuzzleClock clock(6001, true, 1000, 500);
    EXPECT_EQ(clock.mTimeFloor, 3000);
    EXPECT_EQ(clock.mWarningTime1, 4000);
    EXPECT_EQ(clock.mWarningTime2, 3500);
    // 2001 updates to the first warning, 500 more to the second, 500 more to time-up.
    auto first = NextEvent(clock, 100000);
    EXPECT_EQ(first, std::make_pair(PuzzleClock::WARNING1, 4000));
    EXPECT_EQ(clock.mPlayTicks, 2001);
    auto second = NextEvent(clock, 100000);
    EXPECT_EQ(second, std::make_pair(PuzzleClock::WARNING2, 3500));
    auto up = NextEvent(clock, 100000);
    EXPECT_EQ(up, std::make_pair(PuzzleClock::TIME_UP, 3000));
    EXPECT_EQ(clock.mPlayTicks, 3001); // 3001 updates of input time
    EXPECT_EQ(clock.InputTimeLeft(), 0);
}

TEST(PuzzleClock, WarningIsSkippedWhileOneShows) {
    PuzzleClock clock(6001, true, 1000, 500);
    auto event = NextEvent(clock, 100000, true);
    EXPECT_EQ(event, std::make_pair(PuzzleClock::TIME_UP, 3000));
}

TEST(PuzzleClock, UntimedPlayRunsDownToZeroAndNeverWarns) {
    PuzzleClock clock(1200, false, 1000, 500);
    EXPECT_EQ(clock.mTimeFloor, 0);
    auto event = NextEvent(clock, 5000);
    EXPECT_EQ(event.first, PuzzleClock::NOTHING);
    EXPECT_EQ(clock.mTimeLeft, 0);
    EXPECT_EQ(clock.mPlayTicks, 5000); // played time goes on past zero
}

TEST(HudMeter, TargetFollowsTheInputTimeLeft) {
    struct Case {
        int left, floor, allowance, length;
        double target;
    } cases[] = {
        {6000, 3000, 6000, 100, 0.0},   {4500, 3000, 6000, 100, 50.0}, {3000, 3000, 6000, 100, 100.0},
        {1, 0, 1, 100, 0.0},            {0, 0, 0, 100, 0.0}, // no input time: stays full
        {1, 0, 2, 80, 40.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Hud::MeterTarget(c.left, c.floor, c.allowance, c.length), c.target)
            << c.left << "/" << c.floor << "/" << c.allowance;
}

class HudTest : public PuzzleScreenTest {
protected:
    std::unique_ptr<Image> mFull = Picture(10, 100);
    std::unique_ptr<Image> mBubbleImage = Picture(6, 6);
    HudTest() {
        gImages.Set("meter_full", mFull.get());
        gImages.Set("meter_bubble", mBubbleImage.get());
    }
    ~HudTest() override {
        manager.RemoveAllWidgets(true, false);
        DeleteDeferred();
        gImages.Set("meter_full", nullptr);
        gImages.Set("meter_bubble", nullptr);
    }
};

TEST_F(HudTest, MeterEmptiesAndNeverGoesBack) {
    PuzzleClock clock(2000, true, 0, 0);
    auto* hud = new Hud(&clock, 3, true);
    manager.AddWidget(hud);
    EXPECT_EQ(hud->mMeterLength, 100);
    clock.mTimeLeft = 1500; // half of the input time gone
    Update(1);
    EXPECT_DOUBLE_EQ(hud->mShownFill, 50.0);
    clock.mTimeLeft = 1800; // the clock never goes back, nor does the meter
    Update(1);
    EXPECT_DOUBLE_EQ(hud->mShownFill, 50.0);
}

TEST_F(HudTest, TallySpeedDrainsTheRestInTheGivenTime) {
    PuzzleClock clock(2000, true, 0, 0);
    auto* hud = new Hud(&clock, 1, true);
    manager.AddWidget(hud);
    clock.mTimeLeft = 1500;
    Update(1);
    hud->SetFillDuration(10);
    EXPECT_DOUBLE_EQ(hud->mFillSpeed, 5.0);
    clock.mTimeLeft = 1000; // the tally drained the clock at once
    Update(4);
    EXPECT_DOUBLE_EQ(hud->mShownFill, 70.0);
    Update(6);
    EXPECT_DOUBLE_EQ(hud->mShownFill, 100.0);
}

TEST_F(HudTest, BubblesOnlyInTimedPlay) {
    PuzzleClock clock(2000, true, 0, 0);
    auto* timed = new Hud(&clock, 1, true);
    auto* untimed = new Hud(&clock, 1, false);
    manager.AddWidget(timed);
    manager.AddWidget(untimed);
    Update(99);
    EXPECT_EQ(timed->mBubble, nullptr);
    Update(1);
    ASSERT_NE(timed->mBubble, nullptr); // the first bubble after 100 updates
    EXPECT_FALSE(timed->mBubble->mVisible); // drawn by the bar alone
    EXPECT_EQ(timed->mBubbleCountdown, -1);
    // It rises at 0.7 to 1 pixel an update from the screen's bottom.
    Update(1000);
    EXPECT_EQ(untimed->mBubble, nullptr);
    EXPECT_EQ(untimed->mBubbleCountdown, 100);
    EXPECT_GE(timed->mBubbleCountdown, -1);
}

TEST_F(HudTest, BubbleGoneAtTheTopAndTheNextWithinItsGap) {
    PuzzleClock clock(2000, true, 0, 0);
    auto* hud = new Hud(&clock, 1, true);
    manager.AddWidget(hud);
    Update(100);
    ASSERT_NE(hud->mBubble, nullptr);
    int rise = 0;
    while (hud->mBubble && rise < 2000) Update(1), ++rise;
    EXPECT_EQ(hud->mBubble, nullptr);
    EXPECT_GE(rise, 600); // 600 pixels at no more than one an update
    EXPECT_LE(rise, 600 / 0.7 + 2);
    EXPECT_GE(hud->mBubbleCountdown, 99);
    EXPECT_LT(hud->mBubbleCountdown, 500);
}

// A board that records the signals it hears.
class SignalBoard : public Widget, public AnimationListener {
public:
    void AnimationSignal(int, const std::string& message) override { mSignals.push_back(message); }
    void UpdateActive() override { ++mUpdates; }
    std::vector<std::string> mSignals;
    int mUpdates = 0;
};

TEST(IntroWipe, DurationAndMaskOffsets) {
    EXPECT_EQ(IntroAnimation::DurationFor(10, true), 10);
    EXPECT_EQ(IntroAnimation::DurationFor(10, false), 5);
    // An intro time below one update would never end: one update at least.
    EXPECT_EQ(IntroAnimation::DurationFor(0, true), 1);
    EXPECT_EQ(IntroAnimation::DurationFor(1, false), 1);
    EXPECT_EQ(IntroAnimation::DurationFor(-5, true), 1);
    std::vector<int> offsets;
    for (int elapsed = 0; elapsed <= 10; ++elapsed) offsets.push_back(IntroAnimation::MaskOffset(elapsed, 10, 100));
    EXPECT_EQ(offsets, (std::vector<int>{100, 80, 60, 40, 20, 0, -20, -40, -60, -80, -100}));
}

TEST_F(PuzzleScreenTest, WipeFreezesTheBoardAndSignalsOnce) {
    gInts.Set("intro-time", 3);
    auto* board = new SignalBoard();
    board->Resize(0, 0, 100, 100);
    manager.AddWidget(board);
    auto* wipe = new IntroAnimation(new Image(), 0, 0, nullptr, 0.0, 1.0, board, "intro-complete");
    manager.AddWidget(wipe);
    Update(2);
    EXPECT_EQ(board->mUpdates, 0); // frozen
    EXPECT_EQ(board->mFlagsMod.mRemoveFlags, ~0);
    EXPECT_TRUE(board->mSignals.empty());
    Update(1);
    EXPECT_EQ(board->mSignals, std::vector<std::string>{"intro-complete"});
    EXPECT_EQ(board->mFlagsMod.mRemoveFlags, 0);
    EXPECT_EQ(wipe->mWidgetManager, nullptr); // closed itself
    Update(5);
    EXPECT_EQ(board->mSignals.size(), 1u);
    EXPECT_GT(board->mUpdates, 0);
    gInts.Set("intro-time", 0);
}

} // namespace
