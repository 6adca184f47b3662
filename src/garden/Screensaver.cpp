/*
 * Hides the toolbar's top and the cursor while the action is on screen and closes on a mouse
 * press. Both are restored in RemovedFromManager, so they come back even when something other than
 * a click ends the action.
 */
#include "garden/Screensaver.h"

#include "app/CursorType.h"
#include "garden/Garden.h"
#include "garden/InteractiveMenu.h"
#include "garden/ToolbarInterface.h"
#include "widgets/WidgetApp.h"

Screensaver::Screensaver(InteractiveMenu* menu) : Action(menu) {}

void Screensaver::AddedToManager(WidgetManager* manager) {
    if (mGarden) mGarden->LeaveMoveMode();
    Action::AddedToManager(manager);
    // The action may already be closing by now; hiding anything would then be pointless.
    if (mCloseRequested) return;
    if (mMenu && mMenu->mToolbar) mMenu->mToolbar->HideTop();
    if (WidgetApp* app = GetApp()) app->SetCursorType(CURSOR_NONE);
}

void Screensaver::RemovedFromManager(WidgetManager* manager) {
    if (mMenu && mMenu->mToolbar) mMenu->mToolbar->ShowTop();
    if (WidgetApp* app = GetApp()) app->SetCursorType(CURSOR_POINTER);
    Action::RemovedFromManager(manager);
}

void Screensaver::MouseDown(int /*x*/, int /*y*/, int /*clickCount*/) {
    if (WidgetApp* app = GetApp()) app->SetCursorType(CURSOR_POINTER);
    Close();
}
