#pragma once
#include "data/PlacedImage.h"

#include <string>
#include <vector>

struct DecorDef {
    std::string mName;
    int mSize = 0;
    int mCost = 0;
    // Pictures by state: 0 before the decor is bought, 1 after.
    std::vector<std::vector<PlacedImage>> mStates;
};
