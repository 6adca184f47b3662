// The shipped gardens against the rules the garden code relies on: items
// whose scripts end remove themselves, flying animals drive themselves from
// their script ends, bands need depth and forbidden areas must run
// clockwise to forbid anything.
#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace {

// Checks the shipped data itself, with no garden running. The suite loads the scripts and game
// data once into global tables, which the tests only read and which are cleared at the end. Stays
// is the shared question: it looks through the steps of a script and tells whether the script
// parks or runs out. Standing items need the first and flying animals the second.
class GardenContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The tables are global, so entries left by other tests in the same program would be
        // checked as if they were shipped.
        Clear();
        plat::SetGameFolder(TESS_GAME_DIR);
        AnimationStats scripts(false);
        GameStats game;
    }
    static void TearDownTestSuite() {
        Clear();
        plat::SetGameFolder("");
    }
    static void Clear() {
        {
            // gScripts is touched only under this lock, here and in Stays. The block releases it
            // before the definition tables are cleared.
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        gGardenTypeDefs.Clear();
        gGardenDefs.Clear();
        gPlantDefs.Clear();
        gAnimalDefs.Clear();
        gDecorDefs.Clear();
        gPlayableGardens.clear();
    }
    // The script parks or loops forever instead of running out.
    static bool Stays(const std::string& name) {
        std::lock_guard lock(NameTableMutex());
        // The reference points into the table, so the lock is held for the whole scan. at() throws
        // for an unknown name, which is why callers ask AnimationExists first for names that may
        // have no script.
        const Script& script = gScripts.at(name);
        for (const ScriptStep& step : script.mSteps) {
            auto tag = step.find("tag");
            if (tag == step.end()) continue;
            if (tag->second == "persist") return true;
            if (tag->second == "start-loop") {
                auto count = step.find("count");
                // A missing count or "0" means an endless loop. With count="3" the script goes on,
                // and the scan looks at the later steps.
                if (count == step.end() || count->second == "0") return true;
            }
        }
        return false;
    }
};

TEST_F(GardenContent, ThereAreGardensToCheck) {
    // With empty tables the loops in the other tests would pass without checking anything.
    EXPECT_FALSE(gPlayableGardens.empty());
    EXPECT_GT(gAnimalDefs.Size(), 0u);
}

TEST_F(GardenContent, ItemScriptsThatLeaveTheItemStandingPark) {
    for (const auto& [name, def] : gAnimalDefs.Snapshot()) {
        if (def.mFlying) {
            // A flying animal takes its next flight when a script ends.
            const std::string intro = "introduce_" + name;
            // Required for a flying animal, while the scripts of other animals are checked only if
            // they exist. The assertion also keeps Stays from throwing on a missing name.
            ASSERT_TRUE(AnimationExists(intro)) << name << " needs its own introduce script";
            EXPECT_FALSE(Stays(intro)) << intro;
        } else {
            if (AnimationExists(name)) {
                EXPECT_TRUE(Stays(name)) << name;
            }
            if (AnimationExists("introduce_" + name)) {
                EXPECT_TRUE(Stays("introduce_" + name)) << name;
            }
        }
    }
    for (const auto& [name, def] : gDecorDefs.Snapshot()) {
        if (AnimationExists(name)) {
            EXPECT_TRUE(Stays(name)) << name;
        }
    }
    for (const char* name : {"plant_still", "plant_sway", "introduce_animal", "introduce_decor"})
        EXPECT_TRUE(Stays(name)) << name;
    for (const char* name : {"sell_animal", "start_flying", "fly", "turn", "idle", "idle_rustle"})
        EXPECT_FALSE(Stays(name)) << name;
}

TEST_F(GardenContent, FlyingAnimalsHaveTheirFlightParts) {
    for (const auto& [name, def] : gAnimalDefs.Snapshot()) {
        if (!def.mFlying) continue;
        for (const char* part : {"fly", "turnforward", "turnback"})
            EXPECT_NE(std::find(def.mParts.begin(), def.mParts.end(), part), def.mParts.end()) << name << " " << part;
    }
}

TEST_F(GardenContent, BandsHaveDepthAndForbiddenAreasRunClockwise) {
    for (const auto& [name, def] : gGardenDefs.Snapshot()) {
        EXPECT_LT(def.mType.mFarRect.mBottom, def.mType.mCloseRect.mBottom) << name;
        for (size_t a = 0; a < def.mInvalidAreas.size(); ++a) {
            const auto& area = def.mInvalidAreas[a];
            // Fewer than three points enclose no area, and the sum below would be 0.
            ASSERT_GE(area.size(), 3u) << name << " area " << a;
            // The shoelace sum gives twice the signed area. With y growing downwards, the square
            // (0,0), (10,0), (10,10), (0,10) runs clockwise and gives 0 + 100 + 100 + 0 = 200; the
            // reverse order gives -200.
            double twice = 0;
            for (size_t i = 0; i < area.size(); ++i) {
                const auto& [x0, y0] = area[i];
                // The remainder joins the last point back to the first, closing the outline.
                const auto& [x1, y1] = area[(i + 1) % area.size()];
                twice += x0 * y1 - x1 * y0;
            }
            EXPECT_GT(twice, 0) << name << " area " << a << " runs counter-clockwise on the screen";
        }
    }
}

} // namespace
