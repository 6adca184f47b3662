/*
 * Joins garden and level into one key, such as "rose_2" for level 2 of "rose", that finds both
 * title and text; confirming shows the garden chooser, then closes the notice.
 */
#include "screens/NewTrophyMenu.h"

#include "screens/SelectGardenMenu.h"

namespace {
std::string TrophyPrefix(const std::string& gardenName, int level) { return gardenName + "_" + std::to_string(level); }
} // namespace

NewTrophyMenu::NewTrophyMenu(const std::string& gardenName, int trophyLevel, InteractiveMenu* mainMenu)
    : ConfirmMenu(LookupTitleString(TrophyPrefix(gardenName, trophyLevel)),
                  LookupTextString(TrophyPrefix(gardenName, trophyLevel)), "choose_garden", "dont_choose_garden",
                  nullptr),
      mMainMenu(mainMenu) {}

void NewTrophyMenu::Confirm() {
    ShowMenu(new SelectGardenMenu(mMainMenu));
    Close();
}
