/*
 * The whole purchase happens in the constructor: check, create, add to the garden, pay, introduce.
 * A refused purchase closes the action before anything is made or paid, leaving mAnimal null.
 */
#include "garden/BuyAnimal.h"

#include "data/GameStats.h"
#include "garden/Animal.h"
#include "garden/FlyingAnimal.h"
#include "garden/Garden.h"
#include "garden/GoalTrackerInterface.h"
#include "garden/InteractiveMenu.h"

BuyAnimal::BuyAnimal(const std::string& name, InteractiveMenu* menu) : WatchedItemAction(menu) {
    if (!mGarden) {
        Close();
        return;
    }
    AnimalDef* def = &gAnimalDefs.At(name);
    std::vector<std::string> problems = GetAnimalPurchaseProblems(def, mGarden, false);
    if (!problems.empty()) {
        if (mMenu) mMenu->ShowReasons(problems);
        Close();
        return;
    }
    mAnimal = def->mFlying ? new FlyingAnimal(name) : new Animal(name);
    mGarden->AddWidget(mAnimal);
    // Watching is set up before Introduce starts the script it waits for.
    Watch(mAnimal, "done_introducing");
    if (mMenu && mMenu->GetGoalTracker()) mMenu->GetGoalTracker()->AddMoney(-mAnimal->mCost);
    mAnimal->Introduce();
}

void BuyAnimal::Done(bool itemGone) {
    if (!itemGone && mAnimal) mAnimal->UpdateDuplicates();
    // The animal no longer exists for this action, so the pointer is dropped.
    if (itemGone) mAnimal = nullptr;
    if (mMenu && mMenu->GetGoalTracker()) mMenu->GetGoalTracker()->Update();
}
