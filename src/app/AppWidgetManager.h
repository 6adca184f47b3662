#pragma once
// What the application shell asks of the widget tree: updates, drawing the
// dirty widgets, focus, and the routing of keys and the mouse. The widget
// manager implements it.
#include "display/Rect.h"

class Image;
class Widget;

class AppWidgetManager {
public:
    virtual ~AppWidgetManager() = default;

    virtual void UpdateFrame() = 0;
    virtual void UpdateFrameF(float fraction) = 0;
    // Draws the dirty top-level widgets into the draw buffer; true when
    // anything was drawn.
    virtual bool DrawScreen() = 0;
    virtual void MarkAllDirty() = 0;
    // The draw buffer widgets draw into; null takes it away.
    virtual void SetDrawBuffer(Image* image) = 0;
    // The application rectangle and where it is presented in the window.
    virtual void SetMouseRects(const Rect& appRect, const Rect& windowRect) = 0;

    virtual void AppGotFocus() = 0;
    virtual void AppLostFocus() = 0;
    virtual void ReleasePressedWidget() = 0;
    virtual void SysColorChangedAll() = 0;

    // Window coordinates to application coordinates, in place.
    virtual void RemapMouse(int& x, int& y) = 0;
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseDown(int x, int y, int clickCount) = 0;
    virtual void MouseUp(int x, int y, int clickCount) = 0;
    virtual void MouseWheel(int delta) = 0;
    virtual void MouseExit(int x, int y) = 0;
    // The mouse buttons held: bit 0 left, bit 1 right, bit 2 middle.
    virtual int GetDownButtons() const = 0;
    virtual Point GetLastMousePosition() const = 0;

    virtual void KeyDown(int key) = 0;
    virtual void KeyUp(int key) = 0;
    virtual void KeyChar(char ch) = 0;
    virtual bool IsKeyDown(int key) const = 0;
    // Forgets every key held.
    virtual void ClearKeyStates() = 0;

    // Right clicks are taken as left clicks.
    virtual void SetSwallowRightClicks(bool swallow) = 0;
    // Deletes a widget taken from the tree (deferred deletion between frames).
    virtual void DeleteWidget(Widget* widget) = 0;
};
