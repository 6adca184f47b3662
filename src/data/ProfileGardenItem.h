#pragma once
#include <string>

// One placed item of a player's garden.
struct ProfileGardenItem {
    std::string type; // "plant", "animal" or "decor"
    std::string name;
    int x = 0;
    int y = 0;
};
