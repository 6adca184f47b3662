#pragma once
#include "data/GardenTypeDef.h"
#include "data/PlacedImage.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class Image;

struct GardenDef {
    std::string mName;
    Image* mImage = nullptr; // background
    int mAnimalThresholds[3] = {0, 0, 0}; // bronze, silver, gold
    int mPlantThresholds[3] = {0, 0, 0};
    int mDecorThresholds[3] = {0, 0, 0};
    std::vector<std::string> mPlants; // shop lists, in file order
    std::vector<std::string> mAnimals;
    std::vector<std::string> mDecor;
    std::vector<PlacedImage> mScenery;
    std::vector<std::vector<std::pair<double, double>>> mInvalidAreas; // polygons
    std::vector<int> mColors; // flower colour indices, 0-based
    std::map<int, std::vector<std::vector<int>>> mCombos; // colour sets by size
    GardenTypeDef mType; // a copy taken when the garden was read
};
