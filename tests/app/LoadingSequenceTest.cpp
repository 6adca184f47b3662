/*
 * Runs the loading steps on small property files in a temporary folder with a fake asset loader.
 * It checks their order, that each reads its data when its turn comes and not before, and that the
 * progress they report matches the total counted beforehand. The fixture is itself the LoadingHost
 * from which the steps get the loader, the volume call and the product name. What they read lands
 * in global tables, so TearDown has to empty these for the next test.
 */
#include "app/LoadingHost.h"
#include "app/LoadingSequence.h"
#include "app/LogFile.h"
#include "anim/AnimationStats.h"
#include "data/Assets.h"
#include "data/Fonts.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "data/PuzzleStats.h"

#include "platform/SoundTestSupport.h"
#include "data/FakeAssetLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {


class LoadingSequenceTest : public ::testing::Test, public LoadingHost {
protected:
    void WriteProperty(const std::string& name, const std::string& text) {
        mFolder.Write("properties/" + name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // The log is written to the desktop folder, so the variable points that into the temporary
    // folder. The files must exist before the test body, which counts from them before it runs any
    // step.
    void SetUp() override {
        setenv("XDG_DESKTOP_DIR", mFolder.Path().c_str(), 1);
        SetProfilesFolder(mFolder.Path() + "/profiles");
        // Four entries belong to the game group: two images, a sound and a piece of music. They
        // make up the 4 steps of "assets"; "Ball" and "custom_pointer" stand in other groups and
        // are not part of that count.
        WriteProperty("assets.xml", R"(<assets>
  <intro/><image name="Ball" path="images"/>
  <persistent/><image name="custom_pointer" path="images"/>
  <game/><image name="ground0" path="images"/><image name="ground1" path="images"/>
  <sound name="pop" path="sounds"/><music name="track1" path="music"/>
</assets>)");
        WriteProperty("fonts.xml", R"(<fonts>
  <font name="large" face="DejaVu Sans" size="20"/><font name="small" face="DejaVu Sans" size="10"/>
</fonts>)");
        WriteProperty("constants.xml", R"(<constants><int tag="logging" value="1"/></constants>)");
        WriteProperty("puzzles.xml", R"(<puzzles><mode><puzzle time="100">AABAAB AABAAB</puzzle></mode><mode/></puzzles>)");
        WriteProperty("animations.xml", R"(<animations>
  <animation name="transition"><wait time="10"/></animation><animation name="sparkle"/>
</animations>)");
        WriteProperty("game.xml", R"(<game><garden name="cottage" game="1"/></game>)");
        WriteProperty("localization.xml", R"(<strings><id tag="paused" value="Paused"/></strings>)");
    }
    // Runs while the members still live: the log is closed before its folder goes, and assets and
    // fonts are handed back through mLoader, which must outlive them.
    void TearDown() override {
        CloseLog();
        unsetenv("XDG_DESKTOP_DIR");
        SetProfilesFolder("");
        FreeAllAssets(&mLoader);
        FreeAllFonts(&mLoader);
        gInts.Clear();
        gScripts.clear();
        gStrings.Clear();
        gGardenDefs.Clear();
        gPlayableGardens.clear();
        ClearProfiles();
    }

    AssetLoader* GetAssetLoader() override { return &mLoader; }
    // Notes how far the bar was at the call. The test expects 4, which places the call after the
    // assets and before the first font.
    void ReapplyVolumes() override {
        mLoader.mCalls.push_back("volumes");
        mStepsAtVolumes = mLoader.mSteps;
    }
    std::string GetProductName() override { return "Tessaline"; }

    soundtest::TempGameFolder mFolder;
    FakeAssetLoader mLoader;
    // A value no step count can have, so "not called yet" differs from "called at 0".
    int mStepsAtVolumes = -1;
};

std::vector<std::string> Names(const LoadingSequence& s) {
    std::vector<std::string> names;
    for (const LoadingStep& step : s.Steps()) names.push_back(step.mName);
    return names;
}

} // namespace

TEST_F(LoadingSequenceTest, StepsRunInOrderAndEachAdvancesTheBarByWhatItRead) {
    EXPECT_EQ(Names(LoadingSequence::GameSteps(this)),
              (std::vector<std::string>{"assets", "volumes", "fonts", "constants", "own step", "scripts", "log"}));
    EXPECT_EQ(Names(LoadingSequence::MyGameSteps(this)),
              (std::vector<std::string>{"puzzles", "game definitions", "profiles", "localization"}));

    // This first pass over the assets supplies the number of game entries that goes into the
    // total.
    Assets first(true, &mLoader);
    const int total = LoadingSequence::CountLoadingTotal(this, 4, first.mCount);
    // The terms are the 4 steps of MyGameSteps, 4 assets, 2 fonts, 2 animations and 1 for "own
    // step", together 13.
    EXPECT_EQ(total, 4 + 4 + 2 + 2 + 1);
    EXPECT_EQ(mLoader.mSteps, 0); // counting advances nothing

    // Steps added after each step, and what the step must have read.
    struct Expect {
        int steps;
        // Must be false just before the step runs and true right after it, so a step that reads
        // too early fails as clearly as one that reads nothing.
        std::function<bool()> read;
    };
    // One entry for each step, in the order they run; a step added to either list needs its entry
    // here. The counts add up to 14: the total of 13 and the extra one from the fonts.
    const Expect expected[] = {
        {4, [] { return gImages.Get("ground1") != nullptr && gSounds.Get("pop") > 0; }},
        {0, [this] { return mStepsAtVolumes == 4; }},
        {3, [] { return gFonts.Get("large") != nullptr; }}, // the fonts reader steps on its root too
        {0, [] { return gInts.Get("logging") == 1; }},
        {1, [] { return false; }},
        {2, [] { return AnimationExists("transition") && AnimationExists("sparkle"); }},
        {0, [this] { return std::filesystem::exists(mFolder.Path() + "/Tessaline.log"); }},
        {1, [] { return !gPuzzles[0].empty(); }},
        {1, [] { return gPlayableGardens == std::vector<std::string>{"cottage"}; }},
        {1, [] { return ProfilesLoaded(); }},
        {1, [] { return gStrings.Get("paused") == "Paused"; }},
    };
    const LoadingSequence game = LoadingSequence::GameSteps(this), myGame = LoadingSequence::MyGameSteps(this);
    std::vector<LoadingStep> steps = game.Steps();
    // Joined into one list of 7 + 4 = 11 steps, so that one index serves both the steps and the
    // expected entries.
    steps.insert(steps.end(), myGame.Steps().begin(), myGame.Steps().end());
    ASSERT_EQ(steps.size(), std::size(expected));
    int done = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_FALSE(expected[i].read()) << steps[i].mName << " was read before its step";
        steps[i].mRun();
        done += expected[i].steps;
        EXPECT_EQ(mLoader.mSteps, done) << steps[i].mName;
        // This step has no data to look for, so its check always returns false and only its
        // progress is compared.
        if (steps[i].mName != "own step") {
            EXPECT_TRUE(expected[i].read()) << steps[i].mName;
        }
    }
    // Every step counted at start-up was taken (and the fonts' extra one).
    EXPECT_EQ(mLoader.mSteps, total + 1);

    // The log is still open for writing at this point, so the line must already have reached the
    // file. Binary mode leaves the "\r\n" as it was written.
    std::ifstream log(mFolder.Path() + "/Tessaline.log", std::ios::binary);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("] Started Game\r\n"), std::string::npos);
}
