// Trophy steps, the perspective band and the item queries of a garden.
#include "GardenFixture.h"

#include "garden/Animal.h"
#include "garden/Decor.h"
#include "garden/StaticGarden.h"
#include "garden/TrophyLevel.h"

namespace {

struct TrophyCase {
    int t0, t1, t2, space;
    TrophyLevel expected;
};

// The thresholds add up: each one is the space needed on top of the step before. With 10, 20 and
// 30, bronze starts at 10, silver at 10 + 20 = 30 and gold at 30 + 30 = 60. Zero thresholds are
// met by no space at all, so {0, 0, 5} with space 0 is already silver.
TEST(TrophyLevels, StepsFromThresholds) {
    const TrophyCase cases[] = {
        {10, 20, 30, 9, noTrophy}, {10, 20, 30, 10, bronze}, {10, 20, 30, 29, bronze},
        {10, 20, 30, 30, silver},  {10, 20, 30, 59, silver}, {10, 20, 30, 60, gold},
        {10, 20, 30, 1000, gold},  {0, 0, 5, 0, silver},     {0, 0, 0, 0, gold},
        {10, 20, 30, -5, noTrophy},
    };
    for (const TrophyCase& c : cases) {
        const int thresholds[3] = {c.t0, c.t1, c.t2};
        EXPECT_EQ(GetTrophyLevel(thresholds, c.space), c.expected)
            << c.t0 << "," << c.t1 << "," << c.t2 << " space " << c.space;
    }
}

// With thresholds of 1, 1 and 1 the steps lie at 1, 2 and 3, so the spaces 3, 1 and 2 give gold,
// bronze and silver. The garden's own trophy is the weakest of the three.
TEST_F(GardenTest, GardenTrophyIsTheLowestKind) {
    GardenDef& def = gGardenDefs.At("green");
    for (int i = 0; i < 3; ++i) {
        def.mPlantThresholds[i] = 1;
        def.mAnimalThresholds[i] = 1;
        def.mDecorThresholds[i] = 1;
    }
    StaticGarden garden("green");
    garden.AddPlantSpace(3);
    garden.AddAnimalSpace(1);
    garden.AddDecorSpace(2);
    EXPECT_EQ(garden.GetPlantTrophy(), gold);
    EXPECT_EQ(garden.GetAnimalTrophy(), bronze);
    EXPECT_EQ(garden.GetDecorTrophy(), silver);
    EXPECT_EQ(garden.GetTrophy(), bronze);
    // Thresholds are read through the definition each time.
    def.mAnimalThresholds[0] = 5;
    // The animal space of 1 is now below the first step of 5, and one kind without a trophy leaves
    // the whole garden without one.
    EXPECT_EQ(garden.GetTrophy(), noTrophy);
}

// Depth 450 lies halfway between the front at 600 and the back at 300: (600 - 450) / 300 = 0.5.
// The left edge is then halfway from 0 to 200, the top halfway from 400 to 200, and the scale 1 -
// 0.5 * 0.5 = 0.75.
TEST_F(GardenTest, PerspectiveBand) {
    StaticGarden garden("green");
    EXPECT_DOUBLE_EQ(garden.GetDepthFraction(450), 0.5);
    const EdgeRect band = garden.GetBandAt(450);
    EXPECT_EQ(band.mLeft, 100);
    EXPECT_EQ(band.mRight, 700); // 702 limited by the right edge limit
    EXPECT_EQ(band.mTop, 300);
    EXPECT_EQ(band.mBottom, 452);
    EXPECT_DOUBLE_EQ(garden.GetScaleAt(450), 0.75);
    // Beyond the back and the front the fraction is clamped.
    EXPECT_DOUBLE_EQ(garden.GetDepthFraction(100), 1.0);
    EXPECT_DOUBLE_EQ(garden.GetScaleAt(100), 0.5);
    EXPECT_DOUBLE_EQ(garden.GetDepthFraction(900), 0.0);
    EXPECT_DOUBLE_EQ(garden.GetScaleAt(900), 1.0);
    // The front band's left edge is held by the left limit.
    EXPECT_EQ(garden.GetBandAt(600).mLeft, 50);
}

// Equal bottoms leave no distance to measure a fraction in, since 600 - 600 is 0. The garden then
// answers 0 for any depth, which gives the front scale.
TEST_F(GardenTest, FlatBandHasNoDepth) {
    GardenDef& def = gGardenDefs.At("green");
    def.mType.mFarRect.mBottom = def.mType.mCloseRect.mBottom;
    StaticGarden garden("green");
    for (int depth : {0, 600, 1000}) {
        EXPECT_DOUBLE_EQ(garden.GetDepthFraction(depth), 0.0);
        EXPECT_DOUBLE_EQ(garden.GetScaleAt(depth), 1.0);
    }
}

TEST_F(GardenTest, AnimalAndDecorQueries) {
    auto* garden = Add(new StaticGarden("green"));
    auto* first = new Animal("cat");
    // A second animal with the same name shows that the last one added is found, not the first.
    auto* second = new Animal("cat");
    garden->AddWidget(first);
    garden->AddWidget(second);
    auto* decor = new Decor("fountain", 0);
    garden->AddWidget(decor);
    EXPECT_EQ(garden->CountAnimals("cat"), 2);
    // Names must match as a whole; a shared beginning is not enough.
    EXPECT_EQ(garden->CountAnimals("ca"), 0);
    EXPECT_EQ(garden->FindLastAnimal("cat"), second);
    EXPECT_EQ(garden->FindLastAnimal("dog"), nullptr);
    EXPECT_EQ(garden->FindDecor("fountain"), decor);
    EXPECT_FALSE(garden->HasBoughtDecor("fountain")); // present, not bought
    EXPECT_FALSE(garden->HasBoughtDecor("bench"));
    // Two cats of size 3. The fountain has size 7 but adds nothing while it is not bought.
    EXPECT_EQ(garden->mAnimalSpace, 6);
    EXPECT_EQ(garden->mDecorSpace, 0);
    // Closing takes effect at once for the queries and the space, 6 - 3 = 3, without a frame being
    // run.
    second->Close();
    EXPECT_EQ(garden->FindLastAnimal("cat"), first);
    EXPECT_EQ(garden->mAnimalSpace, 3);
}

} // namespace

namespace {

TEST_F(GardenTest, AnAnimalStandsWhereItsDefinitionPutsIt) {
    LoadScripts(R"(<animation name="cat"><set-z value="480"/><persist/></animation>)"
                R"(<animation name="introduce_cat"><signal message="done_introducing"/><persist/></animation>)");
    auto* garden = Add(new StaticGarden("green"));
    auto* cat = new Animal("cat");
    garden->AddWidget(cat);
    EXPECT_EQ(cat->mX, 15 + 100); // half the first part's size plus the definition's place
    EXPECT_EQ(cat->mY, 10 + 450);
    EXPECT_EQ(cat->mZOrder, 450); // a plain animal keeps its definition's depth
    ASSERT_EQ(cat->mParts.size(), 2u);
    // The offset of minus half the size cancels the half added to the animal's position, so the
    // body's top left corner lies at 115 - 15 = 100 and 460 - 10 = 450, the place in the
    // definition.
    EXPECT_EQ(cat->mParts[0]->mX, -15);
    EXPECT_EQ(cat->mParts[0]->mY, -10);
    EXPECT_TRUE(cat->mParts[0]->mVisible);
    EXPECT_FALSE(cat->mParts[1]->mVisible);
    EXPECT_EQ(cat->mObject, cat->mParts[0]);
    EXPECT_EQ(cat->GetVariable("object"), "body");
    EXPECT_EQ(cat->mParts[0]->mParent, cat->mSelf);
    garden->AddWidget(new Animal("cat"));
    cat->UpdateDuplicates();
    EXPECT_EQ(cat->GetVariable("duplicates"), "1");
    EXPECT_EQ(cat->mZOrder, 480); // "set-z" without an id: the animal itself
    // The script is found by joining "introduce_" and the animal's name.
    cat->Introduce();
    EXPECT_EQ(cat->GetVariable("introduced"), "1");
    ASSERT_NE(cat->GetCurrentScript(), nullptr);
    EXPECT_EQ(cat->GetCurrentScript()->mName, "introduce_cat");
}

} // namespace

namespace {

// The fixture gives "green" no picture, so there is nothing to take a size from, yet scenery and
// animals are still added.
TEST_F(GardenTest, AGardenWithoutBackgroundKeepsItsSizeAndItsContents) {
    Image* stone = MakeImage("stone", 8, 8);
    gGardenDefs.At("green").mScenery = {{stone, 5, 5, 420}};
    auto* garden = Add(new StaticGarden("green"));
    garden->AddWidget(new Animal("cat"));
    EXPECT_EQ(garden->mWidth, 0);
    EXPECT_EQ(garden->mHeight, 0);
    EXPECT_EQ(garden->mBackground, nullptr);
    ASSERT_EQ(garden->mWidgets.size(), 2u);
    // Children are ordered by depth, so the scenery at 420 comes before the cat at 450 although
    // both were added separately.
    EXPECT_EQ(garden->mWidgets.front()->mZOrder, 420);
    Image picture(nullptr);
    garden->RenderToImage(&picture); // nothing to picture
    // The target is left as it was, without a size, instead of becoming an empty picture.
    EXPECT_EQ(picture.mWidth, 0);
}

} // namespace
