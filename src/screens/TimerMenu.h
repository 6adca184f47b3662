#pragma once
// Asks whether puzzles are played against the clock and stores the answer
// in the profile. Asked before the player's first puzzle (the answer then
// opens the puzzle screen) and whenever the player picks the timer setting.
#include "widgets/ConfirmMenu.h"

class TimerMenu : public ConfirmMenu {
public:
    bool mFirst;

    explicit TimerMenu(bool first);

    void Confirm() override;
    void Dismiss() override;
    void SetTimed(bool timed);
};
