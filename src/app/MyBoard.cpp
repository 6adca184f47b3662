#include "app/MyBoard.h"

#include "data/ProfileManager.h"

PlayTime* MyBoard::GetPlayTime() {
    ProfileState* state = GetCurrentProfile();
    return state ? &state->playTime : nullptr;
}
