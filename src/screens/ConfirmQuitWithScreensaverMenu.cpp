/*
 * Adds a screensaver checkbox to the quit confirmation; toggling it takes effect at once, whether
 * or not the player then quits.
 */
#include "screens/ConfirmQuitWithScreensaverMenu.h"

#include "data/NameTables.h"
#include "screens/OptionsMenu.h"
#include "screens/ScreensaverRegistry.h"
#include "screens/SetScreensaverMenu.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/NoticeMenu.h"

ConfirmQuitWithScreensaverMenu::ConfirmQuitWithScreensaverMenu() : mLabel(LookupString("enable_screensaver")) {
    mTextY -= 20;
    // The checkbox sits 38 pixels above the confirm button, so a button at 300 puts it at 262; the
    // table value stands in when there is no button.
    int buttonY = mConfirmButton ? mConfirmButton->mY : gInts.Get("confirm_button_y");
    mCheckbox = MakeStandardCheckbox(165, buttonY - 38, IsScreensaverEnabled(), this);
    AddWidget(mCheckbox);
}

void ConfirmQuitWithScreensaverMenu::Draw(Graphics* g) {
    ConfirmQuitMenu::Draw(g);
    DrawCheckboxLabel(g, mCheckbox, "enable_screensaver");
}

void ConfirmQuitWithScreensaverMenu::CheckboxChecked(int id, bool checked) {
    if (!mCheckbox || id != mCheckbox->mId) return;
    SetScreensaverEnabled(checked);
    if (checked) ShowMenu(new NoticeMenu("screensaver_setup", this));
}
