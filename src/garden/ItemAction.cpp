/*
 * Carries one item from purchase check to placing. Entering the manager checks the purchase and
 * puts the item under the mouse, mouse moves drag it along, and a click ends the carrying through
 * EndPlacing. mDone tells Finish whether the player has decided; without it, Finish takes the item
 * away again.
 */
#include "garden/ItemAction.h"

#include "garden/Garden.h"
#include "garden/GardenItem.h"
#include "garden/InteractiveMenu.h"
#include "widgets/WidgetManager.h"

ItemAction::ItemAction(InteractiveMenu* menu, GardenItem* item) : Action(menu), mItem(item) {}

ItemAction::~ItemAction() {
    // An item that never reached the garden is still ours.
    if (mItem && !mItem->mParent) delete mItem;
}

void ItemAction::AddedToManager(WidgetManager* manager) {
    Action::AddedToManager(manager);
    if (mCloseRequested || !mItem) return;
    std::vector<std::string> problems;
    if (mGarden) problems = mItem->GetPurchaseProblems(mGarden, false);
    // Nothing was added to the garden yet, so the item has no parent and Finish deletes it.
    if (!mGarden || !problems.empty()) {
        StopTakingMouse();
        if (mMenu && !problems.empty()) mMenu->ShowReasons(problems);
        // Leaves as soon as it has its parent.
        mCloseRequested = true;
        return;
    }
    mGarden->AddWidget(mItem);
    mGarden->StartMoving();
    mItem->BeginMove();
    // Places the item at the mouse before the first mouse move. It follows BeginMove because
    // MoveTo also updates the marker made there.
    mItem->MoveTo(manager->mLastMouseX, manager->mLastMouseY);
    mCarrying = true;
}

void ItemAction::MouseMove(int x, int y) {
    if (mCarrying && mItem) mItem->MoveTo(x, y);
}

void ItemAction::MouseDrag(int x, int y) { MouseMove(x, y); }

void ItemAction::MouseDown(int /*x*/, int /*y*/, int clickCount) {
    if (!mCarrying || mDone) return;
    // Runs while the garden is still in its moving state; StopMoving follows only afterwards. A
    // negative click count means cancelled.
    EndPlacing(clickCount < 0);
    mCarrying = false;
    if (mGarden) mGarden->StopMoving();
    Close();
}

// Sets mDone, which keeps Finish from removing the item.
void ItemAction::EndPlacing(bool /*cancelled*/) { mDone = true; }

void ItemAction::Finish() {
    if (!mDone && mItem) {
        // Taken away unplaced (another action started): the garden's move ends too.
        if (mCarrying && mGarden) mGarden->StopMoving();
        mCarrying = false;
        if (mItem->mParent) mItem->Close();
        else delete mItem;
        // Cleared so the destructor does not delete the item again.
        mItem = nullptr;
    }
    Action::Finish();
}
