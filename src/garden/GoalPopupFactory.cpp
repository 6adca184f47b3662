/*
 * Holds the global factory pointer, null until a screen installs one.
 */
#include "garden/GoalPopupFactory.h"

namespace {
GoalPopupFactory* gGoalPopupFactory = nullptr;
}

void SetGoalPopupFactory(GoalPopupFactory* factory) { gGoalPopupFactory = factory; }

GoalPopupFactory* GetGoalPopupFactory() { return gGoalPopupFactory; }
