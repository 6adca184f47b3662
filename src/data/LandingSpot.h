#pragma once
#include <string>

// Where a flying animal may settle. mIf / mUnless name a decor that the
// garden must hold / must not hold for the spot to be usable.
struct LandingSpot {
    int mX = 0;
    int mY = 0;
    int mZ = 0; // depth
    std::string mIf;
    std::string mUnless;
};
