// The shell over the real display device, headless (memory presenter).
#include "ShellTestSupport.h"

#include "app/D3DAppDisplay.h"
#include "app/DebugOverlay.h"
#include "display/D3DInterface.h"
#include "display/Image.h"
#include "platform/MemoryPresenter.h"
#include "platform/SoftwareDevice.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

namespace {

class ShellDisplayTest : public ::testing::Test {
protected:
    // gRedrawFailing is a global and would carry a failed frame from one test into the next, so it
    // is cleared on both ends.
    ShellDisplayTest() : mScoped(mClock) {
        gRedrawFailing = false;
        mApp.mWidth = 320;
        mApp.mHeight = 240;
        mApp.mWidgetPort.reset(mWm);
        mApp.mDisplay = mDisplay;
    }
    ~ShellDisplayTest() override { gRedrawFailing = false; }
    D3DInterface* D3D() { return mDisplay->GetD3DInterface(); }

    // The clock comes before the scope that installs it, and both before the app, which then sees
    // the fake time from its construction on.
    plat::FakeClock mClock{1000};
    plat::ScopedClock mScoped;
    TestApp mApp;
    FakeWidgetManager* mWm = new FakeWidgetManager;
    D3DAppDisplay* mDisplay = new D3DAppDisplay(&mApp, nullptr);
};

TEST_F(ShellDisplayTest, SetUpGivesTheWidgetsTheDrawBufferAndRects) {
    ASSERT_EQ(mApp.InitDisplay(), AppDisplay::kOk);
    EXPECT_EQ(mApp.GetDisplay(), D3D());
    EXPECT_EQ(gDisplayHost, &mApp);
    EXPECT_EQ(mApp.mSyncRefreshRate, 60);
    EXPECT_EQ(mWm->mAppRect, Rect(0, 0, 320, 240));
    ASSERT_NE(mDisplay->GetDrawBuffer(), nullptr);
    EXPECT_EQ(mDisplay->GetDrawBuffer()->mWidth, 320);
    EXPECT_TRUE(mDisplay->HasDeviceSystem());
}

TEST_F(ShellDisplayTest, AFailedPresentationRebuildsTheDisplay) {
    ASSERT_EQ(mApp.InitDisplay(), AppDisplay::kOk);
    // The fake manager starts on the current buffer, so the comparison after the rebuild shows
    // whether it was given the new one.
    mWm->SetDrawBuffer(mDisplay->GetDrawBuffer());
    auto* presenter = static_cast<plat::MemoryPresenter*>(D3D()->mDevice->Presenter());
    int presents = presenter->PresentCount();
    mApp.mForceDraw = true;
    EXPECT_TRUE(mApp.DrawDirtyWidgets());
    EXPECT_EQ(presenter->PresentCount(), presents + 1);

    // Just one presentation fails. DrawDirtyWidgets still returns true for that frame, and
    // gRedrawFailing carries the failure over to the next call.
    D3D()->mDevice->FailNextPresent();
    mApp.mForceDraw = true;
    mClock.Advance(20);
    EXPECT_TRUE(mApp.DrawDirtyWidgets());
    EXPECT_TRUE(gRedrawFailing);
    // Active: rebuilt at once, and the widgets draw into the new buffer.
    ASSERT_NE(mDisplay->GetDrawBuffer(), nullptr);
    EXPECT_EQ(mWm->mDrawBuffer, mDisplay->GetDrawBuffer());
    EXPECT_TRUE(mWm->mDirty);
    // The next frame only retries, and that presents again.
    presenter = static_cast<plat::MemoryPresenter*>(D3D()->mDevice->Presenter());
    presents = presenter->PresentCount();
    // The retry presents a frame but reports false, since no widgets were drawn for it.
    EXPECT_FALSE(mApp.DrawDirtyWidgets());
    EXPECT_FALSE(gRedrawFailing);
    EXPECT_EQ(presenter->PresentCount(), presents + 1);
}

TEST_F(ShellDisplayTest, TheDebugOverlaySitsTenPixelsFromTheCorner) {
    ASSERT_EQ(mApp.InitDisplay(), AppDisplay::kOk);
    mApp.mShowOverlay = true;
    mApp.mOverlayMode = 1;  // the mouse position
    mApp.mForceDraw = true;
    ASSERT_TRUE(mApp.DrawDirtyWidgets());
    ASSERT_NE(gOverlayImage, nullptr);
    int ow = gOverlayImage->mWidth, oh = gOverlayImage->mHeight;
    EXPECT_EQ(ow, 50);
    // The presented frame: the overlay's text is the only thing drawn.
    auto* presenter = static_cast<plat::MemoryPresenter*>(D3D()->mDevice->Presenter());
    std::vector<uint32_t> frame = presenter->LastFrame();
    int fw = presenter->FrameWidth();
    Rect present = mDisplay->GetPresentRect();
    ASSERT_EQ(present.mWidth, 320);
    // The corner is that of the present rectangle, not of the whole frame. With a width of 50 the
    // overlay begins 320 - 50 - 10 = 260 pixels from the rectangle's left edge.
    int left = present.mX + 320 - ow - 10, top = present.mY + 240 - oh - 10;
    int inside = 0, outside = 0;
    for (int y = 0; y < presenter->FrameHeight(); ++y)
        for (int x = 0; x < fw; ++x) {
            // The mask leaves out the top byte, so a black pixel counts as empty whatever that
            // byte holds.
            if ((frame[size_t(y) * fw + x] & 0xFFFFFF) == 0) continue;
            bool in = x >= left && x < left + ow && y >= top && y < top + oh;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

// Writes the order of deletions into a log owned by the test, which must outlive the app because
// the last entry comes from the manager's own destructor.
class OrderedManager : public FakeWidgetManager {
public:
    explicit OrderedManager(std::vector<std::string>* log) : mLog(log) {}
    ~OrderedManager() override { mLog->push_back("manager deleted"); }
    void DeleteWidget(Widget*) override { mLog->push_back("widget deleted"); }
    std::vector<std::string>* mLog;
};

TEST(AppDestructionTest, QueuedWidgetsGoBeforeTheWidgetManager) {
    std::vector<std::string> log;
    {
        TestApp app;
        app.mWidgetPort.reset(new OrderedManager(&log));
        app.mUpdateDepth = 2;
        // The address is made up and never points at a widget, so it may only go to a manager that
        // doesn't touch it, as this one does.
        app.DeferDelete(FakeWidget(1));
        app.mUpdateDepth = 0;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"widget deleted", "manager deleted"}));
}

// A real widget that counts its deletion.
class CountedWidget : public Widget {
public:
    explicit CountedWidget(int* deleted) : mDeleted(deleted) {}
    ~CountedWidget() override { ++*mDeleted; }
    int* mDeleted;
};

// Parent and child share one counter, so each tree built here adds 2 once it is fully deleted.
CountedWidget* CountedWithChild(int* deleted) {
    auto* parent = new CountedWidget(deleted);
    parent->AddWidget(new CountedWidget(deleted));
    return parent;
}

TEST(AppDestructionTest, ChildrenQueuedByTheLastDeletionGoInTheSamePass) {
    int deleted = 0;
    TestApp app;
    app.mWidgetManager->AddWidget(CountedWithChild(&deleted));
    app.mWidgetManager->RemoveAllWidgets(false, false);
    // Deleting the parent puts its child into the queue while the pass is running. The pass must
    // go on until the queue is empty; stopping at its starting length would give 1.
    app.ProcessDeferredDeletions();
    EXPECT_EQ(deleted, 2);
}

TEST(AppDestructionTest, WidgetsStillInTheTreeAndQueuedOnesAreAllDeleted) {
    // The counter stands outside the block because the widgets are deleted during the app's
    // destruction.
    int deleted = 0;
    {
        TestApp app;
        app.mWidgetManager->AddWidget(CountedWithChild(&deleted));
        CountedWidget* removed = CountedWithChild(&deleted);
        app.mWidgetManager->AddWidget(removed);
        // One tree stays attached and the other is taken out with its deletion still due. Both
        // must go with the app, each exactly once: 2 + 2 = 4.
        app.mWidgetManager->RemoveWidget(removed);
    }
    EXPECT_EQ(deleted, 4);
}

} // namespace
