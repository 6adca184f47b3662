#pragma once
// What the animator needs of a widget its script created: its id, whether
// it is still busy, closing it, its removal listener and the when-done
// switches. The dynamic widget implements it.
class RemovalListener;

class ScriptedWidget {
public:
    virtual ~ScriptedWidget() = default;

    // The widget's numeric widget id.
    virtual int GetScriptedWidgetId() const = 0;
    // Motion, turning to an angle, fades, colour or scale changes, shears or
    // counted cel cycles still run.
    virtual bool IsBusy() const = 0;
    // Closes the widget: it leaves its container, which tells the removal
    // listener.
    virtual void CloseScriptedWidget() = 0;
    virtual void SetRemovalListener(RemovalListener* listener) = 0;
    virtual RemovalListener* GetRemovalListener() const = 0;
    virtual void SetRemoveWhenDone(bool remove) = 0;
    virtual void SetHideWhenDone(bool hide) = 0;
};
