#include "app/MyGameApp.h"

#include "app/AppWidgetManager.h"
#include "data/ProfileManager.h"

MyGameApp::MyGameApp() : GameApp("Tessaline", "v1.1", 800, 600) {
    if (mWidgetManager) mWidgetManager->SetSwallowRightClicks(true);
}

MyGameApp::~MyGameApp() {
    // Saves only profiles that were read cleanly.
    SaveProfiles();
    ClearProfiles();
}
