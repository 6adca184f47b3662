/*
 * Fires each special tile and both powerups and checks exactly which cells they reach.
 * FireSpecial, UseSpade and UseShuffle only start an effect; the clearing, melting or refilling
 * happens over the following ticks, so the area is checked after RunUntilIdle. Ground starting at
 * stage 0 serves as the record, since a cell that was hit once stands at 1. Other tests cover the
 * pixel bounds of line effects, the oil countdown, meter charging and the preview image.
 */
#include "BoardFixture.h"

#include "anim/LiveIntegerTable.h"

namespace {

TEST_F(BoardTest, TheSunChoosesIceWithinTwoCellsAndMeltsIt) {
    // ice, flower, sun, flower, flower, ice
    Build("AEBAABAFBAABAABAEB");
    ASSERT_GE(RunUntilIdle(), 0);
    Tile* nearIce = TileAt(0, 0);
    Tile* farIce = TileAt(5, 0);
    // The sun is in column 2, so the ice in column 0 is 2 cells away and in reach, while the one
    // in column 5 is 3 away and is left alone.
    ASSERT_TRUE(Cell(2, 0)->FireSpecial());
    EXPECT_EQ(nearIce->mState, TILE_SUN_TARGET);
    EXPECT_EQ(farIce->mState, TILE_IDLE);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_NE(TileAt(0, 0), nearIce);
    EXPECT_EQ(TileAt(5, 0), farIce);
    EXPECT_EQ(mBoard->GetContext().mIceCount, 1);
    // A sun neither clears flowers nor raises ground.
    EXPECT_EQ(mHost.mMoney, 0);
}

TEST_F(BoardTest, TheSunSetsOffAWaterTileOnItsWay) {
    Build("AEBAGBAFB");
    ASSERT_GE(RunUntilIdle(), 0);
    Tile* waterTile = TileAt(1, 0);
    ASSERT_TRUE(Cell(2, 0)->FireSpecial());
    Tick(3);
    // After 3 ticks the water may be firing or already past that, so both states are accepted.
    EXPECT_EQ(waterTile->mState == TILE_FIRING || waterTile->mState == TILE_INTANGIBLE, true);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(mBoard->GetContext().mIceCount, 0);
    EXPECT_EQ(Cell(1, 0)->mGroundStage, 1); // the water cleared its own cell
}

TEST_F(BoardTest, AnEarthquakeInACornerClearsOnlyCellsOnTheBoard) {
    Build("AIBAABAAB AABAABAAB AABAABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    ASSERT_TRUE(Cell(0, 0)->FireSpecial());
    ASSERT_GE(RunUntilIdle(), 0);
    // From the corner the quake reaches two cells along each axis but not the far diagonal (2, 2).
    // That leaves 8 of the 9 cells, each paying 1.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_EQ(Cell(x, y)->mGroundStage, x == 2 && y == 2 ? 0 : 1) << x << y;
    EXPECT_EQ(mHost.mMoney, 8);
}

TEST_F(BoardTest, ACloudClearsTheThreeByThreeAroundIt) {
    Build("AABAABAABAAB AABAJBAABAAB AABAABAABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    ASSERT_TRUE(Cell(1, 1)->FireSpecial());
    ASSERT_GE(RunUntilIdle(), 0);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_EQ(Cell(x, y)->mGroundStage, x < 3 ? 1 : 0) << x << y;
}

TEST_F(BoardTest, WaterClearsItsColumnUpToAGap) {
    Build("AAB AGB AAB ... AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    LineBounds bounds = mBoard->FindLineBounds(0, 1, 100);
    EXPECT_EQ(bounds.mY1, 0);
    // Bounds are in pixels at 40 a cell and the far edge is exclusive. The gap in row 3 starts at
    // 3 * 40 = 120, so a reach of 100 cells still stops there and row 4 stays untouched.
    EXPECT_EQ(bounds.mY2, 120);
    EXPECT_EQ(bounds.mX1, 0);
    EXPECT_EQ(bounds.mX2, 40);
    ASSERT_TRUE(Cell(0, 1)->FireSpecial());
    EXPECT_EQ(TileAt(0, 1)->GetVariable("grid-bottom"), "4");
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(Cell(0, 0)->mGroundStage, 1);
    EXPECT_EQ(Cell(0, 1)->mGroundStage, 1);
    EXPECT_EQ(Cell(0, 2)->mGroundStage, 1);
    EXPECT_EQ(Cell(0, 4)->mGroundStage, 0);
}

TEST_F(BoardTest, WindClearsItsRow) {
    Build("AABAABAHBAAB AABAABAABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    ASSERT_TRUE(Cell(2, 0)->FireSpecial());
    ASSERT_GE(RunUntilIdle(), 0);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Cell(x, 0)->mGroundStage, 1) << x;
        EXPECT_EQ(Cell(x, 1)->mGroundStage, 0) << x;
    }
}

TEST_F(BoardTest, LineBoundsReachAtMostReachCells) {
    Build("AABAABAABAABAAB AABAABAABAABAAB AABAABAABAABAAB");
    LineBounds bounds = mBoard->FindLineBounds(2, 1, 1);
    // Reach 1 from column 2 covers columns 1 to 3, which is 1 * 40 up to 4 * 40. From column 0
    // with reach 2 the right edge is 3 * 40 = 120.
    EXPECT_EQ(bounds.mX1, 40);
    EXPECT_EQ(bounds.mX2, 160);
    EXPECT_EQ(bounds.mY1, 0);
    EXPECT_EQ(bounds.mY2, 120);
    bounds = mBoard->FindLineBounds(0, 0, 2);
    EXPECT_EQ(bounds.mX2, 120);
}

TEST_F(BoardTest, OilCountsPlayerMovesThenSpillsAndLowersGround) {
    Build("AADADBAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    Tile* oilTile = TileAt(1, 0);
    ASSERT_NE(oilTile->mCountdownHandle, 0);
    // The variable carries the handle of an entry in gLiveIntegers, not the number itself, so a
    // reader can follow the countdown as it changes.
    EXPECT_EQ(oilTile->GetVariable("countdown-value"), std::to_string(oilTile->mCountdownHandle));
    mBoard->TickMove();
    EXPECT_EQ(gLiveIntegers.Read(oilTile->mCountdownHandle), 2);
    mBoard->TickMove();
    mBoard->TickMove();
    // The third move brings the countdown from 3 to 0 and fires the oil at once, without a tick.
    EXPECT_EQ(oilTile->mState, TILE_FIRING);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(Cell(0, 0)->mGroundStage, 1);
    EXPECT_EQ(Cell(2, 0)->mGroundStage, 0);
    // Just the left neighbour can sink, from stage 2 to 1, which costs 1 money and turns 1 + 3 + 3
    // = 7 steps left into 8. The right one is already at 0, the lowest stage.
    EXPECT_EQ(mHost.mMoney, -1);
    EXPECT_EQ(mBoard->mStepsLeft, 8);
    EXPECT_EQ(mBoard->GetContext().mOilCount, 0);
    // Player moves also advance the rock counter, one for each TickMove.
    EXPECT_EQ(mBoard->mRockCounter, 3);
}

TEST_F(BoardTest, AnOilSpillAfterTheLastStepReenablesTheBoard) {
    Build("AADADE");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    mBoard->TickMove();
    mBoard->TickMove();
    mBoard->ClearAt(0, 0);
    EXPECT_TRUE(mBoard->mDisabled);
    // No Tick comes between the last clear and this move, so the spill starts before the board can
    // finish. It lowers both cells from 3 to 2, which gives the 2 steps left.
    mBoard->TickMove();
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_FALSE(mBoard->mDisabled);
    EXPECT_EQ(mBoard->mStepsLeft, 2);
    EXPECT_EQ(mHost.mFinishes, 0);
}

TEST_F(BoardTest, TheSpadeClearsAPlusAroundASettledTile) {
    Build("AABAABAAB AABABBAAB AABAABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    // Setup takes the colour, the count needed and the starting charge, so this meter is full.
    mBoard->mMeters[Spade].Setup(mBoard->mColorSet[0], 10, 10);
    mBoard->UseSpade(1, 1);
    ASSERT_GE(RunUntilIdle(), 0);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_EQ(Cell(x, y)->mGroundStage, (x == 1 || y == 1) ? 1 : 0) << x << y;
    EXPECT_EQ(CountTiles(rock), 0);
    EXPECT_EQ(mHost.mSpadeUsedMarks, 1);
    EXPECT_EQ(mBoard->mMeters[Spade].mCharge, 0);
    EXPECT_TRUE(mBoard->mMeters[Spade].mUsed);
    EXPECT_EQ(std::count(mHost.mSounds.begin(), mHost.mSounds.end(), "spade"), 1);
}

TEST_F(BoardTest, TheSpadeOnAFallingTileDoesNothing) {
    Build("AAB AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    mBoard->ClearAt(0, 1);
    Tile* upper = TileAt(0, 0);
    for (int i = 0; i < 20 && upper->mState != TILE_FALLING; ++i) Tick();
    ASSERT_EQ(upper->mState, TILE_FALLING);
    // The falling tile already belongs to (0, 1), so the spade does find it and refuses it because
    // of its state.
    mBoard->UseSpade(0, 1);
    EXPECT_EQ(mHost.mSpadeUsedMarks, 0);
    EXPECT_EQ(upper->mState, TILE_FALLING);
}

TEST_F(BoardTest, TheShuffleWaitsForARestingBoard) {
    Build("AAB AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    mBoard->mMeters[Shuffle].Setup(mBoard->mColorSet[1], 10, 10);
    mBoard->ClearAt(0, 1);
    // Tiles are still moving, so the call is ignored and the charge is kept for a later try.
    mBoard->UseShuffle();
    EXPECT_EQ(mBoard->mMeters[Shuffle].mCharge, 10);
    EXPECT_EQ(mBoard->mRefillCountdown, 0);
    ASSERT_GE(RunUntilIdle(), 0);
    mBoard->UseShuffle();
    EXPECT_EQ(mBoard->mMeters[Shuffle].mCharge, 0);
    EXPECT_DOUBLE_EQ(mHost.mShuffleFill, 0.0);
    EXPECT_TRUE(mBoard->mMeters[Shuffle].mUsed);
    EXPECT_GT(mBoard->mRefillCountdown, 0);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(mBoard->mRefillCompletes, 1);
}

TEST_F(BoardTest, MetersChargeByColourCappedAtTheirCount) {
    Build("AAB");
    mBoard->mMeters[Spade].Setup(mBoard->mColorSet[0], 10, 0);
    mBoard->mMeters[Shuffle].Setup(mBoard->mColorSet[1], 10, 0);
    mBoard->ChargeMeters(mBoard->mColorSet[1], 4);
    EXPECT_EQ(mBoard->mMeters[Shuffle].mCharge, 4);
    EXPECT_DOUBLE_EQ(mHost.mShuffleFill, 0.4);
    EXPECT_FALSE(mHost.mLastImmediate);
    mBoard->ChargeMeters(mBoard->mColorSet[0], 25);
    // 25 is cut to the count of 10. The third colour belongs to neither meter, so the total stays
    // at 10 + 4 = 14.
    EXPECT_EQ(mBoard->mMeters[Spade].mCharge, 10);
    EXPECT_DOUBLE_EQ(mBoard->mMeters[Spade].mFill, 1.0);
    EXPECT_DOUBLE_EQ(mHost.mSpadeFill, 1.0);
    mBoard->ChargeMeters(mBoard->mColorSet[2], 3);
    EXPECT_EQ(mBoard->mMeters[Spade].mCharge + mBoard->mMeters[Shuffle].mCharge, 14);
    mHost.mProfile.spade = 99;
    // Saving overwrites the profile with the current charges, so the 99 does not survive.
    mBoard->SavePowerups();
    EXPECT_EQ(mHost.mProfile.spade, 10);
    EXPECT_EQ(mHost.mProfile.shuffle, 4);
}

TEST_F(BoardTest, ThePreviewShowsTheAreaOfAnIdleSpecial) {
    Build("AABAGB AABAAB AABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    mBoard->MouseMove(50, 10);
    ASSERT_NE(mBoard->mPreview, nullptr);
    EXPECT_EQ(mBoard->mPreview->mX, 40);
    EXPECT_EQ(mBoard->mPreview->mY, 0);
    // The water's area is its own column, 1 cell wide and 3 high.
    EXPECT_EQ(ImageWidth(mBoard->mPreview->mImage), 40);
    EXPECT_EQ(ImageHeight(mBoard->mPreview->mImage), 120);
    mBoard->MouseMove(10, 10);
    EXPECT_EQ(mBoard->mPreview, nullptr);
    mHost.mSpadeArmed = true;
    mBoard->MouseMove(10, 50);
    ASSERT_NE(mBoard->mPreview, nullptr);
    // The spade's plus around (0, 1) loses its left arm at the board edge: 2 cells wide and 3
    // high.
    EXPECT_EQ(ImageWidth(mBoard->mPreview->mImage), 80);
    EXPECT_EQ(ImageHeight(mBoard->mPreview->mImage), 120);
    Tick(5);
}

} // namespace
