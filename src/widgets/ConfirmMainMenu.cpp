/*
 * Confirms the way back to the main screen. The open menus are marked before the main screen
 * appears and closed after it, so the new screen is not closed with them.
 */
#include "widgets/ConfirmMainMenu.h"

#include "widgets/MenuHost.h"

ConfirmMainMenu::ConfirmMainMenu(Menu* parent, const std::string& prefix)
    : ConfirmMenu(LookupTitleString(prefix), LookupTextString(prefix), prefix + "_confirm", prefix + "_cancel",
                  parent) {}

void ConfirmMainMenu::Confirm() {
    if (!gMenuHost) return;
    gMenuHost->StopAllSoundLoops();
    gMenuHost->MarkMenusForClosing();
    gMenuHost->ShowMainScreen();
    gMenuHost->CloseMarkedMenus();
    if (mWidgetManager) Close(); // already gone when the marked menus held it
}
