#pragma once
// Asks whether the selected player is to be deleted; confirming wipes the
// profile through the player selection that opened it.
#include "widgets/ConfirmMenu.h"

#include <string>

class PlayerSelectMenu;

class ConfirmDeleteMenu : public ConfirmMenu {
public:
    PlayerSelectMenu* mPlayerSelect;

    ConfirmDeleteMenu(const std::string& name, PlayerSelectMenu* playerSelect);
    void Confirm() override;
};
