#pragma once
// The garden screen of the desktop screensaver: the garden chosen for the
// screensaver, alive, with no toolbar and no goal tracking (the garden gets
// an inert toolbar and tracker). Built by the title screen in screensaver
// mode.
#include "garden/GoalTrackerInterface.h"
#include "garden/InteractiveMenu.h"
#include "garden/ToolbarInterface.h"

class ScreensaverMenu : public InteractiveMenu {
public:
    GoalTrackerInterface mGoalTracker;
    // Handed to the garden, never added to the screen.
    ToolbarInterface mInertToolbar;

    ScreensaverMenu();

    GoalTrackerInterface* GetGoalTracker() override { return &mGoalTracker; }
};
