// The Box Mode board played through the mouse on a fixed seed: fitting and
// validity while dragging, clearing with points, charges and coins by size,
// the corner hint, no box left, and mouse points outside the board.
#include "puzzlemodes/ModeBoardFixture.h"

namespace {

// One valid box: the 2 x 2 of a at the top left.
const std::vector<std::string> kSmallBox = {"aabc", "aacd", "bcdb", "cdbc"};
// The four corners of the whole board are a: a 4 x 4 box, with smaller ones.
const std::vector<std::string> kBigBox = {"abca", "bcdb", "cdbc", "acba"};
// No box anywhere.
const std::vector<std::string> kNoBox = {"abcd", "bcda", "cdab", "dabc"};

class BoxModePlay : public ModeBoardTest {
protected:
    FourMatchGrid* Board() { return static_cast<FourMatchGrid*>(mBoard); }
    int ChargeOf(int layoutColor) {
        const int c = Color(layoutColor);
        for (PowerupMeter& m : mBoard->mMeters)
            if (m.mColor == c) return m.mCharge;
        return -1;
    }
};

TEST_F(BoxModePlay, DraggedBoxIsValidOnMatchingCornersAndClearsOnRelease) {
    BuildBoxMode(kSmallBox);
    Start();
    ASSERT_FALSE(mBoard->mDisabled);
    const int before = ChargeOf(0);
    Press(0, 0);
    DragTo(1, 0);  // a straight line is never a box
    EXPECT_FALSE(Board()->mBoxValid);
    DragTo(1, 1);
    EXPECT_TRUE(Board()->mBoxValid);
    EXPECT_EQ(mBoard->mSelection[1], (CellPos{1, 1}));
    DragTo(2, 2);  // corners differ
    EXPECT_FALSE(Board()->mBoxValid);
    DragTo(1, 1);
    Release(1, 1);
    EXPECT_EQ(mHost.mPoints, 40);
    EXPECT_EQ(mHost.mMoney, 4);  // four ground steps
    EXPECT_EQ(mHost.Played("correct1"), 1);
    if (before >= 0) EXPECT_EQ(ChargeOf(0), before + 4);
    EXPECT_FALSE(Board()->mBoxValid);
    EXPECT_TRUE(Settle());
}

TEST_F(BoxModePlay, InvalidBoxOnlyRestoresTheHover) {
    BuildBoxMode(kSmallBox);
    Start();
    Press(0, 0);
    DragTo(3, 3);
    EXPECT_FALSE(Board()->mBoxValid);
    EXPECT_EQ(mBoard->mSelection[1], (CellPos{3, 3}));
    Release(3, 3);
    EXPECT_EQ(mHost.mPoints, 0);
    EXPECT_EQ(mBoard->mSelection[0], (CellPos{3, 3}));
    EXPECT_EQ(mBoard->mSelection[1], (CellPos{3, 3}));
    EXPECT_EQ(mBoard->GetBusyCount(), 0);
}

TEST_F(BoxModePlay, FittingStopsAtHolesAndIce) {
    BuildBoxMode({"aab.", "aaib", "bcdb", "cdbc"});
    Start();
    Press(0, 0);
    DragTo(3, 1);
    // Column 2 stops above the ice, column 3 at the hole: 2 x 2 is the largest.
    EXPECT_EQ(mBoard->mSelection[1], (CellPos{1, 1}));
    EXPECT_TRUE(Board()->mBoxValid);
    Release(3, 1);
}

TEST_F(BoxModePlay, CoinsBySize) {
    struct {
        const char* name;
        std::vector<std::string> board;
        int level;
        CellPos anchor, corner;
        TileType coin;  // flower: none
        const char* sound;
        int points;
        bool vines = false;  // every cell of the box under a vine
    } cases[] = {
        {"gold", kBigBox, 2, {0, 0}, {3, 3}, coin_gold, "correct4", 160},
        {"silverAtNine", {"abac", "bcdb", "acad", "dbcb"}, 2, {0, 0}, {2, 2}, coin_silver, "correct3", 90},
        {"bronzeAtSix", {"abac", "acad", "bdcb", "dbcd"}, 2, {0, 0}, {2, 1}, coin_bronze, "correct2", 60},
        {"belowTheCoinLevel", kBigBox, 1, {0, 0}, {3, 3}, flower, "correct1", 160},
        // Every cell only loses a vine layer: no coin however large the box.
        {"vinesOnly", kBigBox, 2, {0, 0}, {3, 3}, flower, "correct1", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildBoxMode(c.board, c.level);
        mHost.mSounds.clear();
        mHost.mPoints = 0;
        Start();
        if (c.vines)
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 4; ++y) Cell(x, y)->mVines = 1;
        Press(c.anchor.mX, c.anchor.mY);
        DragTo(c.corner.mX, c.corner.mY);
        ASSERT_TRUE(Board()->mBoxValid) << Kinds();
        Release(c.corner.mX, c.corner.mY);
        EXPECT_EQ(mHost.mPoints, c.points);
        int coins = 0;
        TileType found = flower;
        for (Widget* w : mBoard->mWidgets)
            if (auto* t = dynamic_cast<Tile*>(w))
                if (IsCoinTileType(t->mType) && t->mCell) ++coins, found = t->mType;
        EXPECT_EQ(coins, c.coin == flower ? 0 : 1);
        if (c.coin != flower) EXPECT_EQ(found, c.coin);
        ASSERT_FALSE(mHost.mSounds.empty());
        EXPECT_EQ(mHost.mSounds.back(), c.sound);
    }
}

TEST_F(BoxModePlay, EverythingInsideAValidBoxClears) {
    BuildBoxMode({"arwa", "xoob", "acda", "dbcb"});
    Start();
    Press(0, 0);
    DragTo(3, 2);
    // The boulder at (0, 1) is not box-usable: the box cannot reach past row 0.
    EXPECT_FALSE(Board()->mBoxValid);
    Release(3, 2);
    BuildBoxMode({"arwa", "booa", "acda", "dbcb"});
    Start();
    std::vector<Tile*> inside = {TileAt(1, 0), TileAt(2, 0), TileAt(1, 1), TileAt(2, 1), TileAt(1, 2), TileAt(2, 2)};
    Press(0, 0);
    DragTo(3, 2);
    ASSERT_TRUE(Board()->mBoxValid);
    Release(3, 2);
    // Rocks and oil are destroyed, the water fires; no tile inside stays idle.
    for (Tile* t : inside) EXPECT_NE(t->mState, TILE_IDLE);
}

TEST_F(BoxModePlay, HintOnTheCornersComesBackAfterARelease) {
    BuildBoxMode(kSmallBox);
    Start();
    EXPECT_EQ(mBoard->mHintCells[0], (CellPos{0, 0}));
    EXPECT_EQ(mBoard->mHintCells[1], (CellPos{1, 1}));
    const int left = mBoard->mHintCountdown;
    EXPECT_GT(left, 290);
    EXPECT_LE(left, 300);
    Tick(left - 1);
    EXPECT_FALSE(TileAt(0, 0)->mHinted);
    Tick(1);
    EXPECT_EQ(mBoard->mHintCountdown, -1);
    for (CellPos p : {CellPos{0, 0}, CellPos{0, 1}, CellPos{1, 0}, CellPos{1, 1}}) EXPECT_TRUE(TileAt(p.mX, p.mY)->mHinted);
    EXPECT_FALSE(TileAt(2, 0)->mHinted);
    // A press hides it for the drag; the release raises the wait to the delay.
    Press(3, 3);
    EXPECT_FALSE(TileAt(0, 0)->mHinted);
    EXPECT_EQ(mBoard->mHintCountdown, 0);
    Tick(5);
    EXPECT_FALSE(TileAt(0, 0)->mHinted);
    Release(3, 3);
    EXPECT_EQ(mBoard->mHintCountdown, 100);
    Tick(100);
    EXPECT_TRUE(TileAt(0, 0)->mHinted);
}

TEST_F(BoxModePlay, ClearingABoxBelowTheHintDropsIt) {
    // Hint at the top-left 2 x 2; a second box of b lies below it in the same columns.
    BuildBoxMode({"aacd", "aadc", "bbcd", "bbdc"});
    Start();
    mBoard->mHintCells[0] = CellPos{0, 0};
    mBoard->mHintCells[1] = CellPos{1, 1};
    Press(0, 2);
    DragTo(1, 3);
    ASSERT_TRUE(Board()->mBoxValid);
    Release(1, 3);
    EXPECT_FALSE(Board()->HasHint());
}

TEST_F(BoxModePlay, ClearingABoxAboveTheHintKeepsIt) {
    BuildBoxMode({"aacd", "aadc", "bbcd", "bbdc"});
    Start();
    mBoard->mHintCells[0] = CellPos{0, 2};
    mBoard->mHintCells[1] = CellPos{1, 3};
    Press(0, 0);
    DragTo(1, 1);
    ASSERT_TRUE(Board()->mBoxValid);
    Release(1, 1);
    EXPECT_TRUE(Board()->HasHint());
}

TEST_F(BoxModePlay, NoBoxLeftDisablesAndTellsTheScreen) {
    BuildBoxMode(kNoBox);
    Start();
    EXPECT_TRUE(mBoard->mDisabled);
    EXPECT_EQ(mHost.mNoMoreMoves, 1);
    EXPECT_FALSE(Board()->HasHint());
}

TEST_F(BoxModePlay, AnchorFollowsTheCornerWhenATileInTheBoxMoves) {
    BuildBoxMode(kBigBox);
    Start();
    Press(0, 0);
    DragTo(2, 2);
    ASSERT_EQ(mBoard->mSelection[1], (CellPos{2, 2}));
    TileAt(1, 1)->Shake();
    EXPECT_EQ(mBoard->mSelection[0], (CellPos{2, 2}));
    TileAt(1, 1)->Unshake();
    Release(2, 2);
}

TEST_F(BoxModePlay, MousePointsOutsideTheBoardAreClamped) {
    BuildBoxMode(kSmallBox);
    Start();
    const int w = 4 * kTile, h = 4 * kTile;
    mBoard->MouseMove(-20, h + 300);
    EXPECT_EQ(mBoard->mSelection[0], (CellPos{0, 3}));
    EXPECT_EQ(mBoard->mSelection[1], (CellPos{0, 3}));
    mBoard->MouseMove(w * 4, -1);
    EXPECT_EQ(mBoard->mSelection[0], (CellPos{3, 0}));
    Press(0, 0);
    Board()->MouseDrag(-500, -500);
    EXPECT_EQ(mBoard->mSelection[1], (CellPos{0, 0}));
    Board()->MouseDrag(w + 9, h + 9);
    EXPECT_EQ(mBoard->mSelection[1], (CellPos{3, 3}));
    Release(0, 0);
}

TEST_F(BoxModePlay, OverlayFrameOnlyOverUsableCells) {
    BuildBoxMode({"aabr", "aacd", "bcdb", "cdbi"});
    Start();
    MoveTo(3, 3);
    EXPECT_FALSE(Board()->CanStartBoxAt());  // ice
    MoveTo(3, 0);
    EXPECT_TRUE(Board()->CanStartBoxAt());  // a rock shows the "invalid" frame
    EXPECT_FALSE(Board()->mBoxValid);
}

}  // namespace
