/*
 * Sets up a bare scripted widget at 0, 0; its lookup by id adds no entry for unknown ids.
 */
#include "garden/ToolbarInterface.h"

ToolbarInterface::ToolbarInterface() : AnimationWidget(std::string(), 0, 0) {}

DynamicWidget* ToolbarInterface::FindScriptWidget(const std::string& id) const {
    auto it = mWidgetsById.find(id);
    return it == mWidgetsById.end() ? nullptr : it->second;
}
