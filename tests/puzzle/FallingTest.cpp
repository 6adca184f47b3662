/*
 * Checks how columns refill: which kind a new tile gets, how tiles above a cleared cell move down,
 * and how a full refill drains and restocks the board. Kinds are chosen from per-kind counters and
 * frequencies, limited by the obstacles already present and by what lies below the cell. The spawn
 * tests set those counters by hand and call Respawn, while the others start a real fall and let
 * RunUntilIdle carry it to its end, where a result below 0 means the board did not come to rest.
 */
#include "BoardFixture.h"

namespace {

TEST_F(BoardTest, SpawnCountersKeepCountingUntilTheirKindIsPlaced) {
    Build("AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    mBoard->mRockFrequency = 3;
    mBoard->mRockCounter = 5;
    mBoard->mObstaclesAllowed = false;
    EXPECT_EQ(Respawn(0, 0), flower);
    EXPECT_EQ(mBoard->mRockCounter, 5);
    mBoard->mObstaclesAllowed = true;
    // A rock is due once the counter reaches the frequency, and placing it subtracts the frequency
    // instead of resetting to 0: 5 - 3 leaves 2. That is below 3, so the next tile is a flower
    // again.
    EXPECT_EQ(Respawn(0, 0), rock);
    EXPECT_EQ(mBoard->mRockCounter, 2);
    EXPECT_EQ(Respawn(0, 0), flower);

    mBoard->mWaterFrequency = 2;
    mBoard->mWindFrequency = 2;
    mBoard->mWaterCounter = 1;
    mBoard->mWindCounter = 1;
    // Each spawn advances both counters, so 1 becomes 2 and both kinds are due. Water goes first
    // and drops to 0; wind keeps its 2 and gets the next tile.
    EXPECT_EQ(Respawn(0, 0), water);
    EXPECT_EQ(mBoard->mWaterCounter, 0);
    EXPECT_EQ(mBoard->mWindCounter, 2);
    EXPECT_EQ(Respawn(0, 0), wind);
}

TEST_F(BoardTest, RocksOnTheBoardCountAgainstTheirLimit) {
    Build("AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    mBoard->mRockFrequency = 1;
    mBoard->mRockCounter = 5;
    mBoard->GetContext().mRockCount = 2; // limit 3: 2 + 1 is not below 3
    EXPECT_EQ(Respawn(0, 0), flower);
    mBoard->GetContext().mRockCount = 1;
    // 1 + 1 is below the limit of 3, so the rock is allowed.
    EXPECT_EQ(Respawn(0, 0), rock);
}

TEST_F(BoardTest, ASunNeedsSettledIceBelowAndInBoxModeEnoughFlowers) {
    struct Case {
        const char* column;
        GameMode mode;
        bool sun;
    };
    const Case cases[] = {
        {"AAB AAB AAB AAB AAB AEB", BoxMode, true},     // four flowers: colours + 1
        {"AAB AAB AAB AAB AEB", BoxMode, false},        // three
        {"AAB AAB AAB AEB", ThreeMatch, true},          // 3-Match needs none
        {"AAB AAB AAJ AAB AEB", ThreeMatch, false},     // a vine in between
        {"AAB AAB AAB AAB", ThreeMatch, false},         // no ice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        Build(c.column, c.mode);
        mBoard->mSunAnywhere = c.mode == ThreeMatch;
        // The flowers below a vine wait: fill them by hand.
        for (int y = 1; y < mBoard->mRows; ++y)
            if (!TileAt(0, y)) mBoard->Spawn(Cell(0, y), true, 0, true);
        ASSERT_GE(RunUntilIdle(), 0);
        // With a frequency of 1 and a counter of 0, a single spawn makes a sun due, so just the
        // column below decides the result.
        mBoard->mSunFrequency = 1;
        mBoard->mSunCounter = 0;
        EXPECT_EQ(Respawn(0, 0) == sun, c.sun);
    }
}

TEST_F(BoardTest, BelowIceOnlyTheLayoutsObstaclesStartAndFillLater) {
    Build("AEB AAB ABB");
    // The flower of the layout is left out because ice blocks its way in from the top; the rock is
    // placed since no refill would bring it.
    EXPECT_EQ(TileAt(0, 1), nullptr);
    ASSERT_NE(TileAt(0, 2), nullptr);
    EXPECT_EQ(TileAt(0, 2)->mType, rock);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(TileAt(0, 1), nullptr);
    Start();
    mBoard->ClearAt(0, 0);
    ASSERT_GE(RunUntilIdle(), 0);
    ASSERT_NE(TileAt(0, 0), nullptr);
    ASSERT_NE(TileAt(0, 1), nullptr);
    EXPECT_EQ(TileAt(0, 1)->mType, flower);
    EXPECT_EQ(TileAt(0, 2)->mType, rock);
}

TEST_F(BoardTest, AClearRipplesUpTheColumnAndEndsInANewTile) {
    Build("AAB AAB AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Tile* top = TileAt(0, 0);
    Tile* middle = TileAt(0, 1);
    mBoard->ClearAt(0, 2);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(TileAt(0, 2), middle);
    EXPECT_EQ(TileAt(0, 1), top);
    ASSERT_NE(TileAt(0, 0), nullptr);
    EXPECT_EQ(TileAt(0, 0)->mSprite->GetPosY(), 0.0);
    // Row 2 at 40 pixels a row.
    EXPECT_EQ(middle->mSprite->GetPosY(), 80.0);
    EXPECT_EQ(mBoard->GetBusyCount(), 0);
}

TEST_F(BoardTest, ARefillDrainsEverythingButFixedTilesAndBringsFlowers) {
    Build("ABBAEBAAB ACBAABADB AABAABAAB", ThreeMatch, 0, 3, 1, 1, 0);
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    Tile* ice = TileAt(1, 0);
    Tile* boulderTile = TileAt(0, 1);
    // Both counters are far past due, so a normal spawn would favour obstacles. The flowers
    // expected below show that a refill passes over them.
    mBoard->mRockCounter = 10;
    mBoard->mOilCounter = 10;
    std::vector<std::pair<int, int>> filled;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            if (TileAt(x, y) && !IsFixedTileType(TileAt(x, y)->mType)) filled.push_back({x, y});
    // The four are the rock at (0, 0) and the whole of column 2, oil included.
    EXPECT_EQ(filled.size(), 4u); // below ice and boulder stay empty
    mBoard->RefillBoard();
    EXPECT_TRUE(mBoard->mDisabled);
    EXPECT_GT(mBoard->mHintsHidden, 0);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(TileAt(1, 0), ice);
    EXPECT_EQ(TileAt(0, 1), boulderTile);
    for (auto [x, y] : filled) {
        ASSERT_NE(TileAt(x, y), nullptr) << x << "," << y;
        EXPECT_EQ(TileAt(x, y)->mType, flower) << x << "," << y;
    }
    EXPECT_FALSE(mBoard->mDisabled);
    EXPECT_EQ(mBoard->mRefillCompletes, 1);
    EXPECT_TRUE(mBoard->mSpawnSpecials);
    EXPECT_EQ(mBoard->GetContext().mRockCount, 0);
    EXPECT_EQ(mBoard->GetContext().mOilCount, 0);
}

TEST_F(BoardTest, ARefillWithAZeroDelayStillEnds) {
    SetInt("refill-delay", 0);
    Build("AAB AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    // Even with no wait the refill must run its full course: drain, restock, report once and
    // enable the board again.
    mBoard->RefillBoard();
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_FALSE(mBoard->mDisabled);
    EXPECT_EQ(mBoard->mRefillCompletes, 1);
}

} // namespace
