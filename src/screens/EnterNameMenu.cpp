/*
 * The edit field holds the name while it is typed, and AllowChar filters each character against
 * what is already there. The button and the return key both end in ButtonDepress, which creates
 * and saves the player, closes the box and then lets the title screen continue.
 */
#include "screens/EnterNameMenu.h"

#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "display/Graphics.h"
#include "screens/NameRule.h"
#include "screens/TitleScreen.h"
#include "widgets/ButtonWidget.h"
#include "widgets/EditWidget.h"
#include "widgets/WidgetManager.h"

EnterNameMenu::EnterNameMenu(TitleScreen* titleScreen)
    : Menu(gImages.Get("EnterName"), true, true), mTitleScreen(titleScreen) {
    mEdit = new EditWidget(this);
    mEdit->SetFont(gFonts.Get("medium_light"));
    mEdit->SetColor(0, Color(0, 0, 0, 0));
    mEdit->SetColor(1, Color(0, 0, 0, 0));
    mEdit->SetColor(2, Color(255, 255, 255, 255));
    mEdit->SetColor(3, Color(250, 203, 25, 255));
    mEdit->SetColor(4, Color(255, 255, 255, 255));
    mEdit->Resize(14, 44, 232, 30);
    AddWidget(mEdit);
    mOkButton = AddButton(271, 40, "EnterNameOk", "", false);
}

void EnterNameMenu::AddedToManager(WidgetManager* manager) {
    Menu::AddedToManager(manager);
    // Focus needs the manager, so it is set here and not in the constructor; the player can type
    // without clicking first.
    if (!mCloseRequested) manager->SetFocus(mEdit);
}

void EnterNameMenu::Draw(Graphics* g) {
    Menu::Draw(g);
    g->SetFont(gFonts.Get("medium_light"));
    g->SetColor(Color(255, 255, 255, 255));
    if (g->GetFont()) g->WriteString(LookupString("enter_name_menu"), mWidth / 2, 31, 0, kJustifyCenter);
}

void EnterNameMenu::ButtonDepress(int id) {
    Menu::ButtonDepress(id);
    // Once the box is closing, a second press must not create the player again.
    if (!mOkButton || id != mOkButton->mId || mCloseRequested) return;
    if (mEdit->mText.empty()) return;
    CreateProfile(mEdit->mText);
    SaveProfiles();
    Close();
    if (mTitleScreen) mTitleScreen->ContinueToGame();
}

bool EnterNameMenu::AllowKey(int id, int key) {
    if (id != mEdit->mId) return true;
    // 13 is the return key: with a name it acts as the button, with an empty field it passes like
    // other keys.
    if (key == 13 && !mEdit->mText.empty()) {
        if (mOkButton) ButtonDepress(mOkButton->mId);
        return false;
    }
    return true;
}

bool EnterNameMenu::AllowChar(int id, char ch) {
    if (id != mEdit->mId) return true;
    return IsNameCharAllowed(mEdit->mText, ch);
}
