#pragma once
// Makes the garden notices the goal tracking shows after a new trophy: the
// unlocked-garden notice and the new-trophy question. The game installs one.
#include "garden/GoalPopupFactory.h"

class GardenNotices : public GoalPopupFactory {
public:
    Menu* CreateUnlockedGardenMenu(const std::string& gardenName, InteractiveMenu* screen) override;
    Menu* CreateNewTrophyMenu(const std::string& gardenName, int level, InteractiveMenu* screen) override;
};
