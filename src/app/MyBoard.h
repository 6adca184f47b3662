#pragma once
// This game's board: its screens and the current player's play time.
#include "app/Board.h"

class MyBoard : public Board {
public:
    // The garden main screen of the selected player; nothing without one.
    void ShowMainScreen() override;
    // The puzzle screen of the selected player's mode and level.
    void ShowPuzzleScreen() override;
    PlayTime* GetPlayTime() override;
};
