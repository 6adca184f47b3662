// The game played from start-up to quit as a player plays it, headless, on a
// fake clock: every stage checks the screen shown and what the player keeps.
#include "GameDriver.h"

#include "screens/DistributorScreen.h"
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
