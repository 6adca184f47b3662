#pragma once
// Makes the popups that follow the new-trophy overlay: the garden-unlocked
// popup and the new-trophy popup of the garden notices. The screens that
// build those popups install one; without it no popup follows the overlay.
#include <string>

class InteractiveMenu;
class Menu;

class GoalPopupFactory {
public:
    virtual ~GoalPopupFactory() = default;
    // The garden that earned its first trophy; the popup announces the next one.
    virtual Menu* CreateUnlockedGardenMenu(const std::string& gardenName, InteractiveMenu* screen) = 0;
    virtual Menu* CreateNewTrophyMenu(const std::string& gardenName, int level, InteractiveMenu* screen) = 0;
};

// Not owned; null removes the factory.
void SetGoalPopupFactory(GoalPopupFactory* factory);
GoalPopupFactory* GetGoalPopupFactory();
