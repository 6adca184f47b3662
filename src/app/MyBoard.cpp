#include "app/MyBoard.h"

#include "data/ProfileManager.h"
#include "garden/MainMenu.h"
#include "puzzle/PlayPuzzleMenu.h"

void MyBoard::ShowMainScreen() {
    // The garden screens are only opened with a selected player.
    if (!GetCurrentProfile()) return;
    ShowMenu(new MainMenu(false, 0));
}

void MyBoard::ShowPuzzleScreen() {
    if (!GetCurrentProfile()) return;
    ShowMenu(new PlayPuzzleMenu());
}

PlayTime* MyBoard::GetPlayTime() {
    ProfileState* state = GetCurrentProfile();
    return state ? &state->playTime : nullptr;
}
