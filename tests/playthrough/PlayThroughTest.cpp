// The game played from start-up to quit as a player plays it, headless, on a
// fake clock: every stage checks the screen shown and what the player keeps.
#include "GameDriver.h"
#include "GardenMoves.h"

#include "data/NameTables.h"
#include "data/GameStats.h"
#include "data/ProfileManager.h"
#include "garden/MainMenu.h"
#include "garden/ScreensaverMenu.h"
#include "app/SoundPlayer.h"
#include "platform/MusicPlayer.h"
#include "screens/CreditsMenu.h"
#include "screens/HelpMenu.h"
#include "screens/OptionsMenu.h"
#include "screens/SelectGardenMenu.h"
#include "garden/ScriptButton.h"
#include "garden/Toolbar.h"
#include "garden/ToolbarButton.h"
#include "puzzle/PlayGrid.h"
#include "puzzle/BoxHintSearch.h"
#include "puzzle/FourMatchGrid.h"
#include "puzzle/GridCell.h"
#include "puzzle/Tile.h"
#include "puzzle/TileType.h"
#include "puzzle/SwapHintSearch.h"
#include "puzzle/ThreeMatchGrid.h"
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
#include "widgets/Checkbox.h"

#include <gtest/gtest.h>

#include <map>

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

// Cells whose ground is still to be raised count for a move.
int Unfinished(PlayGrid* grid, int x, int y) {
    return grid->GetCell(x, y)->mGroundStage < grid->mTopGroundStage ? 1 : 0;
}

// Picks, as a player aiming at the unfinished ground would, the move that
// clears most of it, and puts it in the hint cells. False with no move.
bool AimMove(PlayPuzzleMenu* puzzle) {
    PlayGrid* grid = puzzle->mGrid;
    int best = -1;
    if (auto* box = dynamic_cast<FourMatchGrid*>(grid)) {
        for (const BoxMove& move : BoxHintSearch::FindBoxes(box->Facts())) {
            int score = 0;
            for (int x = move.mTopLeft.mX; x <= move.mBottomRight.mX; ++x)
                for (int y = move.mTopLeft.mY; y <= move.mBottomRight.mY; ++y) score += Unfinished(grid, x, y);
            if (score > best) {
                best = score;
                grid->mHintCells[0] = CellPos{move.mTopLeft.mX, move.mTopLeft.mY};
                grid->mHintCells[1] = CellPos{move.mBottomRight.mX, move.mBottomRight.mY};
            }
        }
        return best >= 0;
    }
    auto* three = dynamic_cast<ThreeMatchGrid*>(grid);
    if (!three) return false;
    const CellFactsGrid facts = three->Facts();
    for (const HintMove& move : SwapHintSearch::FindMoves(facts)) {
        // The colours after the swap; the runs through both cells clear.
        auto colour = [&](int x, int y) {
            Point p(x, y);
            if (p == move.mFrom) p = move.mTo;
            else if (p == move.mTo) p = move.mFrom;
            const CellFacts& f = facts.At(p.mX, p.mY);
            return f.mMatchable || (p == move.mFrom || p == move.mTo) ? f.mColor : -1;
        };
        int score = 0;
        for (const Point& c : {move.mFrom, move.mTo}) {
            const int want = colour(c.mX, c.mY);
            if (want < 0) continue;
            for (int dir = 0; dir < 2; ++dir) {
                const int dx = dir == 0 ? 1 : 0, dy = dir == 0 ? 0 : 1;
                int lo = 0, hi = 0;
                while (facts.OnBoard(c.mX - (lo + 1) * dx, c.mY - (lo + 1) * dy) &&
                       colour(c.mX - (lo + 1) * dx, c.mY - (lo + 1) * dy) == want)
                    ++lo;
                while (facts.OnBoard(c.mX + (hi + 1) * dx, c.mY + (hi + 1) * dy) &&
                       colour(c.mX + (hi + 1) * dx, c.mY + (hi + 1) * dy) == want)
                    ++hi;
                if (lo + hi + 1 < 3) continue;
                for (int i = -lo; i <= hi; ++i) {
                    const int x = c.mX + i * dx, y = c.mY + i * dy;
                    score += 1 + 4 * Unfinished(grid, x, y);
                    // A run beside unfinished ground (a rock on it) works on it too.
                    for (const Point& n : {Point(x - dy, y - dx), Point(x + dy, y + dx)})
                        if (facts.OnBoard(n.mX, n.mY)) score += 2 * Unfinished(grid, n.mX, n.mY);
                }
                for (const Point& end : {Point(c.mX - (lo + 1) * dx, c.mY - (lo + 1) * dy),
                                         Point(c.mX + (hi + 1) * dx, c.mY + (hi + 1) * dy)})
                    if (facts.OnBoard(end.mX, end.mY)) score += 2 * Unfinished(grid, end.mX, end.mY);
            }
        }
        if (score > best) {
            best = score;
            grid->mHintCells[0] = CellPos{move.mFrom.mX, move.mFrom.mY};
            grid->mHintCells[1] = CellPos{move.mTo.mX, move.mTo.mY};
        }
    }
    return best >= 0;
}

int UnfinishedCount(PlayGrid* grid) {
    int left = 0;
    for (int y = 0; y < grid->mRows; ++y)
        for (int x = 0; x < grid->mColumns; ++x)
            if (grid->IsInBoard(x, y)) left += Unfinished(grid, x, y);
    return left;
}

// A sun, water, wind, earthquake or cloud tile on the board double-clicked,
// as a player sets one off. False with none.
bool FireSpecialTile(GameDriver& game, PlayGrid* grid) {
    for (int y = 0; y < grid->mRows; ++y)
        for (int x = 0; x < grid->mColumns; ++x) {
            Tile* tile = grid->IsInBoard(x, y) ? grid->GetCell(x, y)->mTile : nullptr;
            if (!tile || tile->mType < sun || tile->mType > cloud) continue;
            Point p = CellCentre(grid, CellPos{x, y});
            game.Click(p.mX, p.mY, 2);
            game.RunFor(30);
            return true;
        }
    return false;
}

// Plays the puzzle shown to its end: the tutorial's texts clicked on, its
// asked moves made, then the board's hints followed until the screen goes.
// Returns the moves made.
int PlayPuzzle(GameDriver& game, int maxSteps = 3000) {
    PlayPuzzleMenu* puzzle = game.Showing<PlayPuzzleMenu>();
    if (!puzzle) return 0;
    int moves = 0, idle = 0, stale = 0, lastLeft = 1 << 30;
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
            // Where aimed moves stop paying (the last ground under rocks),
            // a special tile is set off, or the board's own hint taken.
            const int left = UnfinishedCount(grid);
            stale = left < lastLeft ? 0 : stale + 1;
            lastLeft = std::min(lastLeft, left);
            if (stale >= 6) {
                stale = 0;
                if (FireSpecialTile(game, grid)) continue;
                grid->FindHint();
                if (grid->mHintCells[0] == grid->mHintCells[1]) {
                    game.RunFor(10);
                    continue;
                }
            } else if (!AimMove(puzzle)) {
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

// A toolbar button clicked by its script id.
void ClickButton(GameDriver& game, const std::string& id) { ASSERT_TRUE(PressToolbarButton(game, id)) << id; }

// The shop's tab opened, one of its items taken and put down in the garden.
void BuyAndPlace(GameDriver& game, const std::string& tab, const std::string& slot, int x, int y) {
    ClickButton(game, tab);
    game.Shot("shop-" + tab);
    ClickButton(game, slot);
    game.Shot("carried-" + slot);
    game.MoveTo(x - 10, y - 10);
    game.MoveTo(x, y);
    game.Click(x, y);
    game.RunFor(100);
}

// The sound player has played the named sound this run.
bool Played(GameDriver& game, const std::string& sound) {
    SoundPlayer* player = game.App().mSoundPlayer;
    return player && player->mLastPlayed.count(gSounds.Get(sound)) != 0;
}

// Some music track of the game is playing.
bool MusicPlaying(GameDriver& game) {
    plat::MusicPlayer* music = game.App().mMusicInterface;
    if (!music) return false;
    for (const auto& [name, id] : gMusic.Snapshot())
        if (music->IsMusicPlaying(id)) return true;
    return false;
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

TEST(PlayThrough, ANewPlayerPlaysPuzzlesShopsQuitsAndComesBackToBoxMode) {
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
    bool bought = false, planted = false;
    game.PlayShopTutorial([&] {
        bought = GetCurrentProfile()->money < start;
        planted = !GetCurrentProfile()->gardens.empty();
    });
    EXPECT_TRUE(bought);
    ASSERT_TRUE(planted);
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
    game.Shot("first-puzzle-end");
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<MainMenu>() != nullptr; }, 20000))
        << game.MenuNames() << " after " << moves << " moves";
    EXPECT_GT(GetCurrentProfile()->money, moneyBefore);
    EXPECT_EQ(GetCurrentProfile()->level[1], 1);
    const int won = GetCurrentProfile()->money;
    for (const char* sound : {"puzzle_start", "correct1", "puzzle_finished", "tally_tick"})
        EXPECT_TRUE(Played(game, sound)) << sound;
    EXPECT_TRUE(MusicPlaying(game));
    // Paid and saved before the garden shows it: quitting now loses nothing.
    EXPECT_NE(home.Profiles().find("money=\"" + std::to_string(won) + "\""), std::string::npos) << home.Profiles();

    // Back in the garden the money won counts up on screen.
    MainMenu* garden = game.Showing<MainMenu>();
    EXPECT_LT(garden->mShownMoney, won);
    ASSERT_TRUE(game.RunUntil([&] { return garden->mShownMoney == won; }, 3000)) << garden->mShownMoney;

    // A second plant bought from the shop and placed.
    game.RunFor(100);
    const std::string name = GetCurrentProfile()->garden;
    const size_t itemsBefore = GetCurrentProfile()->gardens[name].items.size();
    game.Shot("garden");
    BuyAndPlace(game, "tab-plants", "slot1", 90, 470);
    EXPECT_LT(GetCurrentProfile()->money, won);
    ASSERT_EQ(GetCurrentProfile()->gardens[name].items.size(), itemsBefore + 1);
    const ProfileGardenItem placed = GetCurrentProfile()->gardens[name].items.back();
    const int money = GetCurrentProfile()->money;
    game.Quit();

    // Started again: the same player, money, level and garden.
    GameDriver again(home);
    again.App().mDrawEvery = 10;
    ReachTitle(again);
    EXPECT_EQ(gProfiles[0].name, "Rosa");
    EXPECT_EQ(gSelectedProfile, 0);
    again.ClickWidget(again.Showing<MyTitleScreen>()->mPlayButton);
    ASSERT_TRUE(again.RunUntil([&] { return again.Showing<MainMenu>() != nullptr; }, 600)) << again.MenuNames();
    ProfileState* profile = GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->money, money);
    EXPECT_EQ(profile->level[1], 1);
    EXPECT_EQ(profile->timed, 0);
    ASSERT_EQ(profile->gardens[name].items.size(), itemsBefore + 1);
    EXPECT_EQ(profile->gardens[name].items.back().name, placed.name);
    EXPECT_EQ(profile->gardens[name].items.back().x, placed.x);
    EXPECT_EQ(profile->gardens[name].items.back().y, placed.y);

    // Two more 3-Match puzzles unlock Box Mode, which is then played.
    again.RunFor(200);
    again.Shot("second-run");
    // The tutorials still to come are marked seen with the game's own code,
    // so the later shop lesson does not hold the garden's buttons.
    again.Type("wextanor");
    for (int level = 1; level < 3; ++level) {
        ClickButton(again, "play-3match");
        ASSERT_TRUE(again.RunUntil([&] { return again.Showing<PlayPuzzleMenu>() != nullptr; }, 600)) << again.MenuNames();
        if (level == 1) again.Shot("puzzle-3match");
        const int moves = PlayPuzzle(again);
        ASSERT_TRUE(again.RunUntil([&] { return again.Showing<MainMenu>() != nullptr; }, 20000))
            << again.MenuNames() << " after " << moves << " moves";
        EXPECT_EQ(GetCurrentProfile()->level[1], level + 1);
        ClosePopups(again);
    }
    EXPECT_TRUE(GetCurrentProfile()->unlockMode);
    again.RunFor(200);
    ClickButton(again, "play-boxmode");
    ASSERT_TRUE(again.RunUntil([&] { return again.Showing<PlayPuzzleMenu>() != nullptr; }, 600)) << again.MenuNames();
    EXPECT_EQ(again.Showing<PlayPuzzleMenu>()->mMode, int(BoxMode));
    again.RunFor(300);
    again.Shot("puzzle-boxmode");
    const int boxMoves = PlayPuzzle(again);
    ASSERT_TRUE(again.RunUntil([&] { return again.Showing<MainMenu>() != nullptr; }, 20000))
        << again.MenuNames() << " after " << boxMoves << " moves";
    EXPECT_EQ(GetCurrentProfile()->level[0], 1);
    ClosePopups(again);

    // The shop's wares bought to the first trophy, which unlocks the next garden.
    again.Type("drisvalo");
    EXPECT_GE(GetCurrentProfile()->money, 10000);
    const std::string second = gPlayableGardens.at(1);
    EXPECT_FALSE(GetCurrentProfile()->gardens[second].unlocked);
    int wares = 0;
    for (const char* kind : {"plant", "animal", "decor"})
        for (int i = 0; i < 12 && GetCurrentProfile()->gardens[name].trophy == 0; ++i)
            if (BuyItem(again, kind, "slot" + std::to_string(1 + i % 4))) ++wares;
    again.Shot("trophy");
    std::map<std::string, int> kinds;
    for (const ProfileGardenItem& item : GetCurrentProfile()->gardens[name].items) ++kinds[item.type];
    EXPECT_GE(GetCurrentProfile()->gardens[name].trophy, 1)
        << wares << " bought: " << kinds["plant"] << " plants, " << kinds["animal"] << " animals, " << kinds["decor"]
        << " decor";
    EXPECT_TRUE(GetCurrentProfile()->gardens[second].unlocked);
    for (const char* sound : {"pop", "trophy"}) EXPECT_TRUE(Played(again, sound)) << sound; // an animal, the trophy
    // The trophy's notices follow one another: the trophy, the garden unlocked.
    for (int i = 0; i < 3; ++i) {
        again.RunFor(300);
        ClosePopups(again);
    }
    ASSERT_EQ(again.Active(), again.Showing<MainMenu>()) << again.MenuNames();

    // Options, help and credits from the garden's buttons, each closed again.
    ClickButton(again, "options");
    OptionsMenu* options = again.Showing<OptionsMenu>();
    ASSERT_NE(options, nullptr) << again.MenuNames();
    again.Shot("options");
    // The game's own cursors switched off; kept in the settings.
    ASSERT_TRUE(options->mCursorsCheckbox->IsChecked());
    again.ClickWidget(options->mCursorsCheckbox);
    EXPECT_FALSE(options->mCursorsCheckbox->IsChecked());
    again.ClickWidget(options->mCloseButton);
    ASSERT_TRUE(again.RunUntil([&] { return again.Showing<OptionsMenu>() == nullptr; }, 300));
    EXPECT_FALSE(again.App().mCustomCursorsEnabled);
    again.RunFor(60);
    ClickButton(again, "help");
    HelpMenu* help = again.Showing<HelpMenu>();
    ASSERT_NE(help, nullptr) << again.MenuNames();
    again.RunFor(100);
    for (int page = 0; page < 6 && again.Showing<HelpMenu>(); ++page) {
        auto next = help->mButtonsById.find("next");
        auto close = help->mButtonsById.find("close");
        ScriptButton* button = next != help->mButtonsById.end() && next->second.widget ? &next->second
                               : close != help->mButtonsById.end()                     ? &close->second
                                                                                       : nullptr;
        ASSERT_NE(button, nullptr);
        again.ClickWidget(button->widget);
        again.RunFor(100);
    }
    EXPECT_EQ(again.Showing<HelpMenu>(), nullptr) << "help paged to its end and closed";
    ClickButton(again, "more");
    ClickButton(again, "credits");
    ASSERT_TRUE(again.RunUntil([&] { return again.Showing<CreditsMenu>() != nullptr; }, 300)) << again.MenuNames();
    again.RunFor(300);
    again.Shot("credits");
    again.ClickWidget(again.Showing<CreditsMenu>()->mBackButton);
    ASSERT_TRUE(again.RunUntil([&] { return again.Showing<MainMenu>() != nullptr; }, 600)) << again.MenuNames();
    again.RunFor(200);

    // The garden chooser leads into the garden just unlocked.
    ClickButton(again, "choose-garden");
    SelectGardenMenu* chooser = again.Showing<SelectGardenMenu>();
    ASSERT_NE(chooser, nullptr) << again.MenuNames();
    again.RunFor(100);
    again.Shot("chooser");
    ASSERT_GE(chooser->mButtons.size(), 2u);
    // A garden picked shows behind the chooser; Back returns to it.
    again.ClickWidget(chooser->mButtons[1]);
    again.RunFor(100);
    EXPECT_EQ(GetCurrentProfile()->garden, second);
    again.ClickWidget(chooser->mBackButton);
    ASSERT_TRUE(again.RunUntil([&] { return again.Active() == again.Showing<MainMenu>(); }, 600)) << again.MenuNames();
    again.RunFor(200);
    EXPECT_EQ(GetCurrentProfile()->garden, second);
    again.Shot("second-garden");
    again.Quit();

    // The screensaver shows the player's garden alive; a click ends it.
    GameDriver saver(home, {"-screensaver"});
    saver.App().mDrawEvery = 10;
    ASSERT_TRUE(saver.RunUntil([&] { return saver.App().mLoadingComplete; }, 2000000));
    ASSERT_TRUE(saver.RunUntil([&] { return saver.Showing<ScreensaverMenu>() != nullptr; }, 3000)) << saver.MenuNames();
    saver.RunFor(300);
    saver.Shot("screensaver");
    int cursors = -1;
    EXPECT_TRUE(saver.App().RegistryReadInteger("CustomCursors", cursors));
    EXPECT_EQ(cursors, 0) << "the options' choice is kept across a restart";
    EXPECT_FALSE(saver.App().mShutdown);
    saver.Click(400, 300);
    EXPECT_TRUE(saver.RunUntil([&] { return bool(saver.App().mShutdown); }, 600));
}

} // namespace
