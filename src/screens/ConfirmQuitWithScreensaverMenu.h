#pragma once
// The quit confirmation of the garden main screen, with the checkbox that
// makes this program the screensaver or stops it being one.
#include "widgets/CheckboxListener.h"
#include "widgets/ConfirmQuitMenu.h"

#include <string>

class Checkbox;

class ConfirmQuitWithScreensaverMenu : public ConfirmQuitMenu, public CheckboxListener {
public:
    std::string mLabel;
    Checkbox* mCheckbox = nullptr;

    ConfirmQuitWithScreensaverMenu();

    void Draw(Graphics* g) override;
    void CheckboxChecked(int id, bool checked) override;
};
