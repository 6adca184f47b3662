/*
 * Books money and compares the current garden's three partial trophies with the recorded one. A
 * better result is recorded first, then picks a popup, is saved, and goes to the overlay together
 * with that popup. Both methods do nothing without a current profile, and Update also needs a
 * current garden.
 */
#include "garden/GoalTracker.h"

#include "anim/OverlayAnimation.h"
#include "data/GameStats.h"
#include "data/ProfileManager.h"
#include "garden/GoalPopupFactory.h"
#include "garden/Garden.h"
#include "garden/InteractiveMenu.h"
#include "garden/NewTrophyAnimation.h"
#include "widgets/NoticeMenu.h"

#include <algorithm>

void GoalTracker::AddMoney(int amount) {
    ProfileState* profile = GetCurrentProfile();
    if (!profile) return;
    profile->money += amount;
    SaveProfiles();
}

void GoalTracker::Update() {
    ProfileState* profile = GetCurrentProfile();
    Garden* garden = mMenu ? mMenu->GetCurrentGarden() : nullptr;
    if (!profile || !garden) return;
    ProfileGarden& record = profile->gardens[garden->mName];
    const int plant = garden->GetPlantTrophy();
    const int animal = garden->GetAnimalTrophy();
    const int decor = garden->GetDecorTrophy();
    // The weakest kind sets the garden's trophy: plant 2, animal 1 and decor 3 give 1.
    const int level = std::min({plant, animal, decor});
    const int old = record.trophy;
    if (level > old) {
        record.trophy = level;
        GoalPopupFactory* factory = GetGoalPopupFactory();
        Menu* popup = nullptr;
        // A first trophy unlocks the next garden in list order. The last garden has none to unlock
        // and gets the plain trophy popup; a garden outside the list gets no popup.
        if (old == 0) {
            auto it = std::find(gPlayableGardens.begin(), gPlayableGardens.end(), garden->mName);
            if (it != gPlayableGardens.end() && it + 1 != gPlayableGardens.end()) {
                // Set before the save, so the unlock reaches the file with the trophy.
                ProfileGarden& next = profile->gardens[*(it + 1)];
                next.unlocked = true;
                next.recentlyUnlocked = true;
                if (factory) popup = factory->CreateUnlockedGardenMenu(garden->mName, mMenu);
            } else if (it != gPlayableGardens.end()) {
                if (factory) popup = factory->CreateNewTrophyMenu(garden->mName, level, mMenu);
            }
        } else if (level == 3) {
            // The current garden already counts, since its record was updated above. Using find
            // keeps the check from creating records for gardens without one; those count as not
            // gold.
            bool allGold = std::all_of(gPlayableGardens.begin(), gPlayableGardens.end(), [profile](const std::string& name) {
                auto found = profile->gardens.find(name);
                return found != profile->gardens.end() && found->second.trophy == 3;
            });
            if (allGold) popup = new NoticeMenu("got_all_trophies", mMenu);
            else if (factory) popup = factory->CreateNewTrophyMenu(garden->mName, 3, mMenu);
        } else if (factory) {
            popup = factory->CreateNewTrophyMenu(garden->mName, level, mMenu);
        }
        SaveProfiles();
        mMenu->AddWidget(new NewTrophyAnimation(mMenu->mToolbar, garden, level, popup));
        return;
    }
    // Shown once per profile, when a single kind has reached its first trophy and the others have
    // none, such as plant 1, animal 0, decor 0.
    if (level == 0 && plant + animal + decor == 1 && !profile->tutorials.count("meter-tutorial")) {
        mMenu->AddWidget(new OverlayAnimation("meter-tutorial"));
        profile->tutorials.insert("meter-tutorial");
        SaveProfiles();
    }
}
