// Flying animals on a fixed seed with the game's own flight scripts: long
// flights that keep going, landing spots and their decor conditions, target
// picking at the edges and in gardens too narrow to fly in.
#include "GardenFixture.h"

#include "garden/Decor.h"
#include "garden/FlyingAnimal.h"
#include "garden/StaticGarden.h"

#include <functional>
#include <set>
#include <sstream>

namespace {

// Flies a bee through a StaticGarden update by update and checks the path, states and script
// variables that come out. The fixture loads the shipped garden scripts and fills in the bee's
// definition and images. A test sets landing spots, decor or garden bounds, adds the garden and
// calls Release. It then either lets Fly sample the animal after each update or sets the animal's
// fields by hand and calls one step directly.
std::string ReadContentScripts() {
    std::ifstream in(std::string(TESS_SOURCE_DIR) + "/content/properties/animations.d/garden-core.xml",
                     std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened gives an empty string here and no failure.
    text << in.rdbuf();
    return text.str();
}

class Flight : public GardenTest {
protected:
    Flight() {
        LoadScripts(ReadContentScripts());
        AnimalDef& bee = gAnimalDefs.At("bee");
        bee.mName = "bee";
        bee.mPrefix = "bee";
        bee.mParts = {"fly", "turnforward", "turnback"};
        bee.mFlying = true;
        bee.mFlySpeed = 2.0;
        bee.mScale = 1.0;
        bee.mLimit = 3;
        bee.mFlyRate = 3;
        // The script sequence test counts on this rate together with the 4 cels of the turn images
        // below.
        bee.mTurnRate = 2;
        bee.mIdleRate = 4;
        bee.mBobHeight = 3;
        bee.mBobSpeed = 40;
        MakeImage("bee_fly", 90, 30, 3);
        MakeImage("bee_turnforward", 120, 30, 4);
        MakeImage("bee_turnback", 120, 30, 4);
    }
    ~Flight() override {
        // Widgets go first and deferred deletions second, while the manager and application of the
        // base fixture are still alive.
        mManager.RemoveAllWidgets(true, false);
        mApp.DeleteDeferred();
    }
    // The animal joins the garden before UpdateDuplicates is called on it. The returned pointer is
    // for watching; the tests do not delete it.
    FlyingAnimal* Release(Garden* garden) {
        auto* bee = new FlyingAnimal("bee");
        garden->AddWidget(bee);
        bee->UpdateDuplicates();
        return bee;
    }
    AnimalDef& Bee() { return gAnimalDefs.At("bee"); }
};

struct FlightLog {
    std::set<int> states;
    int turns = 0;
    int rests = 0;
    int flaps = 0;
    // The minimums start very high and the maximums very low, so the first sample replaces them
    // all.
    int minX = 1 << 30, maxX = -(1 << 30);
    int minZ = 1 << 30, maxZ = -(1 << 30);
    std::vector<int> countdowns;
};

// Compares each sample with the one before. The first comparison uses values taken before any
// update, so a change in the very first update counts. Changes are seen once per update: a
// direction that flips twice within one update counts as no turn.
FlightLog Fly(GardenTest* test, FlyingAnimal* bee, int updates, const std::function<void()>& each = {}) {
    FlightLog log;
    int direction = bee->mDirection;
    int state = bee->mState;
    int flaps = bee->mFlapCount;
    for (int i = 0; i < updates; ++i) {
        test->Update();
        log.states.insert(bee->mState);
        if (bee->mDirection != direction) ++log.turns;
        // Counts only the step into state 2: the states 1, 2, 2, 0 make one rest.
        if (bee->mState == 2 && state != 2) ++log.rests;
        if (bee->mFlapCount != flaps) ++log.flaps;
        direction = bee->mDirection;
        state = bee->mState;
        flaps = bee->mFlapCount;
        log.minX = std::min(log.minX, bee->mSelf->mX);
        log.maxX = std::max(log.maxX, bee->mSelf->mX);
        log.minZ = std::min(log.minZ, bee->mZOrder);
        log.maxZ = std::max(log.maxZ, bee->mZOrder);
        log.countdowns.push_back(bee->mIdleCountdown);
        if (each) each();
    }
    return log;
}

TEST_F(Flight, RoamsTurnsAndRestsForAsLongAsItIsWatched) {
    Bee().mLandingSpots = {{420, 320, 420, "", ""}, {150, 380, 500, "", ""}};
    auto* garden = Add(new StaticGarden("green"));
    FlyingAnimal* bee = Release(garden);
    EXPECT_EQ(bee->mPhase, 0); // took off at once
    const FlightLog log = Fly(this, bee, 30000);
    // State 0 is free flight, 1 is heading for a landing spot and 2 is resting on it; a long
    // flight has to pass through all three.
    EXPECT_EQ(log.states, (std::set<int>{0, 1, 2}));
    EXPECT_GT(log.rests, 2);
    EXPECT_GT(log.turns, 4);
    EXPECT_GT(log.flaps, 100);
    EXPECT_GE(log.minX, -100);
    EXPECT_LE(log.maxX, 900);
    EXPECT_GE(log.minZ, kFar - 1);
    EXPECT_LE(log.maxZ, kClose + 1);
    // Still exactly one: the animal has neither left nor multiplied.
    EXPECT_EQ(garden->CountAnimals("bee"), 1);
}

TEST_F(Flight, WithoutLandingSpotsItNeverRests) {
    auto* garden = Add(new StaticGarden("green"));
    FlyingAnimal* bee = Release(garden);
    const FlightLog log = Fly(this, bee, 10000);
    EXPECT_EQ(log.states, (std::set<int>{0}));
    // With nowhere to land, nothing may start the idle countdown again, so it only falls or stays
    // and ends at 0. The loop starts at 1 because each entry is compared with the one before.
    for (size_t i = 1; i < log.countdowns.size(); ++i) EXPECT_LE(log.countdowns[i], log.countdowns[i - 1]);
    EXPECT_EQ(log.countdowns.back(), 0);
}

TEST_F(Flight, ASpotWhoseUnlessDecorIsBoughtIsSkipped) {
    Bee().mLandingSpots = {{420, 320, 420, "", "fountain"}};
    auto* garden = Add(new StaticGarden("green"));
    garden->AddWidget(new Decor("fountain", 1));
    // Checks the setup itself: if level 1 did not count as bought, the spot would be open and the
    // checks below would prove nothing.
    ASSERT_TRUE(garden->HasBoughtDecor("fountain"));
    FlyingAnimal* bee = Release(garden);
    const FlightLog log = Fly(this, bee, 10000);
    EXPECT_EQ(log.states, (std::set<int>{0}));
    EXPECT_EQ(log.countdowns.back(), 0);
}

TEST_F(Flight, BuyingTheSpotsDecorMakesTheRestingAnimalLeave) {
    Bee().mLandingSpots = {{420, 320, 420, "", "bench"}};
    auto* garden = Add(new StaticGarden("green"));
    auto* bench = new Decor("bench", 0);
    garden->AddWidget(bench);
    FlyingAnimal* bee = Release(garden);
    int updates = 0;
    // When the animal lands depends on its random choices, so this waits for the rest itself; the
    // cap ends the loop if it never comes.
    while (bee->mState != 2 && updates < 20000) {
        Update();
        ++updates;
    }
    ASSERT_EQ(bee->mState, 2);
    EXPECT_EQ(bee->mPhase, 2);
    EXPECT_EQ(bee->mSpotCondition, "bench");
    // No update runs between the upgrade and the checks, so the news must reach the resting animal
    // within Upgrade itself.
    ASSERT_TRUE(bench->Upgrade());
    EXPECT_EQ(bee->mState, 0);
    EXPECT_EQ(bee->mPhase, 0); // took off again
    // Heading for a spot whose decor changes: it flies on when it arrives.
    bee->mState = 1;
    bee->mSpotCondition = "fountain";
    // The message carries the definition named in the spot condition, so it must cancel the
    // landing. Arrive then has to turn state 2 down.
    bee->OnStateMessage(&gDecorDefs.At("fountain"));
    EXPECT_TRUE(bee->mSpotCancelled);
    bee->Arrive();
    EXPECT_NE(bee->mState, 2);
}

TEST_F(Flight, FacingLeftAtTheLeftEdgeItLooksRight) {
    auto* garden = Add(new StaticGarden("green"));
    FlyingAnimal* bee = Release(garden);
    const EdgeRect box = bee->mBand;
    bee->mSelf->Move(box.mLeft + 5, (box.mTop + box.mBottom) / 2);
    // A positive direction faces right, so after this the animal faces the edge it is 5 units away
    // from.
    if (bee->mDirection > 0) bee->Turn();
    bee->PickTarget(false);
    // The shortest flight is 250 units times the scale. At scale 1.0 the target must lie at least
    // 255 units right of the band's left edge.
    const int a = static_cast<int>(bee->mScale * 250);
    EXPECT_GE(bee->mTargetX, box.mLeft + 5 + a);
    EXPECT_GE(bee->mTargetZ, kFar);
    EXPECT_LE(bee->mTargetZ, kClose);
}

TEST_F(Flight, AGardenTooNarrowToFlyInEndsEverySearch) {
    GardenDef& def = gGardenDefs.At("green");
    def.mType.mCloseRect = {300, 420, 400, 600};
    def.mType.mFarRect = {320, 400, 200, 300};
    Bee().mLandingSpots = {{360, 320, 420, "", ""}};
    auto* garden = Add(new StaticGarden("green"));
    FlyingAnimal* bee = Release(garden);
    // The first search already ran during Release. It has to give up and keep the animal's own
    // position, not look forever for a target far enough away.
    EXPECT_EQ(bee->mTargetX, bee->mSelf->mX); // no room either way: stays
    const FlightLog log = Fly(this, bee, 3000);
    // Allows 100 units beyond the close band's 300 and 420.
    EXPECT_GE(log.minX, 200);
    EXPECT_LE(log.maxX, 520);
}

TEST_F(Flight, ScriptWordsAndFlightScriptSequence) {
    LoadScripts(R"(<animation name="hurry"><fly speed="fast" dir="backward"/><pause time="1000"/></animation>)");
    auto* garden = Add(new StaticGarden("green"));
    FlyingAnimal* bee = Release(garden);
    bee->StartScriptByName("hurry");
    // Starting the script applies its fly step at once, without an update. "fast" multiplies the
    // base speed by 1.5, so at scale 1.0 the result is 3.0.
    EXPECT_DOUBLE_EQ(bee->mFlySpeed, 2.0 * bee->mScale * 1.5);
    EXPECT_TRUE(bee->mBackward);

    // A turn: "turnback" after an even number of flaps; the two delays
    // split one pass of its cels (4 cels at rate 2) around the flip.
    bee->mPhase = 0;
    bee->mFlapCount = 2;
    bee->mTurnPending = true;
    const int direction = bee->mDirection;
    bee->ScriptFinished();
    EXPECT_EQ(bee->mPhase, 1);
    EXPECT_EQ(bee->GetVariable("turn_id"), "turnback");
    // Script variables are text. 4 cels at rate 2 last 8 updates, of which the two delays take 4 +
    // 3 = 7.
    EXPECT_EQ(bee->GetVariable("delay1"), "4");
    EXPECT_EQ(bee->GetVariable("delay2"), "3");
    Update(10); // the turn script flips the facing, then starts flying
    EXPECT_EQ(bee->mDirection, -direction);
    EXPECT_EQ(bee->mPhase, 0);
    // Back in flight, the rate is mFlyRate again and no longer the turn rate of 2.
    EXPECT_EQ(bee->GetVariable("rate"), "3");
}

TEST_F(Flight, ASoldFlyingAnimalLeavesTheGarden) {
    auto* garden = Add(new StaticGarden("green"));
    FlyingAnimal* bee = Release(garden);
    Update(20);
    bee->StartSelling();
    Update(100);
    EXPECT_EQ(garden->CountAnimals("bee"), 0);
    // Selling must also give back the space the animal took up, not just remove it from the count.
    EXPECT_EQ(garden->mAnimalSpace, 0);
}

} // namespace
