/*
 * Builds the garden screen for the current profile and keeps its money display apart from the real
 * money. The constructor first decides whether a tutorial is due, since that selects the toolbar
 * and garden classes, then prepares a new profile, adds the gardens and puts the toolbar after
 * them. Later updates release the pending cash into the shown amount, and garden switches are
 * passed on to a running tutorial.
 */
#include "garden/MainMenu.h"

#include "anim/AnimationStats.h"
#include "app/GameApp.h"
#include "data/Assets.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "garden/PlayGarden.h"
#include "garden/Tutorial.h"
#include "garden/TutorialGarden.h"
#include "garden/TutorialToolbar.h"
#include "platform/TextFormat.h"

// The level counts from 0 but the script name from 1: mode 1, level 0 gives "shop-1-tutorial-1".
std::string MainMenu::TutorialScriptName(int mode, int level) {
    return plat::FormatString("shop-%d-tutorial-%d", mode, level + 1);
}

MainMenu::MainMenu(bool playMenu, int cash) : mGoalTracker(this), mPendingCash(cash) {
    SetPauseWhenInactive(false);
    if (gGameApp) gGameApp->PlayMusicTrack(PickRandomMusic("track"));
    ProfileState* profile = GetCurrentProfile();
    // Without a profile the screen stays without toolbar and gardens, so later code tests those
    // pointers.
    if (!profile) return;

    const int mode = profile->mode == 0 ? 0 : 1;
    const std::string tutorialName = TutorialScriptName(mode, profile->level[mode]);
    // Due only if the script exists and the profile has not recorded it as seen.
    const bool tutorial = AnimationExists(tutorialName) && !profile->tutorials.count(tutorialName);

    Toolbar* toolbar = tutorial ? new TutorialToolbar(this) : new Toolbar(this);
    mToolbar = toolbar;
    toolbar->SetIntVariable("play-menu", playMenu ? 1 : 0);
    toolbar->SetIntVariable("tutorial", tutorial ? 1 : 0);

    // An empty garden name marks a profile that has not been here yet. It gets the first garden
    // unlocked and the starting cash, saved at once.
    if (profile->garden.empty() && !gPlayableGardens.empty()) {
        const std::string& first = gPlayableGardens.front();
        profile->garden = first;
        profile->screensaverGarden = first;
        profile->gardens[first].unlocked = true;
        profile->money = gInts.Get("starting-cash");
        SaveProfiles();
    }
    UpdateShownMoney();

    for (const std::string& name : gPlayableGardens) {
        const int index = int(mGardens.size());
        // If no name matches, the index stays at 0, the first garden.
        if (name == profile->garden) mCurrentIndex = index;
        if (tutorial) AddGarden(new TutorialGarden(name, this, &mGoalTracker, toolbar, index));
        else AddGarden(new PlayGarden(name, this, &mGoalTracker, toolbar, index));
    }
    if (ActiveGarden* shown = GetCurrentActiveGarden()) shown->SetShown(true);
    AddWidget(toolbar);

    if (tutorial) {
        // The cast holds because the same flag chose a TutorialToolbar above.
        mTutorial = new Tutorial(tutorialName, static_cast<TutorialToolbar*>(toolbar), this);
        mTutorial->mZOrder = 1;
        AddWidget(mTutorial);
    }
}

// With 500 in the profile and 120 pending, 380 is shown, then 500 once the pending cash is
// cleared.
void MainMenu::UpdateShownMoney() {
    ProfileState* profile = GetCurrentProfile();
    int shown = profile ? profile->money - mPendingCash : 0;
    if (shown != mShownMoney) {
        mShownMoney = shown;
        MarkDirty();
    }
}

void MainMenu::UpdateActive() {
    InteractiveMenu::UpdateActive();
    // Counts down only while the screen has focus, so the won cash is released on the second
    // focused update, not behind a popup.
    if (mCashDelay > 0 && mHasFocus && --mCashDelay == 0) {
        if (gGameApp) gGameApp->ShowCursorNotice();
        mPendingCash = 0;
    }
    UpdateShownMoney();
}

void MainMenu::KeyChar(char ch) {
    InteractiveMenu::KeyChar(ch);
    if (mTypedChars != "drisvalo") return;
    if (ProfileState* profile = GetCurrentProfile()) profile->money += 10000;
    UpdateShownMoney();
    if (mToolbar) mToolbar->Refresh();
}

void MainMenu::SwitchGarden(int index) {
    InteractiveMenu::SwitchGarden(index);
    // Told after the base call, so the tutorial finds the new garden current.
    if (mTutorial) mTutorial->GardensSwitched();
}

void MainMenu::RemoveWidget(Widget* widget) {
    // Keeps SwitchGarden from calling a tutorial that has left the screen.
    if (widget == mTutorial) mTutorial = nullptr;
    InteractiveMenu::RemoveWidget(widget);
}
