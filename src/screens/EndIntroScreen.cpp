#include "screens/EndIntroScreen.h"

#include "app/GameApp.h"
#include "widgets/Menu.h"

void EndIntroScreen(Menu* screen) {
    // A screen ends once, however many reasons to end come together.
    if (screen->mCloseRequested) return;
    screen->Close();
    if (gGameApp) gGameApp->ShowNextSplash();
}
