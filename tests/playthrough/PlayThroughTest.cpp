// The game played from start-up to quit as a player plays it, headless, on a
// fake clock: every stage checks the screen shown and what the player keeps.
#include "GameDriver.h"

#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "garden/MainMenu.h"
#include "puzzle/PlayGrid.h"
#include "puzzle/PlayPuzzleMenu.h"
#include "puzzle/BoardTutorialWait.h"
#include "puzzle/GameMode.h"
#include "puzzle/TutorialFourMatchGrid.h"
#include "puzzle/TutorialThreeMatchGrid.h"
#include "anim/WaitState.h"
#include "screens/DistributorScreen.h"
#include "screens/EnterNameMenu.h"
#include "screens/TimerMenu.h"
#include "screens/LogoScreen.h"
#include "screens/MyTitleScreen.h"
#include "widgets/ButtonWidget.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayThrough, TheIntroLeadsToTheTitleScreenWithItsContentLoaded) {
    GameHome home;
    GameDriver game(home);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<LogoScreen>() != nullptr; }, 200));
    // The two distributor splashes follow the logo, each ending on a click.
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<DistributorScreen>() != nullptr; }, 800)) << game.MenuNames();
    game.Click(400, 300);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<DistributorScreen>() != nullptr; }, 200)) << game.MenuNames();
    game.Click(400, 300);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<MyTitleScreen>() != nullptr; }, 3000)) << game.MenuNames();
    ASSERT_TRUE(game.RunUntil([&] { return game.App().mLoadingComplete; }, 2000000));
    MyTitleScreen* title = game.Showing<MyTitleScreen>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->mPlayButton, nullptr);
}

} // namespace

namespace {

// What a tutorial board waits for, or -1 on a board playing freely.
int TutorialWait(PlayGrid* grid) {
    if (auto* t = dynamic_cast<TutorialThreeMatchGrid*>(grid)) return t->mFreePlay ? -1 : t->Wait();
    if (auto* t = dynamic_cast<TutorialFourMatchGrid*>(grid)) return t->mFreePlay ? -1 : t->Wait();
    return -1;
}

// The screen point at the centre of a cell.
Point CellCentre(PlayGrid* grid, const CellPos& c) {
    Point p = GameDriver::CentreOf(grid);
    return Point(p.mX - grid->mWidth / 2 + c.mX * grid->mTileSize + grid->mTileSize / 2,
                 p.mY - grid->mHeight / 2 + c.mY * grid->mTileSize + grid->mTileSize / 2);
}

// The hinted move made as a player makes it: the two cells clicked in
// 3-Match, the box dragged from corner to corner in Box Mode.
void MakeHintedMove(GameDriver& game, PlayPuzzleMenu* puzzle) {
    PlayGrid* grid = puzzle->mGrid;
    Point a = CellCentre(grid, grid->mHintCells[0]), b = CellCentre(grid, grid->mHintCells[1]);
    if (puzzle->mMode == BoxMode) {
        game.Drag(a.mX, a.mY, b.mX, b.mY);
    } else {
        game.Click(a.mX, a.mY);
        game.Click(b.mX, b.mY);
    }
}

// Plays the puzzle shown to its end: the tutorial's texts clicked on, its
// asked moves made, then the board's hints followed until the screen goes.
// Returns the moves made.
int PlayPuzzle(GameDriver& game, int maxSteps = 3000) {
    PlayPuzzleMenu* puzzle = game.Showing<PlayPuzzleMenu>();
    if (!puzzle) return 0;
    int moves = 0, idle = 0;
    for (int step = 0; step < maxSteps && game.Showing<PlayPuzzleMenu>() == puzzle; ++step) {
        PlayGrid* grid = puzzle->mGrid;
        if (puzzle->mState != PUZZLE_PLAYING || !grid) {
            game.RunFor(10);
            continue;
        }
        const int wait = TutorialWait(grid);
        if (wait != WAIT_CLICK && grid->GetBusyCount() != 0) {
            game.RunFor(10);
            continue;
        }
        if (wait == WAIT_CLICK) {
            game.Click(60, 560); // away from the board and its buttons
            game.RunFor(10);
        } else if (wait == BOARD_WAIT_MATCH || wait == BOARD_WAIT_SWAP) {
            MakeHintedMove(game, puzzle);
            game.RunFor(20);
            ++moves;
        } else if (wait == BOARD_WAIT_CLICK_TILE) {
            for (int y = 0; y < grid->mRows; ++y)
                for (int x = 0; x < grid->mColumns; ++x) {
                    bool isStep = false;
                    if (auto* t = dynamic_cast<TutorialThreeMatchGrid*>(grid)) isStep = t->IsStepCell(x, y);
                    if (auto* t = dynamic_cast<TutorialFourMatchGrid*>(grid)) isStep = t->IsStepCell(x, y);
                    if (!isStep) continue;
                    Point p = CellCentre(grid, CellPos{x, y});
                    game.Click(p.mX, p.mY, 2);
                }
            game.RunFor(20);
        } else if (wait == BOARD_WAIT_SPADE) {
            game.ClickWidget(puzzle->mSpadeButton);
            Point p = CellCentre(grid, CellPos{grid->mColumns / 2, grid->mRows / 2});
            game.Click(p.mX, p.mY);
            game.RunFor(20);
        } else if (wait == BOARD_WAIT_SHUFFLE) {
            game.ClickWidget(puzzle->mShuffleButton);
            game.RunFor(20);
        } else if (wait == -1 && grid->IsInputAllowed()) {
            grid->FindHint();
            if (grid->mHintCells[0] == grid->mHintCells[1]) {
                game.RunFor(10);
                continue;
            }
            MakeHintedMove(game, puzzle);
            game.RunFor(20);
            ++moves;
        } else if (wait == -1 && grid->GetBusyCount() == 0 && ++idle % 30 == 0) {
            // A notice over the board (a new tile shown) ends on a click.
            game.Click(60, 560);
        } else {
            game.RunFor(10);
        }
    }
    return moves;
}

// Up to the title screen with its content loaded.
void ReachTitle(GameDriver& game) {
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<DistributorScreen>() != nullptr; }, 800));
    game.Click(400, 300);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<DistributorScreen>() != nullptr; }, 200));
    game.Click(400, 300);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<MyTitleScreen>() != nullptr; }, 3000));
    ASSERT_TRUE(game.RunUntil([&] { return game.App().mLoadingComplete; }, 2000000));
    game.RunFor(50);
}

TEST(PlayThrough, ANewPlayerNamesThemselvesBuysAPlantAndStartsAPuzzle) {
    GameHome home;
    GameDriver game(home);
    game.App().mDrawEvery = 10;
    ReachTitle(game);
    MyTitleScreen* title = game.Showing<MyTitleScreen>();
    ASSERT_NE(title, nullptr);

    // Play with no player asks for a name.
    game.ClickWidget(title->mPlayButton);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<EnterNameMenu>() != nullptr; }, 300)) << game.MenuNames();
    game.Type("Rosa");
    game.ClickWidget(game.Showing<EnterNameMenu>()->mOkButton);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<MainMenu>() != nullptr; }, 600)) << game.MenuNames();
    ASSERT_EQ(gSelectedProfile, 0);
    EXPECT_EQ(gProfiles[0].name, "Rosa");
    const int start = gInts.Get("starting-cash");
    EXPECT_GT(start, 0);
    EXPECT_EQ(GetCurrentProfile()->money, start);
    EXPECT_NE(home.Profiles().find("Rosa"), std::string::npos);
    game.RunFor(100);

    // The cursor notice, then the shop tutorial: three texts clicked on, the
    // first plant of the shop bought and planted.
    game.Click(396, 372);
    game.RunFor(100);
    ASSERT_NE(game.Showing<MainMenu>()->mTutorial, nullptr);
    for (int i = 0; i < 3; ++i) {
        game.Click(400, 220);
        game.RunFor(100);
    }
    game.Click(226, 540);
    game.RunFor(60);
    game.MoveTo(460, 470);
    game.MoveTo(470, 480);
    game.Click(470, 480);
    game.RunFor(100);
    EXPECT_LT(GetCurrentProfile()->money, start);
    ASSERT_FALSE(GetCurrentProfile()->gardens.empty());
    for (int i = 0; i < 4; ++i) {
        game.Click(400, 200);
        game.RunFor(100);
    }
    // Play: the timer question once, then the first 3-Match puzzle.
    game.Click(78, 88);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<TimerMenu>() != nullptr; }, 300)) << game.MenuNames();
    game.RunFor(150);
    // Untimed: the board's hints take no aim, so a clock could run out.
    game.ClickWidget(game.Showing<TimerMenu>()->mCancelButton);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<PlayPuzzleMenu>() != nullptr; }, 600)) << game.MenuNames();
    EXPECT_EQ(GetCurrentProfile()->mode, 1);
    EXPECT_EQ(GetCurrentProfile()->timed, 0);

    // The puzzle played as the board's own hint shows, move after move,
    // until the ground is complete and the tally pays.
    const int moneyBefore = GetCurrentProfile()->money;
    const int moves = PlayPuzzle(game);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<MainMenu>() != nullptr; }, 20000))
        << game.MenuNames() << " after " << moves << " moves";
    EXPECT_GT(GetCurrentProfile()->money, moneyBefore);
    EXPECT_EQ(GetCurrentProfile()->level[1], 1);
}

} // namespace
