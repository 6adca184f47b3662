#pragma once
// A shop action in which the player carries a new item over the garden and
// clicks the spot for it; a right click cancels. The item is added to the
// garden while it is carried and leaves again unless the placing succeeds.
#include "garden/Action.h"

class GardenItem;

class ItemAction : public Action {
public:
    GardenItem* mItem;
    bool mCarrying = false;
    bool mDone = false;

    ItemAction(InteractiveMenu* menu, GardenItem* item);
    ~ItemAction() override;

    void AddedToManager(WidgetManager* manager) override;
    void MouseMove(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void Finish() override;
    // The player clicked (cancelled: with the right button).
    virtual void EndPlacing(bool cancelled);
};
