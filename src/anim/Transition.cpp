#include "anim/Transition.h"

#include "widgets/DynamicWidget.h"

Transition::Transition(const std::string& scriptName) : Animation<Menu>(scriptName, nullptr, true, false) {
    TakeSnapshot(false);
    RegisterWidget("screenshot", new DynamicWidget(0, 0, mSnapshot, 1.0));
}

void Transition::AddedToManager(WidgetManager* manager) {
    Animation<Menu>::AddedToManager(manager);
    // A missing or empty script would leave the transition on top for good.
    if (IsFinished() && !mCloseRequested) Close();
}

void Transition::ScriptFinished() {
    if (!mCloseRequested) Close();
}
