/*
 * Builds small boards from layout strings and checks what one clear does to the tile, its cell,
 * the ground, any vine and the host's money and points. The usual path is Build, RunUntilIdle so
 * that no tile is still moving, then ClearAt or RaiseGround and the checks. Tile state, ground
 * stage and rewards change inside the call itself, while falls, widget removal and refills need
 * ticks, so it matters whether a check stands before or after a Tick.
 */
#include "BoardFixture.h"

namespace {

TEST_F(BoardTest, ClearingACellAtTheTopStageEarnsPointsButNoMoney) {
    // Each cell takes three characters and a space starts the next row. The second letter gives
    // the tile (A flower, B rock, D oil, E ice), the third the ground stage or a vine (B stage 0,
    // D stage 2, E stage 3, Z a double vine). Here the upper cell is already at stage 3, so the
    // lower one accounts for all 3 steps left.
    Build("AAE AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    Tile* tile = TileAt(0, 0);
    EXPECT_TRUE(mBoard->ClearAt(0, 0));
    EXPECT_EQ(tile->mState, TILE_DONE);
    EXPECT_EQ(Cell(0, 0)->mGroundStage, 3);
    EXPECT_EQ(mHost.mMoney, 0);
    EXPECT_EQ(mHost.mPoints, 10);
    EXPECT_EQ(mBoard->mStepsLeft, 3);
}

TEST_F(BoardTest, ADoubleVineTakesTwoClearsAndProtectsItsCell) {
    Build("AAZ");
    ASSERT_GE(RunUntilIdle(), 0);
    Tile* tile = TileAt(0, 0);
    ASSERT_NE(tile, nullptr);
    // False means the vine absorbed the clear: one layer goes, while tile, ground and rewards stay
    // untouched. The layers run 2, 1, 0 over two calls, and the third call reaches the flower.
    EXPECT_FALSE(mBoard->ClearAt(0, 0));
    EXPECT_EQ(Cell(0, 0)->mVines, 1);
    ASSERT_NE(Cell(0, 0)->mVine, nullptr);
    EXPECT_EQ(Cell(0, 0)->mVine->mValue, 1);
    EXPECT_EQ(Cell(0, 0)->mVine->GetVariable("flip-wither"), "0");
    EXPECT_FALSE(mBoard->ClearAt(0, 0));
    EXPECT_EQ(Cell(0, 0)->mVines, 0);
    EXPECT_EQ(Cell(0, 0)->mVine, nullptr);
    EXPECT_EQ(TileAt(0, 0), tile);
    EXPECT_EQ(tile->mState, TILE_IDLE);
    EXPECT_EQ(Cell(0, 0)->mGroundStage, 0);
    EXPECT_EQ(mHost.mMoney + mHost.mPoints, 0);
    // The withered vine said "done" and left the board.
    Tick(2);
    int vines = 0;
    for (Widget* child : mBoard->mWidgets) vines += dynamic_cast<Vine*>(child) ? 1 : 0;
    EXPECT_EQ(vines, 0);
    EXPECT_TRUE(mBoard->ClearAt(0, 0));
    EXPECT_EQ(Cell(0, 0)->mGroundStage, 1);
}

TEST_F(BoardTest, VineWitherVariables) {
    const int cases[][4] = {{3, 1, 0, 0}, {2, 0, 1, 0}, {1, 0, 1, 1}}; // value, new, to-nothing, flip
    for (const auto& c : cases) {
        // A vine of value 3 drops straight to 1, which is the value the double vine shows after
        // its first clear. Values 2 and 1 both end at 0, but flip-wither is set just for 1.
        Vine vine(0, 0, c[0], 40);
        EXPECT_EQ(vine.GetVariable("frame"), c[0] < 3 ? "1" : "0");
        EXPECT_EQ(vine.GetVariable("should-flip"), c[0] == 2 ? "1" : "0");
        vine.Wither();
        EXPECT_EQ(vine.mValue, c[1]);
        EXPECT_EQ(vine.GetVariable("wither-to-nothing"), std::to_string(c[2]));
        EXPECT_EQ(vine.GetVariable("flip-wither"), std::to_string(c[3]));
    }
}

TEST_F(BoardTest, IceThatIsAlreadyMeltingIgnoresAClear) {
    Build("AEB");
    ASSERT_GE(RunUntilIdle(), 0);
    Tile* ice = TileAt(0, 0);
    // The first call returns false although it starts the melting, because the ground does not
    // rise.
    EXPECT_FALSE(mBoard->ClearAt(0, 0));
    EXPECT_EQ(ice->mState, TILE_FIRING);
    EXPECT_FALSE(mBoard->ClearAt(0, 0));
    EXPECT_EQ(ice->mState, TILE_FIRING);
    EXPECT_EQ(Cell(0, 0)->mGroundStage, 0);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(mBoard->GetContext().mIceCount, 0);
    // The melted cell fills with a new flower.
    ASSERT_NE(TileAt(0, 0), nullptr);
    EXPECT_EQ(TileAt(0, 0)->mType, flower);
}

TEST_F(BoardTest, AFallingFlowerIsDestroyedAndPays) {
    Build("AAB AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    mBoard->ClearAt(0, 1);
    Tile* upper = TileAt(0, 0);
    for (int i = 0; i < 20 && upper->mState != TILE_FALLING; ++i) Tick();
    ASSERT_EQ(upper->mState, TILE_FALLING);
    // A falling tile already belongs to the cell it is heading for, so ClearAt(0, 1) hits it in
    // mid-air. The first clear took that ground from 0 to 1, this one takes it to 2.
    ASSERT_EQ(upper->mCell, Cell(0, 1));
    int points = mHost.mPoints;
    EXPECT_TRUE(mBoard->ClearAt(0, 1));
    EXPECT_EQ(upper->mState, TILE_DONE);
    EXPECT_EQ(Cell(0, 1)->mGroundStage, 2);
    EXPECT_EQ(mHost.mPoints, points + 10);
    EXPECT_GE(RunUntilIdle(), 0);
}

TEST_F(BoardTest, RocksAndOilEarnNoPoints) {
    Build("ABB ADB AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_TRUE(mBoard->ClearAt(0, 0));
    EXPECT_TRUE(mBoard->ClearAt(0, 1));
    EXPECT_EQ(mHost.mPoints, 0);
    // Both grounds step from 0 to 1 and pay 1 each.
    EXPECT_EQ(mHost.mMoney, 2);
    ASSERT_GE(RunUntilIdle(), 0);
    EXPECT_EQ(mBoard->GetContext().mRockCount, 0);
    EXPECT_EQ(mBoard->GetContext().mOilCount, 0);
}

TEST_F(BoardTest, NoticesAddUpWhileShowingAndAreReused) {
    Build("AAB AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    mBoard->RaiseGround(0, 0);
    mBoard->RaiseGround(0, 0);
    GridCell* cell = Cell(0, 0);
    ASSERT_NE(cell->mNotice, nullptr);
    EXPECT_TRUE(cell->mNoticeIsMoney);
    EXPECT_EQ(cell->mNoticeAmount, 2);
    // A points reward reaches the counter but not the money notice.
    cell->AddPoints(10);
    EXPECT_EQ(mHost.mPoints, 10);
    EXPECT_EQ(cell->mNoticeAmount, 2);
    AnimationWidget* notice = cell->mNotice;
    // Long enough for the notice to leave the board. The cell keeps the widget, and the next
    // reward puts it back with a fresh amount of 20 instead of adding to the old 2.
    Tick(40);
    EXPECT_EQ(notice->mParent, nullptr);
    cell->AddPoints(20);
    EXPECT_EQ(cell->mNotice, notice);
    EXPECT_EQ(notice->mParent, mBoard);
    EXPECT_FALSE(cell->mNoticeIsMoney);
    EXPECT_EQ(cell->mNoticeAmount, 20);
}

TEST_F(BoardTest, AGroundStepReusesItsTransitionSprite) {
    Build("AAB");
    ASSERT_GE(RunUntilIdle(), 0);
    mBoard->RaiseGround(0, 0);
    DynamicWidget* sprite = mBoard->mTransitions[0][0];
    EXPECT_EQ(sprite->mParent, mBoard);
    // The frame is the stage the ground has just left: 0, then 1, then 2.
    EXPECT_EQ(sprite->GetFrame(), 0);
    Tick(5);
    mBoard->RaiseGround(0, 0); // still fading: restarts in place
    EXPECT_EQ(sprite->GetFrame(), 1);
    EXPECT_DOUBLE_EQ(sprite->GetOpacity(), 1.0);
    Tick(60);
    EXPECT_EQ(sprite->mParent, nullptr);
    mBoard->RaiseGround(0, 0);
    EXPECT_EQ(sprite->mParent, mBoard);
    EXPECT_EQ(sprite->GetFrame(), 2);
}

TEST_F(BoardTest, TheLastGroundStepDisablesTheBoardAtOnce) {
    Build("AAD AAE");
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    EXPECT_FALSE(mBoard->mDisabled);
    EXPECT_TRUE(mBoard->ClearAt(0, 0));
    EXPECT_EQ(mBoard->mStepsLeft, 0);
    EXPECT_TRUE(mBoard->mDisabled);
    // At stage 3 there is nothing left to raise, so the call reports false.
    EXPECT_FALSE(mBoard->RaiseGround(0, 0));
}

} // namespace
