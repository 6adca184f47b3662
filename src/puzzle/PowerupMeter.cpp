/*
 * Keeps charge and fill in step: Setup and Charge cap the charge at the count and derive the fill
 * from it, so 3 of 12 gives 0.25.
 */
#include "puzzle/PowerupMeter.h"

#include "display/Image.h"

#include <algorithm>

PowerupMeter::PowerupMeter() = default;

PowerupMeter::~PowerupMeter() { delete mIcon; }

void PowerupMeter::Setup(int color, int count, int charge) {
    if (color < 0 || count <= 0) return; // a count of 0 would divide by zero: not available
    mColor = color;
    mCount = count;
    mCharge = std::clamp(charge, 0, count);
    mFill = double(mCharge) / mCount;
}

void PowerupMeter::Charge(int amount) {
    // Also guards the division below, as mCount is 0 until a Setup succeeds.
    if (!IsAvailable()) return;
    mCharge = std::min(mCharge + amount, mCount);
    mFill = double(mCharge) / mCount;
}

void PowerupMeter::Empty() {
    mCharge = 0;
    mFill = 0.0;
}
