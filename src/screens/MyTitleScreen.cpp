/*
 * The play button is the screen's state: while it is null, Draw shows the loading bar and presses
 * are ignored, and OnLoadingComplete creates it to end that phase. In screensaver mode no button
 * is made, and the screen either gives way to the garden or stays as it is.
 */
#include "screens/MyTitleScreen.h"

#include "app/GameApp.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "garden/ScreensaverMenu.h"
#include "screens/EnterNameMenu.h"
#include "widgets/ButtonWidget.h"

MyTitleScreen::MyTitleScreen() : TitleScreen(gImages.Get("TitleBackground")) {
    mLogo = gImages.Get("GameLogo");
    mBarBase = gImages.Get("Loadingbar_base");
    mBarFill = gImages.Get("Loadingbar_Top");
}

void MyTitleScreen::OnLoadingComplete() {
    if (gGameApp && gGameApp->mScreensaverMode) {
        // The selected player's screensaver garden; without one the title
        // screen stays, its bar full.
        ProfileState* profile = GetCurrentProfile();
        // A lookup with count adds no garden to the map when the name is unknown.
        if (!profile || !profile->gardens.count(profile->screensaverGarden)) return;
        Close();
        ShowMenu(new ScreensaverMenu());
        return;
    }
    mPlayButton = AddButton(mWidth / 2, 420, "PlayGame", "", false);
}

void MyTitleScreen::Draw(Graphics* g) {
    TitleScreen::Draw(g);
    if (mLogo) g->DrawImage(mLogo, (mWidth - mLogo->GetWidth()) / 2, 130);
    if (mPlayButton) return;
    if (mBarBase) g->DrawImage(mBarBase, (mWidth - mBarBase->GetWidth()) / 2, 450);
    if (!mBarFill) return;
    double progress = gGameApp ? gGameApp->GetLoadingProgress() : 0.0;
    // Rounded down to whole columns: half of a bar 301 wide gives 150.
    int filled = int(progress * mBarFill->GetWidth());
    // The position comes from the full width, so the left edge stays fixed while the bar grows to
    // the right.
    if (filled > 0)
        g->DrawImage(mBarFill, (mWidth - mBarFill->GetWidth()) / 2, 450, Rect(0, 0, filled, mBarFill->GetHeight()));
}

void MyTitleScreen::ButtonDepress(int id) {
    TitleScreen::ButtonDepress(id);
    if (!mPlayButton || id != mPlayButton->mId) return;
    // A new player names themselves first; the name entry then continues.
    if (gGameApp && !gGameApp->mPlayerName.empty())
        ContinueToGame();
    else
        ShowMenu(new EnterNameMenu(this));
}
