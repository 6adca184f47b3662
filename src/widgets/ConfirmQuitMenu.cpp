/*
 * Fills the confirm dialog with the quit texts; confirming asks the menu host to shut down.
 */
#include "widgets/ConfirmQuitMenu.h"

#include "data/NameTables.h"
#include "widgets/MenuHost.h"

ConfirmQuitMenu::ConfirmQuitMenu()
    : ConfirmMenu(LookupString("quit_title"), LookupString("quit_text"), "quit_confirm", "quit_cancel", nullptr) {}

void ConfirmQuitMenu::Confirm() {
    if (gMenuHost) gMenuHost->Shutdown();
}
