#pragma once
// Asked when the clock of a timed puzzle ran out: try the same puzzle again
// (a new puzzle screen) or go back to the garden with nothing won. The
// puzzle screen shows it on its "time-up" signal.
#include "widgets/ConfirmMenu.h"

class RetryMenu : public ConfirmMenu {
public:
    RetryMenu();

    void Confirm() override;
    void Dismiss() override;
};
