// The gardens and puzzles of the default content, read with the game's own
// readers from the assembled game folder: every garden can be finished, its
// items have what their classes look up, and every puzzle board is playable.
#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/PuzzleStats.h"
#include "platform/FileSystem.h"
#include "data/DataTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace {

// Checks the game's data files against the rules that the code relies on. For each test the
// fixture points the platform at the assembled folder and runs the real readers, which fill global
// tables of gardens, items, scripts and puzzles, while a small scanner notes the pictures. The
// tests then read those tables and follow the names from one to another: garden to item, item to
// picture and script, puzzle to ground picture. Parse errors are gathered during loading and
// reported by one test. Teardown empties the tables, since they outlive the fixture.
const std::filesystem::path kGame = std::filesystem::path(TESS_GAME_DIR);

// Image names of assets.xml with their cel counts.
class AssetScanner : public Parser {
public:
    void StartElement(const std::string& name) override {
        // A missing cols or rows counts as 1, so a plain picture has one cel and a grid of 4 by 2
        // has eight.
        if (name == "image") mCels[GetAttribute("name")] = GetIntAttribute("cols", 1) * GetIntAttribute("rows", 1);
    }
    std::map<std::string, int> mCels;
};

class GardenContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::SetGameFolder(kGame.string());
        // Installed before the first file is read, so no error is missed. The handler holds a
        // pointer to this fixture and has to be taken off in TearDown.
        SetParseErrorHandler([this](const std::string& message) { mErrors.push_back(message); });
        {
            // The inner block gives the lock back before the readers run, which fill this same
            // table.
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        mAssets.Load("assets.xml");
        // These objects are made for what their constructors load; the content stays in the global
        // tables after they go out of scope at the end of SetUp.
        PuzzleStats puzzles;
        GameStats game;
        AnimationStats scripts(false);
    }
    void TearDown() override {
        for (auto& list : gPuzzles) list.clear();
        ClearGameDefinitions();
        {
            std::lock_guard lock(NameTableMutex());
            gScripts.clear();
        }
        SetParseErrorHandler(nullptr);
        plat::SetGameFolder("");
    }

    // An unknown name is recorded as a failure and yields an empty definition, so the caller can
    // go on.
    static GardenDef Garden(const std::string& name) {
        GardenDef def;
        EXPECT_TRUE(gGardenDefs.Find(name, def)) << "no garden " << name;
        return def;
    }
    // Points into the script table, so it is good until that table changes. Callers must check for
    // null.
    static const Script* ScriptNamed(const std::string& name) {
        auto it = gScripts.find(name);
        return it == gScripts.end() ? nullptr : &it->second;
    }
    // Looks for a step with the given word. With no attribute the word alone is enough; otherwise
    // the step must also carry that attribute with exactly that value. A word may occur several
    // times, so a mismatch moves on to the next step.
    static bool Says(const Script& script, const std::string& word, const std::string& attribute = "",
                     const std::string& value = "") {
        for (const ScriptStep& step : script.mSteps) {
            if (step.at("tag") != word) continue;
            if (attribute.empty()) return true;
            auto it = step.find(attribute);
            if (it != step.end() && it->second == value) return true;
        }
        return false;
    }
    // An empty script gives an empty word, which matches none of the endings the tests accept.
    static std::string LastWord(const Script& script) {
        return script.mSteps.empty() ? std::string() : script.mSteps.back().at("tag");
    }

    AssetScanner mAssets;
    std::vector<std::string> mErrors;
};

TEST_F(GardenContentTest, FilesReadWithoutErrors) {
    for (const auto& error : mErrors) ADD_FAILURE() << error;
    // Most tests loop over this list and would pass without checking anything if it were empty.
    EXPECT_GE(gPlayableGardens.size(), 4u);
}

TEST_F(GardenContentTest, EveryTrophyOfEveryGardenCanBeEarned) {
    for (const auto& name : gPlayableGardens) {
        GardenDef garden = Garden(name);
        int animalNeed = 0, decorNeed = 0, plantNeed = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(garden.mPlantThresholds[i], 0) << name;
            EXPECT_GT(garden.mAnimalThresholds[i], 0) << name;
            EXPECT_GT(garden.mDecorThresholds[i], 0) << name;
            // The thresholds are steps on top of one another, so gold needs their sum: 10, 20 and
            // 30 would take 60.
            plantNeed += garden.mPlantThresholds[i];
            animalNeed += garden.mAnimalThresholds[i];
            decorNeed += garden.mDecorThresholds[i];
        }
        // Plants have no count limit; animals are limited per kind, decor is bought once.
        int animalRoom = 0, decorRoom = 0;
        for (const auto& a : garden.mAnimals) {
            AnimalDef def;
            ASSERT_TRUE(gAnimalDefs.Find(a, def)) << a;
            // Size times limit is the most that one kind can bring: size 3 with a limit of 4 gives
            // 12.
            animalRoom += def.mSize * def.mLimit;
        }
        for (const auto& d : garden.mDecor) {
            DecorDef def;
            ASSERT_TRUE(gDecorDefs.Find(d, def)) << d;
            decorRoom += def.mSize;
        }
        bool plantsGrow = false;
        for (const auto& p : garden.mPlants) {
            PlantDef def;
            ASSERT_TRUE(gPlantDefs.Find(p, def)) << p;
            // One kind that takes up space is enough, as it can be planted again and again.
            plantsGrow = plantsGrow || def.mSize > 0;
        }
        EXPECT_TRUE(plantsGrow && plantNeed > 0) << name;
        EXPECT_GE(animalRoom, animalNeed) << name << ": not enough animals for gold";
        EXPECT_GE(decorRoom, decorNeed) << name << ": not enough decor for gold";
    }
}

TEST_F(GardenContentTest, GroundBandsAndForbiddenAreasAreSound) {
    for (const auto& name : gPlayableGardens) {
        GardenDef garden = Garden(name);
        const GardenTypeDef& type = garden.mType;
        // The ground runs from the far bottom edge to the close one, so far must be strictly less.
        EXPECT_LT(type.mFarRect.mBottom, type.mCloseRect.mBottom) << name << ": the band has no depth";
        EXPECT_GT(type.mFarScale, 0.0) << name;
        ASSERT_FALSE(garden.mInvalidAreas.empty()) << name;
        for (const auto& polygon : garden.mInvalidAreas) {
            ASSERT_GE(polygon.size(), 3u) << name;
            // Twice the signed area with y growing downwards: positive runs clockwise on screen.
            double area = 0;
            for (size_t i = 0; i < polygon.size(); ++i) {
                const auto& a = polygon[i];
                // The remainder joins the last point to the first and closes the outline.
                const auto& b = polygon[(i + 1) % polygon.size()];
                area += a.first * b.second - b.first * a.second;
            }
            EXPECT_GT(area, 0.0) << name << ": a forbidden area runs counter-clockwise and forbids nothing";
        }
    }
}

TEST_F(GardenContentTest, ItemsHaveTheirPicturesAndScripts) {
    for (const auto& name : gPlayableGardens) {
        GardenDef garden = Garden(name);
        for (const auto& a : garden.mAnimals) {
            AnimalDef def;
            ASSERT_TRUE(gAnimalDefs.Find(a, def));
            ASSERT_FALSE(def.mParts.empty()) << a;
            EXPECT_GE(def.mLimit, 1) << a;
            // The picture's name is the prefix, an underscore and the part: prefix "cat" with part
            // "walk" would need "cat_walk".
            for (const auto& part : def.mParts)
                EXPECT_TRUE(mAssets.mCels.count(def.mPrefix + "_" + part)) << a << ": no picture for part " << part;
            if (def.mFlying) {
                std::set<std::string> parts(def.mParts.begin(), def.mParts.end());
                for (const char* needed : {"fly", "turnforward", "turnback"})
                    EXPECT_TRUE(parts.count(needed)) << a << " lacks the part " << needed;
                EXPECT_GT(def.mFlySpeed, 0.0) << a;
                EXPECT_GT(def.mTurnRate, 0) << a;
                EXPECT_FALSE(def.mLandingSpots.empty()) << a;
                for (const auto& spot : def.mLandingSpots) {
                    // A landing spot's depth has to lie on the garden's ground band, ends
                    // included.
                    EXPECT_GE(spot.mZ, garden.mType.mFarRect.mBottom) << a;
                    EXPECT_LE(spot.mZ, garden.mType.mCloseRect.mBottom) << a;
                    // An empty name means that the spot has no such condition. A name that is set
                    // must belong to this same garden, or the condition could not change during
                    // play.
                    for (const std::string& decor : {spot.mIf, spot.mUnless}) {
                        if (decor.empty()) continue;
                        EXPECT_TRUE(std::find(garden.mDecor.begin(), garden.mDecor.end(), decor) != garden.mDecor.end())
                            << a << ": a landing spot names the decor " << decor << " that " << name << " lacks";
                    }
                }
                // A flying animal drives itself from the ends of its scripts: its arrival must end.
                const Script* intro = ScriptNamed("introduce_" + a);
                ASSERT_NE(intro, nullptr) << a;
                EXPECT_TRUE(Says(*intro, "signal", "message", "done_introducing")) << a;
                // A persist would hold the script open, and the animal would wait for its end.
                EXPECT_FALSE(Says(*intro, "persist")) << a;
            } else {
                // The animal leaves the garden when its own script runs out.
                const Script* own = ScriptNamed(a);
                ASSERT_NE(own, nullptr) << a;
                std::string last = LastWord(*own);
                // Both endings keep the script from running out. The last step is what counts; a
                // persist earlier on would not satisfy this.
                EXPECT_TRUE(last == "persist" || last == "end-loop") << a << " ends with " << last;
            }
        }
        for (const auto& d : garden.mDecor) {
            DecorDef def;
            ASSERT_TRUE(gDecorDefs.Find(d, def));
            // State 0 is the look before buying and state 1 the look after. State 0 may be empty,
            // for a decor that does not show until it is bought.
            ASSERT_GE(def.mStates.size(), 2u) << d;
            EXPECT_FALSE(def.mStates[1].empty()) << d << " has no bought look";
            const Script* own = ScriptNamed(d);
            ASSERT_NE(own, nullptr) << d;
            EXPECT_EQ(LastWord(*own), "persist") << d;
        }
    }
}

TEST_F(GardenContentTest, EveryGardenHasItsTwoPuzzleBackdrops) {
    for (const auto& name : gPlayableGardens)
        for (const char* variant : {"1", "2"}) {
            // The garden "green" needs "green1" and "green2", each both as a garden definition and
            // as a script.
            std::string backdrop = name + variant;
            EXPECT_TRUE(gGardenDefs.Contains(backdrop)) << backdrop;
            const Script* script = ScriptNamed(backdrop);
            ASSERT_NE(script, nullptr) << backdrop;
            bool plants = false;
            for (const ScriptStep& step : script->mSteps) {
                const std::string& word = step.at("tag");
                if (word == "plant") {
                    plants = true;
                    EXPECT_TRUE(gPlantDefs.Contains(step.at("name"))) << backdrop << ": " << step.at("name");
                    // A plant step needs all three coordinates, while an animal step gets by with
                    // its name.
                    for (const char* a : {"x", "y", "z"}) EXPECT_TRUE(step.count(a)) << backdrop;
                }
                if (word == "animal") {
                    EXPECT_TRUE(gAnimalDefs.Contains(step.at("name"))) << backdrop;
                }
            }
            EXPECT_TRUE(plants) << backdrop;
        }
}

TEST_F(GardenContentTest, EveryPuzzleBoardIsPlayable) {
    // Gathered over the boards of both modes and judged at the end, because no single board has to
    // use every feature.
    std::set<int> kinds;
    bool vines = false, rocks = false, oil = false, suns = false;
    for (int mode = 0; mode < 2; ++mode) {
        EXPECT_GE(gPuzzles[mode].size(), 20u) << "mode " << mode;
        auto ground = mAssets.mCels.find("ground" + std::to_string(mode));
        // The highest ground stage is the last cel: four cels make top 3, so cells may start at 0
        // to 2. Without the picture top is 0, and the stage check below is left out.
        int top = ground == mAssets.mCels.end() ? 0 : ground->second - 1;
        int n = 0;
        for (const PUZZLE& puzzle : gPuzzles[mode]) {
            ++n;
            SCOPED_TRACE("mode " + std::to_string(mode) + " puzzle " + std::to_string(n));
            EXPECT_GT(puzzle.time, 0);
            EXPECT_GE(puzzle.flowers, 4);
            // Stops here on an empty board, as the next line reads its first column.
            ASSERT_FALSE(puzzle.layout.empty());
            size_t rows = puzzle.layout[0].size();
            int present = 0;
            bool ice = false;
            for (const auto& column : puzzle.layout) {
                ASSERT_EQ(column.size(), rows) << "the board is not rectangular";
                for (int code : column) {
                    // Zero and below mark a place without a cell, so the bits of such a code must
                    // not be read.
                    if (code <= 0) continue;
                    ++present;
                    // A cell packs its properties into one number. The lowest three bits hold the
                    // stage plus one, the next two the vines, the next four the type, and the rest
                    // the colour plus one. For 1154 = 2 * 512 + 4 * 32 + 2 this gives stage 1, no
                    // vines, type 4 and colour 1.
                    int stage = (code - 1) & 7, type = (code >> 5) & 15, colour = (code >> 9) - 1;
                    if (top > 0) {
                        EXPECT_LT(stage, top) << "a cell starts at the top ground stage or above";
                    }
                    EXPECT_LE(type, 12);
                    // A cell without a colour comes out as -1 and passes; a set colour must be one
                    // of the puzzle's flowers.
                    EXPECT_LT(colour, puzzle.flowers);
                    kinds.insert(type);
                    vines = vines || ((code >> 3) & 3) != 0;
                    ice = ice || type == 4;
                }
            }
            EXPECT_GT(present, 0);
            rocks = rocks || puzzle.rocks > 0;
            oil = oil || puzzle.oil > 0;
            if (puzzle.suns > 0) {
                suns = true;
                // Checked after the whole board has been read, because the ice may stand in its
                // last cell.
                EXPECT_TRUE(ice) << "suns only come on boards with ice";
            }
        }
    }
    // These five kinds must turn up somewhere; the higher ones are allowed but not demanded.
    for (int kind : {0, 1, 2, 3, 4}) EXPECT_TRUE(kinds.count(kind)) << "no puzzle has a cell of kind " << kind;
    EXPECT_TRUE(vines && rocks && oil && suns);
}

} // namespace
