// Scripted menus: the transition over a picture of the old screen, the
// screen transition and the interpreter menu.
#include "../widgets/MenuTestSupport.h"

#include "anim/AnimationStats.h"
#include "anim/InterpreterMenu.h"
#include "anim/Transition.h"
#include "data/NameTable.h"
#include "screens/ScreenTransition.h"
#include "widgets/DynamicWidget.h"
#include "widgets/PopupMenu.h"

namespace {

// The script table is global, so it is emptied before and after each test; a script defined in one
// test cannot be found by the next.
class TransitionTest : public MenuTest {
protected:
    TransitionTest() { ClearScripts(); }
    ~TransitionTest() override {
        // Widgets go first, then the deletions put off until later, and the scripts last, so that
        // no scripted widget is left when the steps it runs are cleared.
        manager.RemoveAllWidgets(true, false);
        DeleteDeferred();
        ClearScripts();
    }
    static void ClearScripts() {
        // The table is shared, so it is changed only while its mutex is held.
        std::lock_guard lock(NameTableMutex());
        gScripts.clear();
    }
    // A script of the given steps, each a word and its attributes.
    static void DefineScript(const std::string& name, std::vector<ScriptStep> steps) {
        // A reference into the table: assigning the steps changes the stored script itself and
        // replaces any steps it had.
        Script& script = FindScript(name);
        script.mSteps.assign(steps.begin(), steps.end());
    }
};

TEST_F(TransitionTest, PictureOfTheOldScreenUntilTheScriptEnds) {
    DefineScript("fade-away", {{{"tag", "fade"}, {"id", "screenshot"}, {"opacity", "0"}, {"speed", "0.5"}},
                               {{"tag", "wait-for"}, {"id", "screenshot"}}});
    // The picture is taken in the constructor, so it can be checked before the dialog is added.
    auto* transition = new Transition("fade-away");
    ASSERT_NE(transition->mSnapshot, nullptr);
    ASSERT_EQ(transition->mWidgets.size(), 1u);
    auto* picture = dynamic_cast<DynamicWidget*>(transition->mWidgets.front());
    ASSERT_NE(picture, nullptr);
    // The widget shows the snapshot itself and not a copy.
    EXPECT_EQ(picture->mImage, transition->mSnapshot);
    EXPECT_EQ(transition->mZOrder, 2);
    host.AddDialog(transition);
    // The script gives 0.5; the sign is negative because the opacity falls to 0. The fade step has
    // already run when AddDialog returns, before any update.
    EXPECT_EQ(picture->mOpacitySpeed, -0.5);
    // The fade passes 0 in the third update; the next update's wait sees it idle.
    Update(3);
    EXPECT_NE(transition->mWidgetManager, nullptr);
    Update(1);
    EXPECT_EQ(transition->mWidgetManager, nullptr); // closed when the script ended
}

TEST_F(TransitionTest, EmptyScriptClosesAtOnce) {
    auto* transition = new Transition("no-such-transition");
    host.AddDialog(transition);
    // A missing script counts as one that has ended: the dialog is detached within AddDialog, with
    // no update needed.
    EXPECT_EQ(transition->mWidgetManager, nullptr);
}

TEST_F(TransitionTest, ScreenTransitionShowsTheNewScreenBelow) {
    // The test passes no script name to ScreenTransition, so it must find this one under
    // "transition" by itself.
    DefineScript("transition", {{{"tag", "pause"}, {"time", "2"}}});
    auto* screen = new Menu(nullptr, false, false);
    screen->mUseTransition = true;
    host.mWrapper = [](Menu* menu) { return new ScreenTransition(menu); };
    ShowMenu(screen);
    ASSERT_EQ(manager.mWidgets.size(), 2u);
    // The front of the list is the lowest widget, so the new screen lies under the transition at
    // the back.
    EXPECT_EQ(manager.mWidgets.front(), screen);
    auto* transition = dynamic_cast<ScreenTransition*>(manager.mWidgets.back());
    ASSERT_NE(transition, nullptr);
    // The pause of 2 ends with the second update; the transition then leaves the list and the
    // screen stays.
    Update(2);
    EXPECT_EQ(manager.mWidgets.size(), 1u);
    EXPECT_EQ(manager.mWidgets.front(), screen);
}

TEST_F(TransitionTest, InterpreterMenuStaysAfterItsScript) {
    DefineScript("credits", {{{"tag", "pause"}, {"time", "1"}}});
    auto* menu = new InterpreterMenu("credits");
    ShowMenu(menu);
    // Three updates outlast the pause of 1. Unlike a Transition, the menu stays attached when its
    // script has ended.
    Update(3);
    EXPECT_TRUE(menu->IsFinished());
    EXPECT_NE(menu->mWidgetManager, nullptr);
}

TEST_F(TransitionTest, PausedMenuHoldsItsScript) {
    DefineScript("waits", {{{"tag", "pause"}, {"time", "2"}}, {{"tag", "define"}, {"done", "1"}}});
    auto* scripted = new InterpreterMenu("waits");
    ShowMenu(scripted);
    ShowMenu(new Menu(nullptr, false, false)); // now the active menu
    // More updates than the pause of 2 needs, so the missing variable shows that the script was
    // held and not merely slow.
    Update(5);
    EXPECT_FALSE(scripted->HasVariable("done"));
    // Once the menu is active again, two updates are enough to finish the pause and reach the
    // define step.
    host.SetActiveMenu(scripted);
    Update(2);
    EXPECT_TRUE(scripted->HasVariable("done"));
}

} // namespace

namespace {

TEST_F(TransitionTest, ClickWaitListensToTheWidgetManager) {
    DefineScript("tap", {{{"tag", "click"}}, {{"tag", "define"}, {"tapped", "1"}}});
    auto* menu = new InterpreterMenu("tap");
    ShowMenu(menu);
    // Showing the menu already runs the script up to its click step.
    EXPECT_TRUE(menu->mClickListening);
    manager.MouseDown(5, 5, 1);
    // The press alone moves the script on: the define step runs inside MouseDown, without an
    // update or the release.
    EXPECT_TRUE(menu->HasVariable("tapped"));
    EXPECT_FALSE(menu->mClickListening);
    manager.MouseUp(5, 5, 1);
}

} // namespace

namespace {

TEST_F(TransitionTest, ScriptedPopupSlidesAndRunsItsScript) {
    DefineScript("popup-script", {{{"tag", "define"}, {"shown", "1"}}, {{"tag", "persist"}}});
    auto picture = Picture(200, 300);
    auto* popup = new Animation<PopupMenu>("popup-script", picture.get());
    ShowMenu(popup);
    // The define step has run by the time the popup is shown, before it starts to be updated.
    EXPECT_TRUE(popup->HasVariable("shown"));
    // Enough updates for the slide to end, so mY is the resting place.
    Update(40);
    EXPECT_EQ(popup->mY, 150);
}

} // namespace
