/*
 * Hands a newly created plant to the placing purchase and refreshes the goal tracker once the
 * plant is placed.
 */
#include "garden/BuyPlant.h"

#include "garden/GoalTrackerInterface.h"
#include "garden/InteractiveMenu.h"
#include "garden/Plant.h"

BuyPlant::BuyPlant(const std::string& name, InteractiveMenu* menu) : BuyItem(menu, new Plant(name), name, "plant") {}

void BuyPlant::EndPlacing(bool cancelled) {
    BuyItem::EndPlacing(cancelled);
    if (mPlaced && mMenu && mMenu->GetGoalTracker()) mMenu->GetGoalTracker()->Update();
}
