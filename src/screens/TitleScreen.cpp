/*
 * Passes the end of loading to the subclass hook with a redraw, then starts the game.
 */
#include "screens/TitleScreen.h"

#include "app/GameApp.h"

TitleScreen::TitleScreen(Image* background) : Menu(background, false, false) {}

void TitleScreen::NotifyLoadingComplete() {
    OnLoadingComplete();
    MarkDirty();
}

void TitleScreen::ContinueToGame() {
    if (gGameApp) gGameApp->StartGame();
    Close();
}
