// The widget tree: z-order, re-ordering, ids, colours, removal and the
// deferred delete, dirty marking and the update walks.
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"

namespace {

// Copies the child list into a vector for comparing. The order is back to front: the last child is
// on top.
std::vector<Widget*> Children(const WidgetContainer& c) {
    return std::vector<Widget*>(c.mWidgets.begin(), c.mWidgets.end());
}

// Rectangles that share just an edge do not intersect, yet their intersection keeps its place: the
// first pair gives x = 10, width 10 - 10 = 0 and height 5. Rectangles fully apart give the default
// Rect.
TEST(RectOps, IntersectsAndIntersection) {
    struct Case {
        Rect a, b;
        bool intersects;
        Rect intersection;
    };
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), false, Rect(10, 0, 0, 5)},
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), true, Rect(5, 5, 5, 5)},
        {Rect(0, 0, 10, 10), Rect(2, 3, 4, 4), true, Rect(2, 3, 4, 4)},
        {Rect(0, 0, 10, 10), Rect(50, 50, 5, 5), false, Rect()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectIntersects(c.a, c.b), c.intersects);
        EXPECT_EQ(RectIntersection(c.a, c.b), c.intersection);
    }
}

// The counter holds the last id given out, not the next one. The two widgets must be built back to
// back for their ids to be neighbours.
TEST(WidgetTree, IdsGrowByOne) {
    Widget a;
    Widget b;
    EXPECT_EQ(b.mId, a.mId + 1);
    EXPECT_EQ(gWidgetIdCounter, b.mId);
}

// Children are kept in rising mZOrder, and among equals the newest goes last. d with 1 is added
// after c with 2 and still lands below it.
TEST(WidgetTree, ZOrderInsertionAndReordering) {
    ManagerFixture f;
    LogWidget* a = f.Make("a", 0, 0, 0, 0);
    LogWidget* b = f.Make("b", 0, 0, 0, 0);
    LogWidget c(nullptr, "c"), d(nullptr, "d");
    c.mZOrder = 2;
    d.mZOrder = 1;
    f.mManager.AddWidget(&c);
    f.mManager.AddWidget(&d);
    EXPECT_EQ(Children(f.mManager), (std::vector<Widget*>{a, b, &d, &c}));

    f.mManager.BringToBack(b);
    EXPECT_EQ(Children(f.mManager), (std::vector<Widget*>{b, a, &d, &c}));
    // Front and back are limited to widgets of the same z-order: b goes to the end of the zeros
    // and stays below d.
    f.mManager.BringToFront(b);
    EXPECT_EQ(Children(f.mManager), (std::vector<Widget*>{a, b, &d, &c}));

    // A reference that is not a child inserts as if at the end.
    LogWidget stranger(nullptr, "x");
    f.mManager.PutBehind(a, &stranger);
    EXPECT_EQ(Children(f.mManager), (std::vector<Widget*>{b, a, &d, &c}));
    f.mManager.PutInFront(b, a);
    EXPECT_EQ(Children(f.mManager), (std::vector<Widget*>{a, b, &d, &c}));
    f.mManager.PutBehind(b, a);
    EXPECT_EQ(Children(f.mManager), (std::vector<Widget*>{b, a, &d, &c}));

    // Writing the field does not move the child; SortChildrenByZOrder does. The sort keeps equal
    // widgets in their order, so b stays before a.
    c.mZOrder = -1;
    f.mManager.SortChildrenByZOrder();
    EXPECT_EQ(Children(f.mManager), (std::vector<Widget*>{&c, b, a, &d}));
    // c and d are locals declared after the fixture and die before it, so they must leave the tree
    // here.
    f.mManager.RemoveWidget(&c);
    f.mManager.RemoveWidget(&d);
}

// Logs each hook before passing it on to the base, which shows the order of the calls: the manager
// is attached before the parent's hook runs.
class HookWidget : public LogWidget {
public:
    using LogWidget::LogWidget;
    void AddedToParent(WidgetContainer* parent) override {
        Say("added");
        LogWidget::AddedToParent(parent);
    }
    void AddedToManager(WidgetManager* manager) override {
        Say("attached");
        LogWidget::AddedToManager(manager);
    }
};

// The second add must neither list the child twice nor run its hooks again, which would repeat any
// set-up a widget does in them.
TEST(WidgetTree, AddingAChildTwiceCallsNoHooks) {
    ManagerFixture f;
    HookWidget w(&f.mLog, "w");
    f.mManager.AddWidget(&w);
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{"w attached", "w added"}));
    f.mManager.AddWidget(&w);
    EXPECT_TRUE(f.TakeLog().empty());
    EXPECT_EQ(f.mManager.mWidgets.size(), 1u);
    f.mManager.RemoveWidget(&w);
}

// Reading past the end of the table gives opaque black, or the caller's fallback with GetColorOr,
// and does not grow the table: it still has 3 entries after both reads.
TEST(WidgetTree, ColourTable) {
    Widget w;
    const int rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    w.SetColorsRGB(rows, 3);
    EXPECT_EQ(w.GetColor(5), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColorOr(5, Color(9, 9, 9)), Color(9, 9, 9));
    EXPECT_EQ(w.mColors.size(), 3u);
    // Writing index 5 grows the table from 3 to 6 entries and fills the gap at 3 and 4 with opaque
    // black, the same colour a read past the end gives.
    w.SetColor(5, Color(10, 20, 30, 40));
    ASSERT_EQ(w.mColors.size(), 6u);
    EXPECT_EQ(w.mColors[3], Color(0, 0, 0, 255));
    EXPECT_EQ(w.mColors[4], Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColor(5), Color(10, 20, 30, 40));
    EXPECT_EQ(w.GetColor(1), Color(4, 5, 6));
}

// The edges are where a digit is added, 9 to 10 and 99 to 100. Zero counts as one digit, the
// largest int as ten, and -5 as one.
TEST(WidgetTree, CountDigits) {
    Widget w;
    const std::pair<int, int> cases[] = {{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {2147483647, 10}, {-5, 1}};
    for (auto [value, digits] : cases)
        EXPECT_EQ(w.CountDigits(value), digits) << value;
}

// Removal detaches both widgets, but mDeleteWhenRemoved decides which is handed over for deletion.
// The deletion is put off, so owned can still be read below; kept is on the stack and must not be
// queued.
TEST(WidgetTree, RemovalHandsToDeferredDeleteOnlyWhenAsked) {
    ManagerFixture f;
    Widget* owned = new Widget;
    Widget kept;
    kept.mDeleteWhenRemoved = false;
    f.mManager.AddWidget(owned);
    f.mManager.AddWidget(&kept);
    f.mManager.RemoveWidget(owned);
    f.mManager.RemoveWidget(&kept);
    EXPECT_EQ(f.mApp.mDeferred, (std::vector<Widget*>{owned}));
    EXPECT_EQ(owned->mParent, nullptr);
    EXPECT_EQ(owned->mWidgetManager, nullptr);
}

TEST(WidgetTree, ClosedWhileDetachedIsRemovedOnAdd) {
    ManagerFixture f;
    Widget* w = new Widget;
    // With no manager to remove it, the widget just remembers the request in mCloseRequested.
    // AddWidget acts on it: the widget is taken out again at once, the flag is cleared and the
    // widget is queued for deletion.
    w->Close();
    f.mManager.AddWidget(w);
    EXPECT_FALSE(f.mManager.HasWidget(w));
    EXPECT_FALSE(w->mCloseRequested);
    EXPECT_EQ(f.mApp.mDeferred, (std::vector<Widget*>{w}));
}

// Both flags are off, yet both widgets are queued: the first argument turns deletion on for what
// is removed, and the second carries the removal down the tree. The parent is queued before the
// child, with its child list already empty.
TEST(WidgetTree, RemoveAllRecursiveMarksForDeletion) {
    ManagerFixture f;
    Widget* parent = new Widget;
    Widget* child = new Widget;
    parent->mDeleteWhenRemoved = false;
    child->mDeleteWhenRemoved = false;
    parent->AddWidget(child);
    f.mManager.AddWidget(parent);
    f.mManager.RemoveAllWidgets(true, true);
    EXPECT_EQ(f.mApp.mDeferred, (std::vector<Widget*>{parent, child}));
    EXPECT_TRUE(parent->mWidgets.empty());
}

TEST(WidgetTree, OwnerMenuReachesTheSubtreeAndPauses) {
    class PausedMenu : public Widget {
    public:
        bool mPaused = true;
        // Set before any child is added, so that children added later take it over from their
        // parent; deeper gets it through inner.
        PausedMenu() { mOwnerMenu = this; }
        bool IsPaused() const override { return mPaused; }
    };
    ManagerFixture f;
    PausedMenu menu;
    menu.mDeleteWhenRemoved = false;
    f.mManager.AddWidget(&menu);
    LogWidget* inner = f.Make("inner", 0, 0, 10, 10, &menu);
    LogWidget* deeper = f.Make("deeper", 0, 0, 5, 5, inner);
    EXPECT_EQ(deeper->mOwnerMenu, &menu);
    f.mManager.UpdateFrame();
    EXPECT_EQ(deeper->mUpdates, 0);
    EXPECT_EQ(deeper->mUpdateCount, 1); // walked, its own work skipped
    menu.mPaused = false;
    f.mManager.UpdateFrame();
    EXPECT_EQ(deeper->mUpdates, 1);
    // menu is a local and is destroyed before the fixture, so the tree must let go of it here, and
    // of the widgets inside it.
    f.mManager.RemoveAllWidgets(false, true);
}

// Dirty marking at the top level.
struct DirtyFixture : ManagerFixture {
    void Clean() { CleanTree(mManager); }
    // Writes the flags directly, as the marking methods would spread to other widgets. Adding
    // widgets marks things dirty, so tests call Clean between set-up and the step they check.
    static void CleanTree(WidgetContainer& c) {
        c.mDirty = false;
        for (Widget* w : c.mWidgets)
            CleanTree(*w);
    }
};

// An opaque widget hides what is below it, so bottom need not be drawn again. Top covers part of
// mid and would be painted over, so it has to follow. Hidden widgets and those that do not overlap
// are skipped.
TEST(DirtyMarking, OpaqueMarksOverlappingWidgetsAbove) {
    DirtyFixture f;
    LogWidget* bottom = f.Make("bottom", 0, 0, 100, 100);
    LogWidget* mid = f.Make("mid", 50, 50, 100, 100);
    LogWidget* apart = f.Make("apart", 300, 300, 10, 10);
    LogWidget* top = f.Make("top", 60, 60, 10, 10);
    LogWidget* hidden = f.Make("hidden", 60, 60, 10, 10);
    hidden->mVisible = false;
    f.Clean();
    mid->MarkDirty();
    EXPECT_FALSE(bottom->mDirty);
    EXPECT_TRUE(mid->mDirty);
    EXPECT_FALSE(apart->mDirty);
    EXPECT_TRUE(top->mDirty);
    EXPECT_FALSE(hidden->mDirty);
    EXPECT_TRUE(f.mManager.mDirty);

    // Already dirty: nothing else is marked.
    top->mDirty = false;
    // A dirty widget is taken to have spread its mark already, and the call ends early. Clearing
    // top by hand makes that visible.
    mid->MarkDirty();
    EXPECT_FALSE(top->mDirty);
}

// What lies behind a see-through widget shows in it, so the mark spreads down to bottom, which
// overlaps it between 50 and 100. far is also below but apart.
TEST(DirtyMarking, AlphaMarksOverlappingWidgetsBelow) {
    DirtyFixture f;
    LogWidget* bottom = f.Make("bottom", 0, 0, 100, 100);
    LogWidget* far = f.Make("far", 400, 400, 10, 10);
    LogWidget* glass = f.Make("glass", 50, 50, 100, 100);
    glass->mHasAlpha = true;
    f.Clean();
    glass->MarkDirty();
    EXPECT_TRUE(glass->mDirty);
    EXPECT_TRUE(bottom->mDirty);
    EXPECT_FALSE(far->mDirty);
}

// The full mark goes down from w until an opaque widget covers it completely. glassy is marked and
// passed because it has transparencies; cover spans 10 to 210 around w's 20 to 70 and ends the
// search.
TEST(DirtyMarking, FullMarkStopsAtAnOpaqueCover) {
    DirtyFixture f;
    LogWidget* lowest = f.Make("lowest", 0, 0, 800, 600);
    LogWidget* cover = f.Make("cover", 10, 10, 200, 200);
    LogWidget* glassy = f.Make("glassy", 15, 15, 100, 100);
    glassy->mHasTransparencies = true;
    LogWidget* w = f.Make("w", 20, 20, 50, 50);
    f.Clean();
    w->MarkDirtyFull();
    EXPECT_TRUE(w->mDirty);
    EXPECT_TRUE(glassy->mDirty);
    EXPECT_TRUE(cover->mDirty);
    EXPECT_FALSE(lowest->mDirty);
}

TEST(DirtyMarking, HidingMarksBelowOnceOnly) {
    DirtyFixture f;
    LogWidget* below = f.Make("below", 0, 0, 100, 100);
    LogWidget* w = f.Make("w", 10, 10, 20, 20);
    f.Clean();
    w->SetVisible(false);
    EXPECT_TRUE(below->mDirty);
    f.Clean();
    // The widget is already hidden, so nothing changes and nothing is marked. The flags were
    // cleaned just before, so any mark would come from this call.
    w->SetVisible(false);
    EXPECT_FALSE(below->mDirty);
    EXPECT_FALSE(w->mDirty);
}

// A removed widget uncovers what was below it. At the top level the overlapping widgets are marked
// and far is left alone; inside a parent it is the parent that gets marked.
TEST(DirtyMarking, RemovalRedrawsWhatTheWidgetCovered) {
    DirtyFixture f;
    LogWidget* below = f.Make("below", 0, 0, 100, 100);
    LogWidget* far = f.Make("far", 500, 500, 10, 10);
    LogWidget* w = f.Make("w", 10, 10, 20, 20);
    LogWidget* screen = f.Make("screen", 200, 200, 100, 100);
    LogWidget* leaf = f.Make("leaf", 5, 5, 10, 10, screen);
    f.Clean();
    f.mManager.RemoveWidget(w);
    EXPECT_TRUE(below->mDirty);
    EXPECT_FALSE(far->mDirty);
    f.Clean();
    screen->RemoveWidget(leaf);
    EXPECT_TRUE(screen->mDirty);
    // Hidden, it covered nothing.
    LogWidget* hidden = f.Make("hidden", 10, 10, 20, 20);
    hidden->mVisible = false;
    f.Clean();
    f.mManager.RemoveWidget(hidden);
    EXPECT_FALSE(below->mDirty);
    f.mManager.RemoveAllWidgets(false, true);
}

// The mark climbs from leaf to screen, and from there spreads as if screen itself had been marked.
// Leaf spans 15 to 25 and is nowhere near above, but screen reaches 400 and overlaps it from 300
// on.
TEST(DirtyMarking, DeepMarkClimbsToTheTopLevel) {
    DirtyFixture f;
    LogWidget* screen = f.Make("screen", 0, 0, 400, 400);
    LogWidget* panel = f.Make("panel", 10, 10, 100, 100, screen);
    LogWidget* leaf = f.Make("leaf", 5, 5, 10, 10, panel);
    LogWidget* above = f.Make("above", 300, 300, 200, 200);
    f.Clean();
    leaf->MarkDirty();
    EXPECT_TRUE(leaf->mDirty);
    EXPECT_TRUE(panel->mDirty);
    EXPECT_TRUE(screen->mDirty);
    EXPECT_TRUE(above->mDirty);
    f.mManager.RemoveAllWidgets(false, true);
}

// Update walks.
TEST(UpdateWalk, SelfRemovalDoesNotSkipTheNextSibling) {
    ManagerFixture f;
    LogWidget* a = f.Make("a", 0, 0, 1, 1);
    LogWidget* b = f.Make("b", 0, 0, 1, 1);
    LogWidget* c = f.Make("c", 0, 0, 1, 1);
    LogWidget* d = f.Make("d", 0, 0, 1, 1);
    // The walk must not lose its place when the current child leaves the list: after a removes
    // itself, b is still next.
    a->mOnUpdate = [&] { f.mManager.RemoveWidget(a); };
    // b removes itself and its successor.
    b->mOnUpdate = [&] {
        f.mManager.RemoveWidget(b);
        // c is the child the walk would go to next. It must be skipped without being updated, and
        // the walk must go on with d.
        f.mManager.RemoveWidget(c);
    };
    f.mManager.UpdateFrame();
    EXPECT_EQ(a->mUpdates, 1);
    EXPECT_EQ(b->mUpdates, 1);
    EXPECT_EQ(c->mUpdates, 0);
    EXPECT_EQ(d->mUpdates, 1);
    EXPECT_EQ(Children(f.mManager), (std::vector<Widget*>{d}));
}

TEST(UpdateWalk, MovedToFrontUpdatesOnceButWalksChildrenTwice) {
    ManagerFixture f;
    LogWidget* a = f.Make("a", 0, 0, 1, 1);
    f.Make("b", 0, 0, 1, 1);
    // Counts the walks through UpdateAll apart from mUpdates, to tell a second visit from a second
    // update.
    class Counting : public LogWidget {
    public:
        using LogWidget::LogWidget;
        int mWalks = 0;
        void UpdateAll(ModalFlags* flags) override {
            mWalks++;
            LogWidget::UpdateAll(flags);
        }
    };
    Counting walker(nullptr, "walker");
    a->AddWidget(&walker);
    bool moved = false;
    a->mOnUpdate = [&] {
        if (!moved) {
            moved = true;
            // The list turns from a, b into b, a in the middle of the walk, so a is met again at
            // the end. Its own update is held back the second time, but its children are walked
            // again: walker sees 2 walks and 1 update.
            f.mManager.BringToFront(a);
        }
    };
    f.mManager.UpdateFrame();
    EXPECT_EQ(a->mUpdates, 1);
    EXPECT_EQ(a->mUpdateCount, 1);
    EXPECT_EQ(walker.mWalks, 2);
    EXPECT_EQ(walker.mUpdates, 1);
    // walker is destroyed before the fixture that owns a, so a must drop it first.
    a->RemoveWidget(&walker);
}

// FlagsMod takes the flags to add and then the flags to remove. off drops updating for itself and
// its children, and child inherits that; back adds it again for its own subtree.
TEST(UpdateWalk, FlagsModSwitchesUpdatingPerSubtree) {
    ManagerFixture f;
    LogWidget* off = f.Make("off", 0, 0, 1, 1);
    off->mFlagsMod = FlagsMod(0, WIDGETFLAGS_UPDATE);
    LogWidget* child = f.Make("child", 0, 0, 1, 1, off);
    LogWidget* back = f.Make("back", 0, 0, 1, 1, off);
    back->mFlagsMod = FlagsMod(WIDGETFLAGS_UPDATE | WIDGETFLAGS_MARK_DIRTY, 0);
    f.mManager.UpdateFrame();
    f.mManager.UpdateFrameF(0.5f);
    EXPECT_EQ(off->mUpdates, 0);
    EXPECT_EQ(child->mUpdates, 0);
    EXPECT_EQ(back->mUpdates, 1);
    EXPECT_TRUE(back->mDirty);
    f.mManager.RemoveAllWidgets(false, true);
}

// The flag change applies to widgets below the modal one. The walk starts without updating, so
// below is skipped, and gets the flag back on reaching modal, so modal and above are updated.
TEST(UpdateWalk, WordBelowTheModalWidgetUntilTheWalkReachesIt) {
    ManagerFixture f;
    LogWidget* below = f.Make("below", 0, 0, 1, 1);
    LogWidget* modal = f.Make("modal", 0, 0, 1, 1);
    LogWidget* above = f.Make("above", 0, 0, 1, 1);
    f.mManager.AddBaseModalWithFlags(modal, FlagsMod(0, WIDGETFLAGS_UPDATE));
    f.mManager.UpdateFrame();
    EXPECT_EQ(below->mUpdates, 0);
    EXPECT_EQ(modal->mUpdates, 1);
    EXPECT_EQ(above->mUpdates, 1);
    // With no modal widget the change no longer applies, and below gets its first update in the
    // next frame.
    f.mManager.RemoveBaseModal(modal);
    f.mManager.UpdateFrame();
    EXPECT_EQ(below->mUpdates, 1);
}

} // namespace
