#pragma once
// The shop toolbar as gardens, items and actions see it: a scripted widget
// whose panel operations do nothing here. The shop toolbar derives from it;
// the screensaver and the static gardens use it as it is.
#include "anim/AnimationWidget.h"

#include <string>

class DynamicWidget;

class ToolbarInterface : public AnimationWidget {
public:
    ToolbarInterface();

    virtual void Refresh() {}
    virtual void ShowPanels(bool force) { (void)force; }
    virtual void HidePanels(bool hold) { (void)hold; }
    virtual void ShowTop() {}
    virtual void HideTop() {}

    // The toolbar's script widget of that id ("trash"); null when none.
    DynamicWidget* FindScriptWidget(const std::string& id) const;
};
