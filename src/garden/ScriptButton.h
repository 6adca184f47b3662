#pragma once
// The record behind one scripted button: its widget and what its script
// step said (id, hover and leave scripts, action or launch script,
// parameter, object widget). Kept by value by id and by widget id; the shop
// toolbar and the help popup use it, and make their buttons through
// MakeScriptButton.
#include <map>
#include <string>

class Animator;
class ButtonListener;
class DynamicWidget;
class ToolbarButton;
class Widget;

struct ScriptButton {
    ToolbarButton* widget = nullptr;
    std::string id;
    std::string hover;
    std::string leave;
    std::string action;
    std::string parameter;
    Widget* object = nullptr;
    bool launch = false;
};

// The button of step's current "add-button" step with label (already
// localized): placed, aligned, fonts, colours, z-order, label wrap, icon and
// sound as the step says. Its events go to listener, its removal to step.
// The widget is not added anywhere yet.
ScriptButton MakeScriptButton(Animator& step, ButtonListener* listener, const std::string& label);

// The mouse entered the button of that widget: with a hover script, its
// leave script and then its hover script (with "button-id" set) play next.
void PlayButtonHover(Animator& runner, const std::map<int, ScriptButton>& byWidgetId, int widgetId);
// The mouse left it: its leave script plays next.
void PlayButtonLeave(Animator& runner, const std::map<int, ScriptButton>& byWidgetId, int widgetId);
// The button of that widget left its parent: its records go (the id entry
// only while it still names that widget) and it is carried no more.
void ForgetScriptButton(int widgetId, std::map<std::string, ScriptButton>& byId,
                        std::map<int, ScriptButton>& byWidgetId, ScriptButton& carried);
// "clear-layer": closes every child of layer but the button last entered
// or pressed (lastButtonId) while the mouse is on it or it is held; that
// one is lifted above everything and returned, to be carried into the next
// page. An empty record when nothing is kept.
ScriptButton ClearLayerKeepingActive(DynamicWidget* layer, const std::map<int, ScriptButton>& byWidgetId,
                                     int lastButtonId);
