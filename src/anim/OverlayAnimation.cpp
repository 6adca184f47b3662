/*
 * Builds an overlay of the application's size with a very high z-order, and ties its modal state
 * to being attached to a manager.
 */
#include "anim/OverlayAnimation.h"

#include "widgets/WidgetApp.h"

OverlayAnimation::OverlayAnimation(const std::string& scriptName) : AnimationWidget(scriptName, 0, 0) {
    WidgetApp* app = GetApp();
    if (app) Resize(0, 0, app->GetAppWidth(), app->GetAppHeight());
    mZOrder = 0x40000000;
    mPriority = 0x40000000;
    mMouseVisible = true;
    mForwardMouse = false;
}

void OverlayAnimation::AddedToManager(WidgetManager* manager) {
    AnimationWidget::AddedToManager(manager);
    // A script that ended at once has already taken the overlay away.
    if (mWidgetManager == manager) manager->AddBaseModal(this);
}

void OverlayAnimation::RemovedFromManager(WidgetManager* manager) {
    // The modal entry goes first, while the widget is still attached; AddedToManager works in the
    // opposite order.
    manager->RemoveBaseModal(this);
    AnimationWidget::RemovedFromManager(manager);
}
