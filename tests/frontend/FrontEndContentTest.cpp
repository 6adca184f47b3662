// The front end's content as the build assembles it into the game folder:
// every screen and popup word of the shop toolbar has a button the player
// can reach from the garden screen's script, and the garden chooser's
// picture has a spot for every playable garden.
#include "anim/AnimationStats.h"
#include "data/DataTestSupport.h"
#include "data/GameStats.h"
#include "data/NameTable.h"
#include "data/NameTables.h"
#include "platform/FileSystem.h"
#include "screens/SelectGardenMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kGame = std::filesystem::path(TESS_GAME_DIR);

class FrontEndContent : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        plat::SetGameFolder(kGame.string());
        AnimationStats scripts(false);
        ASSERT_EQ(scripts.GetResult(), ParseResult::Read);
    }
    void TearDown() override {
        {
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        ClearGameDefinitions();
        plat::SetGameFolder("");
    }

    // The action words of the buttons (and "do" steps) of the named scripts
    // and of every script they load, queue or launch from their buttons.
    std::set<std::string> ReachableActions(std::vector<std::string> todo) {
        std::set<std::string> seen, actions;
        while (!todo.empty()) {
            std::string name = todo.back();
            todo.pop_back();
            if (!seen.insert(name).second || !AnimationExists(name)) continue;
            for (const ScriptStep& step : FindScript(name).mSteps) {
                const std::string& tag = step.at("tag");
                for (const char* key : {"animation", "launch", "hover", "leave"}) {
                    auto it = step.find(key);
                    if (it != step.end() && !it->second.empty()) todo.push_back(it->second);
                }
                auto action = step.find("action");
                if ((tag == "add-button" || tag == "do") && action != step.end()) actions.insert(action->second);
            }
        }
        return actions;
    }
};

TEST_F(FrontEndContent, EveryToolbarWordOfItsOwnHasAButtonOnTheGardenScreen) {
    // The garden screen's toolbar, and its page while an item is moved.
    std::set<std::string> reachable = ReachableActions({"main_menu", "show_move_menu"});
    // "notice" and "remove" are words for a page's own buttons (a text to
    // show, the button's object to close); every other one needs a button.
    for (const char* word : {"select-player", "play", "boxmode-disabled", "choose-garden", "set-wallpaper",
                             "set-screensaver", "timer-mode", "credits", "options", "quit", "help", "buy-plant",
                             "buy-animal", "buy-decor", "sell-animal", "screensaver", "start-moving",
                             "stop-moving"}) {
        EXPECT_TRUE(reachable.count(word)) << "no button of the garden screen says \"" << word << "\"";
    }
}

TEST_F(FrontEndContent, TheGardenChooserHasASpotForEveryPlayableGarden) {
    GameStats game;
    EXPECT_FALSE(gPlayableGardens.empty());
    EXPECT_LE(int(gPlayableGardens.size()), SelectGardenMenu::kSpotCount)
        << "the chooser's picture has no room for more gardens";
}

} // namespace
