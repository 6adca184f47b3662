/*
 * Builds small boards from layout text and checks what they derive from the layout, the number
 * table, the profile and the garden. Each case puts its settings in place before Build, because
 * the board takes them over while it is being built. Levels passed to Build count from 0 while the
 * level settings count from 1, and the setting names end in 1 for ThreeMatch, Build's default
 * mode. Cases that look at settled flowers call RunUntilIdle first.
 */
#include "BoardFixture.h"

#include <algorithm>

namespace {

TEST_F(BoardTest, GeometryAndCellAtPixelClampToTheBoard) {
    SetInt("grid-x", 100);
    SetInt("grid-y", 50);
    Build("AABAABAAB AABAABAAB");
    EXPECT_EQ(mBoard->mColumns, 3);
    EXPECT_EQ(mBoard->mRows, 2);
    EXPECT_EQ(mBoard->mX, 100);
    EXPECT_EQ(mBoard->mY, 50);
    EXPECT_EQ(mBoard->mWidth, 120);
    EXPECT_EQ(mBoard->mHeight, 80);
    // The fixture's ground pictures have 2 x 2 cels, stages 0 to 3, so 3 is the top stage.
    EXPECT_EQ(mBoard->mTopGroundStage, 3);
    // Pixels count from the board's own corner, not the screen's: with 40-pixel tiles, 85 / 40
    // gives column 2 and 45 / 40 gives row 1. Points outside land on the nearest edge cell.
    const int cases[][4] = {{-30, 10, 0, 0}, {10, -30, 0, 0}, {500, 10, 2, 0}, {10, 500, 0, 1}, {85, 45, 2, 1}};
    for (const auto& c : cases) {
        int x = -1, y = -1;
        mBoard->CellAtPixel(c[0], c[1], x, y);
        EXPECT_EQ(x, c[2]);
        EXPECT_EQ(y, c[3]);
    }
}

TEST_F(BoardTest, LayoutGroundAboveTheTopStageIsClamped) {
    Build("BAA AAB"); // colour 1 on ground 7 over a flower on ground 0
    EXPECT_EQ(Cell(0, 0)->mGroundStage, 3);
    // The clamped cell counts as finished (3 - 3), so only the flower's 3 - 0 steps remain.
    EXPECT_EQ(mBoard->mStepsLeft, 3);
}

TEST_F(BoardTest, WaterIsGatedByLevel) {
    SetInt("water-level1", 3);
    SetInt("water-frequency1", 7);
    // Level 2 is the third level and just reaches a water-level1 of 3; level 1 stays below it and
    // leaves the frequency at 0.
    Build("AAB", ThreeMatch, 2);
    EXPECT_EQ(mBoard->mWaterFrequency, 7);
    Build("AAB", ThreeMatch, 1);
    EXPECT_EQ(mBoard->mWaterFrequency, 0);
    gInts.Set("water-level1", 0);
    Build("AAB", ThreeMatch, 0);
    EXPECT_EQ(mBoard->mWaterFrequency, 7);
}

TEST_F(BoardTest, SegmentsStepsFixedTilesAndVines) {
    // Column 0: flower, gap, flower; column 1: ice on ground 2, vine 3, flower on ground 1.
    Build("AABAED ...AAZ AABAAC");
    EXPECT_TRUE(Cell(0, 0)->mSegmentTop && Cell(0, 0)->mSegmentBottom);
    EXPECT_TRUE(Cell(0, 2)->mSegmentTop && Cell(0, 2)->mSegmentBottom);
    EXPECT_TRUE(Cell(1, 0)->mSegmentTop);
    EXPECT_FALSE(Cell(1, 1)->mSegmentTop);
    EXPECT_TRUE(Cell(1, 2)->mSegmentBottom);
    // (3-0) + (3-0) + (3-2) + (3-0) + (3-1)
    EXPECT_EQ(mBoard->mStepsLeft, 12);
    ASSERT_NE(Cell(1, 1)->mVine, nullptr);
    EXPECT_EQ(Cell(1, 1)->mVine->mValue, 3);
    EXPECT_TRUE(mBoard->mHadIce);
}

TEST_F(BoardTest, FixedTilesComeFirstAndFlowersWhenAdded) {
    mPuzzle = PUZZLE();
    DecodeLayout("AABACB AEBAAB", mPuzzle.layout);
    mPuzzle.flowers = 3;
    // Build would add the board to the screen at once; constructing it here shows the state in
    // between, with the boulder and the ice placed but the flower cells still empty.
    TestBoard board(ThreeMatch, 0, mPuzzle, &mHost, &mRandom);
    ASSERT_NE(board.GetCell(1, 0)->mTile, nullptr);
    EXPECT_EQ(board.GetCell(1, 0)->mTile->mType, boulder);
    ASSERT_NE(board.GetCell(0, 1)->mTile, nullptr);
    EXPECT_EQ(board.GetCell(0, 1)->mTile->mType, ice);
    EXPECT_EQ(board.GetCell(0, 0)->mTile, nullptr);
    board.mDeleteWhenRemoved = false;
    mScreen.AddWidget(&board);
    EXPECT_NE(board.GetCell(0, 0)->mTile, nullptr);
    EXPECT_TRUE(board.mDisabled);
    EXPECT_EQ(mHost.mSnapshots, std::vector<std::string>{"intro-complete"});
    EXPECT_TRUE(mHost.mLastImmediate);
    // The board lives on the stack, so it has to leave the screen before it goes out of scope.
    mScreen.RemoveWidget(&board);
}

TEST_F(BoardTest, NoIceMeansNoSuns) {
    // The last argument asks for suns, but the layout holds no ice, so the frequency must still
    // come out as 0.
    Build("AABAABAAB AABAABAAB", ThreeMatch, 0, 3, 0, 0, 1);
    EXPECT_EQ(mBoard->mSunFrequency, 0);
    for (int i = 0; i < 200; ++i) {
        mBoard->ClearAt(mRandom.Int(3), mRandom.Int(2));
        RunUntilIdle();
    }
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) EXPECT_NE(TileAt(x, y)->mType, sun);
}

TEST_F(BoardTest, PowerupsAndCoinsAreGatedByLevel) {
    SetInt("spade-level1", 3);
    SetInt("shuffle-level1", 4);
    SetInt("coin-level1", 3);
    SetInt("gold-coin-threshold1", 9);
    mHost.mProfile.spade = 4;
    Build("AAB", ThreeMatch, 2);
    EXPECT_TRUE(mBoard->mMeters[Spade].IsAvailable());
    EXPECT_EQ(mBoard->mMeters[Spade].mColor, mBoard->mColorSet[0]);
    EXPECT_EQ(mBoard->mMeters[Spade].mCharge, 4);
    // A charge of 4 from the profile over the spade-count1 of 10.
    EXPECT_DOUBLE_EQ(mBoard->mMeters[Spade].mFill, 0.4);
    EXPECT_FALSE(mBoard->mMeters[Shuffle].IsAvailable());
    EXPECT_EQ(mBoard->mMeters[Shuffle].mColor, -1);
    EXPECT_DOUBLE_EQ(mBoard->mMeters[Shuffle].mFill, 0.0);
    EXPECT_EQ(mBoard->mCoinThresholds, (std::vector<int>{9, 0, 0}));
    Build("AAB", ThreeMatch, 1);
    EXPECT_FALSE(mBoard->mMeters[Spade].IsAvailable());
    EXPECT_TRUE(mBoard->mCoinThresholds.empty());
}

TEST_F(BoardTest, AZeroCountLeavesThePowerupUnavailable) {
    SetInt("spade-count1", 0);
    Build("AAB");
    EXPECT_FALSE(mBoard->mMeters[Spade].IsAvailable());
    EXPECT_DOUBLE_EQ(mBoard->mMeters[Spade].mFill, 0.0);
}

TEST_F(BoardTest, ColourSetIsAShuffledComboOfThePuzzleSize) {
    std::vector<std::vector<int>> seen;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        mRandom.Seed(seed);
        Build("AAB");
        std::vector<int> set = mBoard->mColorSet;
        // Sorting a copy tells which combo was picked; the unsorted set goes into seen, so a
        // different order also counts as a different result.
        std::sort(set.begin(), set.end());
        EXPECT_TRUE(set == (std::vector<int>{0, 1, 2}) || set == (std::vector<int>{2, 3, 4}));
        seen.push_back(mBoard->mColorSet);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1);
}

TEST_F(BoardTest, AGardenWithoutAComboOfThePuzzleSizeStillBuilds) {
    // The test garden has combos for 3 and 4 colours only, so two flowers match none of them.
    Build("AAB AAB", ThreeMatch, 0, 2);
    EXPECT_EQ(mBoard->mError, "");
    EXPECT_EQ(mBoard->mColorSet.size(), 2u);
    EXPECT_GE(RunUntilIdle(), 0);
    EXPECT_NE(TileAt(0, 0), nullptr);
    mHost.mProfile.garden = "NoSuchGarden";
    Build("AAB");
    EXPECT_NE(mBoard->mError, "");
    EXPECT_EQ(TileAt(0, 0), nullptr);
}

TEST_F(BoardTest, LayoutColoursArePositionsInTheColourSet) {
    Build("AQBBABBQB"); // colours 0, 1, 2
    ASSERT_GE(RunUntilIdle(), 0);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Cell(x, 0)->mColor, mBoard->mColorSet[x]);
}

} // namespace
