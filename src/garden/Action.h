#pragma once
// A transient shop action over the whole garden screen: it takes every
// click while it carries out one garden operation, hides the toolbar's side
// panels meanwhile, and removes itself. At most one exists (gCurrentAction).
// Made by the toolbar's action words and added to the garden screen.
#include "widgets/PassiveWidget.h"

class Garden;
class InteractiveMenu;

class Action : public PassiveWidget {
public:
    InteractiveMenu* mMenu;
    Garden* mGarden;

    explicit Action(InteractiveMenu* menu);
    ~Action() override;

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    // Stops taking the mouse and closes the action.
    virtual void Finish();

protected:
    void StopTakingMouse();
};

extern Action* gCurrentAction;
