/*
 * Checks the game board as a widget: its size, the play time it counts for the selected player,
 * the log line it writes when removed, and its place over the menus while paused. The fixture
 * selects profile slot 2 and leaves the board detached, so a test adds it to the manager only
 * where being attached matters. Updates are made by calling the board directly, one hundredth of a
 * second each. At the end the board is taken out of the manager before it is deleted.
 */
#include "app/LogFile.h"
#include "app/MyBoard.h"
#include "data/ProfileManager.h"

#include "data/NameTables.h"
#include "display/RecordingImage.h"
#include "platform/TempFolder.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A board whose screens are recorded.
class TestBoard : public MyBoard {
public:
    int mMainScreens = 0;
    void ShowMainScreen() override { ++mMainScreens; }
};

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without this, removing the board from the manager would delete it too, and TearDown
        // would delete it a second time.
        mBoard->mDeleteWhenRemoved = false; // the fixture deletes it
        // The slots must exist before one of them is selected.
        gProfiles.assign(kProfileSlots, Profile());
        SelectProfile(2);
    }
    void TearDown() override {
        // A board that was not added, or was removed by the test, has no parent and must not be
        // removed again.
        if (mBoard->mParent) mManager.RemoveWidget(mBoard);
        delete mBoard;
        ClearProfiles();
        SelectProfile(-1);
    }
    // Goes straight to slot 2, whichever profile is selected, so the time can be read or set with
    // no player chosen.
    PlayTime& Time() { return gProfiles[2].state.playTime; }
    void Update(int n) {
        for (int i = 0; i < n; ++i) mBoard->UpdateActive();
    }

    FakeApp mApp;
    WidgetManager mManager{&mApp};
    TestBoard* mBoard = new TestBoard();
};

} // namespace

TEST_F(BoardTest, CoversTheApplicationAndOpensTheMainScreenWhenAdded) {
    EXPECT_EQ(mBoard->GetRect(), Rect(0, 0, 800, 600));
    mManager.AddWidget(mBoard);
    EXPECT_EQ(mBoard->mMainScreens, 1);
}

TEST_F(BoardTest, PlayTimeCountsHundredthsIntoMinutesAndHours) {
    struct Case {
        int hours, minutes, centiseconds, updates;
        int wantHours, wantMinutes, wantCentiseconds;
    };
    // A minute holds hundredths 0 to 5999. From 0:59 and 5999, one update carries twice and gives
    // 1:00 and 0; from 3:12 and 5998, two updates give 3:13 and 0.
    const Case cases[] = {
        {0, 0, 0, 1, 0, 0, 1},
        {0, 0, 1234, 6000, 0, 1, 1234},  // one minute later, the same hundredths
        {0, 59, 5999, 1, 1, 0, 0},
        {3, 12, 5998, 2, 3, 13, 0},
    };
    for (const Case& c : cases) {
        Time() = PlayTime{false, c.hours, c.minutes, c.centiseconds};
        Update(c.updates);
        EXPECT_EQ(Time().hours, c.wantHours);
        EXPECT_EQ(Time().minutes, c.wantMinutes);
        EXPECT_EQ(Time().centiseconds, c.wantCentiseconds);
    }
}

TEST_F(BoardTest, WithoutAPlayerNothingIsCountedOrLogged) {
    TempFolder desktop;
    // Set before the log is opened, so that the file lands in the scratch folder.
    setenv("XDG_DESKTOP_DIR", desktop.Path().c_str(), 1);
    gInts.Set("logging", 1);
    OpenLog("BoardTest");
    SelectProfile(-1);
    mManager.AddWidget(mBoard);
    Update(10);
    mManager.RemoveWidget(mBoard);
    // OpenLog alone makes no file; it would appear with the first line written.
    EXPECT_FALSE(std::filesystem::exists(desktop / "BoardTest.log"));

    SelectProfile(2);
    // 345 hundredths are 3 whole seconds, so the line ends in 1:02:03 and the other 45 are
    // dropped.
    Time() = PlayTime{false, 1, 2, 345};
    mManager.AddWidget(mBoard);
    mManager.RemoveWidget(mBoard);
    std::ifstream in(desktop / "BoardTest.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The search starts at the closing bracket, so whatever the log puts before it is not
    // compared.
    EXPECT_NE(text.str().find("] Total play time: 1:02:03\r\n"), std::string::npos) << text.str();
    EXPECT_EQ(Time().centiseconds, 345); // not counted while detached
    CloseLog();
    gInts.Erase("logging");
    unsetenv("XDG_DESKTOP_DIR");
}

TEST_F(BoardTest, PausedItLiesAboveEveryMenuDimmedWithTheText) {
    std::vector<std::string> log;
    LogWidget below(&log, "menu1", 0, 0, 800, 600), above(&log, "menu2", 0, 0, 800, 600);
    // Added first, the board is the lowest widget, so pausing really has to move it.
    mManager.AddWidget(mBoard);
    mManager.AddWidget(&below);
    mManager.AddWidget(&above);
    ASSERT_EQ(mManager.mWidgets.front(), mBoard);

    FixedFont font;
    gFonts.Set("large", &font);
    gStrings.Set("paused", "Paused");
    mBoard->SetPaused(true);
    EXPECT_EQ(mManager.mWidgets.back(), mBoard);
    // No menu can have a higher order, so none can be sorted above the paused board.
    EXPECT_EQ(mBoard->mZOrder, INT_MAX);
    RecordingImage screen(800, 600);
    Graphics g(&screen);
    mBoard->Draw(&g);
    ASSERT_FALSE(screen.calls.empty());
    // The dimming has to be drawn before the text, or it would darken the text as well.
    EXPECT_EQ(screen.calls[0].op, "FillRect");
    EXPECT_EQ(screen.calls[0].rect, Rect(0, 0, 800, 600));
    EXPECT_EQ(screen.calls[0].color, Color(0, 0, 0, 128));
    ASSERT_EQ(font.drawn.size(), 1u);
    EXPECT_EQ(font.drawn[0].text, "Paused");
    // "Paused" has 6 characters, so half of 6 font widths lies left of the middle, 400.
    EXPECT_EQ(font.drawn[0].x, 400 - 6 * font.width / 2); // centred on the board
    EXPECT_EQ(font.drawn[0].y, 300);

    mBoard->SetPaused(false);
    EXPECT_EQ(mManager.mWidgets.front(), mBoard);
    EXPECT_EQ(mBoard->mZOrder, 0);
    // Drops what the paused board drew, so an empty list proves that the running board draws
    // nothing.
    screen.calls.clear();
    mBoard->Draw(&g);
    EXPECT_TRUE(screen.calls.empty());
    // These widgets and the font live in this function, so the manager and the font table must let
    // go of them before it ends.
    mManager.RemoveWidget(&below);
    mManager.RemoveWidget(&above);
    gFonts.Erase("large");
    gStrings.Erase("paused");
}
