#pragma once
// The charge of one powerup on a board: the flower colour whose clearing
// charges it, the charge and the charge at which it is full. The board owns
// two (spade, shuffle); the puzzle screen shows their fills.
#include <memory>

class Image;

class PowerupMeter {
public:
    PowerupMeter();
    ~PowerupMeter();
    PowerupMeter(const PowerupMeter&) = delete;
    PowerupMeter& operator=(const PowerupMeter&) = delete;

    // The powerup exists on this board.
    bool IsAvailable() const { return mColor >= 0 && mCount > 0; }
    // Makes the meter available for a colour; a count of 0 or less leaves
    // it unavailable. The charge is capped at the count.
    void Setup(int color, int count, int charge);
    // Adds to the charge, capped at the count; the fill follows.
    void Charge(int amount);
    // Charge and fill to 0.
    void Empty();

    int mColor = -1; // -1: the powerup is not available
    Image* mIcon = nullptr; // owned: the first cel of the colour's flower row
    int mCharge = 0;
    int mCount = 0;
    double mFill = 0.0;
    bool mUsed = false;
};
