#pragma once
// The shop's "screensaver": a preview of the screensaver's look inside the
// game, with the toolbar away and the cursor hidden until the next click.
#include "garden/Action.h"

class Screensaver : public Action {
public:
    explicit Screensaver(InteractiveMenu* menu);

    void AddedToManager(WidgetManager* manager) override;
    void RemovedFromManager(WidgetManager* manager) override;
    void MouseDown(int x, int y, int clickCount) override;
};
