#pragma once
// Leaving the current screen for the garden main screen: confirming closes
// every open menu and has the board show the main screen.
#include "widgets/ConfirmMenu.h"

#include <string>

class ConfirmMainMenu : public ConfirmMenu {
public:
    ConfirmMainMenu(Menu* parent, const std::string& prefix);
    void Confirm() override;
};
