#pragma once
// Carries out the action words of the shop toolbar's buttons and "do"
// steps: other screens, popups and shop actions. The game installs one;
// without it every word does nothing.
#include <string>

class InteractiveMenu;
class Toolbar;
class Widget;

class ToolbarActionHandler {
public:
    virtual ~ToolbarActionHandler() = default;
    // menu is the toolbar's garden screen; object the widget the button's
    // "object" names, or null.
    virtual void DoAction(Toolbar& toolbar, InteractiveMenu* menu, const std::string& action,
                          const std::string& parameter, Widget* object) = 0;
};

// Not owned; null removes the handler.
void SetToolbarActionHandler(ToolbarActionHandler* handler);
ToolbarActionHandler* GetToolbarActionHandler();
