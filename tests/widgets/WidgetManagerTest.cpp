// Mouse and key routing of the widget manager: hit tests, hovering,
// pressing and dragging, click listeners, focus and modality.
#include <gtest/gtest.h>

#include <thread>

#include "WidgetTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// RemapMouse takes a point from the presented rectangle into the application's: subtract the
// present origin, scale by app size over present size, add the app origin. In the second case 801
// * 800 / 1600 is 400.5 and becomes 400, so fractions are dropped. In the third, (400 - 80) * 800
// / 640 gives 400.
TEST(WidgetManagerRouting, RemapMouse) {
    struct Case {
        Rect app, present;
        int x, y, ex, ey;
    };
    const Case cases[] = {
        {Rect(0, 0, 800, 600), Rect(0, 0, 800, 600), 123, 456, 123, 456},
        {Rect(0, 0, 800, 600), Rect(0, 0, 1600, 1200), 801, 599, 400, 299},
        {Rect(0, 0, 800, 600), Rect(80, 0, 640, 480), 400, 240, 400, 300},
        {Rect(10, 20, 800, 600), Rect(0, 0, 800, 600), 5, 5, 15, 25},
        // Before the rectangles are known the point is kept.
        {Rect(), Rect(), 7, 9, 7, 9},
    };
    for (const Case& c : cases) {
        FakeApp app;
        WidgetManager manager(&app);
        manager.SetMouseRects(c.app, c.present);
        int x = c.x, y = c.y;
        manager.RemapMouse(x, y);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }
    FakeApp app;
    WidgetManager manager(&app);
    manager.SetMouseRects(Rect(10, 20, 800, 600), Rect(0, 0, 800, 600));
    // The manager's own size takes in the app rectangle's offset on both sides: 800 + 2 * 10 = 820
    // and 600 + 2 * 20 = 640.
    EXPECT_EQ(manager.mWidth, 820);
    EXPECT_EQ(manager.mHeight, 640);
}

// Widgets made later lie on top, so a search starts with the newest. The widgets here differ in
// how they let a point through, or stop it, on the way down to base.
TEST(WidgetManagerRouting, HitTests) {
    ManagerFixture f;
    LogWidget* base = f.Make("base", 0, 0, 400, 400);
    LogWidget* fallthrough = f.Make("fallthrough", 0, 0, 100, 100);
    fallthrough->mPointVisible = false;
    LogWidget* shell = f.Make("shell", 200, 0, 100, 100);
    // With the mouse switched off the shell itself is passed over, yet its children can still be
    // hit: (215, 15) finds inner, while (250, 50), which is inside the shell but outside inner,
    // goes down to base.
    shell->mMouseVisible = false;
    LogWidget* inner = f.Make("inner", 10, 10, 20, 20, shell);
    LogWidget* inset = f.Make("inset", 0, 200, 100, 100);
    inset->mInsets = Insets(10, 10, 10, 10);
    LogWidget* blocker = f.Make("blocker", 300, 300, 50, 50);
    blocker->mDisabled = true;

    int lx = -1, ly = -1;
    EXPECT_EQ(f.mManager.GetWidgetAt(50, 50), base);
    // The optional outputs receive the point relative to the widget found: 215 - 200 - 10 = 5
    // across and 15 - 0 - 10 = 5 down.
    EXPECT_EQ(f.mManager.GetWidgetAt(215, 15, &lx, &ly), inner);
    EXPECT_EQ(lx, 5);
    EXPECT_EQ(ly, 5);
    EXPECT_EQ(f.mManager.GetWidgetAt(250, 50), base);
    // Insets shrink the area that takes the mouse. Local point (5, 5) is in the 10-pixel border
    // and falls to base; (15, 15) is past it.
    EXPECT_EQ(f.mManager.GetWidgetAt(5, 205), base);
    EXPECT_EQ(f.mManager.GetWidgetAt(15, 215), inset);
    // A disabled widget ends the search instead of letting the point through. Base also covers
    // (310, 310) but is not returned; GetAnyWidgetAt reports the disabled widget itself.
    EXPECT_EQ(f.mManager.GetWidgetAt(310, 310), nullptr);
    EXPECT_EQ(f.mManager.GetAnyWidgetAt(310, 310), blocker);
    EXPECT_EQ(f.mManager.GetWidgetAt(500, 500), nullptr);
    base->mVisible = false;
    // fallthrough still covers this point, but its IsPointVisible says no, so with base hidden
    // nothing is left to find.
    EXPECT_EQ(f.mManager.GetWidgetAt(50, 50), nullptr);
    (void)inner;
}

// The manager compares the widget under the pointer with the one hovered before. Entering is
// reported ahead of the first move, and the hand cursor is set and taken back along with the
// hover.
TEST(WidgetManagerRouting, HoverEnterMoveLeave) {
    ManagerFixture f;
    LogWidget* a = f.Make("a", 0, 0, 100, 100);
    a->mShowHandCursor = true;
    f.mManager.MouseMove(10, 10);
    EXPECT_EQ(f.mApp.mCursor, 1);
    f.mManager.MouseMove(20, 10);
    f.mManager.MouseMove(200, 10);
    EXPECT_EQ(f.mApp.mCursor, 0);
    EXPECT_EQ(f.TakeLog(), (Log{"a enter", "a move 10,10", "a move 20,10", "a leave"}));
    EXPECT_FALSE(a->mIsOver);
    f.mManager.MouseMove(10, 10);
    // The exit point is still inside the widget; leaving the window ends the hover regardless of
    // position.
    f.mManager.MouseExit(10, 10);
    EXPECT_EQ(f.TakeLog(), (Log{"a enter", "a move 10,10", "a leave"}));
}

// The signed count carries both button and click number: 1 and 2 are button 0 with one and two
// clicks, -1 and -2 the same for button 1, and 3 is a single click of button 2.
TEST(WidgetManagerRouting, ClickCountsReachTheButtons) {
    ManagerFixture f;
    f.Make("a", 0, 0, 100, 100);
    const std::pair<int, std::string> cases[] = {
        {1, "b0 n1"}, {2, "b0 n2"}, {3, "b2 n1"}, {-1, "b1 n1"}, {-2, "b1 n2"}};
    for (auto& [count, expected] : cases) {
        f.mManager.MouseDown(5, 6, count);
        f.mManager.MouseUp(5, 6, count);
        Log log = f.TakeLog();
        ASSERT_GE(log.size(), 2u);
        // The lines are searched for rather than compared as a whole log, since the first press
        // also brings an enter and a move.
        EXPECT_NE(std::find(log.begin(), log.end(), "a down 5,6 " + expected), log.end()) << count;
        EXPECT_NE(std::find(log.begin(), log.end(), "a up 5,6 " + expected + " over"), log.end()) << count;
        // The release is seen first.
        auto released = std::find(log.begin(), log.end(), "a released 5,6");
        auto up = std::find(log.begin(), log.end(), "a up 5,6 " + expected + " over");
        // A missing "released" line fails here too: find would then return end(), which does not
        // come before the up line.
        EXPECT_LT(released, up);
    }
}

// From press to release the pressed widget gets the movement as drags, wherever the pointer is.
// The widget called other is under the pointer for a while but is told nothing.
TEST(WidgetManagerRouting, DragOffAndBackKeepsTheCapture) {
    ManagerFixture f;
    LogWidget* button = f.Make("button", 100, 100, 50, 50);
    f.Make("other", 300, 100, 50, 50);
    f.mManager.MouseMove(110, 110);
    f.mManager.MouseDown(110, 110, 1);
    EXPECT_TRUE(button->mIsDown);
    f.TakeLog();
    f.mManager.MouseMove(310, 110);
    EXPECT_FALSE(button->mIsOver);
    f.mManager.MouseMove(120, 120);
    EXPECT_TRUE(button->mIsOver);
    f.mManager.MouseUp(120, 120, 1);
    EXPECT_FALSE(button->mIsDown);
    // Drag points stay relative to the button even outside it: 310 - 100 = 210. The drag is
    // delivered before the leave or enter that the same move causes, and the release ends with
    // "over" because the pointer came back.
    EXPECT_EQ(f.TakeLog(), (Log{"button drag 210,10", "button leave", "button drag 20,20", "button enter",
                                "button released 20,20", "button up 20,20 b0 n1 over"}));
}

// The field's absolute origin is the sum of the offsets up the tree, (200 + 50, 100 + 40) = (250,
// 140). Pressing at (260, 145) must therefore arrive as (10, 5), and the release at (270, 146) as
// (20, 6).
TEST(WidgetManagerRouting, ReleaseIsRelativeToTheWidgetInANestedParent) {
    ManagerFixture f;
    LogWidget* box = f.Make("box", 200, 100, 300, 300);
    LogWidget* field = f.Make("field", 50, 40, 100, 20, box);
    f.mManager.MouseDown(260, 145, 1);
    f.mManager.MouseMove(270, 146);
    f.mManager.MouseUp(270, 146, 1);
    Log log = f.TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "field down 10,5 b0 n1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "field drag 20,6"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "field up 20,6 b0 n1 over"), log.end());
    (void)field;
    f.mManager.RemoveAllWidgets(false, true);
}

// While one button is held, further presses go to the widget that got the first one, not to the
// one under the pointer. Inner starts at (120, 120), so the press at (450, 50) reaches it as (330,
// -70).
TEST(WidgetManagerRouting, SecondButtonGoesToThePressedWidget) {
    ManagerFixture f;
    LogWidget* box = f.Make("box", 100, 100, 200, 200);
    f.Make("inner", 20, 20, 50, 50, box);
    f.Make("right", 400, 0, 100, 100);
    f.mManager.MouseDown(130, 130, 1);
    f.mManager.MouseDown(450, 50, -1);
    // mDownButtons is a bit mask: 1 for the left button and 2 for the right, together 3. Releasing
    // the right one leaves 1.
    EXPECT_EQ(f.mManager.mDownButtons, 3);
    f.mManager.MouseUp(450, 50, -1);
    EXPECT_EQ(f.mManager.mDownButtons, 1);
    f.mManager.MouseUp(450, 50, 1);
    EXPECT_EQ(f.mManager.mPressedWidget, nullptr);
    Log log = f.TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "inner down 10,10 b0 n1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "inner down 330,-70 b1 n1"), log.end());
    // The whole line is compared, so this also checks that no " over" follows: the pointer is
    // outside inner when the right button comes up.
    EXPECT_NE(std::find(log.begin(), log.end(), "inner up 330,-70 b1 n1"), log.end());
    for (const std::string& line : log)
        EXPECT_EQ(line.find("right down"), std::string::npos) << line;
    f.mManager.RemoveAllWidgets(false, true);
}

class RecordingListener : public ClickListener {
public:
    Log* mLog;
    std::string mName;
    // When set, the listener takes itself off the manager's list from inside its own callback, so
    // the list changes while the manager is calling the listeners.
    WidgetManager* mRemoveFrom = nullptr;
    RecordingListener(Log* log, std::string name) : mLog(log), mName(std::move(name)) {}
    void BeforeMouseDown(int count) override {
        mLog->push_back(mName + " before " + std::to_string(count));
        if (mRemoveFrom != nullptr)
            mRemoveFrom->RemoveClickListener(this);
    }
    void AfterMouseDown(int count) override { mLog->push_back(mName + " after " + std::to_string(count)); }
};

// The press first updates the hover, then calls the listeners' before hooks, then the widget, then
// the after hooks. first removes itself in its before hook: second must still be called, and first
// must get no after call.
TEST(WidgetManagerRouting, ClickListenersAroundEveryPress) {
    ManagerFixture f;
    f.Make("a", 0, 0, 100, 100);
    RecordingListener first(&f.mLog, "first"), second(&f.mLog, "second");
    first.mRemoveFrom = &f.mManager;
    f.mManager.AddClickListener(&first);
    f.mManager.AddClickListener(&second);
    // Adding the same listener again has no effect; second appears once before and once after the
    // press in the log below.
    f.mManager.AddClickListener(&second);
    f.mManager.MouseDown(10, 10, 1);
    EXPECT_EQ(f.TakeLog(),
              (Log{"a enter", "a move 10,10", "first before 1", "second before 1", "a down 10,10 b0 n1", "second after 1"}));
    f.mManager.MouseUp(10, 10, 1);
    f.TakeLog();

    // A press outside every widget: listeners run, the button is held, moves are drags.
    f.mManager.MouseDown(500, 500, 1);
    EXPECT_EQ(f.mManager.mDownButtons, 1);
    EXPECT_EQ(f.mManager.mPressedWidget, nullptr);
    f.mManager.MouseMove(10, 10);
    // The leave comes from the press itself, which moves the pointer to (500, 500) first. The
    // later move to (10, 10) is over a but gives no enter, because a button is held and no widget
    // owns the press.
    EXPECT_EQ(f.TakeLog(), (Log{"a leave", "second before 1", "second after 1"}));
    f.mManager.MouseUp(10, 10, 1);
    EXPECT_EQ(f.mManager.mDownButtons, 0);
}

// The press is dropped before the hover update as well: a logs no enter or move, the listener is
// not called, and no button bit is set that a dropped release would have to clear.
TEST(WidgetManagerRouting, SwallowedRightClicksReachNobody) {
    ManagerFixture f;
    f.Make("a", 0, 0, 100, 100);
    RecordingListener listener(&f.mLog, "l");
    f.mManager.AddClickListener(&listener);
    f.mManager.mSwallowRightClicks = true;
    f.mManager.MouseDown(10, 10, -1);
    f.mManager.MouseUp(10, 10, -1);
    EXPECT_TRUE(f.TakeLog().empty());
    EXPECT_EQ(f.mManager.mDownButtons, 0);
}

// Pressing a widget that does not want focus leaves the focus where it was, so the label's click
// does not take it from the field.
TEST(WidgetManagerFocus, PressGivesFocusToWidgetsThatWantIt) {
    ManagerFixture f;
    LogWidget* field = f.Make("field", 0, 0, 100, 20);
    LogWidget* label = f.Make("label", 0, 100, 100, 20);
    field->mWantsFocus = true;
    f.mManager.MouseDown(5, 5, 1);
    f.mManager.MouseUp(5, 5, 1);
    f.mManager.MouseDown(5, 105, 1);
    f.mManager.MouseUp(5, 105, 1);
    EXPECT_EQ(f.mManager.mFocusWidget, field);
    EXPECT_TRUE(field->mHasFocus);
    f.TakeLog();
    f.mManager.KeyDown(65);
    f.mManager.KeyChar('a');
    f.mManager.KeyUp(65);
    // The pointer was last over the label, yet the wheel goes to the field: wheel events follow
    // the focus, not the mouse.
    f.mManager.MouseWheel(-2);
    EXPECT_EQ(f.TakeLog(), (Log{"field keydown 65", "field char 97", "field keyup 65", "field wheel -2"}));
    (void)label;
}

// Key 9 moves the focus along mTabNext, or along mTabPrev while key 16 is held. The links are set
// one way each, which is enough for one step forward and one back.
TEST(WidgetManagerFocus, TabMovesFocusAndControlTabIsFiltered) {
    ManagerFixture f;
    LogWidget* a = f.Make("a", 0, 0, 10, 10);
    LogWidget* b = f.Make("b", 0, 20, 10, 10);
    a->mTabNext = b;
    b->mTabPrev = a;
    f.mManager.SetFocus(a);
    f.mManager.KeyDown(9);
    EXPECT_EQ(f.mManager.mFocusWidget, b);
    f.mManager.KeyDown(16);
    f.mManager.KeyDown(9);
    EXPECT_EQ(f.mManager.mFocusWidget, a);
    f.mManager.KeyUp(16);
    f.TakeLog();
    f.mManager.KeyDown(17);
    f.mManager.KeyChar('\t');
    f.mManager.KeyUp(9);
    // With key 17 down, the tab character and the release of key 9 are both kept from the focused
    // widget; it sees just the press of 17.
    EXPECT_EQ(f.TakeLog(), (Log{"a keydown 17"}));
}

// Held keys are released in rising key order while a still has the focus, and the unfocus comes
// last. In the other order a would never hear that its keys went up.
TEST(WidgetManagerFocus, AppFocusLossReleasesHeldKeys) {
    ManagerFixture f;
    LogWidget* a = f.Make("a", 0, 0, 10, 10);
    f.mManager.SetFocus(a);
    f.mManager.KeyDown(16);
    f.mManager.KeyDown(65);
    f.TakeLog();
    f.mManager.AppLostFocus();
    EXPECT_EQ(f.TakeLog(), (Log{"a keyup 16", "a keyup 65", "a unfocus"}));
    EXPECT_FALSE(f.mManager.IsKeyDown(65));
    // Focus set while the application is inactive is given on return.
    LogWidget* b = f.Make("b", 0, 20, 10, 10);
    f.mManager.SetFocus(b);
    EXPECT_FALSE(b->mHasFocus);
    f.mManager.AppGotFocus();
    EXPECT_TRUE(b->mHasFocus);
}

// Disabling acts as if the pointer had left and the button had come up. The leave comes first, so
// the up line has no " over". Listener order matters to a widget that fires on release over
// itself: this release must not count as a click.
TEST(WidgetManagerFocus, DisablingReleasesEverything) {
    ManagerFixture f;
    LogWidget* a = f.Make("a", 0, 0, 100, 100);
    f.mManager.SetFocus(a);
    f.mManager.MouseMove(10, 10);
    f.mManager.MouseDown(10, 10, 1);
    f.TakeLog();
    a->SetDisabled(true);
    EXPECT_EQ(f.TakeLog(), (Log{"a leave", "a released 10,10", "a up 10,10 b0 n1", "a unfocus"}));
    EXPECT_EQ(f.mManager.mPressedWidget, nullptr);
    EXPECT_EQ(f.mManager.mDownButtons, 0);
    EXPECT_EQ(f.mManager.mOverWidget, nullptr);
    a->SetDisabled(false);
    // Enabling looks up the widget under the last known mouse position again, so the hover returns
    // without a mouse move.
    EXPECT_EQ(f.mManager.mOverWidget, a);
}

// Making a widget modal ends a press and a hover held below it at once, so the widget below is not
// left waiting for a release it can no longer get.
TEST(WidgetManagerModality, ModalWidgetCutsOffTheMouseBelow) {
    ManagerFixture f;
    LogWidget* below = f.Make("below", 0, 0, 400, 400);
    f.mManager.MouseMove(10, 10);
    f.mManager.MouseDown(10, 10, 1);
    f.TakeLog();
    LogWidget* dialog = f.Make("dialog", 500, 0, 100, 100);
    f.mManager.AddBaseModal(dialog);
    EXPECT_EQ(f.TakeLog(), (Log{"below leave", "below released 10,10", "below up 10,10 b0 n1"}));
    EXPECT_EQ(f.mManager.GetWidgetAt(10, 10), nullptr);
    EXPECT_EQ(f.mManager.GetWidgetAt(510, 10), dialog);
    f.mManager.MouseUp(10, 10, 1);
    f.mManager.MouseDown(10, 10, 1);
    // The real release finds nothing pressed, and the next press lands below the modal widget;
    // neither is logged.
    EXPECT_TRUE(f.TakeLog().empty());
    f.mManager.MouseUp(10, 10, 1);
    // A widget added above the modal one still gets the mouse.
    LogWidget* above = f.Make("above", 0, 0, 50, 50);
    EXPECT_EQ(f.mManager.GetWidgetAt(10, 10), above);
    (void)below;
}

// AddBaseModal saves the focused widget in mPreModalInfos and takes its focus away.
// RemoveBaseModal drops that entry and gives the focus back, even when the dialog has already left
// the tree.
TEST(WidgetManagerModality, RemovingTheModalWidgetRestoresFocus) {
    ManagerFixture f;
    LogWidget* field = f.Make("field", 0, 0, 100, 20);
    f.mManager.SetFocus(field);
    LogWidget* dialog = f.Make("dialog", 200, 200, 100, 100);
    f.mManager.AddBaseModal(dialog);
    EXPECT_FALSE(field->mHasFocus);
    f.mManager.SetFocus(dialog);
    f.mManager.RemoveWidget(dialog);
    f.mManager.RemoveBaseModal(dialog);
    EXPECT_EQ(f.mManager.mBaseModalWidget, nullptr);
    EXPECT_EQ(f.mManager.mFocusWidget, field);
    EXPECT_TRUE(field->mHasFocus);
    EXPECT_TRUE(f.mManager.mPreModalInfos.empty());

    // The widget that had the focus is gone: nobody gets it back.
    f.mManager.AddBaseModal(dialog);
    // The dialog was made modal while detached and joins the tree afterwards; both orders are
    // accepted.
    f.mManager.AddWidget(dialog);
    // Removing the field must also clear it from the saved entry, or the next line would give
    // focus to a widget outside the tree.
    f.mManager.RemoveWidget(field);
    f.mManager.RemoveBaseModal(dialog);
    EXPECT_EQ(f.mManager.mFocusWidget, nullptr);
}

// Focus and hover are taken from widgets below the modal one, not from the modal widget itself, so
// it sees no unfocus and focus or leave and enter pair.
TEST(WidgetManagerModality, TheModalWidgetKeepsItsOwnFocusAndMouse) {
    ManagerFixture f;
    LogWidget* dialog = f.Make("dialog", 0, 0, 100, 100);
    f.mManager.SetFocus(dialog);
    f.mManager.MouseMove(10, 10);
    f.TakeLog();
    f.mManager.AddBaseModal(dialog);
    EXPECT_EQ(f.mManager.mFocusWidget, dialog);
    EXPECT_TRUE(dialog->mHasFocus);
    EXPECT_EQ(f.mManager.mOverWidget, dialog);
    EXPECT_TRUE(f.TakeLog().empty());
}

TEST(WidgetManagerModality, TwoModalWidgetsUnwindTogether) {
    ManagerFixture f;
    LogWidget* a = f.Make("a", 0, 0, 10, 10);
    LogWidget* b = f.Make("b", 20, 0, 10, 10);
    f.mManager.AddBaseModal(a);
    f.mManager.AddBaseModal(b);
    // a is not the current modal widget, so b stays and both entries are kept. The entries hold
    // what was modal before: null for a's, a for b's.
    f.mManager.RemoveBaseModal(a);
    EXPECT_EQ(f.mManager.mBaseModalWidget, b);
    EXPECT_EQ(f.mManager.mPreModalInfos.size(), 2u);
    // a leaves the tree: its entry's previous modal widget reads null.
    f.mManager.RemoveWidget(a);
    // b's entry names no living widget, so unwinding goes on to a's entry, and both are dropped in
    // one call.
    f.mManager.RemoveBaseModal(b);
    EXPECT_EQ(f.mManager.mBaseModalWidget, nullptr);
    EXPECT_TRUE(f.mManager.mPreModalInfos.empty());
}

// Removed in reverse order, each call drops one entry and makes the previous widget modal again,
// since a is still in the tree.
TEST(WidgetManagerModality, NestedModalsUnwindOneAtATime) {
    ManagerFixture f;
    LogWidget* a = f.Make("a", 0, 0, 10, 10);
    LogWidget* b = f.Make("b", 20, 0, 10, 10);
    f.mManager.AddBaseModal(a);
    f.mManager.AddBaseModal(b);
    f.mManager.RemoveBaseModal(b);
    EXPECT_EQ(f.mManager.mBaseModalWidget, a);
    EXPECT_EQ(f.mManager.mPreModalInfos.size(), 1u);
    f.mManager.RemoveBaseModal(a);
    EXPECT_EQ(f.mManager.mBaseModalWidget, nullptr);
}

TEST(WidgetManagerModality, RemovingTheHoveredWidgetLeavesIt) {
    ManagerFixture f;
    LogWidget* a = f.Make("a", 0, 0, 100, 100);
    LogWidget* under = f.Make("under", 0, 0, 200, 200);
    // under was made later and would lie on top; it has to be behind a for a to be hovered first.
    f.mManager.BringToBack(under);
    f.mManager.MouseMove(10, 10);
    f.TakeLog();
    f.mManager.RemoveWidget(a);
    // Removal clears the hover but does not look for a replacement, unlike enabling a widget.
    EXPECT_EQ(f.mManager.mOverWidget, nullptr);
    EXPECT_EQ(f.TakeLog(), (Log{"a leave"}));
    // The next move finds the widget below.
    f.mManager.MouseMove(11, 10);
    EXPECT_EQ(f.mManager.mOverWidget, under);
}

// PostMarkDirty queues the mark and leaves the widget alone; UpdateFrame applies the queue on the
// thread that calls it.
TEST(WidgetManagerThreads, MarksPostedFromAnotherThreadApplyOnTheMainThread) {
    ManagerFixture f;
    LogWidget* title = f.Make("title", 0, 0, 10, 10);
    LogWidget* gone = f.Make("gone", 20, 0, 10, 10);
    title->mDirty = gone->mDirty = false;
    std::thread loader([&] {
        f.mManager.PostMarkDirty(title);
        f.mManager.PostMarkDirty(gone);
    });
    loader.join();
    // Read after the join, so there is no race with the loader, and the mark has had time to be
    // applied wrongly.
    EXPECT_FALSE(title->mDirty);
    // The queued mark for gone must be dropped on removal, or the frame would touch a widget that
    // might be deleted by then. Its flag is reset next so that a later true could come just from
    // the queue.
    f.mManager.RemoveWidget(gone);
    gone->mDirty = false;
    f.mManager.UpdateFrame();
    EXPECT_TRUE(title->mDirty);
    EXPECT_FALSE(gone->mDirty);
}

} // namespace
