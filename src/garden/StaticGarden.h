#pragma once
// A picture of a garden behind the puzzle board: its items come from its own
// script (the script named like the garden, words "animal" and "plant"), it
// never takes the mouse and its items talk to do-nothing interfaces.
#include "garden/Garden.h"
#include "garden/GardenManager.h"
#include "garden/GoalTrackerInterface.h"
#include "garden/ToolbarInterface.h"

class StaticGarden : public Garden {
public:
    explicit StaticGarden(const std::string& name);

    bool MeetsRequirement(const std::string& name) override { (void)name; return false; }
    bool HandleCustomTag(std::string& tag) override;

    GardenManager mManager;
    GoalTrackerInterface mGoalTracker;
    ToolbarInterface mToolbar;
};
