/*
 * Shows the notice named after the garden plus "_1"; dismissing it closes it and opens the garden
 * chooser.
 */
#include "screens/UnlockedGardenMenu.h"

#include "screens/SelectGardenMenu.h"

UnlockedGardenMenu::UnlockedGardenMenu(const std::string& gardenName, InteractiveMenu* mainMenu)
    : NoticeMenu(gardenName + "_1", nullptr), mMainMenu(mainMenu) {}

void UnlockedGardenMenu::Dismiss() {
    Close();
    ShowMenu(new SelectGardenMenu(mMainMenu));
}
