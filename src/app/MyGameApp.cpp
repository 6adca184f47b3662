#include "app/MyGameApp.h"

#include "widgets/WidgetManager.h"
#include "data/ProfileManager.h"

MyGameApp::MyGameApp() : GameApp("Tessaline", "v1.1", 800, 600) {
    mWidgetManager->mSwallowRightClicks = true;
}

MyGameApp::~MyGameApp() {
    mWidgetManager->RemoveAllWidgets(false, false);
    // Saves only profiles that were read cleanly.
    SaveProfiles();
    ClearProfiles();
}
