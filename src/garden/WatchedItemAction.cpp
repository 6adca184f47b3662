/*
 * Ends a shop action when the watched item's script signals, parks, finishes or is removed. Watch
 * makes this object the item's listener; the callbacks and Update then lead to Complete, which
 * calls Done once and closes the action.
 */
#include "garden/WatchedItemAction.h"

#include "garden/GardenItem.h"

WatchedItemAction::WatchedItemAction(InteractiveMenu* menu) : Action(menu) {}

WatchedItemAction::~WatchedItemAction() {
    if (mWatched && mWatched->GetListener() == this) mWatched->SetListener(nullptr);
}

void WatchedItemAction::Watch(GardenItem* item, const std::string& message) {
    mWatched = item;
    mMessage = message;
    if (item) item->SetListener(this);
}

void WatchedItemAction::AnimationSignal(int widgetId, const std::string& message) {
    if (mWatched && widgetId == mWatched->mId && message == mMessage) Complete(false);
}

void WatchedItemAction::AnimationPersisted(int widgetId) {
    if (mWatched && widgetId == mWatched->mId) Complete(false);
}

void WatchedItemAction::AnimationRemoved(int widgetId) {
    if (!mWatched || widgetId != mWatched->mId) return;
    // Cleared first, so that Done and the listener reset in Complete do not touch the departing
    // item.
    mWatched = nullptr;
    Complete(true);
}

void WatchedItemAction::Update() {
    Action::Update();
    // The script ran out without the signal.
    if (mWatched && !mCompleted && mWatched->IsFinished()) Complete(false);
}

void WatchedItemAction::Complete(bool itemGone) {
    if (mCompleted) return;
    // Set before Done, so an event raised from within it cannot complete the action again.
    mCompleted = true;
    Done(itemGone);
    if (mWatched && mWatched->GetListener() == this) mWatched->SetListener(nullptr);
    Close();
}
