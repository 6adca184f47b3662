/*
 * Checks that a named decor can be bought, charges its cost and starts its next upgrade, closing
 * early when the garden, the decor or the permission is missing. Done then follows up with the
 * decor's own script and a goal tracker update.
 */
#include "garden/BuyDecor.h"

#include "data/GameStats.h"
#include "garden/Decor.h"
#include "garden/Garden.h"
#include "garden/GoalTrackerInterface.h"
#include "garden/InteractiveMenu.h"

BuyDecor::BuyDecor(const std::string& name, InteractiveMenu* menu) : WatchedItemAction(menu) {
    if (!mGarden) {
        Close();
        return;
    }
    std::vector<std::string> problems = GetDecorPurchaseProblems(&gDecorDefs.At(name), mGarden, false);
    if (!problems.empty()) {
        if (mMenu) mMenu->ShowReasons(problems);
        Close();
        return;
    }
    mDecor = mGarden->FindDecor(name);
    if (!mDecor) {
        Close();
        return;
    }
    Watch(mDecor, "done_introducing");
    if (mMenu && mMenu->GetGoalTracker()) mMenu->GetGoalTracker()->AddMoney(-mDecor->mCost);
    mDecor->Upgrade();
}

void BuyDecor::Done(bool itemGone) {
    // The decor is gone, so the pointer is dropped without being used.
    if (itemGone) mDecor = nullptr;
    else if (mDecor) mDecor->PlayOwnScript();
    if (mMenu && mMenu->GetGoalTracker()) mMenu->GetGoalTracker()->Update();
}
