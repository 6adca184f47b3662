/*
 * Runs the page scripts and keeps their buttons in two maps holding copies of the same record, by
 * script id for the tags and by widget id for the input callbacks. A press starts a script or an
 * action. When a script clears the layer, the button in use may be kept, and StartScript then
 * matches it with the new page's buttons through AdoptTwin. WidgetRemoved takes closed widgets out
 * of the records.
 */
#include "screens/HelpMenu.h"

#include "anim/AnimationStats.h"
#include "data/NameTables.h"
#include "garden/ToolbarButton.h"
#include "widgets/DynamicWidget.h"

HelpMenu::HelpMenu(const std::string& scriptName) : Animation<PopupMenu>(scriptName, gImages.Get("Dialog")) {}

HelpMenu::~HelpMenu() {
    // A button that still reports to this popup must not call it after its destruction.
    for (auto& [widgetId, button] : mButtonsByWidgetId)
        if (button.widget && button.widget->mRemovalListener == this) button.widget->mRemovalListener = nullptr;
}

void HelpMenu::DisableMouse() { mArrived = false; }

void HelpMenu::EnableMouse() {
    mArrived = true;
    // Only a script stopped at "wait-for-popup" is resumed; other waits are left alone.
    if (mWaitState == kWaitForPopup) Run(true);
}

void HelpMenu::StartScriptByName(const std::string& name) { StartScript(FindScript(name)); }

void HelpMenu::StartScript(Script& script) {
    // Emptied first, so that after the base call it holds a button only if this script's
    // "clear-layer" kept one.
    mCarriedButton = ScriptButton();
    Animation<PopupMenu>::StartScript(script);
    if (!mCarriedButton.widget) return;
    ScriptButton carried = mCarriedButton;
    mCarriedButton = ScriptButton();
    AdoptTwin(carried);
}

// The twin is another button with the same action at the same position. If both also agree in
// disabled state and picture, the old widget takes the twin's place and the twin closes; otherwise
// the old widget closes and the new page's button stays.
void HelpMenu::AdoptTwin(ScriptButton carried) {
    ToolbarButton* widget = carried.widget;
    const ScriptButton* candidate = nullptr;
    for (const auto& [widgetId, button] : mButtonsByWidgetId) {
        ToolbarButton* other = button.widget;
        if (!other || other == widget) continue;
        if (button.action == carried.action && other->mX == widget->mX && other->mY == widget->mY) {
            candidate = &button;
            break;
        }
    }
    if (!candidate || candidate->widget->mDisabled != widget->mDisabled ||
        candidate->widget->mUpImage != widget->mUpImage) {
        widget->Close();
        return;
    }
    ToolbarButton* twin = candidate->widget;
    widget->mZOrder = twin->mZOrder;
    if (widget->mParent) widget->mParent->PutInFront(widget, twin);
    twin->Close();
    mButtonsByWidgetId[widget->mId] = carried;
    // If the twin had the same script id, this overwrites its record, so later tags reach the
    // widget that stays.
    mButtonsById[carried.id] = carried;
    SetIntVariable("refresh", 1);
    SetStringVariable("button-id", carried.id);
    if (!carried.hover.empty()) QueueScriptByName(carried.hover);
    SetIntVariable("refresh", 0);
}

void HelpMenu::RunButton(const ScriptButton& button) {
    // For a launching button the action is the name of a script, otherwise a command for DoAction.
    if (button.launch) StartScriptByName(button.action);
    else DoAction(button.action, button.parameter, button.object);
}

void HelpMenu::DoAction(const std::string& action, const std::string& /*parameter*/, Widget* /*object*/) {
    if (action == "close") Close();
}

bool HelpMenu::HandleCustomTag(std::string& tag) {
    if (tag == "add-button") {
        AddScriptButton();
    } else if (tag == "remove-button") {
        RemoveScriptButton();
    } else if (tag == "disable") {
        auto it = mButtonsById.find(GetAttribute("id"));
        if (it != mButtonsById.end() && it->second.widget) it->second.widget->SetDisabled(true);
    } else if (tag == "do") {
        DoAction(GetAttribute("action"), GetAttribute("parameter"), GetWidgetAttribute("object"));
    } else if (tag == "clear-layer") {
        ClearLayer();
    } else if (tag == "wait-for-popup") {
        if (!mArrived) {
            mWaitState = kWaitForPopup;
            // Leaves the script waiting until EnableMouse runs it on; after the slide, the tag
            // sets no wait.
            return true;
        }
    }
    return Animation<PopupMenu>::HandleCustomTag(tag);
}

void HelpMenu::AddScriptButton() {
    const std::string text = GetAttribute("text");
    ScriptButton record = MakeScriptButton(*this, this, text.empty() ? std::string() : LookupString(text));
    ToolbarButton* button = record.widget;
    mButtonsById[record.id] = record;
    mButtonsByWidgetId[button->mId] = record;
    if (mCurrentLayer) mCurrentLayer->AddWidget(button);
}

void HelpMenu::RemoveScriptButton() {
    auto it = mButtonsById.find(GetAttribute("id"));
    if (it == mButtonsById.end()) return;
    // A copy, because the record is still needed after its map entries are erased.
    ScriptButton record = it->second;
    if (record.widget) {
        mButtonsByWidgetId.erase(record.widget->mId);
        record.widget->Close();
    }
    mButtonsById.erase(record.id);
}

void HelpMenu::ClearLayer() {
    ScriptButton kept = ClearLayerKeepingActive(GetWidgetAttribute("id"), mButtonsByWidgetId, mLastButtonId);
    // Only stored here; StartScript decides what becomes of the button once the new page's script
    // has been started.
    if (kept.widget) mCarriedButton = kept;
}

void HelpMenu::WidgetRemoved(int widgetId) {
    Animation<PopupMenu>::WidgetRemoved(widgetId);
    ForgetScriptButton(widgetId, mButtonsById, mButtonsByWidgetId, mCarriedButton);
}

void HelpMenu::ButtonPress(int id) {
    Animation<PopupMenu>::ButtonPress(id);
    // Set before the button runs, since ClearLayer uses this id to find the button to keep.
    mLastButtonId = id;
    auto it = mButtonsByWidgetId.find(id);
    if (it == mButtonsByWidgetId.end()) return;
    // A copy, because the script it starts may clear the layer and erase this entry.
    ScriptButton button = it->second;
    RunButton(button);
}

void HelpMenu::ButtonMouseEnter(int id) {
    mLastButtonId = id;
    PlayButtonHover(*this, mButtonsByWidgetId, id);
}

void HelpMenu::ButtonMouseLeave(int id) { PlayButtonLeave(*this, mButtonsByWidgetId, id); }
