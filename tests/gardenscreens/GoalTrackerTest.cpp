// Goal tracking: money booked and saved, trophies recorded once and never
// lowered, the next garden unlocked with the first trophy, the popup that
// follows the new-trophy overlay and the one-time meter tutorial.
#include "ScreensFixture.h"

#include "garden/Garden.h"
#include "garden/GoalPopupFactory.h"
#include "garden/MainMenu.h"
#include "garden/NewTrophyAnimation.h"
#include "garden/Toolbar.h"
#include "widgets/NoticeMenu.h"

#include <fstream>
#include <sstream>

namespace {

// The pauses set the timing the tests rely on: "done" comes after a pause of 3, and the overlay
// ends after another 3. The tutorial's 1000 keeps it on the screen while it is counted.
// trophy-news and trophy-shown are markers that show which toolbar script has run.
const char* const kScripts = R"(
<animation name="main_menu"><add id="bottom" image="" x="0" y="0"/><define current-bottom="bottom"/></animation>
<animation name="introduce_new_trophy"><pause time="3"/><done/><pause time="3"/></animation>
<animation name="new_trophy"><define trophy-news="1"/></animation>
<animation name="show_new_trophy"><define trophy-shown="1"/></animation>
<animation name="meter-tutorial"><pause time="1000"/></animation>
)";

// Names the popups it is asked for. The overlay owns them until it shows
// them (never, without an application) and deletes them with itself.
class RecordingPopups : public GoalPopupFactory {
public:
    // The name recorded is that of the garden whose trophy was won, not of the one it unlocks: a
    // win in green that opens blue is noted as "unlocked green".
    Menu* CreateUnlockedGardenMenu(const std::string& gardenName, InteractiveMenu*) override {
        mAsked.push_back("unlocked " + gardenName);
        return Keep();
    }
    Menu* CreateNewTrophyMenu(const std::string& gardenName, int level, InteractiveMenu*) override {
        mAsked.push_back("trophy " + gardenName + " " + std::to_string(level));
        return Keep();
    }
    // mLast lets a test check that the overlay holds the very menu made here. It does not own the
    // menu, so it dangles once the overlay is gone and must then be compared with nothing until
    // the next call.
    Menu* Keep() {
        mLast = new Menu(nullptr, false, false);
        return mLast;
    }
    std::vector<std::string> mAsked;
    Menu* mLast = nullptr;
};

class GoalTrackerTest : public ScreensTest {
protected:
    GoalTrackerTest() {
        LoadScripts(kScripts);
        // The tracker gets the address of a member of this fixture, so the registration has to be
        // withdrawn before the member dies.
        SetGoalPopupFactory(&mPopups);
        gStrings.Set("got_all_trophies_title", "All");
        gStrings.Set("got_all_trophies_text", "Gold");
    }
    // Screens and overlays are taken down here, while mPopups still exists. Left to the base
    // destructor, they would go after this class's members were destroyed. The base repeats both
    // calls and finds nothing left to do.
    ~GoalTrackerTest() override {
        mManager.RemoveAllWidgets(true, false);
        mApp.DeleteDeferred();
        SetGoalPopupFactory(nullptr);
    }

    // The main screen on garden, its spaces giving the three levels
    // (plant steps of 10, animal and decor steps of 5).
    MainMenu* OpenWith(const std::string& garden, int plant, int animal, int decor, int oldTrophy) {
        // The garden, its old trophy and its unlocked flag are put in the profile before the menu
        // is built, since the menu chooses its current garden from the profile.
        ProfileState* profile = GetCurrentProfile();
        profile->garden = garden;
        profile->gardens[garden].trophy = oldTrophy;
        profile->gardens[garden].unlocked = true;
        auto* menu = new MainMenu(false, 0);
        mManager.AddWidget(menu);
        Garden* shown = menu->GetCurrentGarden();
        // Levels are turned into space through the fixture's thresholds: levels 2, 2, 3 become 20
        // plant, 10 animal and 15 decor space, which lands exactly on the step boundaries.
        shown->AddPlantSpace(10 * plant);
        shown->AddAnimalSpace(5 * animal);
        shown->AddDecorSpace(5 * decor);
        return menu;
    }

    // Returns the first overlay among the menu's widgets, or null when no new trophy is being
    // announced.
    NewTrophyAnimation* Overlay(MainMenu* menu) {
        for (Widget* widget : menu->mWidgets)
            if (auto* overlay = dynamic_cast<NewTrophyAnimation*>(widget)) return overlay;
        return nullptr;
    }
    // Counts animations by the name of their first script, which also works for those without a
    // class of their own. An animation without a script is passed over.
    int Overlays(MainMenu* menu, const std::string& script) {
        int n = 0;
        for (Widget* widget : menu->mWidgets)
            if (auto* animation = dynamic_cast<AnimationWidget*>(widget))
                if (animation->GetFirstScript() && animation->GetFirstScript()->mName == script) ++n;
        return n;
    }
    std::string SavedFile() {
        std::ifstream in(mFolder / "profiles" / "profiles.xml");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    RecordingPopups mPopups;
};

TEST_F(GoalTrackerTest, MoneyIsBookedAndSaved) {
    MainMenu* menu = OpenWith("green", 0, 0, 0, 0);
    // Set after opening, so that nothing done while the menu is built can alter the starting
    // amount. 100 - 40 = 60 must then be both in memory and on disk when AddMoney returns.
    GetCurrentProfile()->money = 100;
    const int saves = Saves();
    menu->GetGoalTracker()->AddMoney(-40);
    EXPECT_EQ(GetCurrentProfile()->money, 60);
    EXPECT_GT(Saves(), saves);
    EXPECT_NE(SavedFile().find("money=\"60\""), std::string::npos);
}

struct TrophyCase {
    const char* garden;
    int plant, animal, decor, old;
    // When true, the other garden already has trophy 3, so a third level here completes the set
    // and brings the notice instead of a popup from the factory.
    bool othersGold;
    int recorded; // the trophy stored afterwards
    const char* popup; // "" none, "notice" for got_all_trophies
};

TEST_F(GoalTrackerTest, TrophiesAndThePopupThatFollows) {
    // The level reached is the lowest of the three meters: 2, 2, 3 gives 2, and 1, 0, 0 gives
    // none. Green's first trophy unlocks blue even when it jumps straight to 2, but going from 1
    // to 2 does not. Blue has no garden after it, so its first trophy gets the plain popup. In the
    // last row the lowest is 0, yet the stored 1 stays.
    const TrophyCase cases[] = {
        {"green", 1, 0, 0, 0, false, 0, ""},
        {"green", 1, 1, 1, 0, false, 1, "unlocked green"},
        {"blue", 1, 1, 1, 0, false, 1, "trophy blue 1"},
        {"green", 2, 2, 3, 0, false, 2, "unlocked green"},
        {"green", 3, 3, 3, 2, false, 3, "trophy green 3"},
        {"green", 3, 3, 3, 2, true, 3, "notice"},
        {"green", 2, 3, 3, 1, false, 2, "trophy green 2"},
        {"green", 1, 1, 0, 1, false, 1, ""},
    };
    for (const TrophyCase& c : cases) {
        SCOPED_TRACE(std::string(c.garden) + " " + std::to_string(c.plant) + std::to_string(c.animal) +
                     std::to_string(c.decor) + " old " + std::to_string(c.old));
        mPopups.mAsked.clear();
        // The cases share one profile, so trophies and unlocks of the previous case are wiped
        // before the next is set up.
        GetCurrentProfile()->gardens.clear();
        // Marking the tutorial as seen keeps it from playing over the cases that fill a meter.
        GetCurrentProfile()->tutorials.insert("meter-tutorial");
        const std::string other = std::string(c.garden) == "green" ? "blue" : "green";
        GetCurrentProfile()->gardens[other].trophy = c.othersGold ? 3 : 0;
        MainMenu* menu = OpenWith(c.garden, c.plant, c.animal, c.decor, c.old);
        menu->GetGoalTracker()->Update();
        EXPECT_EQ(GetCurrentProfile()->gardens[c.garden].trophy, c.recorded);
        const std::string popup = c.popup;
        NewTrophyAnimation* overlay = Overlay(menu);
        // An unchanged trophy means nothing was won, so there must be neither an overlay nor a
        // request for a popup.
        if (c.recorded == c.old) {
            EXPECT_EQ(overlay, nullptr);
            EXPECT_TRUE(mPopups.mAsked.empty());
        } else {
            ASSERT_NE(overlay, nullptr);
            EXPECT_EQ(overlay->GetVariable("trophy-level"), std::to_string(c.recorded));
            if (popup == "notice") {
                EXPECT_NE(dynamic_cast<NoticeMenu*>(overlay->mMenu), nullptr);
                EXPECT_TRUE(mPopups.mAsked.empty());
            } else {
                ASSERT_EQ(mPopups.mAsked.size(), 1u);
                EXPECT_EQ(mPopups.mAsked[0], popup);
                EXPECT_EQ(overlay->mMenu, mPopups.mLast);
            }
        }
        // True when the text starts with "unlocked", because a search limited to position 0 can
        // match nowhere else.
        const bool unlocks = popup.rfind("unlocked", 0) == 0;
        // Blue is also unlocked when it is the garden being played, because OpenWith sets that
        // flag. recentlyUnlocked must stay false then, as it belongs to a fresh unlock.
        EXPECT_EQ(GetCurrentProfile()->gardens["blue"].unlocked, unlocks || std::string(c.garden) == "blue");
        EXPECT_EQ(GetCurrentProfile()->gardens["blue"].recentlyUnlocked, unlocks);
        if (unlocks) { // the unlock is in the file together with the trophy
            EXPECT_NE(SavedFile().find("name=\"blue\" unlocked=\"1\" recently-unlocked=\"1\""), std::string::npos);
        }
        // The menu goes before the next case opens its own. The overlay takes its popup with it,
        // so mLast is stale from here until the factory is asked again.
        mManager.RemoveAllWidgets(true, false);
        mApp.DeleteDeferred();
    }
}

TEST_F(GoalTrackerTest, TheOverlayHoldsThePanelsAndHandsOverOnDone) {
    MainMenu* menu = OpenWith("green", 1, 1, 1, 0);
    Toolbar* toolbar = static_cast<Toolbar*>(menu->mToolbar);
    menu->GetGoalTracker()->Update();
    NewTrophyAnimation* overlay = Overlay(menu);
    ASSERT_NE(overlay, nullptr);
    Update();
    EXPECT_TRUE(toolbar->mPanelsHeld);
    EXPECT_EQ(toolbar->GetVariable("trophy-news"), "1");
    ASSERT_NE(overlay->mMenu, nullptr);
    // With the update above this makes five, past the first pause of 3 and before the second has
    // run out, so the overlay still exists and can be inspected.
    Update(4);
    // "done": the lock is cleared, the toolbar shows the trophy, the popup
    // was handed to the screens (none here: nothing to show it with).
    EXPECT_FALSE(toolbar->mPanelsHeld);
    EXPECT_EQ(toolbar->GetVariable("trophy-shown"), "1");
    EXPECT_EQ(overlay->mMenu, nullptr);
    Update(5);
    EXPECT_EQ(Overlay(menu), nullptr);
}

TEST_F(GoalTrackerTest, TheMeterTutorialPlaysOnce) {
    // One full animal step starts the tutorial, while the empty plant and decor meters keep the
    // level at 0, so no trophy gets in the way.
    MainMenu* menu = OpenWith("green", 0, 1, 0, 0);
    menu->GetGoalTracker()->Update();
    EXPECT_EQ(Overlays(menu, "meter-tutorial"), 1);
    EXPECT_TRUE(GetCurrentProfile()->tutorials.count("meter-tutorial"));
    menu->GetGoalTracker()->Update();
    // The first tutorial is still running because of its long pause, so a count of 1 means the
    // second update added none.
    EXPECT_EQ(Overlays(menu, "meter-tutorial"), 1);
}

TEST_F(GoalTrackerTest, AGardenOutsideThePlayableListGetsItsTrophyButNoPopup) {
    MainMenu* menu = OpenWith("green", 1, 1, 1, 0);
    // The list is changed after the menu has been built from it, so green is on the screen but no
    // longer has a place in the order from which a next garden could be found. The trophy and its
    // overlay still come, without a menu to follow.
    gPlayableGardens = {"blue"};
    menu->GetGoalTracker()->Update();
    EXPECT_EQ(GetCurrentProfile()->gardens["green"].trophy, 1);
    EXPECT_FALSE(GetCurrentProfile()->gardens["blue"].unlocked);
    ASSERT_NE(Overlay(menu), nullptr);
    EXPECT_EQ(Overlay(menu)->mMenu, nullptr);
    EXPECT_TRUE(mPopups.mAsked.empty());
}

} // namespace
