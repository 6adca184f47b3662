#pragma once
// The notice that a garden's first trophy unlocked the next garden; when it
// is dismissed the garden chooser opens. Shown by the goal tracking.
#include "widgets/NoticeMenu.h"

#include <string>

class InteractiveMenu;

class UnlockedGardenMenu : public NoticeMenu {
public:
    InteractiveMenu* mMainMenu;

    UnlockedGardenMenu(const std::string& gardenName, InteractiveMenu* mainMenu);
    void Dismiss() override;
};
