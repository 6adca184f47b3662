#pragma once
// The record behind one scripted button: its widget and what its script
// step said (id, hover and leave scripts, action or launch script,
// parameter, object widget). Kept by value by id and by widget id; the shop
// toolbar and the help popup use it, and make their buttons through
// MakeScriptButton.
#include <string>

class Animator;
class ButtonListener;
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
