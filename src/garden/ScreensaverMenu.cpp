/*
 * Sets up a garden screen around a single PlayGarden wired to the inert toolbar and tracker. Music
 * plays only if the current profile asks for it, and with no playable gardens the screen stays
 * empty.
 */
#include "garden/ScreensaverMenu.h"

#include "app/GameApp.h"
#include "data/Assets.h"
#include "data/GameStats.h"
#include "data/ProfileManager.h"
#include "garden/PlayGarden.h"

#include <algorithm>

ScreensaverMenu::ScreensaverMenu() {
    mToolbar = &mInertToolbar;
    SetPauseWhenInactive(false);
    ProfileState* profile = GetCurrentProfile();
    if (gGameApp && profile && profile->screensaverMusic) gGameApp->PlayMusicTrack(PickRandomMusic("track"));
    if (gPlayableGardens.empty()) return;
    // A screensaver garden that names no playable garden shows the first one.
    std::string name = gPlayableGardens.front();
    if (profile && std::find(gPlayableGardens.begin(), gPlayableGardens.end(), profile->screensaverGarden) !=
                       gPlayableGardens.end())
        name = profile->screensaverGarden;
    mCurrentIndex = 0;
    AddGarden(new PlayGarden(name, this, &mGoalTracker, &mInertToolbar, 0));
    // PlayGarden makes itself hidden, so it has to be shown explicitly once it has been added.
    if (ActiveGarden* shown = GetCurrentActiveGarden()) shown->SetShown(true);
}
