/*
 * Hands play time and version to the credits script as variables, then lets the script create the
 * button that leads back to the main screen.
 */
#include "screens/CreditsMenu.h"

#include "app/GameApp.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "platform/TextFormat.h"
#include "widgets/ButtonWidget.h"
#include "widgets/MenuHost.h"

CreditsMenu::CreditsMenu() : InterpreterMenu("credits") {
    ProfileState* profile = GetCurrentProfile();
    int hours = profile ? profile->playTime.hours : 0;
    int minutes = profile ? profile->playTime.minutes : 0;
    SetStringVariable("time", plat::FormatTemplate(LookupString("elapsed_time"), {hours, minutes}));
    SetStringVariable("version", gGameApp ? gGameApp->mVersion : std::string());
}

bool CreditsMenu::HandleCustomTag(std::string& tag) {
    if (tag == "back-button") {
        ButtonWidget* button = AddStandardButton(GetIntAttribute("x"), GetIntAttribute("y"), GetAttribute("text"));
        // A failed creation keeps the earlier button, if there was one.
        if (button) mBackButton = button;
    }
    return InterpreterMenu::HandleCustomTag(tag);
}

void CreditsMenu::ButtonDepress(int id) {
    InterpreterMenu::ButtonDepress(id);
    // Once closing is requested, further presses are ignored, so the main screen is not asked for
    // twice.
    if (!mBackButton || id != mBackButton->mId || mCloseRequested) return;
    if (gMenuHost) gMenuHost->ShowMainScreen();
    Close();
}
