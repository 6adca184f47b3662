// The game played from start-up to quit as a player plays it, headless, on a
// fake clock: every stage checks the screen shown and what the player keeps.
#include "GameDriver.h"

#include "screens/LogoScreen.h"
#include "screens/MyTitleScreen.h"
#include "widgets/ButtonWidget.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayThrough, TheIntroLeadsToTheTitleScreenWithItsContentLoaded) {
    GameHome home;
    GameDriver game(home);
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<LogoScreen>() != nullptr; }, 200));
    // The logo ends on a click; the splashes and the title follow.
    ASSERT_TRUE(game.RunUntil([&] { return game.Showing<MyTitleScreen>() != nullptr; }, 3000)) << game.MenuNames();
    ASSERT_TRUE(game.RunUntil([&] { return game.App().mLoadingComplete; }, 2000000));
    MyTitleScreen* title = game.Showing<MyTitleScreen>();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->mPlayButton, nullptr);
}

} // namespace
