/*
 * Puts the player's name into the question and passes a confirmed deletion to the player
 * selection.
 */
#include "screens/ConfirmDeleteMenu.h"

#include "data/NameTables.h"
#include "platform/TextFormat.h"
#include "screens/PlayerSelectMenu.h"

ConfirmDeleteMenu::ConfirmDeleteMenu(const std::string& name, PlayerSelectMenu* playerSelect)
    : ConfirmMenu(LookupString("delete_title"), plat::FormatTemplate(LookupString("delete_text"), {name}),
                  "delete_confirm", "delete_cancel", nullptr),
      mPlayerSelect(playerSelect) {}

void ConfirmDeleteMenu::Confirm() {
    // Deletes whatever is selected at this moment; the name shown plays no part.
    if (mPlayerSelect) mPlayerSelect->DeleteSelected();
    Close();
}
