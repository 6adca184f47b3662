#pragma once
#include "data/EdgeRect.h"

#include <string>

class Image;

struct PlantDef {
    std::string mName; // also the name of its image
    Image* mImage = nullptr;
    int mSize = 0; // space the plant adds to its garden
    EdgeRect mBase; // in the image's pixels: the part that stands on the ground
    int mCost = 0;
    bool mScale = false; // scaled with depth
    bool mSway = false;
};
