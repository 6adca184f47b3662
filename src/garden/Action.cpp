/*
 * Keeps one action in charge of the screen, from being added to a manager until its removal. Being
 * added finishes the previous action and hides the toolbar panels; removal refreshes the toolbar
 * and shows them again.
 */
#include "garden/Action.h"

#include "garden/InteractiveMenu.h"
#include "garden/ToolbarInterface.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

Action* gCurrentAction = nullptr;

Action::Action(InteractiveMenu* menu)
    : PassiveWidget(0, 0, nullptr, true), mMenu(menu), mGarden(menu ? menu->GetCurrentGarden() : nullptr) {
    WidgetApp* app = GetApp();
    Resize(0, 0, app ? app->GetAppWidth() : 800, app ? app->GetAppHeight() : 600);
    mForwardMouse = false;
    mZOrder = 10;
}

Action::~Action() {
    if (gCurrentAction == this) gCurrentAction = nullptr;
}

void Action::AddedToManager(WidgetManager* manager) {
    // The old action's removal clears gCurrentAction only while it still points at that action, so
    // a late removal leaves the new one registered.
    if (gCurrentAction && gCurrentAction != this) gCurrentAction->Finish();
    gCurrentAction = this;
    PassiveWidget::AddedToManager(manager);
    // An action already asked to close leaves the panels and the pressed widget alone.
    if (mCloseRequested) return;
    if (mMenu && mMenu->mToolbar) mMenu->mToolbar->HidePanels(false);
    manager->ReleasePressedWidget();
}

void Action::RemovedFromManager(WidgetManager* manager) {
    if (gCurrentAction == this) gCurrentAction = nullptr;
    if (mMenu && mMenu->mToolbar) {
        mMenu->mToolbar->Refresh();
        mMenu->mToolbar->ShowPanels(false);
    }
    PassiveWidget::RemovedFromManager(manager);
}

void Action::StopTakingMouse() { mMouseVisible = false; }

void Action::Finish() {
    StopTakingMouse();
    Close();
}
