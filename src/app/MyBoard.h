#pragma once
// This game's board: its screens and the current player's play time.
#include "app/Board.h"

class MyBoard : public Board {
public:
    // The garden main screen and the puzzle screen are not part of the game
    // yet: play ends on the board for now.
    void ShowMainScreen() override {}
    void ShowPuzzleScreen() override {}
    PlayTime* GetPlayTime() override;
};
