// Menus: size, the open-menu list and pausing, typed codes, showing, the
// popup slide, the dialog cross-fade, and the confirm and notice dialogs.
#include "MenuTestSupport.h"

#include "data/NameTables.h"
#include "widgets/ConfirmMainMenu.h"
#include "widgets/ConfirmMenu.h"
#include "widgets/ConfirmQuitMenu.h"
#include "widgets/DialogMenu.h"
#include "widgets/DynamicWidget.h"
#include "widgets/NoticeMenu.h"
#include "widgets/PopupMenu.h"

namespace {

// Without a picture the menu takes the whole 800 by 600 screen, while with one it takes the
// picture's size. Centring halves with integer division: 301 / 2 gives 150, so x is 400 - 150 =
// 250, and 200 / 2 gives 100, so y is 200.
TEST_F(MenuTest, SizeAndOrder) {
    Menu full(nullptr, false, false);
    EXPECT_EQ(full.GetRect(), Rect(0, 0, 800, 600));
    auto picture = Picture(301, 200);
    Menu centred(picture.get(), true, true);
    EXPECT_EQ(centred.GetRect(), Rect(400 - 150, 300 - 100, 301, 200));
    EXPECT_EQ(centred.mZOrder, 2);
    EXPECT_EQ(centred.mPriority, 2);
    Menu corner(picture.get(), false, false);
    EXPECT_EQ(corner.GetRect(), Rect(0, 0, 301, 200));
}

// At most one menu is active. Showing the second one makes the host deactivate the first, which
// then counts as paused and also loses the mouse through its removed-flags mask. The menus are
// never deleted here, because the fixture's destructor takes them out of the manager and frees
// them.
TEST_F(MenuTest, ActiveMenuPausesTheOthers) {
    auto* first = new Menu(nullptr, false, false);
    auto* second = new Menu(nullptr, false, false);
    ShowMenu(first);
    EXPECT_EQ(host.mActive, first);
    EXPECT_FALSE(first->IsPaused());
    ShowMenu(second);
    EXPECT_EQ(host.mActive, second);
    EXPECT_TRUE(first->IsPaused());
    EXPECT_TRUE(first->mFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE);
    EXPECT_EQ(host.mOpenMenus.size(), 2u);
    host.mPaused = true;
    EXPECT_TRUE(second->IsPaused()); // the window lost the focus
    host.mPaused = false;
    // This has to take effect at once, without a change of the active menu: the pause ends and the
    // mouse comes back.
    first->SetPauseWhenInactive(false);
    EXPECT_FALSE(first->IsPaused());
    EXPECT_FALSE(first->mFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE);
    second->Close();
    EXPECT_EQ(host.mOpenMenus, std::vector<Menu*>{first});
}

TEST_F(MenuTest, AMouseBlockSetByOthersStays) {
    auto* first = new Menu(nullptr, false, false);
    // The bit is already set when the menu is shown, so it belongs to someone else.
    first->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_ALLOW_MOUSE;
    ShowMenu(first);
    ShowMenu(new Menu(nullptr, false, false));
    // Zero records that the menu added no block of its own. Without that record, reactivating it
    // below would lift a block it does not own.
    EXPECT_EQ(first->mMouseBlockAdded, 0);
    host.SetActiveMenu(first);
    EXPECT_TRUE(first->mFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE);
}

TEST_F(MenuTest, TypedCharactersAndSpace) {
    Menu menu(nullptr, false, false);
    // Nothing is reported until eight characters are there. After that each key drops the oldest
    // one, so ten letters give three overlapping codes.
    for (char c : std::string("abcdefghij")) menu.KeyChar(c);
    EXPECT_EQ(host.mCodes, (std::vector<std::string>{"abcdefgh", "bcdefghi", "cdefghij"}));
    // A space turns the custom cursors on and still enters the typed buffer: "cdefghij" loses its
    // c and gains the space.
    menu.KeyChar(' ');
    EXPECT_TRUE(host.mCustomCursors);
    EXPECT_EQ(menu.mTypedChars, "defghij ");
}

TEST_F(MenuTest, ShowMenuWrapsInTheTransition) {
    auto* plain = new Menu(nullptr, false, false);
    ShowMenu(plain);
    EXPECT_EQ(host.mLog, std::vector<std::string>{"add dialog"});
    auto* wrapped = new Menu(nullptr, false, false);
    // The fake host has no wrapper function here and hands back the same menu, so the only trace
    // of the transition is "wrap" before the second "add dialog".
    wrapped->mUseTransition = true;
    ShowMenu(wrapped);
    EXPECT_EQ(host.mLog, (std::vector<std::string>{"add dialog", "wrap", "add dialog"}));
}

TEST_F(MenuTest, SnapshotOfTheScreen) {
    Menu menu(nullptr, false, false);
    // The pixels come from the host's CopyScreenImage, which fills a 4 by 4 image with this one
    // colour.
    menu.TakeSnapshot(false);
    ASSERT_NE(menu.mSnapshot, nullptr);
    EXPECT_EQ(menu.mSnapshot->GetBits()[0], 0xFF123456u);
}

// The popup starts just below the 600 high screen and rises 20 in its first update. It overshoots
// its resting place, (600 - 300) / 2 = 150, by 20 to y 130, drops 8 below it to 158, then settles
// at 150.
TEST_F(MenuTest, PopupSlidesAndBounces) {
    auto picture = Picture(200, 300); // resting y 150
    auto* popup = new PopupMenu(picture.get());
    EXPECT_EQ(popup->mY, 600);
    ShowMenu(popup);
    std::vector<int> ys;
    // A speed of zero marks the end of the slide, and the limit of 40 keeps a slide that never
    // ends from hanging the test.
    for (int i = 0; i < 40 && popup->mSlideSpeed != 0; ++i) {
        Update();
        ys.push_back(popup->mY);
    }
    EXPECT_EQ(ys[0], 580);
    EXPECT_NE(std::find(ys.begin(), ys.end(), 130), ys.end());
    EXPECT_NE(std::find(ys.begin(), ys.end(), 158), ys.end());
    EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), 130);
    // The maximum is searched only from the top of the slide onwards, since the entry values such
    // as 580 would otherwise win.
    auto lowest = std::find(ys.begin(), ys.end(), 130);
    EXPECT_EQ(*std::max_element(lowest, ys.end()), 158);
    EXPECT_EQ(ys.back(), 150);
    EXPECT_EQ(popup->mSlideSpeed, 0);

    // A huge fraction stops at each boundary.
    auto* fast = new PopupMenu(picture.get());
    ShowMenu(fast);
    // An ordinary step is 20 pixels, so this fraction reaches far past the first turning point.
    // Each update must still stop at the next one, or the popup would leave the screen.
    Update(1, 100.0f);
    EXPECT_EQ(fast->mY, 130);
    Update(1, 100.0f);
    EXPECT_EQ(fast->mY, 158);
    Update(1, 100.0f);
    EXPECT_EQ(fast->mY, 150);
}

class DialogMenuTest : public MenuTest {
protected:
    // The dialog picture has to be in the table before a dialog is built, because the size and the
    // button positions follow from its 200 by 100 pixels. At a fade speed of 0.25 a fade is over
    // well within the six updates used below.
    DialogMenuTest() {
        mDialogImage = Picture(200, 100);
        gImages.Set("Dialog", mDialogImage.get());
        gDoubles.Set("dialog_fade_speed", 0.25);
    }
    // The dialogs must go here and not in the base destructor, which runs only after mDialogImage
    // has been freed. Clearing the table entry keeps later tests from finding a dangling pointer.
    ~DialogMenuTest() override {
        manager.RemoveAllWidgets(true, false);
        DeleteDeferred();
        gImages.Set("Dialog", nullptr);
    }
    std::unique_ptr<Image> mDialogImage;
};

// During a fade both real widgets are hidden and their snapshots stand in for them. State 1 is the
// fade in, 2 is at rest and 3 is the fade out. The mouse stays blocked until the dialog itself is
// drawn again.
TEST_F(DialogMenuTest, CrossFadeOverAParent) {
    auto* parent = new Menu(nullptr, false, false);
    ShowMenu(parent);
    auto* dialog = new DialogMenu("Title", parent);
    EXPECT_EQ(dialog->mY, dialog->mTargetY); // at rest from the start
    ShowMenu(dialog);
    EXPECT_EQ(dialog->mFadeState, 1);
    EXPECT_TRUE(parent->mFlagsMod.mRemoveFlags & WIDGETFLAGS_DRAW);
    EXPECT_TRUE(dialog->mFlagsMod.mRemoveFlags & WIDGETFLAGS_DRAW);
    EXPECT_TRUE(dialog->mFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE);
    EXPECT_EQ(dialog->mOwnSnapshot->mOpacity, 0);
    Update(6);
    EXPECT_EQ(dialog->mFadeState, 2);
    EXPECT_FALSE(dialog->mFlagsMod.mRemoveFlags & WIDGETFLAGS_DRAW);
    EXPECT_FALSE(dialog->mFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE);
    EXPECT_TRUE(parent->mFlagsMod.mRemoveFlags & WIDGETFLAGS_DRAW); // still hidden
    EXPECT_FALSE(dialog->mParentSnapshot->mVisible);

    dialog->CloseWithFade();
    EXPECT_EQ(dialog->mFadeState, 3);
    EXPECT_TRUE(dialog->mParentSnapshot->mVisible);
    host.mLog.clear();
    // Running past the end of the fade shows that the parent is drawn again and that the dialog is
    // not dismissed a second time.
    Update(6);
    EXPECT_FALSE(parent->mFlagsMod.mRemoveFlags & WIDGETFLAGS_DRAW);
    EXPECT_EQ(host.mLog, std::vector<std::string>{"kill dialog"}); // dismissed once
}

// With no parent there is nothing to fade from, so the dialog slides in from y 600 like a popup,
// and CloseWithFade kills it within the call, without an update.
TEST_F(DialogMenuTest, WithoutAParentItClosesAtOnce) {
    auto* dialog = new DialogMenu("", nullptr);
    EXPECT_EQ(dialog->mFadeState, 0);
    EXPECT_EQ(dialog->mY, 600);
    ShowMenu(dialog);
    EXPECT_TRUE(dialog->mFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE); // blocked while sliding
    host.mLog.clear();
    dialog->CloseWithFade();
    EXPECT_EQ(host.mLog, std::vector<std::string>{"kill dialog"});
}

TEST_F(DialogMenuTest, ConfirmAndNoticeButtons) {
    gInts.Set("confirm_button_y", 60);
    gStrings.Set("quit_title", "Quit?");
    auto* quit = new ConfirmQuitMenu();
    EXPECT_EQ(quit->mTitle, "Quit?");
    ASSERT_NE(quit->mConfirmButton, nullptr);
    // The dialog is 200 wide, so its middle is 100. The buttons sit 100 to either side, and the
    // fake host centres its 40 wide buttons, which takes off another 20: 180 and -20.
    EXPECT_EQ(quit->mConfirmButton->mX, 100 + 100 - 20);
    EXPECT_EQ(quit->mCancelButton->mX, 100 - 100 - 20);
    EXPECT_EQ(quit->mWidgets.front(), quit->mConfirmButton);
    ShowMenu(quit);
    host.mLog.clear();
    // The fake host only logs the shutdown, so the dialog is still open for the cancel press that
    // follows.
    quit->ButtonDepress(quit->mConfirmButton->mId);
    EXPECT_EQ(host.mLog, std::vector<std::string>{"shutdown"});
    quit->ButtonDepress(quit->mCancelButton->mId); // no parent: closes at once
    EXPECT_EQ(host.mLog.back(), "kill dialog");

    // This test stores no strings for the key, and the lookups then give empty text.
    auto* notice = new NoticeMenu("anim_missing_notice", nullptr);
    EXPECT_EQ(notice->mTitle, "");
    EXPECT_EQ(notice->mText, "");
    ShowMenu(notice);
    notice->ButtonDepress(notice->mButton->mId);
    EXPECT_EQ(notice->mWidgetManager, nullptr);
}

TEST_F(DialogMenuTest, ConfirmMainMenuClosesEveryOpenMenu) {
    auto* screen = new Menu(nullptr, false, false);
    ShowMenu(screen);
    auto* confirm = new ConfirmMainMenu(screen, "leave");
    ShowMenu(confirm);
    host.mLog.clear();
    // The open menus are marked before the main screen appears, so that only those from before it
    // are closed. Both the screen and the dialog are among them, hence two kills.
    confirm->Confirm();
    EXPECT_EQ(host.mLog, (std::vector<std::string>{"stop loops", "mark menus", "main screen", "close marked",
                                                   "kill dialog", "kill dialog"}));
    EXPECT_EQ(screen->mWidgetManager, nullptr);
    EXPECT_EQ(confirm->mWidgetManager, nullptr);
}

} // namespace
