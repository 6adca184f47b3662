// The shop tutorial against a small fixture script: its waits, the popup
// protocol, the button restrictions across page rebuilds and its end.
#include "ScreensFixture.h"

#include "garden/Garden.h"
#include "garden/MainMenu.h"
#include "garden/Plant.h"
#include "garden/ToolbarButton.h"
#include "garden/Tutorial.h"
#include "garden/TutorialGarden.h"
#include "garden/TutorialToolbar.h"
#include "widgets/ModalFlags.h"

namespace {

const char* const kScripts = R"(
<animation name="main_menu">
  <add id="page" image="" x="0" y="0"/>
  <start-tutorial if="tutorial"/>
</animation>
<animation name="page_one">
  <save-animation-name/>
  <push-layer/>
  <clear-layer id="page"/>
  <set-layer id="page"/>
  <add-button id="a" type="Btn" x="100" y="100" action="buy-plant" parameter="rose"/>
  <add-button id="b" type="Btn" x="200" y="100" action="buy-plant" parameter="tulip"/>
  <add-button id="c" type="Btn" x="300" y="100" action="buy-plant" parameter="daisy"/>
  <add-button id="locked" type="Btn" x="400" y="100" requires="moving"/>
  <pop-layer/>
</animation>
<animation name="tutorial_popup"><add id="box" image="Box" x="0" y="0"/><define shown="text"/><persist/></animation>
<animation name="tutorial_popup_ok"><signal message="waiting-for-popup"/><persist/></animation>
<animation name="tutorial_popup_done"><fade-out id="box" speed="0.5"/><wait/></animation>
<animation name="shop-1-tutorial-1">
  <toolbar load="page_one"/>
  <disable-buttons/>
  <enable-button id="c"/>
  <define step="1"/>
  <popup x="10" y="20" text="hello"/>
  <ok/>
  <define step="2"/>
  <click-button id="a"/>
  <define step="3"/>
  <add-plant name="tulip"/>
  <define step="4"/>
  <analyze-button id="b" center-x="bx" top="by"/>
  <analyze-button id="nobody" center-x="nx" top="ny"/>
  <disable feature="moving"/>
  <wait-for-toolbar load="page_one"/>
  <define step="5"/>
  <switch-gardens/>
  <define step="6"/>
  <click/>
  <define step="7"/>
</animation>
)";

class TutorialTest : public ScreensTest {
protected:
    TutorialTest() {
        MakeImage("BtnUp", 50, 20);
        MakeImage("BtnOver", 50, 20);
        MakeImage("BtnDown", 50, 20);
        MakeImage("BtnDisabled", 50, 20);
        MakeImage("Box", 100, 40);
        MakeImage("locked", 10, 10);
        LoadScripts(kScripts);
        GetCurrentProfile()->garden = "green";
        GetCurrentProfile()->money = 1000;
        mMenu = new MainMenu(false, 0);
        mManager.AddWidget(mMenu);
        Update();
    }

    TutorialToolbar* Bar() { return static_cast<TutorialToolbar*>(mMenu->mToolbar); }
    std::string Step() { return mMenu->mTutorial ? mMenu->mTutorial->GetVariable("step") : "ended"; }
    ToolbarButton* Button(const char* id) { return Bar()->FindButtonWidget(id); }
    void PlacePlant(const std::string& name) {
        auto* plant = new Plant(name);
        mMenu->GetCurrentGarden()->AddWidget(plant);
        plant->BeginMove();
        plant->MoveTo(400, 500);
        plant->EndMove();
    }

    MainMenu* mMenu = nullptr;
};

TEST_F(TutorialTest, RunsInOrderAgainstThePlayersActions) {
    ASSERT_NE(mMenu->mTutorial, nullptr);
    EXPECT_NE(dynamic_cast<TutorialGarden*>(mMenu->GetCurrentGarden()), nullptr);
    // Seen and saved from its first step on; the garden ignores the mouse.
    EXPECT_TRUE(GetCurrentProfile()->tutorials.count("shop-1-tutorial-1"));
    EXPECT_GT(Saves(), 0);
    EXPECT_TRUE(mMenu->GetCurrentGarden()->mFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE);
    EXPECT_EQ(Step(), "1");
    ASSERT_NE(mMenu->mTutorial->mPopup, nullptr);
    EXPECT_EQ(mMenu->mTutorial->mPopup->GetVariable("shown"), "hello");
    // All disabled keeping their look, but "c" was enabled by itself.
    EXPECT_TRUE(Button("a")->mDisabled);
    EXPECT_EQ(Button("a")->mDisabledImage, nullptr);
    EXPECT_FALSE(Button("c")->mDisabled);

    // The popup signalled at once (kind 1): a click plays its done script,
    // and its leaving resumes the script.
    Click(600, 500);
    EXPECT_EQ(Step(), "1");
    Update(5);
    EXPECT_EQ(mMenu->mTutorial->mPopup, nullptr);
    EXPECT_EQ(Step(), "2");

    // Only the awaited button works; pressing another does not resume.
    EXPECT_FALSE(Button("a")->mDisabled);
    EXPECT_TRUE(Button("b")->mDisabled);
    Click(310, 110);
    EXPECT_EQ(Step(), "2");
    Click(110, 110);
    EXPECT_EQ(Step(), "3");
    // The page was rebuilt: "a" is disabled again, "c" still enabled.
    EXPECT_TRUE(Button("a")->mDisabled);
    EXPECT_FALSE(Button("c")->mDisabled);
    EXPECT_EQ(mActions.mWords.back(), "buy-plant:rose");

    PlacePlant("rose");
    EXPECT_EQ(Step(), "3");
    PlacePlant("tulip");
    EXPECT_EQ(Step(), "4");
    EXPECT_EQ(mMenu->mTutorial->GetVariable("bx"), "225");
    EXPECT_EQ(mMenu->mTutorial->GetVariable("by"), "100");
    EXPECT_EQ(mMenu->mTutorial->GetVariable("nx"), "0");

    // A blocked feature locks its button when the page is built next.
    EXPECT_TRUE(Button("locked")->mWidgets.empty());
    Bar()->StartScriptByName("page_one");
    EXPECT_EQ(Step(), "5");
    EXPECT_TRUE(Button("locked")->mDisabled);
    EXPECT_EQ(Button("locked")->mWidgets.size(), 1u);

    mMenu->SwitchGarden(1);
    EXPECT_EQ(Step(), "6");
    Click(600, 500);
    // The script ran out: the tutorial is gone and the garden takes the mouse.
    Update();
    EXPECT_EQ(mMenu->mTutorial, nullptr);
    EXPECT_FALSE(mMenu->GetGarden(0)->mFlagsMod.mRemoveFlags & WIDGETFLAGS_ALLOW_MOUSE);
    // Plants bought afterwards, in the garden the tutorial began in too,
    // reach no tutorial.
    mApp.DeleteDeferred();
    mMenu->SwitchGarden(0);
    Update();
    PlacePlant("rose");
    EXPECT_EQ(mMenu->GetGarden(0)->mPlants.size(), 3u);
}

TEST_F(TutorialTest, AClickBeforeThePopupIsReadyIsIgnored) {
    // Held in kind 0: the popup has not said it waits.
    Tutorial* tutorial = mMenu->mTutorial;
    ASSERT_NE(tutorial, nullptr);
    tutorial->mWaitKind = TUTORIAL_WAIT_POPUP_OK;
    Click(600, 500);
    Update(5);
    EXPECT_NE(tutorial->mPopup, nullptr);
    EXPECT_EQ(Step(), "1");
}

TEST_F(TutorialTest, EnablingAllButtonsLiftsTheRestrictions) {
    Bar()->SetAllButtonsDisabled(false);
    EXPECT_FALSE(Button("a")->mDisabled);
    EXPECT_TRUE(Bar()->mEnabledIds.empty());
    EXPECT_TRUE(Bar()->mClickTargets.empty());
    Bar()->StartScriptByName("page_one");
    EXPECT_FALSE(Button("b")->mDisabled);
}

TEST(TutorialNames, ModeAndNextLevel) {
    EXPECT_EQ(MainMenu::TutorialScriptName(1, 0), "shop-1-tutorial-1");
    EXPECT_EQ(MainMenu::TutorialScriptName(0, 4), "shop-0-tutorial-5");
}

} // namespace
