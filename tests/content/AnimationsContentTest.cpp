// The scripts of content/properties/animations.xml: read with the game's
// reader, the scripts the code starts are there, and every script a step
// names exists.
#include "anim/AnimationStats.h"
#include "data/NameTable.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace {

// The data files as the build assembles them into the game folder.
const std::filesystem::path kGame = std::filesystem::path(TESS_GAME_DIR);

class AnimationsContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        plat::SetGameFolder(kGame.string());
        AnimationStats stats(false);
        mResult = stats.GetResult();
        mCount = stats.GetCount();
        plat::SetGameFolder("");
    }
    void TearDown() override {
        std::lock_guard lock(NameTableMutex());
        gScripts.clear();
    }
    ParseResult mResult = ParseResult::Missing;
    int mCount = 0;
};

TEST_F(AnimationsContentTest, ReadsWhole) {
    EXPECT_EQ(mResult, ParseResult::Read);
    EXPECT_GT(mCount, 0);
}

TEST_F(AnimationsContentTest, TransitionAnimatesTheOldScreenAndEnds) {
    ASSERT_TRUE(AnimationExists("transition"));
    const Script& script = FindScript("transition");
    ASSERT_FALSE(script.mSteps.empty()); // an empty one would leave the transition up for good
    bool usesScreenshot = false;
    for (const ScriptStep& step : script.mSteps) {
        const std::string& word = step.at("tag");
        EXPECT_NE(word, "persist") << "the transition must end";
        EXPECT_NE(word, "click") << "the transition must not wait for the player";
        auto id = step.find("id");
        if (id != step.end() && id->second == "screenshot") usesScreenshot = true;
    }
    EXPECT_TRUE(usesScreenshot);
}

TEST_F(AnimationsContentTest, NamedScriptsExist) {
    std::set<std::string> defined;
    for (const auto& [name, script] : gScripts) defined.insert(name);
    for (const auto& [name, script] : gScripts)
        for (const ScriptStep& step : script.mSteps) {
            const std::string& word = step.at("tag");
            if (word != "load" && word != "load-after" && word != "play") continue;
            auto target = step.find("animation");
            ASSERT_NE(target, step.end()) << name << ": " << word << " without animation";
            EXPECT_TRUE(defined.count(target->second)) << name << ": " << word << " " << target->second;
        }
}

} // namespace
