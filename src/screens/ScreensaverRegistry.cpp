/*
 * Reads and writes the desktop's screensaver values by pointing the application's registry key and
 * root elsewhere for the length of a scope. The two free functions keep the desktop values inside
 * that scope and the profile number outside it, under the program's own key.
 */
#include "screens/ScreensaverRegistry.h"

#include "app/AppBase.h"
#include "data/ProfileManager.h"

std::string gScreensaverPath;

ScreensaverRegistry::ScreensaverRegistry(AppBase* app) : mApp(app) {
    if (!mApp) return;
    mKey = mApp->mRegistryKey;
    mRoot = mApp->mRegistryRoot;
    mApp->mRegistryKey = "Control Panel\\Desktop";
    mApp->mRegistryRoot.clear();
    // The running program's path is preferred; the folder and a fixed name stand in when it is
    // empty.
    if (gScreensaverPath.empty())
        gScreensaverPath = !mApp->mProgramPath.empty() ? mApp->mProgramPath : mApp->mProgramFolder + "tessaline";
}

ScreensaverRegistry::~ScreensaverRegistry() {
    if (!mApp) return;
    mApp->mRegistryKey = mKey;
    mApp->mRegistryRoot = mRoot;
}

bool IsScreensaverEnabled() {
    if (!gApp) return false;
    std::string program, active;
    {
        ScreensaverRegistry desktop(gApp);
        if (!gApp->RegistryReadString("SCRNSAVE.EXE", program)) program.clear();
        if (!gApp->RegistryReadString("ScreenSaveActive", active)) active.clear();
    }
    // Read after the scope has closed; inside it the lookup would go to the desktop section.
    int profile = -1;
    if (!gApp->RegistryReadInteger("ScreenSaverProfile", profile)) return false;
    return program == gScreensaverPath && active == "1" && profile == gSelectedProfile;
}

void SetScreensaverEnabled(bool on) {
    if (!gApp) return;
    {
        ScreensaverRegistry desktop(gApp);
        gApp->RegistryWriteString("SCRNSAVE.EXE", on ? gScreensaverPath : std::string());
        gApp->RegistryWriteString("ScreenSaveActive", on ? "1" : "0");
    }
    // Switching off leaves the stored profile number as it was.
    if (on) gApp->RegistryWriteInteger("ScreenSaverProfile", gSelectedProfile);
}
