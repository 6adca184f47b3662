/*
 * Both methods only build a menu and return it; neither shows it, so that is left to the caller.
 */
#include "screens/GardenNotices.h"

#include "screens/NewTrophyMenu.h"
#include "screens/UnlockedGardenMenu.h"

Menu* GardenNotices::CreateUnlockedGardenMenu(const std::string& gardenName, InteractiveMenu* screen) {
    return new UnlockedGardenMenu(gardenName, screen);
}

Menu* GardenNotices::CreateNewTrophyMenu(const std::string& gardenName, int level, InteractiveMenu* screen) {
    return new NewTrophyMenu(gardenName, level, screen);
}
