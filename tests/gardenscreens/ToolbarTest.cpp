// The shop toolbar on the main screen: its buttons and the mouse, the step
// conditions, the shop pages, the panels and a pressed button kept across
// a page rebuild.
#include "ScreensFixture.h"

#include "anim/LiveIntegerTable.h"
#include "garden/Garden.h"
#include "garden/MainMenu.h"
#include "garden/Meter.h"
#include "garden/Toolbar.h"
#include "garden/ToolbarButton.h"


namespace {

// Runs a MainMenu on short script texts and looks at the Toolbar it creates. Open stores the
// scripts and the profile's garden and money, adds the menu to the manager and updates once, so
// main_menu has run when it returns. Scripts report back through toolbar variables, which the
// tests read with GetVariable; action words arrive in mActions instead. The tests then drive the
// toolbar with mouse calls, updates or direct calls. This first script set has one button that
// launches a script and two that hand on action words.
const char* const kButtons = R"(
<animation name="main_menu">
  <add id="panel" image="" x="0" y="0"/>
  <define current-bottom="panel"/>
  <push-layer/>
  <set-layer id="panel"/>
  <add-button id="go" type="Btn" x="100" y="100" launch="page_two"/>
  <add-button id="buy" type="Btn" x="200" y="100" action="buy-plant" parameter="rose" hover="hover" leave="leave"/>
  <add-button id="plain" type="Btn" x="300" y="100" action="notice" leave="leave"/>
  <pop-layer/>
</animation>
<animation name="page_two"><define page="2"/></animation>
<animation name="hover"><add name="hovers" value="1"/></animation>
<animation name="leave"><add name="leaves" value="1"/></animation>
)";

class ToolbarTest : public ScreensTest {
protected:
    // The names are the button type "Btn" plus a state. The 50 by 20 size matters to the tests: a
    // button at (100, 100) is hit by a click at (110, 110), and the placement numbers are worked
    // out from it.
    ToolbarTest() {
        MakeImage("BtnUp", 50, 20);
        MakeImage("BtnOver", 50, 20);
        MakeImage("BtnDown", 50, 20);
        MakeImage("BtnDisabled", 50, 20);
        MakeImage("SoloUp", 30, 30);
    }

    // A main screen on the manager running the given scripts.
    MainMenu* Open(const std::string& scripts, int money = 1000) {
        // Scripts and profile are set before the menu exists, since main_menu runs during the
        // Update below and its conditions and shop pages depend on the money.
        LoadScripts(scripts);
        GetCurrentProfile()->garden = "green";
        GetCurrentProfile()->money = money;
        auto* menu = new MainMenu(false, 0);
        mManager.AddWidget(menu);
        Update();
        return menu;
    }

    // The cast is unchecked, so it holds only while the menu's toolbar really is a Toolbar.
    Toolbar* ToolbarOf(MainMenu* menu) { return static_cast<Toolbar*>(menu->mToolbar); }
};

TEST_F(ToolbarTest, ButtonsLaunchScriptsAndHandOnActionWords) {
    MainMenu* menu = Open(kButtons);
    Toolbar* toolbar = ToolbarOf(menu);
    ASSERT_NE(toolbar->FindButton("go"), nullptr);
    // Left edge at x (no align); the press works on mouse-down.
    EXPECT_EQ(toolbar->FindButton("go")->widget->mX, 100);
    Click(110, 110);
    // The button "go" launched page_two, whose define step left this value.
    EXPECT_EQ(toolbar->GetVariable("page"), "2");
    Click(210, 110);
    // One word after two clicks: "go" has a launch script and no action, so only "buy" reached the
    // handler.
    ASSERT_EQ(mActions.mWords.size(), 1u);
    EXPECT_EQ(mActions.mWords[0], "buy-plant:rose");
    EXPECT_EQ(toolbar->mLastButtonId, toolbar->FindButton("buy")->widget->mId);
}

TEST_F(ToolbarTest, HoverPlaysLeaveThenHoverAndAnEmptyHoverPlaysNothing) {
    MainMenu* menu = Open(kButtons);
    Toolbar* toolbar = ToolbarOf(menu);
    mManager.MouseMove(210, 110);
    Update();
    EXPECT_EQ(toolbar->GetVariable("button-id"), "buy");
    // The scripts add 1 per run, so the variables count runs. They are compared as numbers, which
    // accepts "1" as well as "1.0"; stod throws if a counter was never set.
    EXPECT_DOUBLE_EQ(std::stod(toolbar->GetVariable("hovers")), 1.0);
    EXPECT_DOUBLE_EQ(std::stod(toolbar->GetVariable("leaves")), 1.0);
    // This point lies on no button, so it leaves "buy" and plays the leave script a second time.
    mManager.MouseMove(500, 500);
    Update();
    EXPECT_DOUBLE_EQ(std::stod(toolbar->GetVariable("leaves")), 2.0);
    // "plain" has a leave script but no hover script: entering plays nothing.
    mManager.MouseMove(310, 110);
    Update();
    // Still 2: the leave script, which played on entering "buy", does not play on entering a
    // button without a hover script.
    EXPECT_DOUBLE_EQ(std::stod(toolbar->GetVariable("leaves")), 2.0);
    EXPECT_DOUBLE_EQ(std::stod(toolbar->GetVariable("hovers")), 1.0);
}

TEST_F(ToolbarTest, StepsNamingAvailableItemsAreSkipped) {
    // rose costs 50, lily 200.
    struct Case {
        int money;
        // Attribute text placed as it stands into the define step of the script below.
        const char* conditions;
        bool runs;
    };
    // With 40 money rose at 50 is out of reach, so its step runs; with 1000 it is available and
    // the step is skipped. At 100 rose is affordable and the step naming two items is skipped,
    // while at 40 both are unavailable and it runs. A step without conditions runs even with no
    // money.
    const Case cases[] = {
        {1000, R"(plant-unavailable="rose")", false},
        {40, R"(plant-unavailable="rose")", true},
        {100, R"(plant-unavailable="rose" decor-unavailable="bench")", false},
        {40, R"(plant-unavailable="rose" decor-unavailable="bench")", true},
        {1000, R"(animal-unavailable="cat")", false},
        {0, "", true},
    };
    for (const Case& c : cases) {
        MainMenu* menu = Open(std::string(R"(<animation name="main_menu"><define ran="1" )") + c.conditions +
                                  "/></animation>",
                              c.money);
        // A skipped step leaves the variable unset, which reads as an empty string.
        EXPECT_EQ(ToolbarOf(menu)->GetVariable("ran") == "1", c.runs) << c.money << " " << c.conditions;
        // Each case needs a menu of its own, so the old one is closed, taken off the manager and
        // the app's deferred widgets are deleted before the next Open. The menu pointer must not
        // be used after that.
        menu->Close();
        mManager.RemoveAllWidgets(true, false);
        mApp.DeleteDeferred();
    }
}

TEST_F(ToolbarTest, ShopPagesFillTheSlots) {
    // Five plants (50, 100, 150, 200, 250): page 1, then page 2 of size 3.
    MainMenu* menu = Open(R"(
<animation name="main_menu">
  <get-available-flowers page="1" page-size="3" page-template="plants_%d"/>
  <define first-item3="item3"/>
  <get-available-flowers page="2" page-size="3" page-template="plants_%d"/>
</animation>)",
                          160);
    Toolbar* toolbar = ToolbarOf(menu);
    // The define step sits between the two page steps and copies what item3 held then, the third
    // plant of page 1.
    EXPECT_EQ(toolbar->GetVariable("first-item3"), "daisy");
    // Page 2 starts after 3 plants, so the fourth one fills the first slot.
    EXPECT_EQ(toolbar->GetVariable("item1"), "lily");
    EXPECT_EQ(toolbar->GetVariable("item1-info"), "lily-info");
    EXPECT_EQ(toolbar->GetVariable("item1-invalid"), "1"); // 200 > 160
    EXPECT_EQ(toolbar->GetVariable("item2"), "fern");
    // Five plants leave only two for page 2, and the third slot's name is blanked.
    EXPECT_EQ(toolbar->GetVariable("item3"), "");
    // An empty slot keeps what page 1 left there.
    EXPECT_EQ(toolbar->GetVariable("item3-info"), "daisy-info");
    EXPECT_EQ(toolbar->GetVariable("item3-invalid"), "0"); // daisy, 150
    // (5 - 1) / 3 + 1 = 2 pages.
    EXPECT_EQ(toolbar->GetVariable("pages"), "2");
    EXPECT_EQ(toolbar->GetVariable("first-page"), "0");
    EXPECT_EQ(toolbar->GetVariable("last-page"), "1");
    EXPECT_EQ(toolbar->GetVariable("prev-page"), "plants_1");
    // Page 2 is the last, yet the name for page 3 is still written; last-page is the variable that
    // tells a script there is no next page.
    EXPECT_EQ(toolbar->GetVariable("next-page"), "plants_3");
}

TEST_F(ToolbarTest, PageSizeZeroAndEmptyListsGiveOnePage) {
    MainMenu* menu = Open(R"(
<animation name="main_menu">
  <get-available-flowers page="1" page-size="0" page-template="p%d"/>
  <define plant-pages="pages" plant-item1="item1"/>
  <get-available-decor page="1" page-size="4" page-template="%s%n"/>
</animation>)");
    Toolbar* toolbar = ToolbarOf(menu);
    // A page size of 0 counts as 1, so five plants make five pages. The value was copied by the
    // define step before the decor page overwrote "pages".
    EXPECT_EQ(toolbar->GetVariable("plant-pages"), "5");
    EXPECT_EQ(toolbar->GetVariable("plant-item1"), "rose");
    // One decor, page size 4: one page, both first and last.
    EXPECT_EQ(toolbar->GetVariable("pages"), "1");
    EXPECT_EQ(toolbar->GetVariable("first-page"), "1");
    EXPECT_EQ(toolbar->GetVariable("last-page"), "1");
    // A template that asks for what it is not given is printed as written.
    EXPECT_EQ(toolbar->GetVariable("next-page"), "%s%n");
}

TEST_F(ToolbarTest, APageBeforeTheFirstHoldsNothing) {
    MainMenu* menu = Open(R"(
<animation name="main_menu">
  <get-available-flowers page="0" page-size="3" page-template="p%d"/>
</animation>)");
    Toolbar* toolbar = ToolbarOf(menu);
    // Page 0 would begin three plants before the list, so the slots stay blank instead of showing
    // the first plants.
    for (const char* slot : {"item1", "item2", "item3"}) EXPECT_EQ(toolbar->GetVariable(slot), "") << slot;
    // Still the page number plus one, 0 + 1.
    EXPECT_EQ(toolbar->GetVariable("next-page"), "p1");
}

TEST_F(ToolbarTest, AnimalPagesCountAndMarkSellable) {
    MainMenu* menu = Open(R"(
<animation name="main_menu">
  <get-available-animals page="1" page-size="2" page-template="a%d"/>
  <get-animal-info name="cat"/>
</animation>)",
                          500);
    Toolbar* toolbar = ToolbarOf(menu);
    EXPECT_EQ(toolbar->GetVariable("item1"), "cat");
    // The player owns no cat yet. "0" rather than an empty string shows that the page step did set
    // the slot.
    EXPECT_EQ(toolbar->GetVariable("item1-count"), "0");
    EXPECT_EQ(toolbar->GetVariable("item1-sellable"), "0");
    EXPECT_EQ(toolbar->GetVariable("item2-sellable"), "0");
    EXPECT_EQ(toolbar->GetVariable("unique"), "1");
    // The price is a finished text for display, not a number to calculate with.
    EXPECT_EQ(toolbar->GetVariable("price"), "costs $200");
    EXPECT_EQ(toolbar->GetVariable("size"), "5");
}

TEST_F(ToolbarTest, ALaterButtonWithTheSameIdIsTheOneRemoved) {
    MainMenu* menu = Open(R"(
<animation name="main_menu">
  <add-button id="twice" type="Btn" x="10" y="10" action="first"/>
  <add-button id="twice" type="Btn" x="10" y="40" action="second"/>
  <remove-button id="twice"/>
  <remove-button id="nobody"/>
  <get-button-center id="nobody" name="center"/>
</animation>)");
    Toolbar* toolbar = ToolbarOf(menu);
    // The second button took over the id when it was added, and removing it does not give the id
    // back to the first.
    EXPECT_EQ(toolbar->FindButton("twice"), nullptr);
    // The first button is still there under its widget id. The assert also guards begin() on the
    // next line.
    ASSERT_EQ(toolbar->mButtonsByWidgetId.size(), 1u);
    EXPECT_EQ(toolbar->mButtonsByWidgetId.begin()->second.action, "first");
    // Asking for the centre of an unknown id gives 0, and removing one, as the step before does,
    // changes nothing.
    EXPECT_EQ(toolbar->GetVariable("center"), "0");
}

TEST_F(ToolbarTest, ButtonPlacementAndPressedLook) {
    MainMenu* menu = Open(R"(
<animation name="main_menu">
  <add-button id="right" type="Btn" x="100" y="100" align="right" valign="bottom"/>
  <add-button id="centre" type="Btn" x="100" y="100" align="center" valign="center"/>
  <add-button id="solo" image="SoloUp" x="0" y="0"/>
  <get-button-center id="centre" name="centre-x"/>
</animation>)");
    Toolbar* toolbar = ToolbarOf(menu);
    ToolbarButton* right = toolbar->FindButton("right")->widget;
    // With right and bottom alignment the given point is the far corner: 100 - 50 = 50 and 100 -
    // 20 = 80.
    EXPECT_EQ(right->mX, 50);
    EXPECT_EQ(right->mY, 80);
    ToolbarButton* centre = toolbar->FindButton("centre")->widget;
    // Centring takes off half the size: 100 - 25 = 75 and 100 - 10 = 90.
    EXPECT_EQ(centre->mX, 75);
    EXPECT_EQ(centre->mY, 90);
    // The left edge 75 plus half the width 25 leads back to the x given in the script.
    EXPECT_EQ(toolbar->GetVariable("centre-x"), "100");
    // Its own pressed image: the label shifts. One image for all: it does not.
    EXPECT_EQ(right->mPressedLabelOffset, 1);
    ToolbarButton* solo = toolbar->FindButton("solo")->widget;
    EXPECT_EQ(solo->mDownImage, solo->mUpImage);
    EXPECT_EQ(solo->mPressedLabelOffset, 0);
}

TEST_F(ToolbarTest, PanelsSlideAndAHeldHideNeedsAForcedShow) {
    MainMenu* menu = Open(R"(
<animation name="main_menu">
  <add id="bottom" image="" x="0" y="0"/>
  <add id="right" image="" x="0" y="0"/>
  <define current-bottom="bottom" current-right="right"/>
</animation>)");
    Toolbar* toolbar = ToolbarOf(menu);
    // The define step names these two widgets as the current panels, which is how the toolbar
    // knows what to slide.
    DynamicWidget* bottom = toolbar->FindScriptWidget("bottom");
    DynamicWidget* right = toolbar->FindScriptWidget("right");
    toolbar->HidePanels(true);
    // The bottom panel moves down and the right one sideways. Distance over speed is equal for
    // both, 400 / 5 = 600 / 7.5 = 80.
    EXPECT_DOUBLE_EQ(bottom->mVelY, 5.0);
    EXPECT_DOUBLE_EQ(right->mVelX, 7.5);
    Update(200);
    // The panels rest at these offsets once the slide is over, however many updates follow.
    EXPECT_EQ(bottom->mY, 400);
    EXPECT_EQ(right->mX, 600);
    toolbar->ShowPanels(false);
    Update(200);
    // The hide was made with true, which holds the panels, so a plain show is ignored even after
    // 200 updates.
    EXPECT_EQ(bottom->mY, 400);
    toolbar->ShowPanels(true);
    Update(200);
    EXPECT_EQ(bottom->mY, 0);
    EXPECT_EQ(right->mX, 0);
    // The forced show also ended the hold.
    EXPECT_FALSE(toolbar->mPanelsHeld);
}

TEST_F(ToolbarTest, APressedButtonSurvivesThePageRebuild) {
    MainMenu* menu = Open(R"(
<animation name="main_menu">
  <add id="page" image="" x="0" y="0"/>
  <load-after animation="page_one"/>
</animation>
<animation name="page_one">
  <save-animation-name/>
  <push-layer/>
  <clear-layer id="page"/>
  <set-layer id="page"/>
  <add-button id="item" type="Btn" x="100" y="100" action="buy-plant" parameter="rose" hover="hover"/>
  <add-button id="other" type="Btn" x="200" y="100" action="buy-plant" parameter="tulip"/>
  <pop-layer/>
</animation>
<animation name="hover"><define seen-refresh="1" if="refresh"/></animation>)");
    Toolbar* toolbar = ToolbarOf(menu);
    ToolbarButton* before = toolbar->FindButton("item")->widget;
    mManager.MouseMove(110, 110);
    // Pressed without a release, unlike Click, so the button is still held down while the page is
    // rebuilt.
    mManager.MouseDown(110, 110, 1);
    // The hover script sets this only if "refresh" is set, and no refresh has happened yet.
    EXPECT_EQ(toolbar->GetVariable("seen-refresh"), "");
    // Runs the page saved by save-animation-name again. Its clear-layer step would take the
    // pressed button away, and its add-button step with the same id has to find it again.
    toolbar->Refresh();
    Update();
    ScriptButton* after = toolbar->FindButton("item");
    ASSERT_NE(after, nullptr);
    // The same object, not a new button that looks alike; a new one would lose the press.
    EXPECT_EQ(after->widget, before);
    EXPECT_EQ(toolbar->mButtonsByWidgetId.count(before->mId), 1u);
    // One entry each for "item" and "other", so the rebuild left no stale entries behind.
    EXPECT_EQ(toolbar->mButtonsByWidgetId.size(), 2u);
    // The hover script was played again during the rebuild with "refresh" set, and the variable is
    // back to 0 afterwards.
    EXPECT_EQ(toolbar->GetVariable("seen-refresh"), "1");
    EXPECT_EQ(toolbar->GetVariable("refresh"), "0");
    EXPECT_TRUE(before->mIsDown);
    mManager.MouseUp(110, 110, 1);
}

TEST_F(ToolbarTest, MetersFollowTheGardenAndTakeTheirPreview) {
    MainMenu* menu = Open(R"(
<animation name="main_menu">
  <get-garden-info/>
  <meter x="0" y="0" value="plant-space" bronze="plant-bronze" silver="plant-silver" gold="plant-gold"/>
  <highlight-meter value="plant-space" increment="4"/>
</animation>)");
    Toolbar* toolbar = ToolbarOf(menu);
    ASSERT_EQ(toolbar->mMeters.size(), 1u);
    Meter* meter = toolbar->FindMeter(toolbar->mMeters.begin()->first);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->mThresholds[0], 10);
    // No plant space is used yet, so an increment of 4 puts the preview at 4.
    EXPECT_DOUBLE_EQ(meter->mHighlightTarget, 4.0);
    menu->GetCurrentGarden()->AddPlantSpace(6);
    // Neither the script nor an update has run since the change, so the meter reads the garden
    // itself and not a copy in a variable.
    EXPECT_EQ(meter->ReadValue(), 6);
}

// Needs no screen, so it is a plain TEST that fills the global texts by hand. As the templates are
// kept for the whole process, they have to agree with those of any test that formatted money
// earlier.
TEST(FormatMoney, WholeAndFractionalAmounts) {
    gStrings.Set("money_template_integer", "$%d");
    gStrings.Set("money_template_decimal", "$%.2f");
    // The whole amount goes through the integer template and 2.5 through the decimal one, which
    // pads it to two places.
    EXPECT_EQ(FormatMoney(250), "$250");
    EXPECT_EQ(FormatMoney(2.5), "$2.50");
    // The templates are kept from the first use on.
    gStrings.Set("money_template_integer", "%d coins");
    EXPECT_EQ(FormatMoney(3), "$3");
    // The text table is global, so it is emptied for the tests that follow.
    gStrings.Clear();
}

} // namespace
