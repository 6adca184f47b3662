#include "app/MyBoard.h"

#include "data/ProfileManager.h"
#include "data/ProfileState.h"
#include "puzzle/PlayPuzzleMenu.h"
#include "screens/TimerMenu.h"

void MyBoard::ShowMainScreen() {
    ProfileState* state = GetCurrentProfile();
    if (!state) return;
    if (state->timed < 0)
        ShowMenu(new TimerMenu(true));
    else
        ShowPuzzleScreen();
}

void MyBoard::ShowPuzzleScreen() { ShowMenu(new PlayPuzzleMenu()); }

PlayTime* MyBoard::GetPlayTime() {
    ProfileState* state = GetCurrentProfile();
    return state ? &state->playTime : nullptr;
}
