#pragma once
#include "data/LandingSpot.h"

#include <string>
#include <vector>

struct AnimalDef {
    std::string mName;
    std::string mPrefix; // prefix of the part image names
    std::vector<std::string> mParts;
    int mCost = 0;
    int mSize = 0;
    int mX = 0;
    int mY = 0;
    int mZ = 0;
    bool mFlip = false;
    int mLimit = 0; // most copies in one garden
    bool mFlying = false;
    double mFlySpeed = 0.0;
    double mScale = 0.0;
    int mFlyRate = 0;
    int mTurnRate = 0;
    int mIdleRate = 0;
    int mBobHeight = 0;
    int mBobSpeed = 0;
    std::vector<LandingSpot> mLandingSpots;
};
