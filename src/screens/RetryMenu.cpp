/*
 * Both answers replace the open menus with another screen through the menu host: yes with the
 * puzzle screen, no with the main screen.
 */
#include "screens/RetryMenu.h"

#include "widgets/MenuHost.h"

RetryMenu::RetryMenu()
    : ConfirmMenu(LookupTitleString("retry_puzzle"), LookupTextString("retry_puzzle"), "retry_yes", "retry_no",
                  nullptr) {}

void RetryMenu::Confirm() {
    if (!gMenuHost) return;
    // Marked before the new screen is shown, so that only the menus already open are closed.
    gMenuHost->MarkMenusForClosing();
    gMenuHost->ShowPuzzleScreen();
    gMenuHost->CloseMarkedMenus();
    if (mWidgetManager) Close(); // already gone when the marked menus held it
}

void RetryMenu::Dismiss() {
    ConfirmMenu::Dismiss();
    if (!gMenuHost) return;
    gMenuHost->MarkMenusForClosing();
    gMenuHost->ShowMainScreen();
    gMenuHost->CloseMarkedMenus();
}
