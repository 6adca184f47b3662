/*
 * Limits which shop buttons work during the tutorial and tells the tutorial about toolbar scripts
 * and clicks. The limits are kept as a flag and two sets of ids as well as in the widgets, so
 * OnButtonAdded can apply them again to a rebuilt page. Starting or queueing by name goes through
 * the Script overloads, which report the script before the base class acts on it.
 */
#include "garden/TutorialToolbar.h"

#include "anim/AnimationStats.h"
#include "garden/ToolbarButton.h"
#include "garden/Tutorial.h"

namespace {

// Disabled, keeping the normal look.
void DisableKeepingLook(ToolbarButton* button) {
    button->SetDisabled(true);
    button->mDisabledImage = nullptr;
}

} // namespace

ToolbarButton* TutorialToolbar::FindButtonWidget(const std::string& id) {
    ScriptButton* button = FindButton(id);
    return button ? button->widget : nullptr;
}

void TutorialToolbar::SetAllButtonsDisabled(bool disabled) {
    mAllDisabled = disabled;
    if (!disabled) {
        mEnabledIds.clear();
        mClickTargets.clear();
    }
    // Buttons that are already disabled are passed over and keep their own look; releasing enables
    // every disabled button, whatever disabled it.
    for (auto& [widgetId, button] : mButtonsByWidgetId) {
        if (!button.widget) continue;
        if (disabled && !button.widget->mDisabled) DisableKeepingLook(button.widget);
        else if (!disabled && button.widget->mDisabled) button.widget->SetDisabled(false);
    }
}

// The id is recorded even when no such button exists now, so one added later obeys it.
void TutorialToolbar::SetButtonDisabled(const std::string& id, bool disabled) {
    if (ToolbarButton* widget = FindButtonWidget(id)) widget->SetDisabled(disabled);
    if (disabled) mEnabledIds.erase(id);
    else mEnabledIds.insert(id);
}

void TutorialToolbar::RequireClick(const std::string& id) {
    if (ToolbarButton* widget = FindButtonWidget(id)) widget->SetDisabled(false);
    mClickTargets.insert(id);
}

void TutorialToolbar::StartScript(Script& script) {
    if (mTutorial) mTutorial->ToolbarScriptStarted(script.mName);
    Toolbar::StartScript(script);
}

void TutorialToolbar::StartScriptByName(const std::string& name) { StartScript(FindScript(name)); }

void TutorialToolbar::QueueScript(Script& script) {
    if (mTutorial) mTutorial->ToolbarScriptStarted(script.mName);
    Toolbar::QueueScript(script);
}

void TutorialToolbar::QueueScriptByName(const std::string& name) { QueueScript(FindScript(name)); }

bool TutorialToolbar::HandleCustomTag(std::string& tag) {
    if (tag == "start-tutorial") {
        if (mTutorial) mTutorial->Begin();
        return true;
    }
    return Toolbar::HandleCustomTag(tag);
}

void TutorialToolbar::OnButtonAdded(const ScriptButton& button) {
    if (!mAllDisabled || !button.widget || button.widget->mDisabled) return;
    if (mEnabledIds.count(button.id) || mClickTargets.count(button.id)) return;
    DisableKeepingLook(button.widget);
}

void TutorialToolbar::RunButton(const ScriptButton& button) {
    // A required click is good for one press: erase returns 1 while the id is pending, and the
    // button is then locked again before its action runs.
    if (mClickTargets.erase(button.id) && mAllDisabled && button.widget) DisableKeepingLook(button.widget);
    Toolbar::RunButton(button);
    if (!button.launch) Refresh();
    if (mTutorial) mTutorial->ButtonClicked(button.id);
}
