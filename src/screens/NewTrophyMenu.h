#pragma once
// The notice of a new trophy in a garden, offering to open the garden
// chooser. Shown by the goal tracking after the new-trophy overlay.
#include "widgets/ConfirmMenu.h"

#include <string>

class InteractiveMenu;

class NewTrophyMenu : public ConfirmMenu {
public:
    InteractiveMenu* mMainMenu;

    NewTrophyMenu(const std::string& gardenName, int trophyLevel, InteractiveMenu* mainMenu);
    void Confirm() override;
};
