#pragma once
// The main screen's booking of shop money and garden trophies: every money
// change is saved at once, and after each completed purchase the current
// garden's trophy is checked; a better one is recorded, may unlock the next
// garden and is celebrated with the new-trophy overlay and a popup.
#include "garden/GoalTrackerInterface.h"

class InteractiveMenu;
class Menu;

class GoalTracker : public GoalTrackerInterface {
public:
    InteractiveMenu* mMenu;

    explicit GoalTracker(InteractiveMenu* menu) : mMenu(menu) {}

    void Update() override;
    void AddMoney(int amount) override;
};
