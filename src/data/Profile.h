#pragma once
#include "data/ProfileState.h"

#include <string>

// One player slot; an empty name means the slot is free.
struct Profile {
    std::string name;
    ProfileState state;
};
