#include "screens/HelpMenu.h"

#include "anim/AnimationStats.h"
#include "data/NameTables.h"
#include "garden/ToolbarButton.h"
#include "widgets/DynamicWidget.h"

#include <vector>

namespace {
constexpr int kCarriedZOrder = 1 << 30;
}

HelpMenu::HelpMenu(const std::string& scriptName) : Animation<PopupMenu>(scriptName, gImages.Get("Dialog")) {}

HelpMenu::~HelpMenu() {
    for (auto& [widgetId, button] : mButtonsByWidgetId)
        if (button.widget && button.widget->mRemovalListener == this) button.widget->mRemovalListener = nullptr;
}

void HelpMenu::DisableMouse() { mArrived = false; }

void HelpMenu::EnableMouse() {
    mArrived = true;
    if (mWaitState == kWaitForPopup) Run(true);
}

void HelpMenu::StartScriptByName(const std::string& name) { StartScript(FindScript(name)); }

void HelpMenu::StartScript(Script& script) {
    mCarriedButton = ScriptButton();
    Animation<PopupMenu>::StartScript(script);
    if (!mCarriedButton.widget) return;
    ScriptButton carried = mCarriedButton;
    mCarriedButton = ScriptButton();
    AdoptTwin(carried);
}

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
    mButtonsById[carried.id] = carried;
    SetIntVariable("refresh", 1);
    SetStringVariable("button-id", carried.id);
    if (!carried.hover.empty()) QueueScriptByName(carried.hover);
    SetIntVariable("refresh", 0);
}

void HelpMenu::RunButton(const ScriptButton& button) {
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
    ScriptButton record = it->second;
    if (record.widget) {
        mButtonsByWidgetId.erase(record.widget->mId);
        record.widget->Close();
    }
    mButtonsById.erase(record.id);
}

void HelpMenu::ClearLayer() {
    DynamicWidget* layer = GetWidgetAttribute("id");
    if (!layer || layer->mWidgets.empty()) return;
    ScriptButton active;
    auto it = mButtonsByWidgetId.find(mLastButtonId);
    if (it != mButtonsByWidgetId.end() && it->second.widget &&
        (it->second.widget->mIsOver || it->second.widget->mIsDown))
        active = it->second;
    std::vector<Widget*> children(layer->mWidgets.begin(), layer->mWidgets.end());
    for (Widget* child : children)
        if (child != active.widget) child->Close();
    if (active.widget && active.widget->mParent == layer) {
        active.widget->mZOrder = kCarriedZOrder;
        mCarriedButton = active;
    }
}

void HelpMenu::WidgetRemoved(int widgetId) {
    Animation<PopupMenu>::WidgetRemoved(widgetId);
    auto it = mButtonsByWidgetId.find(widgetId);
    if (it == mButtonsByWidgetId.end()) return;
    ToolbarButton* widget = it->second.widget;
    auto byId = mButtonsById.find(it->second.id);
    if (byId != mButtonsById.end() && byId->second.widget == widget) mButtonsById.erase(byId);
    mButtonsByWidgetId.erase(it);
    if (mCarriedButton.widget == widget) mCarriedButton = ScriptButton();
}

void HelpMenu::ButtonPress(int id) {
    Animation<PopupMenu>::ButtonPress(id);
    mLastButtonId = id;
    auto it = mButtonsByWidgetId.find(id);
    if (it == mButtonsByWidgetId.end()) return;
    ScriptButton button = it->second;
    RunButton(button);
}

void HelpMenu::ButtonMouseEnter(int id) {
    mLastButtonId = id;
    auto it = mButtonsByWidgetId.find(id);
    if (it == mButtonsByWidgetId.end() || it->second.hover.empty()) return;
    ScriptButton button = it->second;
    if (!button.leave.empty()) PlayNextScriptByName(button.leave);
    SetStringVariable("button-id", button.id);
    PlayNextScriptByName(button.hover);
}

void HelpMenu::ButtonMouseLeave(int id) {
    auto it = mButtonsByWidgetId.find(id);
    if (it == mButtonsByWidgetId.end() || it->second.leave.empty()) return;
    std::string leave = it->second.leave;
    PlayNextScriptByName(leave);
}
