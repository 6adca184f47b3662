/*
 * Feeds small game.xml documents to the GameStats reader and checks the global tables it fills.
 * Read writes the text into a temporary property folder and constructs a GameStats, whose
 * constructor does the reading; the results are then looked up in globals such as gGardenDefs,
 * gPlantDefs and gPlayableGardens. Images have to be registered in gImages before Read, because
 * the definitions hold the pointers found under those names. Since all these tables outlive a
 * test, TearDown empties them.
 */
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/DataTestSupport.h"

#include <gtest/gtest.h>

namespace {

class GameFile : public ::testing::Test {
protected:
    void Read(const std::string& text) {
        mFolder.WriteProperty("game.xml", text);
        // Constructing the object is the whole read, so it may go out of scope at once.
        GameStats stats;
    }
    // An entry left behind, such as garden1_bg with its made-up pointer, would be visible to the
    // next test in the process.
    void TearDown() override {
        ClearGameDefinitions();
        gImages.Clear();
    }
    TempGameFolder mFolder;
    ErrorCapture mErrors;
};

// Gives a distinct non-null pointer for each n, 0x1010 for 1 and 0x1020 for 2. No Image exists at
// these addresses, so a token may be compared but never dereferenced.
Image* Token(int n) { return reinterpret_cast<Image*>(std::uintptr_t(0x1000 + 16 * n)); }

} // namespace

TEST_F(GameFile, FullGarden) {
    gImages.Set("garden1_bg", Token(1));
    gImages.Set("daisy", Token(2));
    gImages.Set("birdhouse", Token(3));
    Read(R"(<game>
  <garden-type name="meadow" close-scale="1.0" far-scale="0.5" left="-10" right="810">
    <rect type="close" left="0" right="800" top="500" bottom="600"/>
    <rect type="far" left="100" right="700" top="250" bottom="260"/>
  </garden-type>
  <garden name="garden1" image="garden1_bg" type="meadow" game="1"
          plant-bronze="10" plant-silver="20" plant-gold="30" animal-bronze="5" animal-silver="10"
          animal-gold="15" decor-bronze="6" decor-silver="11" decor-gold="16">
    <colors flower1="1" flower2="2" flower3="3"/>
    <invalid-area><point x="0.5" y="300"/><point x="100" y="300"/><point x="100" y="400"/></invalid-area>
    <add image="garden1_bg" x="600" y="150" z="5"/>
    <plant name="daisy" size="1" cost="20" base-left="10" base-right="30" base-top="50" base-bottom="60"/>
    <plant name="tulip" sway="false" scale="0"/>
    <animal name="rabbit" cost="100" size="2" x="3" y="4" z="5" flip="true" bob-height="7"><image name="body"/><image name="ears"/></animal>
    <animal name="bird" prefix="b_" fly-speed="2.5" limit="3" scale="0.75"><image name="body"/>
      <landing-spot x="620" y="160" z="5" if="birdhouse"/><landing-spot unless="pond"/></animal>
    <decor name="birdhouse" size="3" cost="200">
      <image state="2" name="birdhouse" x="610" y="140" z="5"/>
      <image name="nothing"/>
    </decor>
  </garden>
</game>)");
    const GardenTypeDef& type = gGardenTypeDefs.At("meadow");
    EXPECT_EQ(type.mCloseScale, 1.0);
    EXPECT_EQ(type.mFarScale, 0.5);
    EXPECT_EQ(type.mLeft, -10);
    EXPECT_EQ(type.mCloseRect.mTop, 500);
    EXPECT_EQ(type.mFarRect.mBottom, 260);

    const GardenDef& garden = gGardenDefs.At("garden1");
    EXPECT_EQ(garden.mImage, Token(1));
    // Thresholds are indexed bronze 0, silver 1, gold 2, so plant-gold="30" is element 2.
    EXPECT_EQ(garden.mPlantThresholds[2], 30);
    EXPECT_EQ(garden.mAnimalThresholds[0], 5);
    EXPECT_EQ(garden.mDecorThresholds[1], 11);
    // The garden carries the values of its type, here the far rectangle of "meadow", which stands
    // before the garden in the file.
    EXPECT_EQ(garden.mType.mFarRect.mLeft, 100);
    // Colours count from 1 in the file and from 0 in memory.
    EXPECT_EQ(garden.mColors, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(garden.mInvalidAreas.size(), 1u);
    EXPECT_EQ(garden.mInvalidAreas[0].size(), 3u);
    EXPECT_EQ(garden.mInvalidAreas[0][0], std::make_pair(0.5, 300.0));
    ASSERT_EQ(garden.mScenery.size(), 1u);
    EXPECT_EQ(garden.mScenery[0].mZ, 5);
    EXPECT_EQ(garden.mPlants, (std::vector<std::string>{"daisy", "tulip"}));
    EXPECT_EQ(garden.mAnimals, (std::vector<std::string>{"rabbit", "bird"}));
    EXPECT_EQ(garden.mDecor, std::vector<std::string>{"birdhouse"});
    EXPECT_EQ(gPlayableGardens, std::vector<std::string>{"garden1"});

    const PlantDef& daisy = gPlantDefs.At("daisy");
    EXPECT_EQ(daisy.mImage, Token(2));
    EXPECT_EQ(daisy.mBase.mRight, 30);
    EXPECT_EQ(daisy.mBase.mBottom, 60);
    // daisy has neither attribute, so both flags default to true; tulip turns them off, once with
    // "false" and once with "0".
    EXPECT_TRUE(daisy.mSway && daisy.mScale);
    EXPECT_FALSE(gPlantDefs.At("tulip").mSway || gPlantDefs.At("tulip").mScale);

    const AnimalDef& rabbit = gAnimalDefs.At("rabbit");
    // Without a prefix attribute the animal's own name is used. Limit 1 and scale 1.0 below are
    // defaults too.
    EXPECT_EQ(rabbit.mPrefix, "rabbit");
    EXPECT_EQ(rabbit.mParts, (std::vector<std::string>{"body", "ears"}));
    EXPECT_EQ(rabbit.mLimit, 1);
    EXPECT_EQ(rabbit.mScale, 1.0);
    EXPECT_TRUE(rabbit.mFlip);
    // rabbit has no fly-speed and does not count as flying; bird, with 2.5, does.
    EXPECT_FALSE(rabbit.mFlying);
    EXPECT_EQ(rabbit.mBobHeight, 7);
    const AnimalDef& bird = gAnimalDefs.At("bird");
    EXPECT_EQ(bird.mPrefix, "b_");
    EXPECT_TRUE(bird.mFlying);
    EXPECT_EQ(bird.mFlySpeed, 2.5);
    EXPECT_EQ(bird.mLimit, 3);
    EXPECT_EQ(bird.mScale, 0.75);
    ASSERT_EQ(bird.mLandingSpots.size(), 2u);
    EXPECT_EQ(bird.mLandingSpots[0].mIf, "birdhouse");
    EXPECT_EQ(bird.mLandingSpots[1].mUnless, "pond");

    const DecorDef& decor = gDecorDefs.At("birdhouse");
    // The list is indexed by state number, so state="2" stretches it to three entries and leaves
    // state 1 empty.
    ASSERT_EQ(decor.mStates.size(), 3u);
    EXPECT_EQ(decor.mStates[0].size(), 1u); // no state attribute: state 0, an unknown image is none
    EXPECT_EQ(decor.mStates[0][0].mImage, nullptr);
    EXPECT_TRUE(decor.mStates[1].empty());
    EXPECT_EQ(decor.mStates[2][0].mImage, Token(3));
    EXPECT_EQ(decor.mStates[2][0].mX, 610);
    EXPECT_TRUE(mErrors.Messages().empty());
}

TEST_F(GameFile, ColoursAndCombos) {
    Read(R"(<game><garden name="g">
  <colors flower1="1" flower3="4"/>
  <colors flower1="5" flower2="0" flower3="2"/>
  <combo flower1="1" flower2="2" flower3="3"/>
  <combo flower1="2" flower2="3" flower3="4"/>
  <combo flower1="1" flower2="2" flower3="3" flower4="4"/>
</garden></game>)");
    // Both colors elements add to one list. The first gives 1 and stops at the missing flower2, so
    // its flower3 is not read. The second gives 5, has its 0 refused, and still goes on to 2. Less
    // one each, that makes 0, 4, 1.
    const GardenDef& garden = gGardenDefs.At("g");
    // The scan stops at the first missing number; a colour below 1 is refused.
    EXPECT_EQ(garden.mColors, (std::vector<int>{0, 4, 1}));
    ASSERT_EQ(mErrors.Messages().size(), 1u);
    EXPECT_EQ(mErrors.Messages()[0], "Bad flower colour '0' in garden 'g' in File 'properties/game.xml'");
    // Combos are grouped under their length, here the keys 3 and 4, with flowers counted from 0 as
    // in mColors.
    ASSERT_EQ(garden.mCombos.size(), 2u);
    EXPECT_EQ(garden.mCombos.at(3), (std::vector<std::vector<int>>{{0, 1, 2}, {1, 2, 3}}));
    EXPECT_EQ(garden.mCombos.at(4).size(), 1u);
}

TEST_F(GameFile, PathsOrderAndReplacement) {
    Read(R"(<game>
  <plant name="early"/><decor name="early_decor"/><point x="1" y="1"/><rect type="close" top="9"/>
  <garden name="late_type" type="meadow" game="yes"/>
  <garden-type name="meadow" left="4">
    <rect type="far" top="1"/><rect type="Close" top="2"/><rect top="3"/><rect type="close" top="4"/>
  </garden-type>
  <garden name="a" game="true"><plant name="rose" cost="5"/><point x="1" y="2"/>
    <decor name="fence"><image state="1" name="x"/><image state="-1" name="y"/><image state="99" name="z"/></decor>
  </garden>
  <garden name="b" game="1"><plant name="rose" cost="9"/><animal name="cat"/>
    <x><decor name="stray"><image name="p"/></decor></x>
  </garden>
  <garden name="a" game="1"/>
  <decor name="root_decor"><image name="q"/></decor>
</game>)");
    EXPECT_FALSE(gPlantDefs.Contains("early"));
    EXPECT_FALSE(gDecorDefs.Contains("early_decor"));
    EXPECT_EQ(gGardenDefs.At("late_type").mType.mLeft, 0); // the type came later
    EXPECT_EQ(gGardenTypeDefs.At("meadow").mCloseRect.mTop, 4);
    EXPECT_EQ(gGardenTypeDefs.At("meadow").mFarRect.mTop, 3); // "far", "Close" and none all set the far one
    // The later definition wins; both shop lists name it.
    EXPECT_EQ(gPlantDefs.At("rose").mCost, 9);
    EXPECT_EQ(gGardenDefs.At("b").mPlants, std::vector<std::string>{"rose"});
    EXPECT_TRUE(gGardenDefs.At("a").mPlants.empty()); // the repeated garden starts afresh
    EXPECT_TRUE(gGardenDefs.At("a").mInvalidAreas.empty());
    // Decor images count only at game/garden/decor.
    EXPECT_TRUE(gDecorDefs.At("stray").mStates.empty());
    EXPECT_TRUE(gDecorDefs.At("root_decor").mStates.empty());
    EXPECT_EQ(gDecorDefs.At("fence").mStates.size(), 2u); // negative and huge states are refused
    // One message each for the states -1 and 99. The misplaced elements, the type that came too
    // late and the repeated names are not reported.
    EXPECT_EQ(mErrors.Messages().size(), 2u);
    // "1" and "true" make a garden playable, "yes" does not, and the repeated "a" is listed once.
    EXPECT_EQ(gPlayableGardens, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(gAnimalDefs.At("cat").mLimit, 1);
}
