#pragma once
// The action words of the shop toolbar: each opens a screen or a popup, or
// starts a shop action over the garden screen. The game installs one as the
// toolbar's action handler.
#include "garden/ToolbarActionHandler.h"

class ToolbarActions : public ToolbarActionHandler {
public:
    void DoAction(Toolbar& toolbar, InteractiveMenu* menu, const std::string& action, const std::string& parameter,
                  Widget* object) override;
};
