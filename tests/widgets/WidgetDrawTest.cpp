// Drawing the widget tree on the software device: only dirty top-level
// widgets, clipping to the parent, overlays in priority order, digit strips.
#include "WidgetDisplayFixture.h"
#include "display/Graphics.h"

namespace {

// Fills itself with a colour; can queue an overlay.
class Swatch : public Widget {
public:
    Color mColor;
    std::vector<std::string>* mLog = nullptr;
    std::string mName;
    // Any value from 0 up makes each Draw queue one overlay at that priority, while -1 queues
    // none.
    int mOverlayPriority = -1;
    int mDraws = 0;

    Swatch(Color color, int x, int y, int w, int h) : mColor(color) {
        Resize(x, y, w, h);
        // Swatches live on the stack of a test, so the manager must never delete them.
        mDeleteWhenRemoved = false;
    }
    // A swatch dies at the end of its test, before the fixture clears the manager, so it has to
    // leave its parent or a dangling pointer would stay there.
    ~Swatch() override {
        if (mParent != nullptr)
            mParent->RemoveWidget(this);
    }
    void Draw(Graphics* g) override {
        mDraws++;
        g->SetColor(mColor);
        // The coordinates are relative to the widget's own corner, wherever it lies on the screen.
        g->FillRect(0, 0, mWidth, mHeight);
        if (mLog != nullptr)
            mLog->push_back(mName + " draw");
        if (mOverlayPriority >= 0)
            DeferOverlay(mOverlayPriority);
    }
    void DrawOverlayAt(Graphics*, int priority) override {
        if (mLog != nullptr)
            mLog->push_back(mName + " overlay " + std::to_string(priority));
    }
};

using WidgetDrawTest = WidgetDisplayTest;

TEST_F(WidgetDrawTest, OnlyDirtyTopLevelWidgetsAreRedrawn) {
    Swatch left(Color(255, 0, 0), 0, 0, 16, 32);
    Swatch right(Color(0, 255, 0), 16, 0, 16, 32);
    manager.AddWidget(&left);
    manager.AddWidget(&right);
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(Pixel(2, 2), kRed);
    EXPECT_EQ(Pixel(20, 2), kGreen);
    EXPECT_FALSE(left.mDirty);
    // With nothing marked dirty there is no work, and DrawScreen says so by returning false.
    EXPECT_FALSE(manager.DrawScreen());

    // A change without a mark is not drawn; the old picture stays.
    left.mColor = Color(0, 0, 255);
    right.mColor = Color(0, 0, 255);
    right.MarkDirty();
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(Pixel(2, 2), kRed);
    EXPECT_EQ(Pixel(20, 2), kBlue);
    EXPECT_EQ(left.mDraws, 1);
    EXPECT_EQ(right.mDraws, 2);
}

TEST_F(WidgetDrawTest, ChildrenAreClippedToTheirParentAndHiddenOnesSkipped) {
    Swatch parent(Color(255, 0, 0), 4, 4, 8, 8);
    // The child's corner lands at 4 + 4 = 8 on the screen and its 20 pixels would reach 27, but
    // the parent ends at 11. So 11,11 is green and 12,12 stays black.
    Swatch child(Color(0, 255, 0), 4, 4, 20, 20);
    Swatch hidden(Color(0, 0, 255), 0, 0, 8, 8);
    manager.AddWidget(&parent);
    parent.AddWidget(&child);
    parent.AddWidget(&hidden);
    hidden.mVisible = false;
    hidden.mDirty = true;
    manager.DrawScreen();
    EXPECT_EQ(Pixel(5, 5), kRed);
    EXPECT_EQ(Pixel(9, 9), kGreen);
    EXPECT_EQ(Pixel(11, 11), kGreen);
    EXPECT_EQ(Pixel(12, 12), kBlack);
    EXPECT_EQ(Pixel(20, 20), kBlack);
    EXPECT_EQ(hidden.mDraws, 0);
    // A hidden widget is skipped without losing its mark, so the pending change is not forgotten.
    EXPECT_TRUE(hidden.mDirty);

    // Without the clip flag the child draws beyond its parent.
    child.mFlagsMod = FlagsMod(0, 0);
    // The second argument of FlagsMod lists the flags to take away. Removing the clip flag at the
    // parent is enough to free the child, which then reaches 20,20.
    parent.mFlagsMod = FlagsMod(0, WIDGETFLAGS_CLIP);
    parent.MarkDirty();
    manager.DrawScreen();
    EXPECT_EQ(Pixel(20, 20), kGreen);
}

// Blits an image at its corner.
class Picture : public Widget {
public:
    // The image is only borrowed and must outlive the widget.
    Image* mImage;
    Picture(Image* image, int x, int y) : mImage(image) {
        Resize(x, y, image->mWidth, image->mHeight);
        mDeleteWhenRemoved = false;
    }
    ~Picture() override {
        if (mParent != nullptr)
            mParent->RemoveWidget(this);
    }
    void Draw(Graphics* g) override { g->DrawImage(mImage, 0, 0); }
};

// The red image covers 0 to 3 and the green swatch 2 to 5, so they overlap at 3,3. Green there
// proves that the batched drawing was put out before the sibling above; flushed later, red would
// cover it.
TEST_F(WidgetDrawTest, BatchedSubtreeIsFlushedBeforeTheSiblingAbove) {
    auto red = MakeImage(4, 4, Solid(4, 4, kRed));
    Swatch screenWidget(Color(0, 0, 0), 0, 0, 32, 32);
    Picture batched(red.get(), 0, 0);
    batched.mFlagsMod = FlagsMod(WIDGETFLAGS_BATCH_DRAW, 0);
    Swatch above(Color(0, 255, 0), 2, 2, 4, 4);
    manager.AddWidget(&screenWidget);
    screenWidget.AddWidget(&batched);
    screenWidget.AddWidget(&above);
    manager.DrawScreen();
    EXPECT_EQ(Pixel(1, 1), kRed);
    EXPECT_EQ(Pixel(3, 3), kGreen);
    screenWidget.RemoveAllWidgets(false, false);
}

// An overlay is held back until the manager reaches a top-level widget of higher priority. Here
// the overlay has 5 and the next widget 10, so it comes after its own menu but before that widget.
TEST_F(WidgetDrawTest, OverlaysDrawBeforeAHigherPriorityContainer) {
    std::vector<std::string> log;
    Swatch menu(Color(10, 10, 10), 0, 0, 32, 32);
    Swatch inner(Color(20, 20, 20), 0, 0, 8, 8);
    Swatch high(Color(30, 30, 30), 8, 8, 8, 8);
    for (Swatch* s : {&menu, &inner, &high})
        s->mLog = &log;
    menu.mName = "menu";
    inner.mName = "inner";
    high.mName = "high";
    inner.mOverlayPriority = 5;
    high.mPriority = 10;
    manager.AddWidget(&menu);
    menu.AddWidget(&inner);
    manager.AddWidget(&high);
    manager.DrawScreen();
    EXPECT_EQ(log, (std::vector<std::string>{"menu draw", "inner draw", "inner overlay 5", "high draw"}));

    log.clear();
    // Without a higher widget to trigger the flush, the overlay must still be drawn by the end of
    // the pass, and the queue left empty.
    manager.RemoveWidget(&high);
    menu.MarkDirty();
    manager.DrawScreen();
    EXPECT_EQ(log, (std::vector<std::string>{"menu draw", "inner draw", "inner overlay 5"}));
    EXPECT_TRUE(manager.mDeferredOverlays.empty());
}

TEST_F(WidgetDrawTest, NoDrawBufferDrawsNothing) {
    Swatch w(Color(255, 0, 0), 0, 0, 8, 8);
    manager.AddWidget(&w);
    manager.mDrawImage = nullptr;
    EXPECT_FALSE(manager.DrawScreen());
    // The mark survives the failed pass, so the widget can still be drawn once there is an image.
    EXPECT_TRUE(w.mDirty);
    // An overlay queued outside a draw pass is not drawn through a null context.
    manager.AddDeferredOverlay(&w, 3);
    // The largest int as the limit takes in every priority. There is no expectation to check; the
    // call just has to return without using a null context.
    manager.FlushDeferredOverlays(2147483647);
}

TEST_F(WidgetDrawTest, DrawWidgetsToDrawsEverythingAndKeepsDirtyMarks) {
    Swatch a(Color(255, 0, 0), 0, 0, 8, 8);
    manager.AddWidget(&a);
    manager.DrawScreen();
    auto picture = MakeImage(32, 32, Solid(32, 32, kBlack));
    Graphics g(picture.get());
    // The swatch is already clean after DrawScreen, but this call draws it all the same. It also
    // has to reset mCurrentGraphics, which would otherwise point to a local object of the test.
    manager.DrawWidgetsTo(&g);
    EXPECT_EQ(picture->GetBits()[2 * 32 + 2], kRed);
    EXPECT_FALSE(a.mDirty);
    EXPECT_EQ(manager.mCurrentGraphics, nullptr);

    // Overlays queued by the picture's widgets are dropped, earlier ones kept.
    Swatch other(Color(0, 0, 255), 20, 20, 4, 4);
    manager.AddWidget(&other);
    manager.AddDeferredOverlay(&other, 2);
    // Drawing the picture queues an overlay at 7, which must vanish with it. The earlier entry at
    // 2 remains, and the lowest queued priority is 2 again.
    a.mOverlayPriority = 7;
    manager.DrawWidgetsTo(&g);
    ASSERT_EQ(manager.mDeferredOverlays.size(), 1u);
    EXPECT_EQ(manager.mDeferredOverlays[0].first, &other);
    EXPECT_EQ(manager.mMinOverlayPriority, 2);
}

TEST_F(WidgetDrawTest, DigitStripShowsOneCellPerDigit) {
    // Ten 3-wide cells, cell d filled with the colour 0xFF0000d0 + d.
    std::vector<uint32_t> cells(30 * 4);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 30; x++)
            cells[size_t(y * 30 + x)] = 0xFF0000D0u + uint32_t(x / 3);
    auto strip = MakeImage(30, 4, cells);
    Widget w;
    Graphics g(screen.get());
    // Each digit advances by its cell width plus the spacing, 3 + 2 = 5, so 3, 0 and 5 start at x
    // 1, 6 and 11. The last one ends at 13, which leaves 14 black.
    w.DrawDigitStripNumber(&g, 305, 1, 1, strip.get(), 2);
    EXPECT_EQ(Pixel(1, 1), 0xFF0000D3u);
    EXPECT_EQ(Pixel(3, 4), 0xFF0000D3u);
    EXPECT_EQ(Pixel(4, 1), kBlack); // spacing
    EXPECT_EQ(Pixel(6, 1), 0xFF0000D0u);
    EXPECT_EQ(Pixel(11, 2), 0xFF0000D5u);
    EXPECT_EQ(Pixel(14, 1), kBlack);
    // Zero still shows one cell, with no further digits after it.
    w.DrawDigitStripNumber(&g, 0, 1, 10, strip.get(), 0);
    EXPECT_EQ(Pixel(1, 10), 0xFF0000D0u);
    EXPECT_EQ(Pixel(4, 10), kBlack);
}

} // namespace
