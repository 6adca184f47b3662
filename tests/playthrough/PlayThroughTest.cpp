// The game played from start-up to quit as a player plays it, headless, on a
// fake clock: every stage checks the screen shown and what the player keeps.
#include "GameDriver.h"

#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "garden/MainMenu.h"
#include "puzzle/PlayPuzzleMenu.h"
#include "screens/DistributorScreen.h"
#include "screens/EnterNameMenu.h"
#include "screens/TimerMenu.h"
#include "screens/LogoScreen.h"
#include "screens/MyTitleScreen.h"
#include "widgets/ButtonWidget.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayThrough, TheIntroLeadsToTheTitleScreenWithItsContentLoaded) {
    GameHome home;
    GameDriver game(home);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<LogoScreen>() != nullptr; }, 200));
    // The two distributor splashes follow the logo, each ending on a click.
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<DistributorScreen>() != nullptr; }, 800)) << game.MenuNames();
    game.Click(400, 300);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<DistributorScreen>() != nullptr; }, 200)) << game.MenuNames();
    game.Click(400, 300);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<MyTitleScreen>() != nullptr; }, 3000)) << game.MenuNames();
    ASSERT_TRUE(game.RunUntil([&] { return game.App().mLoadingComplete; }, 2000000));
    MyTitleScreen* title = game.Showing<MyTitleScreen>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->mPlayButton, nullptr);
}

} // namespace

namespace {

// Up to the title screen with its content loaded.
void ReachTitle(GameDriver& game) {
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<DistributorScreen>() != nullptr; }, 800));
    game.Click(400, 300);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<DistributorScreen>() != nullptr; }, 200));
    game.Click(400, 300);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<MyTitleScreen>() != nullptr; }, 3000));
    ASSERT_TRUE(game.RunUntil([&] { return game.App().mLoadingComplete; }, 2000000));
    game.RunFor(50);
}

TEST(PlayThrough, ANewPlayerNamesThemselvesBuysAPlantAndStartsAPuzzle) {
    GameHome home;
    GameDriver game(home);
    ReachTitle(game);
    MyTitleScreen* title = game.Showing<MyTitleScreen>();
    ASSERT_NE(title, nullptr);

    // Play with no player asks for a name.
    game.ClickWidget(title->mPlayButton);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<EnterNameMenu>() != nullptr; }, 300)) << game.MenuNames();
    game.Type("Rosa");
    game.ClickWidget(game.Showing<EnterNameMenu>()->mOkButton);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<MainMenu>() != nullptr; }, 600)) << game.MenuNames();
    ASSERT_EQ(gSelectedProfile, 0);
    EXPECT_EQ(gProfiles[0].name, "Rosa");
    const int start = gInts.Get("starting-cash");
    EXPECT_GT(start, 0);
    EXPECT_EQ(GetCurrentProfile()->money, start);
    EXPECT_NE(home.Profiles().find("Rosa"), std::string::npos);
    game.RunFor(100);

    // The cursor notice, then the shop tutorial: three texts clicked on, the
    // first plant of the shop bought and planted.
    game.Click(396, 372);
    game.RunFor(100);
    ASSERT_NE(game.Showing<MainMenu>()->mTutorial, nullptr);
    bool bought = false, planted = false;
    game.PlayShopTutorial([&] {
        bought = GetCurrentProfile()->money < start;
        planted = !GetCurrentProfile()->gardens.empty();
    });
    EXPECT_TRUE(bought);
    ASSERT_TRUE(planted);
    // Play: the timer question once, then the first 3-Match puzzle.
    game.Click(78, 88);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<TimerMenu>() != nullptr; }, 300)) << game.MenuNames();
    game.RunFor(150);
    game.Click(495, 415);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<PlayPuzzleMenu>() != nullptr; }, 600)) << game.MenuNames();
    EXPECT_EQ(GetCurrentProfile()->mode, 1);
}

} // namespace
