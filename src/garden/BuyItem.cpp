/*
 * Settles a carried purchase when placing ends: the item either stays and is charged, or is closed
 * and forgotten.
 */
#include "garden/BuyItem.h"

#include "data/NameTables.h"
#include "garden/GardenItem.h"
#include "garden/GoalTrackerInterface.h"
#include "garden/InteractiveMenu.h"

BuyItem::BuyItem(InteractiveMenu* menu, GardenItem* item, const std::string& name, const std::string& kind)
    : ItemAction(menu, item), mName(name), mKind(kind) {}

void BuyItem::EndPlacing(bool cancelled) {
    mDone = true;
    if (!mItem) return;
    bool overTrash = mItem->IsOverTrash();
    if (!cancelled && !overTrash && mItem->IsInsideBounds()) {
        mItem->EndMove();
        if (mMenu && mMenu->GetGoalTracker()) mMenu->GetGoalTracker()->AddMoney(-mItem->mCost);
        // Subclasses read this after the call to learn that the item stayed.
        mPlaced = true;
        return;
    }
    // Cancelling takes precedence over a bad spot, which for kind "plant" looks up
    // "cannot_place_plant".
    if (!overTrash && mMenu)
        mMenu->ShowNotice(LookupString(cancelled ? std::string("action_canceled") : "cannot_place_" + mKind), 1);
    mItem->Close();
    mItem = nullptr;
}
