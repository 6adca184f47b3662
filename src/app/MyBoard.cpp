#include "app/MyBoard.h"

#include "data/ProfileManager.h"
#include "data/ProfileState.h"
#include "garden/MainMenu.h"
#include "puzzle/PlayPuzzleMenu.h"
#include "widgets/MenuHost.h"

void MyBoard::ShowMainScreen() {
    if (gMenuHost) gMenuHost->MarkMenusForClosing();
    ShowMenu(new MainMenu(false, 0));
    if (gMenuHost) gMenuHost->CloseMarkedMenus();
}

void MyBoard::ShowPuzzleScreen() { ShowMenu(new PlayPuzzleMenu()); }

PlayTime* MyBoard::GetPlayTime() {
    ProfileState* state = GetCurrentProfile();
    return state ? &state->playTime : nullptr;
}
