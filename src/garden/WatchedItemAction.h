#pragma once
// A shop action that waits for one item's script: it ends on the item's
// signal, and also when that script ends, parks for good or the item leaves
// without sending it, so that a script that never signals cannot leave the
// action covering the screen. BuyAnimal, BuyDecor and SellAnimal use it.
#include "garden/Action.h"

#include <string>

class GardenItem;

class WatchedItemAction : public Action {
public:
    explicit WatchedItemAction(InteractiveMenu* menu);
    ~WatchedItemAction() override;

    void AnimationSignal(int widgetId, const std::string& message) override;
    void AnimationPersisted(int widgetId) override;
    void AnimationRemoved(int widgetId) override;
    void Update() override;

protected:
    // Listens to item's script until done; message is the signal awaited.
    void Watch(GardenItem* item, const std::string& message);
    // The awaited moment came (itemGone: the item has left the garden).
    virtual void Done(bool itemGone) = 0;
    GardenItem* mWatched = nullptr;

private:
    void Complete(bool itemGone);
    std::string mMessage;
    bool mCompleted = false;
};
