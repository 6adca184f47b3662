#pragma once
#include "data/EdgeRect.h"

#include <string>

// The perspective band of a garden picture.
struct GardenTypeDef {
    std::string mName;
    EdgeRect mCloseRect; // band edges at the front
    EdgeRect mFarRect; // band edges at the back
    double mCloseScale = 0.0;
    double mFarScale = 0.0;
    int mLeft = 0; // smallest left edge of the band
    int mRight = 0; // largest right edge of the band
};
