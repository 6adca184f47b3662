// Dialogs registered with the application by id.
#include "ShellTestSupport.h"

#include "widgets/Dialog.h"
#include "widgets/WidgetManager.h"

namespace {

// Adds dialogs to an application under ids and checks their placement, their parent and modal
// state, their replacement and removal, and how their button presses are passed on. The subclass
// only records the hooks the application calls, so the tests read counts and ids instead of acting
// on them.
class RecordingApp : public TestApp {
public:
    std::vector<int> mPressed;
    int mAdded = 0;
    int mRemoved = 0;
    void ButtonPress(int id) override { mPressed.push_back(id); }
    void OnDialogAdded() override { ++mAdded; }
    void OnDialogRemoved() override { ++mRemoved; }
};

Dialog* MakeDialog(bool modal) { return new Dialog(nullptr, nullptr, modal, "Title", "Line", "", 0); }

TEST(DialogRegistry, WidthZeroIsCentredAtAFifthOfTheHeight) {
    RecordingApp app;
    app.mWidth = 800;
    app.mHeight = 600;
    Dialog* dialog = MakeDialog(false);
    app.AddDialogWithId(5, dialog);
    // In a window of 800 x 600 the width falls back to half, 400, which leaves x at (800 - 400) /
    // 2 = 200; y is 600 / 5 = 120.
    EXPECT_EQ(dialog->mX, 200);
    EXPECT_EQ(dialog->mY, 120);
    EXPECT_EQ(dialog->mWidth, 400);
    EXPECT_EQ(dialog->mHeight, dialog->GetPreferredHeight(400));
    EXPECT_EQ(app.GetDialog(5), dialog);
    EXPECT_EQ(dialog->mParent, app.mWidgetManager);
    // Not modal: no modal base and no hook.
    EXPECT_EQ(app.mWidgetManager->mBaseModalWidget, nullptr);
    EXPECT_EQ(app.mAdded, 0);
}

TEST(DialogRegistry, ModalDialogsBecomeTheBaseUntilKilled) {
    RecordingApp app;
    Dialog* dialog = MakeDialog(true);
    app.AddDialogWithId(7, dialog);
    EXPECT_EQ(app.mWidgetManager->mBaseModalWidget, dialog);
    EXPECT_EQ(app.mAdded, 1);
    EXPECT_TRUE(app.KillDialogByIdEx(7, true, true));
    EXPECT_EQ(app.mRemoved, 1);
    EXPECT_EQ(app.mWidgetManager->mBaseModalWidget, nullptr);
    EXPECT_EQ(app.GetDialogCount(), 0);
    // The id is already free, so killing it again reports false.
    EXPECT_FALSE(app.KillDialogByIdEx(7, true, true));
}

TEST(DialogRegistry, ReusedIdReplacesAndForgettingLeavesOnScreen) {
    RecordingApp app;
    app.AddDialogWithId(3, MakeDialog(false));
    Dialog* second = MakeDialog(false);
    app.AddDialogWithId(3, second);
    // The second dialog takes the place of the first in both the lookup by id and the list, so the
    // two stay in step.
    EXPECT_EQ(app.GetDialogCount(), 1);
    EXPECT_EQ(app.GetDialog(3), second);
    EXPECT_EQ(app.mDialogList.size(), 1u);
    EXPECT_TRUE(app.KillDialogByIdEx(3, false, false));
    EXPECT_EQ(second->mParent, app.mWidgetManager);  // still shown
    // After the kill the id is forgotten but the widget manager still shows the dialog. Clearing
    // the flag keeps the removal from deleting it, so the explicit delete is the only one.
    second->mDeleteWhenRemoved = false;
    app.mWidgetManager->RemoveWidget(second);
    delete second;
}

TEST(DialogRegistry, FirstTwoDialogButtonsBecomeApplicationButtons) {
    RecordingApp app;
    app.DialogButtonPress(7, 1000);
    app.DialogButtonPress(7, 1001);
    app.DialogButtonPress(7, 1002);
    // Button 1000 of dialog 7 becomes 2000 + 7 and button 1001 becomes 3000 + 7. Button 1002 is
    // not passed on.
    EXPECT_EQ(app.mPressed, (std::vector<int>{2007, 3007}));
}

} // namespace
