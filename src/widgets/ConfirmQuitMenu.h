#pragma once
// The quit confirmation; confirming asks the application to quit.
#include "widgets/ConfirmMenu.h"

class ConfirmQuitMenu : public ConfirmMenu {
public:
    ConfirmQuitMenu();
    void Confirm() override;
};
