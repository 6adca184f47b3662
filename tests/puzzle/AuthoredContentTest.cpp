#include "BoardFixture.h"

#include <fstream>
#include <sstream>

namespace {

// A board on the game's own scripts (the baked animations.xml): every effect
// must reach the words the board waits for, so the board comes to rest.
class AuthoredContentTest : public BoardTest {
protected:
    AuthoredContentTest() {
        {
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        plat::SetGameFolder(TESS_GAME_DIR);
        AnimationStats stats(false);
        EXPECT_EQ(stats.GetResult(), ParseResult::Read);
        // No overlays: they need the screen's fonts.
        for (const char* name : {"water0", "water1", "wind0", "wind1", "earthquake0", "earthquake1", "cloud0",
                                 "cloud1", "coin0", "coin1"})
            mHost.mProfile.tutorials.insert(name);
    }
    static std::string Read(const char* file) {
        std::ifstream in(std::string(TESS_GAME_DIR) + "/properties/" + file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(AuthoredContentTest, EveryKindHasItsPictureAndTheSharedScripts) {
    std::string assets = Read("assets.xml");
    for (int mode = 0; mode < 2; ++mode)
        for (int type = rock; type < kTileTypeCount; ++type) {
            std::string word = GetTileKindWord(type, mode);
            EXPECT_NE(assets.find("<image name=\"" + word + "\""), std::string::npos) << word;
        }
    for (const char* script : {"tile_fall", "tile_land", "tile_switch", "tile_done", "tile_fall_offscreen", "melt",
                               "crack", "shine", "spill_oil", "rain", "blow_wind", "earthquake", "storm",
                               "collect_coin", "oil_countdown", "tile_highlight", "tile_unhighlight", "tile_hint",
                               "tile_unhint", "tile_shake", "tile_unshake", "vine", "wither", "bonus_notice",
                               "reset_bonus_notice", "time_warning", "first_tile"})
        EXPECT_TRUE(AnimationExists(script)) << script;
}

TEST_F(AuthoredContentTest, EveryEffectComesToRest) {
    // Sun over ice, water, wind, earthquake, cloud, oil, a boulder, a rock,
    // a vine and a coin among flowers.
    Build("AABAFBAABAGBAABAAB "
          "AABAEBAABAABAHBAAB "
          "AIBAABACBAABAABAAJ "
          "AABAABAABAJBAABAAB "
          "ADBAABABBAABAKBAAB",
          BoxMode);
    ASSERT_GE(RunUntilIdle(), 0);
    Start();
    // The sun above the ice shone when it was placed; the rest go off now.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 0}, {4, 1}, {0, 2}, {3, 3}, {4, 4}}) {
        Cell(x, y)->FireSpecial();
        ASSERT_GE(RunUntilIdle(3000), 0) << x << "," << y;
    }
    for (int i = 0; i < 12; ++i) mBoard->TickMove(); // the oil spills
    ASSERT_GE(RunUntilIdle(3000), 0);
    mBoard->ClearAt(2, 2); // the boulder
    mBoard->ClearAt(2, 2);
    mBoard->ClearAt(5, 2); // the vine
    ASSERT_GE(RunUntilIdle(3000), 0);
    EXPECT_EQ(mBoard->GetContext().mIceCount, 0);
    EXPECT_EQ(mBoard->GetContext().mOilCount, 0);
    EXPECT_EQ(CountTiles(boulder), 0);
    EXPECT_EQ(Cell(5, 2)->mVines, 0);
    EXPECT_GT(mHost.mMoney, 20);
    for (int i = 0; i < 300; ++i) {
        mBoard->ClearAt(mRandom.Int(6), mRandom.Int(5));
        Tick(mRandom.Int(8));
    }
    ASSERT_GE(RunUntilIdle(20000), 0);
    EXPECT_EQ(CountBusyTiles(), 0);
}

} // namespace
