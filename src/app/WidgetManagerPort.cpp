/*
 * Hands the application's calls on to the widget manager behind mManager, mostly one to one. A few
 * functions work on the manager's public fields instead: the draw image, the pressed buttons, the
 * last mouse position, the key flags and the right-click switch. mManager is used without a null
 * check, so it has to be set before any call that reaches it.
 */
#include "app/WidgetManagerPort.h"

#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

void WidgetManagerPort::UpdateFrame() { mManager->UpdateFrame(); }
void WidgetManagerPort::UpdateFrameF(float fraction) { mManager->UpdateFrameF(fraction); }
bool WidgetManagerPort::DrawScreen() { return mManager->DrawScreen(); }
void WidgetManagerPort::MarkAllDirty() { mManager->MarkAllDirty(); }
// Only stores the pointer; nothing is drawn here.
void WidgetManagerPort::SetDrawBuffer(Image* image) { mManager->mDrawImage = image; }
void WidgetManagerPort::SetMouseRects(const Rect& appRect, const Rect& windowRect) {
    mManager->SetMouseRects(appRect, windowRect);
}
void WidgetManagerPort::AppGotFocus() { mManager->AppGotFocus(); }
void WidgetManagerPort::AppLostFocus() { mManager->AppLostFocus(); }
void WidgetManagerPort::ReleasePressedWidget() { mManager->ReleasePressedWidget(); }
void WidgetManagerPort::SysColorChangedAll() { mManager->SysColorChangedAll(); }
// Both coordinates go on by reference, so the caller sees what the manager changes.
void WidgetManagerPort::RemapMouse(int& x, int& y) { mManager->RemapMouse(x, y); }
void WidgetManagerPort::MouseMove(int x, int y) { mManager->MouseMove(x, y); }
void WidgetManagerPort::MouseDown(int x, int y, int clickCount) { mManager->MouseDown(x, y, clickCount); }
void WidgetManagerPort::MouseUp(int x, int y, int clickCount) { mManager->MouseUp(x, y, clickCount); }
void WidgetManagerPort::MouseWheel(int delta) { mManager->MouseWheel(delta); }
void WidgetManagerPort::MouseExit(int x, int y) { mManager->MouseExit(x, y); }
int WidgetManagerPort::GetDownButtons() const { return mManager->mDownButtons; }
Point WidgetManagerPort::GetLastMousePosition() const { return Point(mManager->mLastMouseX, mManager->mLastMouseY); }
void WidgetManagerPort::KeyDown(int key) { mManager->KeyDown(key); }
void WidgetManagerPort::KeyUp(int key) { mManager->KeyUp(key); }
void WidgetManagerPort::KeyChar(char ch) { mManager->KeyChar(ch); }
bool WidgetManagerPort::IsKeyDown(int key) const { return mManager->IsKeyDown(key); }
// Resets the flags directly, so no KeyUp goes out for keys that were held.
void WidgetManagerPort::ClearKeyStates() {
    for (bool& down : mManager->mKeyDown) down = false;
}
void WidgetManagerPort::SetSwallowRightClicks(bool swallow) { mManager->mSwallowRightClicks = swallow; }
// The manager is not told of the deletion here. Widget.h is included because delete needs the
// complete type to run the destructor.
void WidgetManagerPort::DeleteWidget(Widget* widget) { delete widget; }
