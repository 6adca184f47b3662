// Dialogs: buttons by mode and their layout, colours, dragging, the
// listener, modality, waiting for a result and the plain frame.
#include "WidgetDisplayFixture.h"
#include "widgets/Dialog.h"
#include "widgets/DialogButton.h"

#include <algorithm>

namespace {

struct DialogFixture : ManagerFixture {
    Dialog* Add(int mode, int x, int y, int w, int h, Image* buttonImage = nullptr) {
        Dialog* d = new Dialog(nullptr, buttonImage, true, "", "", "", mode);
        d->Resize(x, y, w, h);
        mManager.AddWidget(d);
        return d;
    }
};

TEST(Dialog, ButtonsByModeAndTheirLayout) {
    DialogFixture f;
    Dialog* d = f.Add(BUTTONS_YES_NO, 100, 50, 400, 200);
    ASSERT_NE(d->mYesButton, nullptr);
    ASSERT_NE(d->mNoButton, nullptr);
    // A border of 24 on each side and a gap of 8 leave (400 - 48 - 8) / 2 = 172 per button. The
    // bottom border and a height of 24 put the top at 50 + 200 - 24 - 24 = 202.
    EXPECT_EQ(d->mYesButton->GetRect(), Rect(124, 202, 172, 24));
    EXPECT_EQ(d->mNoButton->GetRect(), Rect(304, 202, 172, 24));
    EXPECT_EQ(d->mYesButton->mLabel, "YES");
    EXPECT_EQ(d->mNoButton->mLabel, "NO");
    EXPECT_EQ(d->mYesButton->mId, 1000);
    EXPECT_TRUE(f.mManager.HasWidget(d->mYesButton.get()));

    Dialog ok(nullptr, nullptr, false, "", "", "", BUTTONS_OK_CANCEL);
    EXPECT_EQ(ok.mYesButton->mLabel, "OK");
    EXPECT_EQ(ok.mNoButton->mLabel, "CANCEL");
    Dialog one(nullptr, nullptr, false, "", "", "Continue", BUTTONS_FOOTER);
    one.Resize(0, 0, 300, 100);
    EXPECT_EQ(one.mYesButton->mLabel, "Continue");
    EXPECT_EQ(one.mNoButton, nullptr);
    EXPECT_EQ(one.mYesButton->GetRect(), Rect(24, 52, 252, 24));
    Dialog none(nullptr, nullptr, false, "", "", "", BUTTONS_NONE);
    EXPECT_EQ(none.mYesButton, nullptr);
    // With no texts and no buttons just the two borders of 24 remain.
    EXPECT_EQ(none.GetPreferredHeight(300), 48);
}

TEST(Dialog, PreferredHeightAddsTheParts) {
    DialogFixture f;
    Dialog d(nullptr, nullptr, false, "Title", "Body", "Foot", BUTTONS_YES_NO);
    // System fonts here: height 12, ascent padding 1, line spacing 12, 6 per character.
    FixedFont body(6, 9, 12, 1);
    Graphics measure;
    measure.SetFont(&body);
    int bodyHeight = measure.GetWordWrappedHeight(400 - 48 - 4, "Body", 12);
    // Here 48 is the two borders, 11 the title's height of 12 less its ascent padding of 1, and 24
    // the plain button. The body is measured through Graphics at the same wrap width, so the test
    // does not fix how many lines it takes.
    EXPECT_EQ(d.GetPreferredHeight(400), 48 + 11 + 10 + bodyHeight + 8 + 12 + 8 + 24 + 8);
    EXPECT_EQ(f.mApp.mFontsMade, (std::vector<std::string>{"Arial Unicode MS 14", "Arial Unicode MS 12"}));
}

TEST(Dialog, ColoursReachTheButtonsAndAPlainDialogBlackensTheSharedLabels) {
    DialogFixture f;
    int saved[7][3];
    // A dialog without a button image writes to this global table, so its 7 by 3 values are saved
    // here and copied back at the end. The checks between are EXPECTs, which let the function go
    // on to that copy.
    std::copy(&gDialogDefaultColors[0][0], &gDialogDefaultColors[0][0] + 21, &saved[0][0]);
    for (int row : {3, 4})
        gDialogDefaultColors[row][0] = gDialogDefaultColors[row][1] = gDialogDefaultColors[row][2] = 255;
    auto image = std::make_unique<Image>();
    image->mWidth = 10;
    image->mHeight = 30;
    Dialog styled(nullptr, image.get(), false, "", "", "", BUTTONS_YES_NO);
    EXPECT_EQ(styled.GetColor(3), Color(255, 255, 255));
    // Dialog colours 3 and 4 become button colours 0 and 1.
    EXPECT_EQ(styled.mYesButton->GetColor(0), Color(255, 255, 255));
    EXPECT_EQ(styled.mButtonHeight, 30);

    Dialog plain(nullptr, nullptr, false, "", "", "", BUTTONS_YES_NO);
    EXPECT_EQ(plain.GetColor(3), Color(0, 0, 0));
    EXPECT_EQ(plain.mYesButton->GetColor(0), Color(0, 0, 0));
    EXPECT_EQ(plain.mNoButton->GetColor(1), Color(0, 0, 0));
    plain.SetColor(3, Color(1, 2, 3));
    EXPECT_EQ(plain.mNoButton->GetColor(0), Color(1, 2, 3));
    EXPECT_EQ(plain.GetColor(5), Color(80, 80, 80));

    // From then on a dialog with a button image starts with black labels too.
    Dialog later(nullptr, image.get(), false, "", "", "", BUTTONS_YES_NO);
    EXPECT_EQ(later.GetColor(4), Color(0, 0, 0));
    EXPECT_EQ(later.mYesButton->GetColor(1), Color(0, 0, 0));
    EXPECT_EQ(later.GetColor(1), Color(255, 255, 0));
    std::copy(&saved[0][0], &saved[0][0] + 21, &gDialogDefaultColors[0][0]);
}

TEST(Dialog, ReleasingAButtonStoresTheResultAndTellsTheListener) {
    DialogFixture f;
    Dialog* d = f.Add(BUTTONS_YES_NO, 100, 50, 400, 200);
    f.mManager.AddBaseModal(d);
    // (310, 210) falls in the No button, which starts at (304, 202); its id is 1001, while Yes is
    // 1000.
    f.mManager.MouseMove(310, 210);
    f.mManager.MouseDown(310, 210, 1);
    f.mManager.MouseUp(310, 210, 1);
    EXPECT_EQ(d->mResult, 1001);
    EXPECT_EQ(f.mApp.mDialogPresses, (std::vector<std::pair<int, int>>{{d->mId, 1001}}));
    EXPECT_EQ(f.mApp.mDialogDepresses, (std::vector<std::pair<int, int>>{{d->mId, 1001}}));
}

TEST(Dialog, ModalDialogLeavesItsButtonsReachable) {
    DialogFixture f;
    LogWidget* below = f.Make("below", 0, 0, 800, 600);
    Dialog* d = f.Add(BUTTONS_YES_NO, 100, 50, 400, 200);
    f.mManager.AddBaseModal(d);
    EXPECT_EQ(f.mManager.GetWidgetAt(130, 210), d->mYesButton.get());
    EXPECT_EQ(f.mManager.GetWidgetAt(5, 5), nullptr);
    // Brought to the front, the buttons stay in front of it (each put just in front).
    f.mManager.BringToBack(d);
    f.mManager.BringToFront(d);
    std::vector<Widget*> order(f.mManager.mWidgets.begin(), f.mManager.mWidgets.end());
    // Yes is placed just in front of the dialog first, then No takes that spot and pushes Yes
    // forward.
    EXPECT_EQ(order, (std::vector<Widget*>{below, d, d->mNoButton.get(), d->mYesButton.get()}));
    // Removing the dialog takes its buttons along.
    f.mManager.RemoveBaseModal(d);
    f.mManager.RemoveWidget(d);
    EXPECT_EQ(f.mManager.mWidgets.size(), 1u);
    // The dialog holds its buttons itself, so it alone is left for deferred deletion.
    EXPECT_EQ(f.mApp.mDeferred, (std::vector<Widget*>{d}));
}

TEST(Dialog, DraggingStaysNearTheManagerArea) {
    DialogFixture f;
    Dialog* d = f.Add(BUTTONS_NONE, 100, 100, 200, 100);
    f.mManager.MouseDown(150, 120, 1);
    EXPECT_EQ(f.mApp.mCursor, 2);
    // The grab is 50 from the dialog's left edge, so the mouse asks for x = -550 and the clamp
    // stops at -8. The same 8 is allowed past the right and bottom of the 800 by 600 area.
    f.mManager.MouseMove(-500, 120);
    EXPECT_EQ(d->mX, -8);
    f.mManager.MouseMove(5000, 120);
    EXPECT_EQ(d->mX + d->mWidth, 808);
    f.mManager.MouseMove(5000, 5000);
    EXPECT_EQ(d->mY + d->mHeight, 608);
    f.mManager.MouseUp(5000, 5000, 1);
    EXPECT_FALSE(d->mDragging);
    EXPECT_EQ(f.mApp.mCursor, 0);

    // A double click does not start a drag.
    f.mManager.MouseDown(700, 550, 2);
    EXPECT_FALSE(d->mDragging);
    f.mManager.MouseUp(700, 550, 2);
}

TEST(Dialog, WaitForResult) {
    DialogFixture f;
    Dialog* d = f.Add(BUTTONS_YES_NO, 100, 50, 400, 200);
    f.mApp.mOnStep = [&] {
        // WaitForResult runs app steps, and this hook plays the button's part on the third.
        if (f.mApp.mSteps == 3)
            d->ButtonDepress(1000);
    };
    EXPECT_EQ(d->WaitForResult(true), 1000);
    EXPECT_EQ(f.mApp.mSteps, 3);
    EXPECT_EQ(f.mApp.mKilledDialogs, (std::vector<int>{d->mId}));

    Dialog* gone = f.Add(BUTTONS_YES_NO, 100, 50, 400, 200);
    // RemoveWidget only queues the deletion, so the dialog is still alive while its own wait
    // returns.
    f.mApp.mOnStep = [&] { f.mManager.RemoveWidget(gone); };
    EXPECT_EQ(gone->WaitForResult(false), Dialog::kNoResult);

    Dialog* stopped = f.Add(BUTTONS_YES_NO, 100, 50, 400, 200);
    // The old hook would remove the earlier dialog again; with none, only the step limit can end
    // the wait.
    f.mApp.mOnStep = nullptr;
    f.mApp.mMaxSteps = f.mApp.mSteps + 5;
    EXPECT_EQ(stopped->WaitForResult(false), Dialog::kNoResult);
}

using DialogDrawTest = WidgetDisplayTest;

TEST_F(DialogDrawTest, PlainFrame) {
    Dialog* d = new Dialog(nullptr, nullptr, false, "", "", "", BUTTONS_NONE);
    // Starting at -12 puts screen pixel 0 at 12 inside the dialog, on the frame line in colour 6.
    // Pixel 5 is 17 inside, past the line, and shows the fill in colour 5.
    d->Resize(-12, -12, 50, 50);
    d->SetColor(5, Color(0, 0, 255));
    d->SetColor(6, Color(255, 0, 0));
    manager.AddWidget(d);
    manager.DrawScreen();
    EXPECT_EQ(Pixel(0, 5), kRed);
    EXPECT_EQ(Pixel(5, 0), kRed);
    EXPECT_EQ(Pixel(5, 5), kBlue);
    EXPECT_EQ(Pixel(24, 24), kBlue);
}

} // namespace
