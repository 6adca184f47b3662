// The toolbar's action words: the screens and popups they open, and the
// shop actions' effect on the money and the garden.
#include "GardenScreenFixture.h"

#include "data/AnimalDef.h"
#include "data/DecorDef.h"
#include "data/PlantDef.h"
#include "garden/Action.h"
#include "garden/ActionWord.h"
#include "garden/Animal.h"
#include "garden/BuyAnimal.h"
#include "garden/BuyPlant.h"
#include "garden/Decor.h"
#include "garden/Plant.h"
#include "app/CursorType.h"
#include "garden/SellAnimal.h"
#include "garden/Toolbar.h"
#include "screens/BoxmodeDisabledMenu.h"
#include "screens/ConfirmQuitWithScreensaverMenu.h"
#include "screens/CreditsMenu.h"
#include "screens/HelpMenu.h"
#include "screens/OptionsMenu.h"
#include "screens/PlayerSelectMenu.h"
#include "screens/SelectGardenMenu.h"
#include "screens/SetScreensaverMenu.h"
#include "screens/SetWallpaperMenu.h"
#include "screens/TimerMenu.h"
#include "screens/ToolbarActions.h"
#include "widgets/NoticeMenu.h"

#include <algorithm>
#include <functional>

namespace {

// The order of the words matters: each word's place in the array must equal the number of its
// ActionWord value. A new word belongs in the same place in both.
TEST(ActionWords, EveryWordIsKnownExactlyAndOthersAreNot) {
    const char* words[] = {"select-player", "play",        "boxmode-disabled", "choose-garden", "set-wallpaper",
                           "set-screensaver", "timer-mode", "credits",          "options",       "quit",
                           "help",          "notice",      "buy-plant",        "buy-animal",    "buy-decor",
                           "sell-animal",   "screensaver", "start-moving",     "stop-moving",   "remove"};
    // The bound is written out, so it has to grow together with the array, or the added words go
    // untested.
    for (int i = 0; i < 20; ++i) {
        ActionWord word;
        ASSERT_TRUE(ParseActionWord(words[i], word)) << words[i];
        EXPECT_EQ(int(word), i) << words[i];
    }
    // Matching is exact: a capital letter or a trailing space is enough to make a word unknown,
    // and so is the empty string.
    for (const char* other : {"", "Play", "play ", "editor", "close"}) {
        ActionWord word;
        EXPECT_FALSE(ParseActionWord(other, word)) << other;
    }
}

// Sends action words through ToolbarActions with a toolbar that belongs to the fixture and is not
// added to the screen.
class ToolbarWords : public GardenScreenTest {
protected:
    void SetUp() override {
        GardenScreenTest::SetUp();
        mScreen = MakeScreen(2, 2);
        mToolbar = new Toolbar(mScreen);
    }
    void TearDown() override {
        // The toolbar was built on the screen, so it is deleted before the base class takes its
        // own things down.
        delete mToolbar;
        GardenScreenTest::TearDown();
    }
    void Do(const std::string& action, const std::string& parameter = "", Widget* object = nullptr) {
        mActions.DoAction(*mToolbar, mScreen, action, parameter, object);
    }
    ProfileState& State() { return gProfiles[0].state; }
    // Looks at the screen's direct children only, which is where running actions are added. An
    // empty result means that each action has ended.
    std::vector<Action*> Actions() const {
        std::vector<Action*> found;
        for (Widget* w : mScreen->mWidgets)
            if (auto* action = dynamic_cast<Action*>(w)) found.push_back(action);
        return found;
    }
    // Counts the garden's direct children that are a T or derived from it.
    template <class T>
    int CountIn(Garden* garden) const {
        return int(std::count_if(garden->mWidgets.begin(), garden->mWidgets.end(),
                                 [](Widget* w) { return dynamic_cast<T*>(w) != nullptr; }));
    }

    TestScreen* mScreen = nullptr;
    Toolbar* mToolbar = nullptr;
    ToolbarActions mActions;
};

TEST_F(ToolbarWords, PopupsOpenOverTheGardenScreen) {
    struct {
        const char* word;
        std::function<bool()> opened;
    } cases[] = {
        {"boxmode-disabled", [&] { return FindOpen<BoxmodeDisabledMenu>() != nullptr; }},
        {"choose-garden", [&] { return FindOpen<SelectGardenMenu>() != nullptr; }},
        {"set-wallpaper", [&] { return FindOpen<SetWallpaperMenu>() != nullptr; }},
        {"set-screensaver", [&] { return FindOpen<SetScreensaverMenu>() != nullptr; }},
        {"timer-mode", [&] { return FindOpen<TimerMenu>() && !FindOpen<TimerMenu>()->mFirst; }},
        {"options", [&] { return FindOpen<OptionsMenu>() && !FindOpen<OptionsMenu>()->mMainMenuButton; }},
        {"quit", [&] { return FindOpen<ConfirmQuitWithScreensaverMenu>() != nullptr; }},
        {"help", [&] { return FindOpen<HelpMenu>() != nullptr; }},
        {"notice", [&] { return FindOpen<NoticeMenu>() != nullptr; }},
    };
    for (const auto& c : cases) {
        // All words get the same parameter, so one loop can serve those that use it and those that
        // do not.
        Do(c.word, "some_key");
        EXPECT_TRUE(c.opened()) << c.word;
        EXPECT_TRUE(IsOpen(mScreen)) << c.word;
        // Close whatever opened.
        std::vector<Menu*> open(mApp.mOpenMenus.begin(), mApp.mOpenMenus.end());
        // The loop walks a copy, because closing a menu takes it out of mOpenMenus and would
        // disturb a loop over the list itself.
        for (Menu* menu : open)
            if (menu != mScreen) menu->Close();
    }
    Do("unknown-word");
    // The one menu left is the garden screen, so an unknown word opened nothing.
    EXPECT_EQ(mApp.mOpenMenus.size(), 1u);
}

TEST_F(ToolbarWords, PlayAsksTheTimerQuestionOnceAndScreensAreReplaced) {
    // With -1 the question is still open and play asks it; with 0, set further down, it counts as
    // answered and play goes straight on.
    State().timed = -1;
    Do("play", "3match");
    EXPECT_EQ(State().mode, 1);
    ASSERT_NE(FindOpen<TimerMenu>(), nullptr);
    EXPECT_TRUE(FindOpen<TimerMenu>()->mFirst);
    // Closed here so that the later check for no timer menu cannot find this one.
    FindOpen<TimerMenu>()->Close();
    State().timed = 0;
    Do("play", "boxmode");
    EXPECT_EQ(State().mode, 0);
    EXPECT_EQ(FindOpen<TimerMenu>(), nullptr);

    // Unlike the popups, this word closes the garden screen, so it comes last.
    Do("select-player");
    EXPECT_FALSE(IsOpen(mScreen));
    EXPECT_NE(FindOpen<PlayerSelectMenu>(), nullptr);
}

TEST_F(ToolbarWords, CreditsReplaceTheScreenAndTheMoveWordsSwitchMoveMode) {
    Garden* garden = mScreen->GetCurrentGarden();
    // The move words act on the current garden, so they are tried before credits closes the
    // screen.
    Do("start-moving");
    EXPECT_TRUE(garden->mMoveMode);
    Do("stop-moving");
    EXPECT_FALSE(garden->mMoveMode);
    Do("credits");
    EXPECT_FALSE(IsOpen(mScreen));
    EXPECT_NE(FindOpen<CreditsMenu>(), nullptr);
}

TEST_F(ToolbarWords, RemoveClosesTheButtonsObject) {
    auto* object = new Widget();
    mScreen->AddWidget(object);
    // Without an object the word does nothing, and the widget keeps its parent.
    Do("remove");
    EXPECT_EQ(object->mParent, mScreen);
    Do("remove", "", object);
    EXPECT_EQ(object->mParent, nullptr);
}

TEST_F(ToolbarWords, AnAnimalTooDearIsRefusedAndABoughtOneIsPaidAtOnce) {
    // A reference into the table: lowering def.mCost further down changes the price the next
    // purchase sees.
    AnimalDef& def = gAnimalDefs.At("hen");
    def.mName = "hen";
    def.mCost = 100;
    def.mLimit = 2;
    State().money = 50;
    Garden* garden = mScreen->GetCurrentGarden();
    Do("buy-animal", "hen");
    Update();
    EXPECT_EQ(State().money, 50);
    // A refusal leaves one reason with the screen, takes no money and adds no animal, and its
    // action is gone after the update.
    ASSERT_EQ(mScreen->mReasons.size(), 1u);
    EXPECT_EQ(mScreen->mReasons[0], std::vector<std::string>{"cannot_afford_animal"});
    EXPECT_EQ(CountIn<Animal>(garden), 0);
    EXPECT_TRUE(Actions().empty());

    def.mCost = 30;
    // The action is made directly here. The price is taken without waiting for an update: 50 - 30
    // leaves 20.
    mScreen->AddWidget(new BuyAnimal("hen", mScreen));
    EXPECT_EQ(State().money, 20);
    EXPECT_EQ(CountIn<Animal>(garden), 1);
    // Its introduction script does not exist here, so it never signals:
    // the action ends anyway instead of covering the screen for good.
    Update(2);
    EXPECT_TRUE(Actions().empty());
    EXPECT_EQ(gCurrentAction, nullptr);
    // The money display was updated once in all, for the purchase that went through and not for
    // the refused one.
    EXPECT_EQ(mScreen->mMoney.mUpdates, 1);
}

TEST_F(ToolbarWords, DecorIsPaidOnceWhenItsUpgradeStarts) {
    DecorDef& def = gDecorDefs.At("bench");
    def.mName = "bench";
    def.mCost = 30;
    // Two states are needed, the one the bench starts in and the one the purchase raises it to.
    def.mStates.assign(2, {});
    State().money = 100;
    Garden* garden = mScreen->GetCurrentGarden();
    auto* bench = new Decor("bench", 0);
    garden->AddWidget(bench);
    Do("buy-decor", "bench");
    // Paid as soon as the word is handled: 100 - 30 leaves 70.
    EXPECT_EQ(State().money, 70);
    EXPECT_TRUE(garden->HasBoughtDecor("bench"));
    // No introduction script here: the action ends anyway.
    Update(2);
    EXPECT_TRUE(Actions().empty());
    EXPECT_EQ(mScreen->mMoney.mUpdates, 1);

    // Buying the same decor again is refused as a duplicate, although the 70 left would pay for
    // it.
    Do("buy-decor", "bench");
    Update();
    EXPECT_EQ(State().money, 70);
    ASSERT_EQ(mScreen->mReasons.size(), 1u);
    EXPECT_EQ(mScreen->mReasons[0], std::vector<std::string>{"duplicate_decor"});
    EXPECT_TRUE(Actions().empty());
}

TEST_F(ToolbarWords, SellingRefundsOnceTheAnimalLeftTheSavedGarden) {
    AnimalDef& def = gAnimalDefs.At("goat");
    def.mName = "goat";
    def.mCost = 40;
    def.mLimit = 3;
    State().money = 5;
    Garden* garden = mScreen->GetCurrentGarden();
    // Nothing to sell: nothing happens but the action is gone.
    Do("sell-animal", "goat");
    Update();
    EXPECT_EQ(State().money, 5);
    EXPECT_TRUE(Actions().empty());

    auto* goat = new Animal("goat");
    garden->AddWidget(goat);
    auto* sale = new SellAnimal("goat", mScreen);
    EXPECT_TRUE(goat->IsSelling());
    // The refund is the full price, 5 + 40 = 45, and it is there once the sale is built, before
    // the action joins the screen or the animal has left.
    EXPECT_EQ(State().money, 45);
    mScreen->AddWidget(sale);
    // The signal is sent by hand in place of the selling animation. It carries the goat's id, and
    // it removes the goat and ends the action.
    sale->AnimationSignal(goat->mId, "done_selling");
    EXPECT_EQ(goat->mParent, nullptr);
    EXPECT_TRUE(Actions().empty());
}

TEST_F(ToolbarWords, APlantRightClickedAwayCostsNothingAndASecondActionEndsTheFirst) {
    PlantDef& def = gPlantDefs.At("rose");
    def.mName = "rose";
    def.mCost = 10;
    State().money = 50;
    gStrings.Set("action_canceled", "Nothing was bought.");
    Garden* garden = mScreen->GetCurrentGarden();
    Do("buy-plant", "rose");
    ASSERT_EQ(Actions().size(), 1u);
    auto* buy = dynamic_cast<BuyPlant*>(Actions()[0]);
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(buy->mCarrying);
    // The carried plant is already a child of the garden although nothing has been paid, so
    // cancelling has to take it out again.
    EXPECT_EQ(CountIn<Plant>(garden), 1);
    // The -1 stands for the right button, which cancels the purchase and leaves a notice with the
    // text set above.
    buy->MouseDown(20, 20, -1);
    EXPECT_EQ(State().money, 50);
    EXPECT_EQ(mScreen->mNotices, std::vector<std::string>{"Nothing was bought."});
    EXPECT_EQ(CountIn<Plant>(garden), 0);
    EXPECT_TRUE(Actions().empty());

    Do("buy-plant", "rose");
    ASSERT_EQ(CountIn<Plant>(garden), 1);
    // Starting another action ends the running one first, so the plant goes and only the new
    // action remains.
    Do("screensaver");
    EXPECT_EQ(CountIn<Plant>(garden), 0); // carried away unpaid
    EXPECT_EQ(State().money, 50);
    ASSERT_EQ(Actions().size(), 1u);
    EXPECT_EQ(mApp.mCursorType, CURSOR_NONE);
    // A click ends the screensaver action and brings the pointer back.
    Actions()[0]->MouseDown(1, 1, 1);
    EXPECT_EQ(mApp.mCursorType, CURSOR_POINTER);
    EXPECT_TRUE(Actions().empty());
}

} // namespace
