#pragma once
#include "data/ProfileGardenItem.h"

#include <vector>

// A player's state of one garden.
struct ProfileGarden {
    bool unlocked = false;
    bool recentlyUnlocked = false; // unlocked and not yet announced
    std::vector<ProfileGardenItem> items; // in placement order
    int trophy = 0; // 0 to 3
};
