#include "garden/SellAnimal.h"

#include "garden/Animal.h"
#include "garden/Garden.h"
#include "garden/GoalTrackerInterface.h"
#include "garden/InteractiveMenu.h"

SellAnimal::SellAnimal(const std::string& name, InteractiveMenu* menu) : WatchedItemAction(menu) {
    mAnimal = mGarden ? mGarden->FindLastAnimal(name) : nullptr;
    if (!mAnimal || mAnimal->IsSelling()) {
        mAnimal = nullptr;
        Close();
        return;
    }
    Watch(mAnimal, "done_selling");
    // The animal leaves the saved garden first, so the refund is never saved
    // beside the animal it paid for.
    mAnimal->StartSelling();
    if (mMenu && mMenu->GetGoalTracker()) mMenu->GetGoalTracker()->AddMoney(mAnimal->mCost);
}

void SellAnimal::Done(bool itemGone) {
    if (!itemGone && mAnimal) mAnimal->Close();
    mAnimal = nullptr;
}
