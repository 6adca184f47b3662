/*
 * Checks the state machine of a single tile: busy counting, swaps, entry scripts, landing and
 * highlighting. A swap is two SwapTo calls, of which just the first names its partner; the tiles
 * change cells at once and travel afterwards, and when both have arrived the board checks once
 * whether the swap had an effect. Without one they travel back. The board counts tiles that are
 * neither idle nor leaving as busy and reports when the last of them comes to rest, which is what
 * RunUntilIdle depends on.
 */
#include "BoardFixture.h"

namespace {

TEST_F(BoardTest, TheLastBusyTileGoingIdleReportsOnce) {
    Build("AABAABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    int idle = mBoard->mIdleCalls;
    mBoard->mLeftIdle.clear();
    for (int x = 0; x < 3; ++x) TileAt(x, 0)->Shake();
    EXPECT_EQ(mBoard->GetBusyCount(), 3);
    ASSERT_EQ(mBoard->mLeftIdle.size(), 3u);
    EXPECT_EQ(mBoard->mLeftIdle[2].mX, 2);
    TileAt(0, 0)->Unshake();
    TileAt(1, 0)->Unshake();
    // Time passes with one tile still shaking, so no report may come yet.
    Tick(3);
    EXPECT_EQ(mBoard->mIdleCalls, idle);
    TileAt(2, 0)->Unshake();
    EXPECT_EQ(mBoard->GetBusyCount(), 0);
    Tick(3);
    EXPECT_EQ(mBoard->mIdleCalls, idle + 1);
    // Idle to leaving changes nothing.
    TileAt(0, 0)->SetState(TILE_LEAVING);
    EXPECT_EQ(mBoard->GetBusyCount(), 0);
    TileAt(0, 0)->SetState(TILE_IDLE);
    // Leaving was not counted as busy, so coming back from it is no new rest and adds no report.
    Tick(3);
    EXPECT_EQ(mBoard->mIdleCalls, idle + 1);
}

TEST_F(BoardTest, ASwapWithoutEffectGoesBackWithOneError) {
    Build("AABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    Tile* p = TileAt(0, 0);
    Tile* q = TileAt(1, 0);
    p->SwapTo(Cell(1, 0), q);
    q->SwapTo(Cell(0, 0), nullptr);
    // The cells have changed owners before any tick, although the tiles have not moved on screen
    // yet.
    EXPECT_EQ(TileAt(1, 0), p);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(TileAt(0, 0), p);
    EXPECT_EQ(TileAt(1, 0), q);
    EXPECT_EQ(p->mState, TILE_IDLE);
    // The way back is not checked again; otherwise a useless swap would bounce for ever.
    EXPECT_EQ(mBoard->mSwapChecks, 1);
    EXPECT_EQ(std::count(mHost.mSounds.begin(), mHost.mSounds.end(), "error"), 1);
}

TEST_F(BoardTest, ASwapThatDestroysATileStays) {
    Build("AABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    Tile* p = TileAt(0, 0);
    Tile* q = TileAt(1, 0);
    // Runs inside the check and destroys p, which now owns (1, 0). That counts as an effect, so q
    // keeps its new cell and no error sounds.
    mBoard->mOnSwapCheck = [this] { mBoard->ClearAt(1, 0); };
    p->SwapTo(Cell(1, 0), q);
    q->SwapTo(Cell(0, 0), nullptr);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(TileAt(0, 0), q);
    EXPECT_EQ(q->mState, TILE_IDLE);
    EXPECT_EQ(std::count(mHost.mSounds.begin(), mHost.mSounds.end(), "error"), 0);
}

TEST_F(BoardTest, ASwappedSpecialFiresBeforeTheCheck) {
    Build("AHBAAB AABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    Tile* windTile = TileAt(0, 0);
    Tile* flowerTile = TileAt(1, 0);
    int firedAtCheck = -1;
    mBoard->mOnSwapCheck = [&] { firedAtCheck = windTile->mState; };
    windTile->SwapTo(Cell(1, 0), flowerTile);
    flowerTile->SwapTo(Cell(0, 0), nullptr);
    ASSERT_GE(RunUntilIdle(), 0);
    // The special must already be firing when the check runs, since this is what makes the swap
    // count even where no match exists.
    EXPECT_EQ(firedAtCheck, TILE_FIRING);
    EXPECT_EQ(std::count(mHost.mSounds.begin(), mHost.mSounds.end(), "error"), 0);
    EXPECT_EQ(Cell(0, 0)->mGroundStage, 1);
}

TEST_F(BoardTest, APartnerGoneBeforeTheSwapArrivesEndsTheSwap) {
    Build("AABAAB AABAAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    Tile* p = TileAt(0, 1);
    Tile* q = TileAt(1, 1);
    // Slows p down so that q arrives first and has to wait as TILE_SWAPPED.
    p->SetIntVariable("slow", 1);
    p->SwapTo(Cell(1, 1), q);
    q->SwapTo(Cell(0, 1), nullptr);
    Tick(3);
    ASSERT_EQ(q->mState, TILE_SWAPPED);
    mBoard->ClearAt(0, 1); // q is destroyed and leaves before p arrives
    Tick(4);
    EXPECT_EQ(p->mState, TILE_SWAPPING);
    ASSERT_GE(RunUntilIdle(), 0);
    // With its partner gone p must still finish: it keeps the new cell, and the check runs once.
    EXPECT_EQ(p->mState, TILE_IDLE);
    EXPECT_EQ(TileAt(1, 1), p);
    EXPECT_EQ(mBoard->mSwapChecks, 1);
}

TEST_F(BoardTest, TheScriptOfANewTileFollowsHowItWasMade) {
    Build("AGB");
    ASSERT_GE(RunUntilIdle(), 0);
    struct Case {
        bool initial;
        int rowOffset;
        const char* script;
        TileState state;
    };
    // A tile formed in place during play gets the form script. One from the initial layout or one
    // entering from above gets the init script, and a row offset also makes it start as
    // TILE_ENTERING.
    const Case cases[] = {{false, 0, "water_form", TILE_INIT},
                          {true, 0, "water_init", TILE_INIT},
                          {false, 1, "water_init", TILE_ENTERING}};
    for (const Case& c : cases) {
        GridCell* cell = Cell(0, 0);
        Tile* old = cell->mTile;
        // The old tile is detached before it closes so that the cell is free for Spawn. Marking it
        // as leaving keeps it out of the busy count.
        cell->DetachTile();
        old->SetState(TILE_LEAVING);
        old->Close();
        cell->mTileType = water;
        mBoard->Spawn(cell, true, c.rowOffset, c.initial);
        ASSERT_NE(TileAt(0, 0)->GetFirstScript(), nullptr);
        EXPECT_EQ(TileAt(0, 0)->GetFirstScript()->mName, c.script);
        EXPECT_EQ(TileAt(0, 0)->mState, c.state);
        ASSERT_GE(RunUntilIdle(), 0);
    }
    // A kind without scripts is idle at once.
    EXPECT_EQ(Respawn(0, 0, false), flower);
    EXPECT_EQ(TileAt(0, 0)->mState, TILE_IDLE);
}

TEST_F(BoardTest, OilThatRunsOutWhileFallingSpillsWhenItLands) {
    Build("ADB AAB AAD");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    Tile* oilTile = TileAt(0, 0);
    mBoard->ClearAt(0, 1);
    for (int i = 0; i < 20 && oilTile->mState != TILE_FALLING; ++i) Tick();
    ASSERT_EQ(oilTile->mState, TILE_FALLING);
    for (int i = 0; i < 3; ++i) mBoard->TickMove();
    EXPECT_EQ(oilTile->mCountdown, 0);
    // The countdown has run out, but firing waits for the landing, so the oil spills from (0, 1)
    // and lowers the cell below it from stage 2 to 1.
    EXPECT_EQ(oilTile->mState, TILE_FALLING);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(mBoard->GetContext().mOilCount, 0);
    EXPECT_EQ(Cell(0, 2)->mGroundStage, 1); // the spill lowered the cell below it
}

TEST_F(BoardTest, ARockLeavesTheBoardWhenItLandsOnASegmentBottom) {
    Build("ABB AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    // Keeps new rocks from dropping in, which would spoil the count of 0.
    mBoard->mSpawnSpecials = false;
    mBoard->ClearAt(0, 1);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(CountTiles(rock), 0);
    EXPECT_EQ(mBoard->GetContext().mRockCount, 0);

    Build("ABB AAB AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Tile* rockTile = TileAt(0, 0);
    mBoard->ClearAt(0, 1);
    ASSERT_GE(RunUntilIdle(), 0);
    // Row 1 is not the bottom of this column, so the rock stays where it landed.
    EXPECT_EQ(TileAt(0, 1), rockTile);
    EXPECT_EQ(rockTile->mState, TILE_IDLE);
}

TEST_F(BoardTest, HighlightAndHintTakeTurns) {
    Build("AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Tile* tile = TileAt(0, 0);
    Cell(0, 0)->Highlight();
    EXPECT_TRUE(tile->mHighlighted);
    tile->Hint();
    EXPECT_TRUE(tile->mHinted);
    // The two flags are separate: a hint neither clears the highlight nor takes it away when it
    // ends.
    EXPECT_TRUE(tile->mHighlighted);
    tile->Unhint();
    EXPECT_FALSE(tile->mHinted);
    EXPECT_TRUE(tile->mHighlighted);
    // Under a vine only when the mode says so.
    Build("AAJ");
    ASSERT_GE(RunUntilIdle(), 0);
    Cell(0, 0)->Highlight();
    EXPECT_FALSE(TileAt(0, 0)->mHighlighted);
    SetInt("highight-under-vines1", 1);
    // The board is built again after the setting changes, and the same vine layout now lets the
    // highlight through.
    Build("AAJ");
    ASSERT_GE(RunUntilIdle(), 0);
    Cell(0, 0)->Highlight();
    EXPECT_TRUE(TileAt(0, 0)->mHighlighted);
}

} // namespace
