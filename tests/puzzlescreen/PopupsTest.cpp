// The retry question after time-up and the timer-mode question.
#include "PuzzleScreenFixture.h"

#include "screens/RetryMenu.h"
#include "screens/TimerMenu.h"
#include "widgets/ButtonWidget.h"

namespace {

class PopupsTest : public PuzzleScreenTest {
protected:
    // Presses and releases a dialog's button as the mouse would.
    void Click(ButtonWidget* button) {
        ASSERT_NE(button, nullptr);
        auto* listener = button->mListener;
        ASSERT_NE(listener, nullptr);
        listener->ButtonPress(button->mId);
        listener->ButtonDepress(button->mId);
    }
};

TEST_F(PopupsTest, FirstTimerQuestionStoresTheAnswerAndStartsThePuzzle) {
    struct Case {
        bool yes;
        int timed;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yes ? "timer_yes" : "timer_no");
        Player().timed = -1;
        host.mLog.clear();
        auto* menu = new TimerMenu(true);
        ShowMenu(menu);
        Click(c.yes ? menu->mConfirmButton : menu->mCancelButton);
        EXPECT_EQ(Player().timed, c.timed);
        EXPECT_EQ(host.mLog, (std::vector<std::string>{"add dialog", "mark menus", "puzzle screen", "close marked",
                                                       "kill dialog"}));
        // Kept in the profile: the next start reads it back.
        EXPECT_EQ(ReadBack().timed, c.timed);
        DeleteDeferred();
    }
}

TEST_F(PopupsTest, LaterTimerQuestionOnlyChangesTheSetting) {
    Player().timed = 1;
    auto* menu = new TimerMenu(false);
    ShowMenu(menu);
    Click(menu->mCancelButton);
    EXPECT_EQ(Player().timed, 0);
    EXPECT_EQ(ReadBack().timed, 0);
    EXPECT_EQ(host.mLog, (std::vector<std::string>{"add dialog", "kill dialog"})); // the garden stays
    EXPECT_EQ(menu->mWidgetManager, nullptr);
}

TEST_F(PopupsTest, RetryBuildsTheSamePuzzleAgainOrGoesBack) {
    Player().level[1] = 4;
    {
        auto* menu = new RetryMenu();
        ShowMenu(menu);
        Click(menu->mConfirmButton);
        EXPECT_EQ(host.mLog, (std::vector<std::string>{"add dialog", "mark menus", "puzzle screen", "close marked",
                                                       "kill dialog"}));
        EXPECT_EQ(menu->mWidgetManager, nullptr);
    }
    host.mLog.clear();
    {
        auto* menu = new RetryMenu();
        ShowMenu(menu);
        Click(menu->mCancelButton);
        // The dialog closes first, then the garden replaces the puzzle screen.
        EXPECT_EQ(host.mLog, (std::vector<std::string>{"add dialog", "kill dialog", "mark menus", "main screen",
                                                       "close marked"}));
        EXPECT_EQ(menu->mWidgetManager, nullptr);
    }
    EXPECT_EQ(Player().level[1], 4); // the lost puzzle is offered again
}

} // namespace
