/*
 * Passes each counted plant, animal or decor item on to the tutorial by the name in its
 * definition, and answers requirement checks from a set of blocked names. With no tutorial set,
 * items are counted by the base garden and nothing more happens.
 */
#include "garden/TutorialGarden.h"

#include "data/AnimalDef.h"
#include "data/DecorDef.h"
#include "data/PlantDef.h"
#include "garden/Animal.h"
#include "garden/Decor.h"
#include "garden/Plant.h"
#include "garden/ShopTutorialInterface.h"

TutorialGarden::TutorialGarden(const std::string& name, GardenManager* manager, GoalTrackerInterface* goalTracker,
                               ToolbarInterface* toolbar, int index)
    : PlayGarden(name, manager, goalTracker, toolbar, index) {}

void TutorialGarden::OnItemChanged(GardenItem* item) {
    // The base garden does its own counting first, so it is up to date when the tutorial reacts.
    PlayGarden::OnItemChanged(item);
    if (!mTutorial) return;
    if (auto* plant = dynamic_cast<Plant*>(item)) mTutorial->PlantAdded(plant->mDef->mName);
    else if (auto* animal = dynamic_cast<Animal*>(item)) mTutorial->AnimalAdded(animal->mDef->mName);
    else if (auto* decor = dynamic_cast<Decor*>(item)) mTutorial->DecorAdded(decor->mDef->mName);
}

// A name is met unless it is blocked.
bool TutorialGarden::MeetsRequirement(const std::string& name) { return mBlocked.count(name) == 0; }

void TutorialGarden::SetBlocked(const std::string& name, bool blocked) {
    if (blocked) mBlocked.insert(name);
    else mBlocked.erase(name);
}
