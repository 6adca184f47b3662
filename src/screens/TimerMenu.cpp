/*
 * Both answers go through SetTimed, which stores the choice and closes the menu; on the first
 * asking it also opens the puzzle screen.
 */
#include "screens/TimerMenu.h"

#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "data/ProfileState.h"
#include "widgets/MenuHost.h"

TimerMenu::TimerMenu(bool first)
    : ConfirmMenu(gStrings.Get("timer_mode_title"),
                  first ? gStrings.Get("timer_mode_first") : gStrings.Get("timer_mode_notfirst"), "timer_yes",
                  "timer_no", nullptr),
      mFirst(first) {}

void TimerMenu::Confirm() { SetTimed(true); }

void TimerMenu::Dismiss() { SetTimed(false); }

void TimerMenu::SetTimed(bool timed) {
    // Without a current profile nothing is stored, but the menu still moves on.
    if (ProfileState* profile = GetCurrentProfile()) {
        profile->timed = timed ? 1 : 0;
        SaveProfiles();
    }
    if (mFirst && gMenuHost) {
        gMenuHost->MarkMenusForClosing();
        gMenuHost->ShowPuzzleScreen();
        gMenuHost->CloseMarkedMenus();
        // Closing the marked menus may already have removed this one; a null manager means there
        // is nothing left to close.
        if (mWidgetManager) Menu::Close();
        return;
    }
    if (mWidgetManager) Menu::Close();
}
