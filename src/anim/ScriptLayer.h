#pragma once
// A container that takes the widgets a script creates.
class ScriptedWidget;

class ScriptLayer {
public:
    virtual ~ScriptLayer() = default;
    virtual void AddScriptedWidget(ScriptedWidget* widget) = 0;
};
