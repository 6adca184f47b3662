/*
 * Adapts a WidgetManager to the AppWidgetManager interface, so the application shell can pass on
 * frames, drawing, focus, mouse and key input without including the manager's own header. The only
 * state is the pointer handed over at construction.
 */
#pragma once
// The shell's view of the widget tree over the real widget manager.
#include "app/AppWidgetManager.h"

class WidgetManager;

class WidgetManagerPort : public AppWidgetManager {
public:
    // The pointer is stored without a check, so callers should pass a live manager.
    explicit WidgetManagerPort(WidgetManager* manager) : mManager(manager) {}

    void UpdateFrame() override;
    void UpdateFrameF(float fraction) override;
    bool DrawScreen() override;
    void MarkAllDirty() override;
    void SetDrawBuffer(Image* image) override;
    void SetMouseRects(const Rect& appRect, const Rect& windowRect) override;
    void AppGotFocus() override;
    void AppLostFocus() override;
    void ReleasePressedWidget() override;
    void SysColorChangedAll() override;
    void RemapMouse(int& x, int& y) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseWheel(int delta) override;
    void MouseExit(int x, int y) override;
    int GetDownButtons() const override;
    Point GetLastMousePosition() const override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void KeyChar(char ch) override;
    bool IsKeyDown(int key) const override;
    void ClearKeyStates() override;
    void SetSwallowRightClicks(bool swallow) override;
    void DeleteWidget(Widget* widget) override;

private:
    // Not owned: the class deletes nothing, so the manager has to outlive every call made through
    // the port.
    WidgetManager* mManager;
};
