/*
 * Follows a board through its life: intro, start, idle hints and warnings, introductions of new
 * kinds, and the finish. Build leaves the board disabled, and Start or StartPlay enables it and
 * begins the hint countdown. The timers advance with Tick while the host allows input, and events
 * reach the host, whose counters and profile the tests read. Completion is held back until falls,
 * coins and a pending refill are done, and is then reported once.
 */
#include "BoardFixture.h"

namespace {

TEST_F(BoardTest, TheIntroShowsTheStartOverlayOnceAndStartEnablesTheBoard) {
    Build("AAB AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_TRUE(mBoard->mDisabled);
    EXPECT_EQ(mBoard->mHintSearches, 0);
    mBoard->AnimationSignal(0, "intro-complete");
    // The repeated signal must not open a second overlay.
    mBoard->AnimationSignal(0, "intro-complete");
    EXPECT_EQ(mHost.mStartOverlays, 1);
    mBoard->StartPlay();
    EXPECT_FALSE(mBoard->mDisabled);
    EXPECT_EQ(mBoard->mHintSearches, 1);
    EXPECT_EQ(mBoard->mHintCountdown, 300);
}

TEST_F(BoardTest, TheHintTimerRunsOnlyWhileInputIsAllowed) {
    Build("AAB AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    Tick(10);
    EXPECT_EQ(mBoard->mHintCountdown, 290);
    mHost.mInputAllowed = false;
    Tick(10);
    EXPECT_EQ(mBoard->mHintCountdown, 290);
    mBoard->mHintCountdown = 40;
    mBoard->RaiseHintDelay();
    // Lifts the wait from 40 to 100, so that a hint does not pop up right after the player has
    // acted.
    EXPECT_EQ(mBoard->mHintCountdown, 100);
}

TEST_F(BoardTest, GroundHintsComeAfterTheWarningTimeWithoutProgress) {
    SetInt("warning-time", 100);
    Build("AAB AAD AAE");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    mHost.mInputAllowed = false;
    Tick(50); // no focus: does not count
    mHost.mInputAllowed = true;
    // The 50 ticks without input are not counted, so these 99 stop one short of the warning time
    // of 100.
    Tick(99);
    EXPECT_TRUE(mBoard->mGroundHints.empty());
    Tick(1);
    EXPECT_EQ(mBoard->mGroundHints.size(), 2u); // grounds 0 and 2; 3 is above the range
    Tick(20); // the warning overlay signalled
    EXPECT_TRUE(mBoard->mGroundHints.empty());
    // After a warning has been shown, waiting alone brings no second one; a ground step has to
    // start the count again.
    Tick(300);
    EXPECT_TRUE(mBoard->mGroundHints.empty());
    mBoard->RaiseGround(0, 0);
    Tick(100);
    EXPECT_FALSE(mBoard->mGroundHints.empty());
}

TEST_F(BoardTest, WhenTheLastIceMeltsEverySunFiresAndNoneSpawnsAgain) {
    Build("AFBAAB AABAAB AEBAAB", ThreeMatch, 0, 3, 0, 0, 1);
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    EXPECT_EQ(mBoard->mSunFrequency, 1);
    Tile* sunTile = TileAt(0, 0);
    ASSERT_EQ(sunTile->mType, sun);
    // With no ice left a sun has no target, so the suns still on the board go off and the
    // frequency drops to 0.
    mBoard->ClearAt(0, 2); // melts the ice
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(mBoard->GetContext().mIceCount, 0);
    EXPECT_EQ(mBoard->mSunFrequency, 0);
    EXPECT_FALSE(mBoard->mHadIce);
    EXPECT_EQ(CountTiles(sun), 0);
}

TEST_F(BoardTest, NewKindsAreIntroducedOneAfterAnother) {
    // Wind counts as already seen, so just water and cloud are introduced, which makes 3 entries
    // in all.
    mHost.mProfile.tutorials.insert("wind1");
    Build("AGBAHBAJB AABAABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    mBoard->ClearAt(0, 1);
    ASSERT_GE(RunUntilIdle(), 0);
    auto& seen = mHost.mProfile.tutorials;
    EXPECT_TRUE(seen.count("water1"));
    EXPECT_FALSE(seen.count("cloud1"));
    // The board is already at rest here; the next introduction comes after a pause of its own.
    Tick(25);
    EXPECT_TRUE(seen.count("cloud1"));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_TRUE(mBoard->mNewTiles.empty());
}

TEST_F(BoardTest, ACompletedBoardCollectsItsCoinsThenFinishesOnce) {
    Build("AKE AAD");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    mHost.mOnFinish = [this] { mBoard->PlayFinish(); };
    mBoard->ClearAt(0, 1);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(mBoard->mStepsLeft, 0);
    EXPECT_EQ(CountTiles(coin_bronze), 0);
    // The last ground step pays 1 and the collected bronze coin 5.
    EXPECT_EQ(mHost.mMoney, 1 + 5);
    EXPECT_EQ(mHost.mFinishes, 1);
    EXPECT_FALSE(mBoard->mVisible);
    EXPECT_EQ(mHost.mSnapshots.back(), "finished-complete");
    Tick(50);
    EXPECT_EQ(mHost.mFinishes, 1);
}

TEST_F(BoardTest, ACompletedBoardWaitsForAPendingRefill) {
    Build("AAD AAE");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    mBoard->RefillBoard();
    // Clears the last step while the refill is still pending, so both endings compete.
    mBoard->ClearAt(0, 0);
    EXPECT_EQ(mBoard->mStepsLeft, 0);
    Tick(2);
    EXPECT_EQ(mHost.mFinishes, 0);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(mBoard->mRefillCompletes, 1);
    EXPECT_EQ(mHost.mFinishes, 1);
}

TEST_F(BoardTest, ADoubleClickFiresTheSpecialOfTheAnchor) {
    Build("AGBAAB AABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    mBoard->mSelection[0] = {1, 0};
    // The anchor decides, not just the click: at first it is on a flower, which has no special to
    // fire. Later it is on the water, where one click is still not enough.
    mBoard->MouseDown(50, 10, 2);
    EXPECT_EQ(TileAt(1, 0)->mState, TILE_IDLE);
    mBoard->mSelection[0] = {0, 0};
    mBoard->MouseDown(10, 10, 1);
    EXPECT_EQ(TileAt(0, 0)->mState, TILE_IDLE);
    mBoard->MouseDown(10, 10, 2);
    EXPECT_EQ(TileAt(0, 0)->mState, TILE_FIRING);
}

} // namespace
