#pragma once
// The record behind one scripted button: its widget and what its script
// step said (id, hover and leave scripts, action or launch script,
// parameter, object widget). Kept by value by id and by widget id; the shop
// toolbar and the help popup use it.
#include <string>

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
