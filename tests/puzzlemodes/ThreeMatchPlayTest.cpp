// The 3-Match board played through the mouse on a fixed seed: selection,
// swaps and swap-backs, matches of 3, 4 and 5, crossings, cascade points,
// hints with the arrow, no move left, and mouse points outside the board.
#include "puzzlemodes/ModeBoardFixture.h"

#include "anim/AnimationWidget.h"
#include "anim/AnimationStats.h"
#include "data/NameTables.h"
#include "platform/FileSystem.h"

#include <set>

namespace {

// Three possible swaps; (3, 0) with (2, 0) makes a row of a.
const std::vector<std::string> kThreeMoves = {"aabac", "cdcde", "dcdca", "ebebd"};
// Exactly one swap each: the e at (3, 1) moves left; the e at (1, 3) moves up.
const std::vector<std::string> kOneSideways = {"abcde", "bcdea", "cdeab", "aaebc"};
const std::vector<std::string> kOneUpward = {"ebcde", "bcdea", "edeab", "deabc"};
// No swap anywhere.
const std::vector<std::string> kNoMove = {"abcde", "bcdea", "cdeab", "deabc"};

class ThreeMatchPlay : public ModeBoardTest {
protected:
    ThreeMatchGrid* Board() { return static_cast<ThreeMatchGrid*>(mBoard); }
    // Updates until the predicate holds; false after the limit.
    template <class Pred>
    bool TickUntil(Pred pred, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (pred()) return true;
            Tick();
        }
        return pred();
    }
};

TEST_F(ThreeMatchPlay, ClickSelectsThenClickOnNeighbourSwapsAndMatches) {
    BuildThreeMatch(kThreeMoves);
    Start();
    ASSERT_FALSE(mBoard->mDisabled);
    Click(3, 0);
    EXPECT_EQ(Board()->mSelectState, 1);
    EXPECT_EQ(mBoard->mSelection[0], (CellPos{3, 0}));
    Tile* moving = TileAt(3, 0);
    Click(2, 0);
    EXPECT_EQ(Board()->mSelectState, 0);
    EXPECT_EQ(moving->mState, TILE_SWAPPING);
    EXPECT_EQ(TileAt(2, 0), moving);
    ASSERT_TRUE(TickUntil([&] { return mHost.mPoints > 0; }));
    EXPECT_EQ(mHost.mPoints, 30);  // three flowers on the first pass
    EXPECT_EQ(mHost.Played("correct1"), 1);
    EXPECT_EQ(mHost.Played("error"), 0);
    EXPECT_TRUE(Settle());
}

TEST_F(ThreeMatchPlay, SwapWithoutRunGoesBackWithOneError) {
    BuildThreeMatch(kThreeMoves);
    Start();
    Tile* a = TileAt(0, 0);
    Tile* c = TileAt(0, 1);
    Click(0, 0);
    Click(0, 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TileAt(0, 0), a);
    EXPECT_EQ(TileAt(0, 1), c);
    EXPECT_EQ(a->mState, TILE_IDLE);
    EXPECT_EQ(mHost.Played("error"), 1);
    EXPECT_EQ(mHost.mPoints, 0);
}

TEST_F(ThreeMatchPlay, SelectionClicks) {
    BuildThreeMatch(kThreeMoves);
    Start();
    // The same tile twice: dropped.
    Click(1, 1);
    ASSERT_EQ(Board()->mSelectState, 1);
    Click(1, 1);
    EXPECT_EQ(Board()->mSelectState, 0);
    // A swappable tile two columns away takes the selection.
    Click(0, 2);
    Click(2, 2);
    EXPECT_EQ(Board()->mSelectState, 1);
    EXPECT_EQ(mBoard->mSelection[0], (CellPos{2, 2}));
    EXPECT_EQ(TileAt(2, 2)->mState, TILE_IDLE);
    EXPECT_EQ(mBoard->GetBusyCount(), 0);
}

TEST_F(ThreeMatchPlay, DragSidewaysSwapsAtOnceDiagonalDisarms) {
    BuildThreeMatch(kThreeMoves);
    Start();
    // Diagonal: no swap, the first tile stays selected, the drag is spent.
    Press(0, 0);
    DragTo(1, 1);
    EXPECT_EQ(Board()->mSelectState, 1);
    EXPECT_FALSE(Board()->mDragArmed);
    DragTo(1, 0);
    EXPECT_EQ(mBoard->GetBusyCount(), 0);
    Release(1, 0);
    // A later click on a neighbour swaps.
    Click(0, 1);
    EXPECT_EQ(Board()->mSelectState, 0);
    EXPECT_EQ(TileAt(0, 1)->mState, TILE_SWAPPING);
    ASSERT_TRUE(Settle());
    // One cell sideways: the swap starts during the drag.
    Press(3, 0);
    DragTo(2, 0);
    EXPECT_EQ(Board()->mSelectState, 0);
    EXPECT_EQ(TileAt(2, 0)->mState, TILE_SWAPPING);
    Release(2, 0);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(mHost.mPoints % 10, 0);
    EXPECT_GE(mHost.mPoints, 30);
}

TEST_F(ThreeMatchPlay, WhatCanBeSelected) {
    BuildThreeMatch({"abab", "baba", "rAix"});
    Start();
    struct {
        int x;
        bool selects;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};  // rock, vine, ice, boulder
    for (const auto& c : cases) {
        Click(c.x, 2);
        EXPECT_EQ(Board()->mSelectState, c.selects ? 1 : 0) << c.x;
        if (Board()->mSelectState == 1) Click(c.x, 2);
    }
}

TEST_F(ThreeMatchPlay, ArmingTheSpadeAndALeavingTileDropTheSelection) {
    BuildThreeMatch(kThreeMoves);
    Start();
    Click(1, 1);
    MoveTo(4, 3);
    ASSERT_EQ(Board()->mSelectState, 1);
    mHost.mSpadeArmed = true;
    mBoard->ResetSelection();
    EXPECT_EQ(Board()->mSelectState, 0);
    EXPECT_EQ(mBoard->mSelection[0], (CellPos{4, 3}));
    mHost.mSpadeArmed = false;
    // The selected tile leaving the idle state drops the selection.
    Click(2, 2);
    ASSERT_EQ(Board()->mSelectState, 1);
    TileAt(2, 2)->Shake();
    EXPECT_EQ(Board()->mSelectState, 0);
    TileAt(2, 2)->Unshake();
}

TEST_F(ThreeMatchPlay, MousePointsOutsideTheBoardAreClamped) {
    BuildThreeMatch(kThreeMoves);
    Start();
    const int w = 5 * kTile, h = 4 * kTile;
    struct {
        int px, py, x, y;
    } cases[] = {{-30, -30, 0, 0}, {w + 50, 10, 4, 0}, {10, h + 70, 0, 3}, {w * 9, h * 9, 4, 3}, {-1, h - 1, 0, 3}};
    for (const auto& c : cases) {
        mBoard->MouseMove(c.px, c.py);
        EXPECT_EQ(Board()->mHover, (CellPos{c.x, c.y})) << c.px << "," << c.py;
        EXPECT_EQ(mBoard->mSelection[0], (CellPos{c.x, c.y}));
        Board()->MouseDrag(c.px, c.py);
        EXPECT_EQ(Board()->mHover, (CellPos{c.x, c.y}));
    }
    mBoard->MouseDown(-100, -100, 1);
    EXPECT_EQ(mBoard->mSelection[0], (CellPos{0, 0}));
}

// Runs already lying on the board, matched as a swap or a landing would.
struct ShapeCase {
    const char* name;
    std::vector<std::string> board;
    bool afterSwap;
    int points;
    int kindX, kindY;
    TileType special;  // flower: none made
};

class ThreeMatchShapes : public ThreeMatchPlay, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ThreeMatchShapes, ClearsAndLeavesTheSpecial) {
    const ShapeCase& c = GetParam();
    BuildThreeMatch(c.board);
    Start();
    ASSERT_TRUE(Board()->FindMatches(c.afterSwap));
    EXPECT_EQ(mHost.mPoints, c.points);
    if (c.special != flower) {
        ASSERT_NE(TileAt(c.kindX, c.kindY), nullptr);
        EXPECT_EQ(TileAt(c.kindX, c.kindY)->mType, c.special);
        EXPECT_EQ(Cell(c.kindX, c.kindY)->mTileType, c.special);
    }
    int specials = 0;
    for (Widget* w : mBoard->mWidgets)
        if (auto* t = dynamic_cast<Tile*>(w)) specials += t->mType == earthquake || t->mType == cloud;
    EXPECT_EQ(specials, c.special == flower ? 0 : 1);
    EXPECT_EQ(mHost.Played("correct1"), 1);
    EXPECT_TRUE(Settle());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ThreeMatchShapes,
    ::testing::Values(
        ShapeCase{"row3", {"aaabc", "bcdea", "cdeab", "deabc"}, true, 30, 0, 0, flower},
        ShapeCase{"row4", {"aaaab", "bcdea", "cdeab", "deabc"}, true, 40, 0, 0, flower},
        ShapeCase{"row5Swap", {"aaaaa", "bcdeb", "cdebc", "debcd"}, true, 50, 2, 0, earthquake},
        ShapeCase{"row5Fall", {"aaaaa", "bcdeb", "cdebc", "debcd"}, false, 50, 2, 0, cloud},
        ShapeCase{"column6", {"ab", "ac", "ab", "ac", "ab", "ac", "bd"}, true, 60, 0, 3, earthquake},
        ShapeCase{"lSwap", {"abcde", "acdeb", "aaabc", "bdecd"}, true, 50, 0, 2, earthquake},
        ShapeCase{"lFall", {"abcde", "acdeb", "aaabc", "bdecd"}, false, 50, 0, 2, cloud},
        ShapeCase{"tFall", {"aaabc", "bacde", "cadeb", "debcd"}, false, 50, 1, 0, cloud},
        // A rock next to the run goes with it (no points); ice stays.
        ShapeCase{"rockAndIce", {"raaai", "bcdeb", "cdebc"}, true, 30, 0, 0, flower}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThreeMatchPlay, ObstaclesNextToARun) {
    BuildThreeMatch({"raaai", "bcdeb", "cdebc"});
    Start();
    Tile* rockTile = TileAt(0, 0);
    Tile* iceTile = TileAt(4, 0);
    ASSERT_TRUE(Board()->FindMatches(true));
    EXPECT_EQ(rockTile->mState, TILE_DONE);
    EXPECT_EQ(iceTile->mState, TILE_IDLE);
}

TEST_F(ThreeMatchPlay, SpecialInAVineCellLeavesNoFlowerBehind) {
    BuildThreeMatch({"aaAaa", "bcdeb", "cdebc", "debcd"});
    Start();
    Tile* old = TileAt(2, 0);
    ASSERT_TRUE(Board()->FindMatches(true));
    EXPECT_EQ(TileAt(2, 0)->mType, earthquake);
    EXPECT_EQ(Cell(2, 0)->mVines, 0);
    EXPECT_EQ(mHost.mPoints, 40);  // the vine took the hit: four flowers scored
    // The flower the vine protected goes; it does not linger under the new tile.
    EXPECT_EQ(old->mState, TILE_DONE);
    Tick(5);
    for (Widget* w : mBoard->mWidgets) EXPECT_NE(w, static_cast<Widget*>(old));
}

TEST_F(ThreeMatchPlay, LayoutFillAvoidsRunsWhereItCan) {
    // The open cell (2, 2) has a a on its left, b b below and c c above:
    // with five colours it becomes d or e, on every seed.
    const std::vector<std::string> board = {"edcde", "dacbd", "aa?de", "edbce", "dabed"};
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        mRandom.Seed(seed);
        BuildThreeMatch(board);
        const int c = Cell(2, 2)->mColor;
        EXPECT_TRUE(c == Color(3) || c == Color(4)) << "seed " << seed;
    }
    // Three colours, all three forbidden: any of them may come.
    const std::vector<std::string> all = {"bcacb", "cbacb", "cc?ab", "abbca", "babab"};
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        mRandom.Seed(seed);
        BuildThreeMatch(all, 0, 3);
        seen.insert(Cell(2, 2)->mColor);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ThreeMatchPlay, CascadePassesPayMoreAndPickTheSound) {
    BuildThreeMatch({"aaaab", "bcdea", "cdeab", "deabc"});
    Start();
    Board()->mCascade = 2;  // the third pass of a cascade
    ASSERT_TRUE(Board()->FindMatches(false));
    EXPECT_EQ(mHost.mPoints, 4 * 30);
    EXPECT_EQ(mHost.Played("correct3"), 1);
    EXPECT_EQ(Board()->mCascade, 3);
    Board()->mCascade = 6;
    EXPECT_EQ(Board()->PointsPerTile(), 40);
}

TEST_F(ThreeMatchPlay, FallingTilesMakeTheNextPassOfTheCascade) {
    // Swapping (3, 3) left clears a a a in the bottom row; columns 0 to 2
    // drop one row and the b falling into (2, 2) completes b b b there.
    BuildThreeMatch({"cdecd", "debde", "ecdbb", "aadac"});
    Start();
    Click(3, 3);
    Click(2, 3);
    ASSERT_TRUE(Settle());
    ASSERT_GE(mHost.mSounds.size(), 2u);
    EXPECT_EQ(mHost.mSounds[0], "correct1");
    EXPECT_EQ(mHost.mSounds[1], "correct2");
    EXPECT_GE(mHost.mPoints, 3 * 10 + 3 * 20);
    EXPECT_EQ(Board()->mCascade, 0);  // reset when the board came to rest
}

TEST_F(ThreeMatchPlay, MatchesChargeTheMeterOfTheirColour) {
    BuildThreeMatch({"aaabc", "bcdea", "cdeab", "deabc"});
    Start();
    const int before = mBoard->mMeters[Spade].mCharge + mBoard->mMeters[Shuffle].mCharge;
    const int a = Color(0);
    ASSERT_TRUE(Board()->FindMatches(true));
    const int after = mBoard->mMeters[Spade].mCharge + mBoard->mMeters[Shuffle].mCharge;
    const bool charges = mBoard->mMeters[Spade].mColor == a || mBoard->mMeters[Shuffle].mColor == a;
    EXPECT_EQ(after - before, charges ? 3 : 0);
    EXPECT_EQ(mHost.mSpadeFill, mBoard->mMeters[Spade].mFill);
}

TEST_F(ThreeMatchPlay, TheOnlySwapIsHintedWithTheArrowOfItsDirection) {
    struct {
        std::vector<std::string> board;
        CellPos from, to;
        const char* script;
        int arrowX, arrowY;
    } cases[] = {
        {kOneSideways, {3, 1}, {2, 1}, "hint_arrow_horiz", 120, 60},
        {kOneUpward, {1, 3}, {1, 2}, "hint_arrow_vert", 60, 120},
    };
    for (const auto& c : cases) {
        BuildThreeMatch(c.board);
        Start();
        EXPECT_EQ(mBoard->mHintCells[0], c.from);
        EXPECT_EQ(mBoard->mHintCells[1], c.to);
        // The arrow comes exactly when the countdown runs out.
        const int left = mBoard->mHintCountdown;
        EXPECT_GT(left, 290);
        EXPECT_LE(left, 300);
        Tick(left - 1);
        EXPECT_EQ(Board()->mHintArrow, nullptr);
        Tick(1);
        ASSERT_NE(Board()->mHintArrow, nullptr);
        EXPECT_EQ(Board()->mHintArrow->GetFirstScript()->mName, c.script);
        EXPECT_EQ(Board()->mHintArrow->mX, c.arrowX);
        EXPECT_EQ(Board()->mHintArrow->mY, c.arrowY);
        EXPECT_EQ(Board()->mHintArrow->mZOrder, 9);
        EXPECT_EQ(mBoard->mHintCountdown, -1);
    }
}

TEST_F(ThreeMatchPlay, ArrowStaysForTheMouseAndGoesWhenAHintedTileMoves) {
    BuildThreeMatch(kOneSideways);
    Start();
    Tick(300);
    AnimationWidget* arrow = Board()->mHintArrow;
    ASSERT_NE(arrow, nullptr);
    MoveTo(0, 0);
    Click(0, 2);
    EXPECT_EQ(Board()->mHintArrow, arrow);
    Click(0, 2);
    // The hinted tile starts to move: the arrow plays its end and leaves.
    TileAt(3, 1)->Shake();
    EXPECT_EQ(Board()->mHintArrow, nullptr);
    EXPECT_EQ(arrow->GetFirstScript()->mName, "hint_arrow_done");
    EXPECT_EQ(mBoard->mHintCountdown, -1);
    // Back at rest, the search finds the same move: the cells stay and the
    // hidden hint's countdown restarts from "new-hint-time".
    TileAt(3, 1)->Unshake();
    Tick(10);
    EXPECT_EQ(mBoard->mHintCells[0], (CellPos{3, 1}));
    EXPECT_EQ(mBoard->mHintCells[1], (CellPos{2, 1}));
    EXPECT_GT(mBoard->mHintCountdown, 280);
    EXPECT_EQ(CountWidgetsRunning("hint_arrow_done"), 0);
}

TEST_F(ThreeMatchPlay, AnArrowThatLeavesByItselfIsForgotten) {
    BuildThreeMatch(kOneSideways);
    Start();
    Tick(300);
    ASSERT_NE(Board()->mHintArrow, nullptr);
    Board()->mHintArrow->Close();  // as when its script runs out
    EXPECT_EQ(Board()->mHintArrow, nullptr);
    mBoard->HideHint();  // nothing left to touch
    Tick(2);
    EXPECT_EQ(Board()->mHintArrow, nullptr);
}

TEST_F(ThreeMatchPlay, NoMoveLeftDisablesAndTellsTheScreenOnce) {
    BuildThreeMatch(kNoMove);
    Start();
    EXPECT_TRUE(mBoard->mDisabled);
    EXPECT_EQ(mHost.mNoMoreMoves, 1);
    EXPECT_FALSE(Board()->HasHint());
    EXPECT_EQ(mBoard->mHintCountdown, -1);
}

TEST_F(ThreeMatchPlay, RefilledBoardAvoidsRuns) {
    BuildThreeMatch(kNoMove);
    Start();
    mBoard->RefillBoard();
    EXPECT_TRUE(Board()->mAvoidRuns);
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(Board()->mAvoidRuns);
    // Five colours over a 5 x 4 board: every run could be avoided.
    for (int y = 0; y < mBoard->mRows; ++y)
        for (int x = 0; x + 2 < mBoard->mColumns; ++x)
            EXPECT_FALSE(Cell(x, y)->mColor == Cell(x + 1, y)->mColor && Cell(x, y)->mColor == Cell(x + 2, y)->mColor)
                << x << "," << y;
}

}  // namespace

// The game's own tile scripts instead of the quick ones.
class AuthoredTileScripts : public ThreeMatchPlay {
protected:
    AuthoredTileScripts() {
        {
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        plat::SetGameFolder(TESS_GAME_DIR);
        AnimationStats stats(false);
        EXPECT_EQ(stats.GetResult(), ParseResult::Read);
    }
};

TEST_F(AuthoredTileScripts, ATileThatSurvivedItsSwapFallsLater) {
    // a moves down into row 1 and clears it; b, swapped up, must fall back.
    BuildThreeMatch({"acde", "baad", "cdce", "dced"});
    Start();
    Tile* b = TileAt(0, 1);
    Click(0, 0);
    Click(0, 1);
    ASSERT_TRUE(TickUntil([&] { return mHost.mPoints > 0; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(TileAt(0, 1), b);
    EXPECT_EQ(b->mState, TILE_IDLE);
    EXPECT_EQ(Kinds(), "ffff\nffff\nffff\nffff\n");
}

TEST_F(AuthoredTileScripts, ASpecialSwappedOntoFromEitherSideGoesOff) {
    // A swap lines up five d: an earthquake at (2, 3). Then it is swapped
    // with the flower above, once clicked first and once clicked second.
    for (bool specialFirst : {true, false}) {
        BuildThreeMatch({"abcde", "bcdea", "cddab", "ddbdd", "abcab"});
        Start();
        Click(2, 2);
        Click(2, 3);
        ASSERT_TRUE(Settle());
        ASSERT_EQ(TileAt(2, 3)->mType, earthquake);
        const CellPos first = specialFirst ? CellPos{2, 3} : CellPos{2, 2};
        const CellPos second = specialFirst ? CellPos{2, 2} : CellPos{2, 3};
        Click(first.mX, first.mY);
        Click(second.mX, second.mY);
        ASSERT_TRUE(Settle()) << specialFirst;
        EXPECT_EQ(CountWidgetsRunning("earthquake"), 0);
        // It went off and the board filled up again.
        EXPECT_EQ(Kinds().find('e'), std::string::npos) << Kinds();
        EXPECT_EQ(Kinds().find('-'), std::string::npos) << Kinds();
    }
}
