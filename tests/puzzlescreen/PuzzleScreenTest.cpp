// The puzzle screen with a real board: the board choice, the clock and its
// warnings on update counts, the signals from start to finish, the tally's
// payment into the saved profile, the retry after time-up and the spade.
#include "PuzzleScreenFixture.h"

#include "anim/OverlayAnimation.h"
#include "data/GameStats.h"
#include "garden/MainMenu.h"
#include "puzzle/Hud.h"
#include "puzzle/PlayGrid.h"
#include "puzzle/PlayPuzzleMenu.h"
#include "puzzle/PowerupButton.h"
#include "puzzle/PuzzleScore.h"
#include "puzzle/ThreeMatchGrid.h"
#include "anim/WaitState.h"
#include "puzzle/BoardTutorialWait.h"
#include "puzzle/TutorialFourMatchGrid.h"
#include "puzzle/TutorialThreeMatchGrid.h"
#include "screens/RetryMenu.h"

namespace {

class ScreenTest : public PuzzleScreenTest {
protected:
    ScreenTest() {
        GardenDef garden;
        garden.mName = "meadow";
        garden.mColors = {0, 1, 2, 3, 4, 5};
        garden.mCombos[4] = {{0, 1, 2, 3}};
        gGardenDefs.Set("meadow", garden);
        gPlayableGardens = {"meadow"};
        PUZZLE puzzle;
        puzzle.time = 6001;
        puzzle.flowers = 4;
        puzzle.layout.assign(4, std::vector<int>(4, 1)); // flowers of random colours, ground 0
        for (auto& list : gPuzzles) list.assign(3, puzzle);
        SetInts({{"warning-time1", 1000}, {"warning-time2", 500}, {"score-multiplier0", 3}, {"score-multiplier1", 3},
                 {"spade-bonus", 25}, {"shuffle-bonus", 20}, {"unlock-mode-level", 2}, {"spade-count1", 10},
                 {"shuffle-count1", 10}, {"spade-count0", 10}, {"shuffle-count0", 10}, {"intro-time", 1}});
        Player().garden = "meadow";
        Player().mode = 1;
        Player().timed = 1;
        Player().tutorials = {"tile-tutorial"};
        // Overlays that signal at once; a tally that counts the cash and ends.
        DefineScript("start", {{{"tag", "pause"}, {"time", "1"}}, {{"tag", "signal"}, {"message", "start"}}});
        DefineScript("finished", {{{"tag", "signal"}, {"message", "finished"}}});
        DefineScript("time_up", {{{"tag", "signal"}, {"message", "time-up"}}});
        DefineScript("time_warning1", {{{"tag", "pause"}, {"time", "5"}}, {{"tag", "signal"}, {"message", "time-warning-done"}}});
        DefineScript("time_warning2", {{{"tag", "pause"}, {"time", "5"}}, {{"tag", "signal"}, {"message", "time-warning-done"}}});
        DefineScript("puzzle_score", {{{"tag", "countdown"}, {"value", "cash"}, {"increment", "5"}},
                                      {{"tag", "countdown"}, {"value", "score"}, {"increment", "10"}},
                                      {{"tag", "countdown"}, {"value", "time"}},
                                      {{"tag", "pause"}, {"time", "3"}}});
    }
    ~ScreenTest() override {
        manager.RemoveAllWidgets(true, false);
        DeleteDeferred();
        for (auto& list : gPuzzles) list.clear();
        gPlayableGardens.clear();
        for (const auto& [name, value] : mInts) gInts.Set(name, 0);
    }
    void SetInts(std::initializer_list<std::pair<const char*, int>> values) {
        for (const auto& [name, value] : values) {
            gInts.Set(name, value);
            mInts.emplace_back(name, value);
        }
    }
    PlayPuzzleMenu* Open() {
        auto* screen = new PlayPuzzleMenu();
        ShowMenu(screen);
        // Ground steps to go: the test has no ground picture to count them from.
        if (screen->mGrid) screen->mGrid->mStepsLeft = 16;
        return screen;
    }
    // The screen's state once its start overlay has signalled.
    PlayPuzzleMenu* OpenPlaying() {
        PlayPuzzleMenu* screen = Open();
        screen->ShowStartOverlay();
        Update(3);
        return screen;
    }
    static PuzzleScore* FindScore(PlayPuzzleMenu* screen) {
        for (Widget* w : screen->mWidgets)
            if (auto* score = dynamic_cast<PuzzleScore*>(w)) return score;
        return nullptr;
    }
    void Type(const std::string& text) {
        for (char c : text) manager.KeyChar(c);
    }
    std::vector<std::pair<std::string, int>> mInts;
};

TEST(BoardChoice, TutorialBoardWhenAScriptOrTheTileTutorialIsUnseen) {
    struct Case {
        bool scriptExists, scriptSeen, tileSeen, tutorial;
    } cases[] = {
        {true, false, true, true}, {true, true, true, false}, {true, true, false, true},
        {false, false, false, true}, {false, false, true, false},
    };
    for (const Case& c : cases) {
        {
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        if (c.scriptExists) FindScript("3match-tutorial-4").mSteps.push_back({{"tag", "pause"}});
        ProfileState profile;
        if (c.scriptSeen) profile.tutorials.insert("3match-tutorial-4");
        if (c.tileSeen) profile.tutorials.insert("tile-tutorial");
        EXPECT_EQ(PlayPuzzleMenu::WantsTutorialBoard(profile, "3match-tutorial-4"), c.tutorial)
            << c.scriptExists << c.scriptSeen << c.tileSeen;
    }
    std::lock_guard lock(NameTableMutex());
    gScripts.clear();
}

TEST(BoardChoice, NamesOfTutorialsAndGardenVariants) {
    EXPECT_EQ(PlayPuzzleMenu::TutorialScriptName(0, 3), "tutorial-3");
    EXPECT_EQ(PlayPuzzleMenu::TutorialScriptName(1, 3), "3match-tutorial-3");
    EXPECT_EQ(PlayPuzzleMenu::GardenVariantName("cottage", 0), "cottage1");
    EXPECT_EQ(PlayPuzzleMenu::GardenVariantName("cottage", 1), "cottage2");
    EXPECT_EQ(PlayPuzzleMenu::GardenVariantName("cottage", 2), "cottage1");
}

TEST_F(ScreenTest, BuiltFromTheProfile) {
    Player().level[1] = 1;
    PlayPuzzleMenu* screen = Open();
    EXPECT_EQ(gPlayPuzzleMenu, screen);
    EXPECT_EQ(screen->mState, PUZZLE_BUILT);
    EXPECT_EQ(screen->mLevel, 1);
    EXPECT_EQ(screen->mClock.mTimeLeft, 6001);
    EXPECT_EQ(screen->mClock.mTimeFloor, 3000);
    EXPECT_EQ(screen->mClock.mWarningTime1, 4000);
    ASSERT_NE(screen->mGrid, nullptr);
    EXPECT_NE(dynamic_cast<ThreeMatchGrid*>(screen->mGrid), nullptr);
    EXPECT_EQ(dynamic_cast<TutorialThreeMatchGrid*>(screen->mGrid), nullptr); // tile tutorial seen, no script
    EXPECT_EQ(screen->mHud->mLevelText, ""); // no "hud_level" text in the test
    Player().tutorials.clear();
    PlayPuzzleMenu* second = Open();
    EXPECT_NE(dynamic_cast<TutorialThreeMatchGrid*>(second->mGrid), nullptr);
    EXPECT_EQ(gPlayPuzzleMenu, second);
}

TEST_F(ScreenTest, StartOverlayOnceThenPlay) {
    PlayPuzzleMenu* screen = Open();
    screen->ShowStartOverlay();
    EXPECT_EQ(screen->mState, PUZZLE_START_SHOWN);
    screen->ShowStartOverlay(); // a second call changes nothing
    Update(3);
    EXPECT_EQ(screen->mState, PUZZLE_PLAYING);
    EXPECT_TRUE(screen->IsInputAllowed());
}

TEST_F(ScreenTest, ClockWarnsAndRunsOutOnUpdateCounts) {
    PlayPuzzleMenu* screen = OpenPlaying();
    ASSERT_EQ(screen->mState, PUZZLE_PLAYING);
    // 2001 updates of play to the first warning.
    int updates = 0;
    while (!screen->mWarningOverlay && updates < 5000) Update(1), ++updates;
    ASSERT_NE(screen->mWarningOverlay, nullptr);
    EXPECT_EQ(screen->mClock.mTimeLeft, 4000);
    EXPECT_EQ(screen->mClock.mPlayTicks, 2001);
    // The warning ends with its signal; the next one may show.
    Update(20);
    EXPECT_EQ(screen->mWarningOverlay, nullptr);
    while (!screen->mWarningOverlay && updates < 10000) Update(1), ++updates;
    EXPECT_EQ(screen->mClock.mTimeLeft, 3500);
    while (screen->mState == PUZZLE_PLAYING && updates < 20000) Update(1), ++updates;
    ASSERT_EQ(screen->mState, PUZZLE_OVER) << "clock " << screen->mClock.mTimeLeft << " focus " << screen->mHasFocus
                                           << " board input " << screen->mGrid->IsInputAllowed();
    EXPECT_EQ(screen->mState, PUZZLE_OVER);
    EXPECT_EQ(screen->mClock.mTimeLeft, 3000);
    EXPECT_EQ(screen->mClock.mPlayTicks, 3001);
    // "time_up" signalled: the board hidden and the retry question up.
    Update(2);
    EXPECT_FALSE(screen->mGrid->mVisible);
    ASSERT_FALSE(host.mOpenMenus.empty());
    EXPECT_NE(dynamic_cast<RetryMenu*>(host.mOpenMenus.back()), nullptr);
    // A lost puzzle changes nothing in the profile.
    EXPECT_EQ(ReadBack().level[1], 0);
    EXPECT_EQ(ReadBack().money, 0);
}

TEST_F(ScreenTest, UntimedClockStopsAtZeroWithoutWarnings) {
    Player().timed = 0;
    gPuzzles[1][0].time = 300;
    PlayPuzzleMenu* screen = OpenPlaying();
    Update(1000);
    EXPECT_EQ(screen->mClock.mTimeLeft, 0);
    EXPECT_EQ(screen->mState, PUZZLE_PLAYING);
    EXPECT_EQ(screen->mWarningOverlay, nullptr);
}

TEST_F(ScreenTest, ClockStandsStillWithoutTheFocus) {
    PlayPuzzleMenu* screen = OpenPlaying();
    const int before = screen->mClock.mTimeLeft;
    manager.SetFocus(nullptr); // a popup holds the keyboard
    Update(50);
    EXPECT_EQ(screen->mClock.mTimeLeft, before);
    manager.SetFocus(screen);
    Update(50);
    EXPECT_EQ(screen->mClock.mTimeLeft, before - 50);
}

TEST_F(ScreenTest, FinishedPuzzleIsPaidOnceAndSaved) {
    PlayPuzzleMenu* screen = OpenPlaying();
    Update(100);
    screen->AddPoints(12345);
    screen->AddMoney(40);
    const int timeLeft = screen->mClock.mTimeLeft;
    Type("kentubar"); // the puzzle is won at once
    EXPECT_EQ(screen->mState, PUZZLE_OVER);
    Update(1);
    ASSERT_TRUE(screen->mScored);
    PuzzleScore* score = FindScore(screen);
    ASSERT_NE(score, nullptr);
    // The cash (with what the finish collected), 370 score, the time bonus
    // and both bonuses (neither used).
    EXPECT_EQ(score->mScore, 370);
    EXPECT_EQ(score->mTimeBonus, (timeLeft + 500) / 1000);
    const int expected = score->mCashWon + 370 + (timeLeft + 500) / 1000 + 25 + 20;
    EXPECT_EQ(Player().money, expected);
    EXPECT_EQ(Player().level[1], 1);
    ProfileState saved = ReadBack();
    EXPECT_EQ(saved.money, expected);
    EXPECT_EQ(saved.level[1], 1);
    // The hidden code again, and a second "finished": nothing more is paid.
    Type("kentubar");
    screen->OnSignal(0, "finished");
    EXPECT_EQ(GetCurrentProfile()->money, expected);
}

TEST_F(ScreenTest, TallyDrainsTheScreenAndOpensTheGarden) {
    PlayPuzzleMenu* screen = OpenPlaying();
    screen->AddPoints(1000);
    screen->AddMoney(30);
    screen->Finish();
    Update(1);
    ASSERT_TRUE(screen->mScored);
    PuzzleScore* score = FindScore(screen);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->mScore, 30);
    const int cash = score->mCashWon; // with what the finish collected
    ASSERT_GE(cash, 30) << cash;
    // Cash counts up 5 an update while the screen's cash drains.
    EXPECT_EQ(score->mShownCash, 5); // the update that made it counted once
    Update(2);
    EXPECT_EQ(score->mShownCash, 15);
    EXPECT_EQ(screen->mCash, cash - 15);
    Update(cash / 5 + 1);
    EXPECT_EQ(score->mShownCash, cash);
    // The rest runs out and the garden shows the cash just won.
    Update(60);
    ASSERT_FALSE(host.mOpenMenus.empty());
    auto* garden = dynamic_cast<MainMenu*>(host.mOpenMenus.back());
    ASSERT_NE(garden, nullptr);
    EXPECT_EQ(Player().money, score->mTotal); // paid once, before the count
}

TEST_F(ScreenTest, ClickSkipsEveryCountdown) {
    PlayPuzzleMenu* screen = OpenPlaying();
    screen->AddPoints(1000);
    screen->AddMoney(30);
    screen->Finish();
    Update(2);
    manager.MouseDown(5, 590, 1);
    manager.MouseUp(5, 590, 1);
    ASSERT_FALSE(host.mOpenMenus.empty());
    // Every count ended at once; only the closing pause is left.
    Update(4);
    EXPECT_NE(dynamic_cast<MainMenu*>(host.mOpenMenus.back()), nullptr);
    EXPECT_EQ(screen->mCash, 0);
    EXPECT_EQ(screen->mPoints, 0);
}

TEST_F(ScreenTest, UsedPowerupsEarnNoBonus) {
    PlayPuzzleMenu* screen = OpenPlaying();
    ASSERT_TRUE(screen->mGrid->mMeters[Spade].IsAvailable());
    screen->mGrid->mMeters[Spade].mUsed = true;
    EXPECT_FALSE(screen->IsPowerupBonusEarned(Spade));
    EXPECT_TRUE(screen->IsPowerupBonusEarned(Shuffle));
    screen->mGrid->mMeters[Shuffle].mColor = -1; // not on this level
    EXPECT_FALSE(screen->IsPowerupBonusEarned(Shuffle));
    screen->Finish();
    Update(1);
    PuzzleScore* score = FindScore(screen);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->mSpadeBonus, 0);
    EXPECT_EQ(score->mShuffleBonus, 0);
    EXPECT_EQ(Player().money, score->mCashWon + score->mScore + score->mTimeBonus);
}

TEST_F(ScreenTest, LastPuzzleOfTheModeStartsTheListAgain) {
    Player().level[1] = 2;
    Player().unlockMode = false;
    FindScript("3match-tutorial-2").mSteps.push_back({{"tag", "pause"}});
    PlayPuzzleMenu* screen = OpenPlaying();
    screen->Finish();
    Update(1);
    EXPECT_EQ(Player().level[1], 0);
    EXPECT_TRUE(Player().tutorials.count("3match-tutorial-2"));
    EXPECT_FALSE(Player().unlockMode); // not touched on this path
}

TEST(TallyFigures, Arithmetic) {
    PuzzleScore::Figures f = PuzzleScore::ComputeFigures(12345, 40, 1499, 3, 25, 0);
    EXPECT_EQ(f.mScore, 370);
    EXPECT_EQ(f.mTimeBonus, 1);
    EXPECT_EQ(f.mTotal, 40 + 370 + 1 + 25);
    EXPECT_EQ(PuzzleScore::ComputeFigures(0, 0, 1500, 3, 0, 0).mTimeBonus, 2);
    EXPECT_EQ(PuzzleScore::ComputeFigures(0, 0, 0, 3, 0, 0).mTimeBonus, 0);
    EXPECT_EQ(PuzzleScore::ComputeFigures(5, 0, 0, 0, 0, 0).mScore, 0); // no multiplier
}

TEST(TallyFigures, LevelAdvanceAndUnlock) {
    ProfileState p;
    EXPECT_FALSE(PuzzleScore::AdvanceLevel(p, 1, 0, 5, 3));
    EXPECT_EQ(p.level[1], 1);
    EXPECT_FALSE(p.unlockMode);
    EXPECT_FALSE(PuzzleScore::AdvanceLevel(p, 1, 2, 5, 3));
    EXPECT_TRUE(p.unlockMode); // puzzle 3 finished
    ProfileState q;
    PuzzleScore::AdvanceLevel(q, 1, 0, 5, 0); // a missing constant unlocks at the first finish
    EXPECT_TRUE(q.unlockMode);
    ProfileState last;
    last.level[0] = 4;
    EXPECT_TRUE(PuzzleScore::AdvanceLevel(last, 0, 4, 5, 3));
    EXPECT_EQ(last.level[0], 0);
    EXPECT_FALSE(last.unlockMode);
}

TEST_F(ScreenTest, ArmedSpadeClickedOffTheBoardComesBack) {
    PlayPuzzleMenu* screen = OpenPlaying();
    screen->mGrid->SetDisabled(false);
    screen->ButtonPress(screen->mSpadeButton->mId);
    EXPECT_TRUE(screen->mSpadeArmed);
    EXPECT_DOUBLE_EQ(screen->mSpadeButton->mTargetFill, 0.0);
    // The click that armed it keeps it armed.
    screen->AfterMouseDown(1);
    EXPECT_TRUE(screen->mSpadeArmed);
    // The next click, not digging, disarms it and gives the charge back at once.
    manager.MouseDown(790, 590, 1);
    manager.MouseUp(790, 590, 1);
    EXPECT_FALSE(screen->mSpadeArmed);
    EXPECT_DOUBLE_EQ(screen->mSpadeButton->mFill, 1.0);
    EXPECT_TRUE(audio.mSounds.empty());
}

TEST_F(ScreenTest, SpadeThatDugStaysSpent) {
    PlayPuzzleMenu* screen = OpenPlaying();
    screen->mGrid->SetDisabled(false);
    screen->ButtonPress(screen->mSpadeButton->mId);
    screen->AfterMouseDown(1);
    screen->BeforeMouseDown(1);
    screen->MarkSpadeUsed(); // the board dug
    screen->AfterMouseDown(1);
    EXPECT_FALSE(screen->mSpadeArmed);
    EXPECT_DOUBLE_EQ(screen->mSpadeButton->mTargetFill, 0.0);
}

TEST_F(ScreenTest, TimeUpIsIgnoredOnceTheGroundIsComplete) {
    gPuzzles[1][0].time = 20;
    PlayPuzzleMenu* screen = OpenPlaying();
    screen->mGrid->mStepsLeft = 0; // collecting the last coins
    Update(100);
    EXPECT_EQ(screen->mState, PUZZLE_PLAYING);
    screen->Finish();
    Update(1);
    EXPECT_TRUE(screen->mScored);
}

TEST_F(ScreenTest, TutorialScriptHoldsTheBoardUntilTheHintedSwapThenPlaysFreely) {
    SetInts({{"tile-size", 60}, {"grid-x", 100}, {"grid-y", 100}});
    Player().tutorials.clear(); // tile tutorial unseen: a tutorial board
    DefineScript("tile_switch", {{{"tag", "pause"}, {"time", "1"}}, {{"tag", "switched"}}});
    DefineScript("3match-tutorial-1", {{{"tag", "show-hint"}, {"x1", "0"}, {"y1", "0"}, {"x2", "1"}, {"y2", "0"}},
                                       {{"tag", "swap-tiles"}},
                                       {{"tag", "click"}}});
    PlayPuzzleMenu* screen = OpenPlaying();
    auto* board = dynamic_cast<TutorialThreeMatchGrid*>(screen->mGrid);
    ASSERT_NE(board, nullptr);
    auto clickCell = [&](int x, int y) {
        const int px = 100 + x * 60 + 30, py = 100 + y * 60 + 30;
        manager.MouseMove(px, py);
        manager.MouseDown(px, py, 1);
        manager.MouseUp(px, py, 1);
        Update(1);
    };
    EXPECT_FALSE(board->mFreePlay);
    EXPECT_EQ(board->GetWaitState(), BOARD_WAIT_SWAP);
    // The clock stands still while the script runs.
    const int time = screen->mClock.mTimeLeft;
    Update(50);
    EXPECT_EQ(screen->mClock.mTimeLeft, time);
    // A cell that is not hinted is refused; the hinted pair swaps by clicks.
    clickCell(3, 3);
    EXPECT_EQ(board->mSelectState, 0);
    clickCell(0, 0);
    EXPECT_EQ(board->mSelectState, 1);
    clickCell(1, 0);
    Update(5);
    // The swap was examined: the script waits for a click, which the board does not take.
    EXPECT_EQ(board->GetWaitState(), WAIT_CLICK);
    EXPECT_FALSE(board->mFreePlay);
    clickCell(2, 2);
    EXPECT_EQ(board->mSelectState, 0);
    EXPECT_TRUE(board->mFreePlay);
    // Free play: the next click selects, and the clock runs.
    clickCell(2, 2);
    EXPECT_EQ(board->mSelectState, 1);
    Update(10);
    EXPECT_LT(screen->mClock.mTimeLeft, time);
}

TEST_F(ScreenTest, BoxTutorialTakesOnlyTheHintedBox) {
    SetInts({{"tile-size", 60}, {"grid-x", 100}, {"grid-y", 100}});
    Player().mode = 0;
    Player().tutorials.clear();
    DefineScript("tutorial-1", {{{"tag", "show-hint"}, {"x1", "0"}, {"y1", "0"}, {"x2", "1"}, {"y2", "1"}},
                                {{"tag", "match-hint"}},
                                {{"tag", "click"}}});
    // Flowers of one colour: every box is valid on the plain board, so none is left out for
    // want of a move; the tutorial takes only the hinted one.
    for (auto& column : gPuzzles[0][0].layout)
        for (int& code : column) code = (1 << 9) | 1;
    // The first tiles have come to rest when play starts, as behind the start overlay.
    PlayPuzzleMenu* screen = Open();
    Update(100);
    screen->ShowStartOverlay();
    Update(3);
    auto* board = dynamic_cast<TutorialFourMatchGrid*>(screen->mGrid);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->GetWaitState(), BOARD_WAIT_MATCH);
    auto at = [](int cell) { return 100 + cell * 60 + 30; };
    auto dragBox = [&](int x1, int y1, int x2, int y2) {
        manager.MouseMove(at(x1), at(y1));
        manager.MouseDown(at(x1), at(y1), 1);
        manager.MouseDrag(at(x2), at(y2));
        const bool valid = board->mBoxValid;
        manager.MouseUp(at(x2), at(y2), 1);
        Update(1);
        return valid;
    };
    // Any other box is invalid and leaves the script waiting.
    EXPECT_FALSE(dragBox(0, 0, 2, 1));
    EXPECT_FALSE(dragBox(1, 1, 2, 2));
    EXPECT_EQ(board->GetWaitState(), BOARD_WAIT_MATCH);
    EXPECT_EQ(screen->mPoints, 0);
    // A tile inside the hinted box leaving rest does not take the box away
    // (the script could never go on without it).
    board->OnTileLeftIdle(0, 0);
    EXPECT_FALSE(board->mHintCells[0] == board->mHintCells[1]);
    // The hinted box, dragged either way, clears and the script goes on.
    EXPECT_TRUE(dragBox(1, 1, 0, 0));
    EXPECT_GT(screen->mPoints, 0);
    EXPECT_EQ(board->GetWaitState(), WAIT_CLICK);
    EXPECT_FALSE(board->mFreePlay);
}

} // namespace
