/*
 * Builds the game's definition tables from game.xml as start elements arrive. Garden types,
 * gardens, animals and decor are each stored first and then remembered through a "current"
 * pointer, and child elements add to the record it points at. Gardens refer to plants, animals and
 * decor by name, and the records themselves sit in global tables. Element order therefore matters:
 * a parent must come before its children, and images must already be in gImages when plants are
 * read.
 */
#include "data/GameStats.h"

#include "data/NameTables.h"

#include <algorithm>

NameTable<GardenTypeDef> gGardenTypeDefs;
NameTable<GardenDef> gGardenDefs;
NameTable<PlantDef> gPlantDefs;
NameTable<AnimalDef> gAnimalDefs;
NameTable<DecorDef> gDecorDefs;
std::vector<std::string> gPlayableGardens;

namespace {
// Decor states beyond this are refused: each state up to it is allocated.
constexpr int kMaxDecorStates = 16;
}

GameStats::GameStats() { Load("game.xml"); }

void GameStats::ReportBad(const std::string& what) {
    ReportDataError(what + " in File 'properties/game.xml'");
}

// Bad values are reported and skipped, while a missing number ends the list. With flower1 = 3,
// flower2 = 0 and flower3 = 1 the result is 2, 0; without flower2, flower3 would not be read.
std::vector<int> GameStats::ReadFlowers() {
    std::vector<int> colors;
    for (int n = 1;; ++n) {
        std::string attribute = "flower" + std::to_string(n);
        if (!HasAttribute(attribute)) break;
        int value = GetIntAttribute(attribute);
        // A colour index below 0 would reach the flower tables.
        if (value < 1) {
            ReportBad("Bad flower colour '" + GetAttribute(attribute) + "' in garden '" +
                      (mCurrentGarden ? mCurrentGarden->mName : std::string()) + "'");
            continue;
        }
        colors.push_back(value - 1);
    }
    return colors;
}

void GameStats::StartElement(const std::string& name) {
    const std::string& section = mElement.mSection;
    // Elements that need a record of another kind before any exists are ignored.
    if (name == "decor") {
        if (!mCurrentGarden) return;
        DecorDef decor;
        decor.mName = GetAttribute("name");
        decor.mSize = GetIntAttribute("size");
        decor.mCost = GetIntAttribute("cost");
        // The pointer refers to the record in the table, not to the local, so the image elements
        // that follow extend the stored decor.
        mCurrentDecor = &gDecorDefs.Replace(decor.mName, decor);
        mCurrentGarden->mDecor.push_back(decor.mName);
    } else if (name == "image" && section == "game/garden/decor") {
        if (!mCurrentDecor) return;
        int state = GetIntAttribute("state");
        // The negative test also protects the casts below, where -1 would become a huge index.
        if (state < 0 || state >= kMaxDecorStates) {
            ReportBad("Bad state " + std::to_string(state) + " of decor '" + mCurrentDecor->mName + "'");
            return;
        }
        // States may come in any order. State 2 on a new decor grows the list to three entries,
        // leaving 0 and 1 empty until their images arrive.
        if (size_t(state) >= mCurrentDecor->mStates.size()) mCurrentDecor->mStates.resize(size_t(state) + 1);
        mCurrentDecor->mStates[size_t(state)].push_back(
            PlacedImage{GetImageAttribute("name"), GetIntAttribute("x"), GetIntAttribute("y"), GetIntAttribute("z")});
    } else if (name == "plant") {
        if (!mCurrentGarden) return;
        PlantDef plant;
        plant.mName = GetAttribute("name");
        // The image is looked up under the plant's own name, at the time of reading.
        plant.mImage = gImages.Get(plant.mName);
        plant.mBase = EdgeRect{GetIntAttribute("base-left"), GetIntAttribute("base-right"), GetIntAttribute("base-top"),
                               GetIntAttribute("base-bottom")};
        plant.mSize = GetIntAttribute("size");
        plant.mCost = GetIntAttribute("cost");
        plant.mSway = GetBoolAttributeOr("sway", true);
        plant.mScale = GetBoolAttributeOr("scale", true);
        gPlantDefs.Replace(plant.mName, plant);
        mCurrentGarden->mPlants.push_back(plant.mName);
    } else if (name == "animal") {
        if (!mCurrentGarden) return;
        AnimalDef animal;
        animal.mName = GetAttribute("name");
        // Without a prefix attribute the animal's name serves as the prefix of its part images.
        animal.mPrefix = HasAttribute("prefix") ? GetAttribute("prefix") : animal.mName;
        animal.mCost = GetIntAttribute("cost");
        animal.mSize = GetIntAttribute("size");
        animal.mX = GetIntAttribute("x");
        animal.mY = GetIntAttribute("y");
        animal.mZ = GetIntAttribute("z");
        animal.mFlip = GetBoolAttribute("flip");
        animal.mLimit = GetIntAttribute("limit", 1);
        // The mere presence of fly-speed makes an animal a flier, even with a value of 0.
        animal.mFlying = HasAttribute("fly-speed");
        animal.mFlySpeed = GetDoubleAttribute("fly-speed");
        animal.mScale = GetDoubleAttributeOr("scale", 1.0);
        animal.mFlyRate = GetIntAttribute("fly-rate");
        animal.mTurnRate = GetIntAttribute("turn-rate");
        animal.mIdleRate = GetIntAttribute("idle-rate");
        animal.mBobHeight = GetIntAttribute("bob-height");
        animal.mBobSpeed = GetIntAttribute("bob-speed");
        // Parts and landing spots that follow are appended through this pointer. It is not cleared
        // when the animal ends, so they go to the animal read last.
        mCurrentAnimal = &gAnimalDefs.Replace(animal.mName, animal);
        mCurrentGarden->mAnimals.push_back(animal.mName);
    } else if (name == "image" && section == "game/garden/animal") {
        if (mCurrentAnimal) mCurrentAnimal->mParts.push_back(GetAttribute("name"));
    } else if (name == "landing-spot") {
        if (!mCurrentAnimal) return;
        mCurrentAnimal->mLandingSpots.push_back(LandingSpot{GetIntAttribute("x"), GetIntAttribute("y"),
                                                            GetIntAttribute("z"), GetAttribute("if"),
                                                            GetAttribute("unless")});
    } else if (name == "garden-type") {
        GardenTypeDef type;
        type.mName = GetAttribute("name");
        type.mCloseScale = GetDoubleAttribute("close-scale");
        type.mFarScale = GetDoubleAttribute("far-scale");
        type.mLeft = GetIntAttribute("left");
        type.mRight = GetIntAttribute("right");
        mCurrentGardenType = &gGardenTypeDefs.Replace(type.mName, type);
    } else if (name == "rect") {
        if (!mCurrentGardenType) return;
        // Any type other than "close", a missing one included, sets the far rectangle.
        EdgeRect rect{GetIntAttribute("left"), GetIntAttribute("right"), GetIntAttribute("top"),
                      GetIntAttribute("bottom")};
        (GetAttribute("type") == "close" ? mCurrentGardenType->mCloseRect : mCurrentGardenType->mFarRect) = rect;
    } else if (name == "garden") {
        GardenDef garden;
        garden.mName = GetAttribute("name");
        garden.mImage = GetImageAttribute("image");
        // The order fixes the threshold index: "plant-bronze" fills entry 0, "plant-silver" entry
        // 1 and "plant-gold" entry 2.
        const char* medals[3] = {"bronze", "silver", "gold"};
        for (int i = 0; i < 3; ++i) {
            garden.mPlantThresholds[i] = GetIntAttribute(std::string("plant-") + medals[i]);
            garden.mAnimalThresholds[i] = GetIntAttribute(std::string("animal-") + medals[i]);
            garden.mDecorThresholds[i] = GetIntAttribute(std::string("decor-") + medals[i]);
        }
        // The type is looked up now, so its garden-type element has to come earlier in the file.
        garden.mType = gGardenTypeDefs.Get(GetAttribute("type"));
        // From here on, plants, animals, decor, scenery, areas and colours are added to this
        // garden until the next garden element.
        mCurrentGarden = &gGardenDefs.Replace(garden.mName, garden);
        if (GetBoolAttribute("game") &&
            std::find(gPlayableGardens.begin(), gPlayableGardens.end(), garden.mName) == gPlayableGardens.end())
            gPlayableGardens.push_back(garden.mName);
    } else if (name == "invalid-area") {
        // Starts a new, empty list of points; each following point element goes to the area opened
        // last, and points before the first area are ignored.
        if (mCurrentGarden) mCurrentGarden->mInvalidAreas.emplace_back();
    } else if (name == "point") {
        if (mCurrentGarden && !mCurrentGarden->mInvalidAreas.empty())
            mCurrentGarden->mInvalidAreas.back().emplace_back(GetDoubleAttribute("x"), GetDoubleAttribute("y"));
    } else if (name == "add") {
        if (mCurrentGarden)
            mCurrentGarden->mScenery.push_back(PlacedImage{GetImageAttribute("image"), GetIntAttribute("x"),
                                                           GetIntAttribute("y"), GetIntAttribute("z")});
    } else if (name == "colors") {
        if (!mCurrentGarden) return;
        // Appends, so several colors elements in one garden add up.
        for (int color : ReadFlowers()) mCurrentGarden->mColors.push_back(color);
    } else if (name == "combo") {
        if (!mCurrentGarden) return;
        std::vector<int> set = ReadFlowers();
        // Combos are grouped by how many colours they hold: flower1 = 3 and flower2 = 5 give the
        // set 2, 4 under key 2. The size is read before push_back moves the set's contents away.
        mCurrentGarden->mCombos[int(set.size())].push_back(std::move(set));
    }
}
