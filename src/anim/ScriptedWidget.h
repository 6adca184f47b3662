#pragma once
// What the animator needs of a widget its script created: its id and size,
// its motion and effects, visibility, closing and its removal listener.
// The dynamic widget implements it.
class DynamicWidgetState;
class RemovalListener;

class ScriptedWidget {
public:
    virtual ~ScriptedWidget() = default;

    // The widget's numeric widget id.
    virtual int GetScriptedWidgetId() const = 0;
    virtual int GetScriptedWidth() const = 0;
    virtual int GetScriptedHeight() const = 0;
    // The motion and effects the script words drive.
    virtual DynamicWidgetState& GetDynamicState() = 0;
    // Sets the visible flag without any notice.
    virtual void SetScriptedVisible(bool visible) = 0;
    // Closes the widget: it leaves its container, which tells the removal
    // listener.
    virtual void CloseScriptedWidget() = 0;
    virtual void SetRemovalListener(RemovalListener* listener) = 0;
    virtual RemovalListener* GetRemovalListener() const = 0;
};
