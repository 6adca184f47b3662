// The game layer's open menus, the active one, screen changes and pause.
#include "GameLayerTestSupport.h"

#include "widgets/Menu.h"
#include "widgets/NoticeMenu.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace {

class MenuStackTest : public ::testing::Test {
protected:
    Menu* Show() {
        auto* menu = new Menu(nullptr, false, false);
        mApp.AddDialog(menu);
        return menu;
    }
    // Compares pointers only and never reads through menu, so it can be asked about a menu that
    // has already been closed.
    bool IsOpen(Menu* menu) const {
        return std::find(mApp.mOpenMenus.begin(), mApp.mOpenMenus.end(), menu) != mApp.mOpenMenus.end();
    }
    TestGameApp mApp;
};

} // namespace

TEST_F(MenuStackTest, TheNewestMenuIsActiveAndClosingItHandsTheFocusBack) {
    Menu* first = Show();
    Menu* second = Show();
    Menu* third = Show();
    // The list runs from the oldest to the newest menu, so the active one is at the back.
    EXPECT_EQ(mApp.mOpenMenus, (std::list<Menu*>{first, second, third}));
    EXPECT_EQ(mApp.mActiveMenu, third);
    EXPECT_TRUE(third->mIsActiveMenu);
    EXPECT_FALSE(second->mIsActiveMenu);
    EXPECT_TRUE(second->IsPaused());

    // Closing a menu that is not active leaves the active one.
    second->Close();
    // Second was in the middle of the list, so third keeps the focus.
    EXPECT_EQ(mApp.mActiveMenu, third);
    // Closing the active one gives the focus to the newest left.
    third->Close();
    // Second is already gone, so the focus skips back to first, which also stops being paused.
    EXPECT_EQ(mApp.mOpenMenus, std::list<Menu*>{first});
    EXPECT_EQ(mApp.mActiveMenu, first);
    EXPECT_TRUE(first->mIsActiveMenu);
    EXPECT_FALSE(first->IsPaused());

    // A menu that is not open changes nothing.
    Menu stray(nullptr, false, false);
    mApp.RemoveMenu(&stray);
    EXPECT_EQ(mApp.mActiveMenu, first);

    first->Close();
    EXPECT_TRUE(mApp.mOpenMenus.empty());
    EXPECT_EQ(mApp.mActiveMenu, nullptr);
}

TEST_F(MenuStackTest, AScreenChangeClosesOnlyTheMenusOpenBeforeIt) {
    Menu* oldScreen = Show();
    Menu* oldPopup = Show();
    // Marking takes down the menus open at this moment. The new screen is opened between marking
    // and closing, so it is not among them and survives.
    mApp.MarkMenusForClosing();
    Menu* newScreen = Show();
    mApp.CloseMarkedMenus();
    EXPECT_FALSE(IsOpen(oldScreen));
    EXPECT_FALSE(IsOpen(oldPopup));
    EXPECT_EQ(mApp.mOpenMenus, std::list<Menu*>{newScreen});
    EXPECT_EQ(mApp.mActiveMenu, newScreen);
    // The marks must be cleared, or the next call would go through menus that are already closed.
    EXPECT_TRUE(mApp.mMenusToClose.empty());
    mApp.CloseMarkedMenus(); // nothing marked: nothing closes
    EXPECT_TRUE(IsOpen(newScreen));
}

// Losing the focus nests: two losses need two returns. After the first return one loss is still
// open, so the active menu stays paused and without its active flag. After the second it resumes,
// while the menu below stays paused because it is not the active one.
TEST_F(MenuStackTest, WhilePausedEveryMenuIsPausedTheActiveOneToo) {
    Menu* below = Show();
    Menu* active = Show();
    mApp.OnLostFocus();
    mApp.OnLostFocus();
    mApp.OnGotFocus();
    EXPECT_TRUE(active->IsPaused());
    EXPECT_FALSE(active->mIsActiveMenu);
    mApp.OnGotFocus();
    EXPECT_FALSE(active->IsPaused());
    EXPECT_TRUE(active->mIsActiveMenu);
    EXPECT_TRUE(below->IsPaused());
}

TEST_F(MenuStackTest, TheCursorNoticeShowsOnceAndOnlyWhenNeverChosen) {
    Show();
    mApp.mShowCursorNotice = false;
    mApp.ShowCursorNotice();
    EXPECT_EQ(mApp.mOpenMenus.size(), 1u);
    mApp.mShowCursorNotice = true;
    mApp.ShowCursorNotice();
    ASSERT_EQ(mApp.mOpenMenus.size(), 2u);
    EXPECT_NE(dynamic_cast<NoticeMenu*>(mApp.mOpenMenus.back()), nullptr);
    // The flag was true for the first call, yet asking again must not add a second notice.
    mApp.ShowCursorNotice();
    EXPECT_EQ(mApp.mOpenMenus.size(), 2u);
}
