// The garden main screen and the screensaver screen: a player's first
// visit, the count-up of won money (never lost), the cheat code, notices,
// switching gardens and the screensaver's garden.
#include "ScreensFixture.h"

#include "anim/AnimationWidget.h"
#include "anim/LiveIntegerTable.h"
#include "garden/Garden.h"
#include "garden/MainMenu.h"
#include "garden/PlayGarden.h"
#include "garden/ScreensaverMenu.h"
#include "garden/Toolbar.h"

#include <fstream>
#include <sstream>

namespace {

// The scripts are cut down to what the tests observe. "tops" is a marker variable that proves
// shop_top ran on the toolbar, and remove_notice pauses for 2, so the three updates the notice
// test makes are enough for an old notice to finish and go.
const char* const kScripts = R"(
<animation name="main_menu"><get-cash/></animation>
<animation name="shop_top"><define tops="shown"/></animation>
<animation name="add_notice"><define text="message"/><persist/></animation>
<animation name="remove_notice"><pause time="2"/></animation>
)";

class GardenScreensTest : public ScreensTest {
protected:
    // The base constructor has already made the temporary game folder and emptied the script
    // table, so the scripts can be written and read here, before a test builds its first screen.
    GardenScreensTest() { LoadScripts(kScripts); }

    // The menu is handed to mManager and is taken out again by the fixture's destructor, so a test
    // must not delete the pointer it gets back.
    MainMenu* Open(bool playMenu, int cash) {
        auto* menu = new MainMenu(playMenu, cash);
        mManager.AddWidget(menu);
        return menu;
    }
    // The toolbar's "cash" variable holds the handle of a live integer as text, not the amount
    // itself. The handle is looked up to get the number on display, which may lag behind the
    // profile's money.
    int ShownCash(MainMenu* menu) {
        Toolbar* toolbar = static_cast<Toolbar*>(menu->mToolbar);
        return gLiveIntegers.Read(std::stoi(toolbar->GetVariable("cash")));
    }
    // Reads the file from disk rather than the profile in memory, so a value found here was really
    // written. A file that can't be opened gives an empty string, in which no search succeeds.
    std::string SavedFile() {
        std::ifstream in(mFolder / "profiles" / "profiles.xml");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(GardenScreensTest, AFirstVisitPicksTheFirstGardenAndTheStartingCash) {
    const int savesBefore = Saves();
    MainMenu* menu = Open(false, 0);
    ProfileState* profile = GetCurrentProfile();
    EXPECT_EQ(profile->garden, "green");
    EXPECT_EQ(profile->screensaverGarden, "green");
    EXPECT_TRUE(profile->gardens["green"].unlocked);
    EXPECT_EQ(profile->money, 300);
    // The comparison is "more than before" because the counter counts write calls, and the test
    // does not fix how many of them a first visit makes.
    EXPECT_GT(Saves(), savesBefore);
    ASSERT_EQ(menu->mGardens.size(), 2u);
    EXPECT_EQ(menu->mCurrentIndex, 0);
    EXPECT_TRUE(static_cast<PlayGarden*>(menu->GetGarden(0))->mShown);
    EXPECT_FALSE(static_cast<PlayGarden*>(menu->GetGarden(1))->mShown);
    EXPECT_EQ(menu->mToolbar->GetVariable("play-menu"), "0");
    EXPECT_EQ(menu->mToolbar->GetVariable("tutorial"), "0");
    EXPECT_EQ(menu->mTutorial, nullptr);
}

TEST_F(GardenScreensTest, WonMoneyIsCountedUpOnTheSecondFocusedUpdate) {
    ProfileState* profile = GetCurrentProfile();
    profile->garden = "blue";
    profile->money = 1250; // the tally already paid 250 and saved
    MainMenu* menu = Open(true, 250);
    EXPECT_EQ(menu->mCurrentIndex, 1);
    EXPECT_EQ(menu->mToolbar->GetVariable("play-menu"), "1");
    // The display starts at the profile's money less the winnings: 1250 - 250 = 1000.
    EXPECT_EQ(ShownCash(menu), 1000);
    // Without the keyboard focus the display stays lowered.
    mManager.SetFocus(nullptr);
    // These five updates must not use up the delay before the count-up, or the first focused
    // update below would already show 1250.
    Update(5);
    EXPECT_EQ(ShownCash(menu), 1000);
    // The winnings are in the profile all along: nothing is lost on a quit now.
    EXPECT_EQ(profile->money, 1250);
    SaveProfiles();
    EXPECT_NE(SavedFile().find("money=\"1250\""), std::string::npos);
    mManager.SetFocus(menu);
    Update();
    // The first update with focus still shows the lowered amount, and the second adds the 250
    // back.
    EXPECT_EQ(ShownCash(menu), 1000);
    Update();
    EXPECT_EQ(ShownCash(menu), 1250);
    EXPECT_EQ(menu->mCashDelay, 0);
}

TEST_F(GardenScreensTest, TheCheatCodeRaisesTheMoneyOnTheMainScreenOnly) {
    // A garden is named beforehand so that opening the menu is no first visit, which would replace
    // the 5 with the starting cash.
    GetCurrentProfile()->garden = "green";
    GetCurrentProfile()->money = 5;
    MainMenu* menu = Open(false, 0);
    // Eight keys change nothing. The ninth completes the code and adds 10000 to the 5, and the
    // toolbar shows the sum without an update in between.
    for (char c : std::string("xdrisval")) menu->KeyChar(c);
    EXPECT_EQ(GetCurrentProfile()->money, 5);
    menu->KeyChar('o');
    EXPECT_EQ(GetCurrentProfile()->money, 10005);
    EXPECT_EQ(ShownCash(menu), 10005);
}

TEST_F(GardenScreensTest, ReasonsAreJoinedIntoOneNotice) {
    gStrings.Set("a", "First");
    gStrings.Set("b", "Second");
    EXPECT_EQ(InteractiveMenu::JoinReasons({"a"}), "First");
    // A single reason is returned bare, while several get the notice prefix and a blank line
    // between them. A key without a string still takes its place, as a prefix with nothing after
    // it.
    EXPECT_EQ(InteractiveMenu::JoinReasons({"a", "missing", "b"}), "* First\n\n* \n\n* Second");
}

TEST_F(GardenScreensTest, ANewNoticeSendsTheOldOneAwayAndAClickDismissesIt) {
    GetCurrentProfile()->garden = "green";
    MainMenu* menu = Open(false, 0);
    gStrings.Set("cannot_afford_plant", "Too dear");
    menu->ShowReasons({"cannot_afford_plant"});
    AnimationWidget* first = menu->mNotice;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetVariable("text"), "Too dear");
    menu->ShowNotice("Another", 1);
    AnimationWidget* second = menu->mNotice;
    EXPECT_NE(second, first);
    // The replaced notice is no longer mNotice but still lives as a widget while its removal
    // script plays, so it may be read here. After the updates below it may be deleted, and the
    // pointer serves for the lookup alone.
    EXPECT_EQ(first->GetCurrentScript()->mName, "remove_notice");
    Update(3); // the old notice removes itself when its script ends
    EXPECT_FALSE(menu->HasWidget(first));
    EXPECT_TRUE(menu->HasWidget(second));
    Click(400, 300);
    // The click clears mNotice at once, but the widget stays on the screen until its removal
    // script has ended.
    EXPECT_EQ(menu->mNotice, nullptr);
    Update(3);
    EXPECT_FALSE(menu->HasWidget(second));
}

TEST_F(GardenScreensTest, SwitchingGardensShowsTheOtherAndRemembersItUnsaved) {
    GetCurrentProfile()->garden = "green";
    MainMenu* menu = Open(false, 0);
    Update();
    // Counted after opening and one update, so that a save made by either is not blamed on the
    // switch.
    const int saves = Saves();
    menu->SwitchGarden(1);
    EXPECT_EQ(GetCurrentProfile()->garden, "blue");
    EXPECT_FALSE(static_cast<PlayGarden*>(menu->GetGarden(0))->mShown);
    EXPECT_TRUE(static_cast<PlayGarden*>(menu->GetGarden(1))->mShown);
    // The toolbar's script needs an update before its variable can be read, whereas the profile
    // and the shown flags change within SwitchGarden itself.
    Update();
    EXPECT_EQ(menu->mToolbar->GetVariable("tops"), "shown");
    EXPECT_EQ(Saves(), saves);
}

TEST_F(GardenScreensTest, AProfileNamingNoPlayableGardenShowsTheFirst) {
    GetCurrentProfile()->garden = "gone";
    MainMenu* menu = Open(false, 0);
    EXPECT_EQ(menu->mCurrentIndex, 0);
    // The unknown name is left in the profile. Falling back to index 0 affects what is displayed,
    // not what is remembered.
    EXPECT_EQ(GetCurrentProfile()->garden, "gone");
}

TEST_F(GardenScreensTest, TheScreensaverShowsItsGardenOrTheFirstOne) {
    GetCurrentProfile()->screensaverGarden = "blue";
    auto* saver = new ScreensaverMenu();
    mManager.AddWidget(saver);
    ASSERT_EQ(saver->mGardens.size(), 1u);
    EXPECT_EQ(saver->GetCurrentGarden()->mName, "blue");
    EXPECT_TRUE(static_cast<PlayGarden*>(saver->GetCurrentGarden())->mShown);
    // The inert toolbar is handed to the garden, never added to the screen.
    EXPECT_EQ(saver->GetCurrentGarden()->mToolbar, &saver->mInertToolbar);
    EXPECT_FALSE(saver->HasWidget(&saver->mInertToolbar));
    // Money booked through the screensaver's tracker does not reach the profile, which stays at 0.
    saver->GetGoalTracker()->AddMoney(100);
    EXPECT_EQ(GetCurrentProfile()->money, 0);

    GetCurrentProfile()->screensaverGarden = "";
    auto* fallback = new ScreensaverMenu();
    mManager.AddWidget(fallback);
    ASSERT_EQ(fallback->mGardens.size(), 1u);
    EXPECT_EQ(fallback->GetCurrentGarden()->mName, "green");
}

} // namespace
