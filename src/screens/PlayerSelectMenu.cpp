/*
 * Slot i on the screen stands for profile i, and mSelected is the slot being worked on, or -1.
 * ButtonDepress sorts presses by widget id. UpdateSelection then copies the slot's name into its
 * profile, selects that profile and saves. An empty selected slot is a name still being typed,
 * which CommitName either accepts or gives up.
 */
#include "screens/PlayerSelectMenu.h"

#include "app/GameApp.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "display/Graphics.h"
#include "garden/MainMenu.h"
#include "screens/ConfirmDeleteMenu.h"
#include "screens/ProfileNameWidget.h"
#include "widgets/ButtonWidget.h"
#include "widgets/MenuHost.h"
#include "widgets/WidgetManager.h"

PlayerSelectMenu::PlayerSelectMenu() : Menu(gImages.Get("MainMenu"), false, false), mSelected(gSelectedProfile) {
    mUseTransition = true;
    int w = mWidth;
    mCancelButton = AddStandardButton(w / 2 - 150, 510, "player_select_cancel");
    mDeleteButton = AddStandardButton(w / 2, 510, "player_select_delete");
    mPlayButton = AddStandardButton(w / 2 + 150, 510, "player_select_play");
    for (int i = 0; i < kProfileSlots; ++i) {
        // Rows are 42 apart, so slot 2 is at 140 + 84 = 224; its confirm button shares the height.
        int y = 140 + 42 * i;
        // Slots beyond the end of the profile list start empty.
        std::string name = i < int(gProfiles.size()) ? gProfiles[size_t(i)].name : std::string();
        mSlots[size_t(i)] = new ProfileNameWidget(w / 2, y, name, this);
        AddWidget(mSlots[size_t(i)]);
        mOkButtons[size_t(i)] = AddButton(594, y, "ProfileButtonOk", "player_select_ok", true);
        mOkButtons[size_t(i)]->SetVisible(false);
    }
    // A selection past the last slot would index outside mSlots.
    if (mSelected >= kProfileSlots) mSelected = -1;
    if (mSelected >= 0) mSlots[size_t(mSelected)]->Select();
    UpdateSelection();
}

void PlayerSelectMenu::ShowButtons(bool shown) {
    for (ButtonWidget* button : {mCancelButton, mDeleteButton, mPlayButton})
        if (button) button->SetVisible(shown);
}

void PlayerSelectMenu::UpdateSelection() {
    if (mSelected < 0 || mSlots[size_t(mSelected)]->mEmpty) {
        // An empty slot clears its profile's name too, which is how a deletion reaches the saved
        // data. No profile is selected meanwhile, and the three bottom buttons stay hidden until
        // there is a name.
        if (mSelected >= 0) RenameProfile(mSelected, "");
        SelectProfile(-1);
        ShowButtons(false);
    } else {
        RenameProfile(mSelected, mSlots[size_t(mSelected)]->mLabel);
        SelectProfile(mSelected);
        ShowButtons(true);
    }
    SaveProfiles();
}

void PlayerSelectMenu::CommitName() {
    if (mSelected < 0) return;
    // Held in a local, since mSelected may be reset below.
    ProfileNameWidget* slot = mSlots[size_t(mSelected)];
    mOkButtons[size_t(mSelected)]->SetVisible(false);
    if (mWidgetManager) mWidgetManager->SetFocus(this);
    UpdateSelection();
    if (!slot->mEmpty) {
        if (gGameApp) gGameApp->mPlayerName = slot->mLabel;
    } else {
        slot->Close();
        mSelected = -1;
    }
}

void PlayerSelectMenu::DeleteSelected() {
    if (mSelected < 0) return;
    // The slot is emptied first so that UpdateSelection clears the profile; mSelected is reset
    // last because that call still needs it.
    mSlots[size_t(mSelected)]->SetEmpty();
    UpdateSelection();
    mSelected = -1;
}

void PlayerSelectMenu::Draw(Graphics* g) {
    Menu::Draw(g);
    g->SetFont(gFonts.Get("large"));
    g->SetColor(Color(255, 255, 255, 255));
    if (g->GetFont()) g->WriteString(LookupString("select_profile"), mWidth / 2, 65, 0, kJustifyCenter);
}

// Returns -1 for an id that belongs to no slot, so ButtonDepress can tell names from other
// buttons.
int PlayerSelectMenu::SlotOf(int id) const {
    for (int i = 0; i < kProfileSlots; ++i)
        if (mSlots[size_t(i)] && mSlots[size_t(i)]->mId == id) return i;
    return -1;
}

int PlayerSelectMenu::OkButtonOf(int id) const {
    for (int i = 0; i < kProfileSlots; ++i)
        if (mOkButtons[size_t(i)] && mOkButtons[size_t(i)]->mId == id) return i;
    return -1;
}

void PlayerSelectMenu::ButtonDepress(int id) {
    Menu::ButtonDepress(id);
    if (mCloseRequested) return;
    if (mCancelButton && id == mCancelButton->mId) {
        if (gMenuHost) gMenuHost->ShowMainScreen();
        Close();
        return;
    }
    if (mDeleteButton && id == mDeleteButton->mId) {
        // Only asks; the slot keeps its name until DeleteSelected runs.
        if (mSelected >= 0) ShowMenu(new ConfirmDeleteMenu(mSlots[size_t(mSelected)]->mLabel, this));
        return;
    }
    if (mPlayButton && id == mPlayButton->mId) {
        ShowMenu(new MainMenu(true, 0));
        Close();
        return;
    }
    if (OkButtonOf(id) >= 0) {
        CommitName();
        return;
    }
    int i = SlotOf(id);
    // Pressing the selected slot again changes nothing, so a name being typed isn't committed by
    // it.
    if (i < 0 || i == mSelected) return;
    if (mSelected >= 0) {
        mSlots[size_t(mSelected)]->Close();
        // Must run before mSelected moves on, because it commits the slot mSelected points to.
        CommitName();
    }
    mSelected = i;
    ProfileNameWidget* slot = mSlots[size_t(i)];
    slot->Select();
    // An empty slot takes the keyboard for typing and shows its confirm button; a named one sets
    // the player name at once and leaves the keyboard with the menu.
    if (slot->mEmpty) {
        if (mWidgetManager) mWidgetManager->SetFocus(slot);
        mOkButtons[size_t(i)]->SetVisible(true);
    } else {
        if (gGameApp) gGameApp->mPlayerName = slot->mLabel;
        if (mWidgetManager) mWidgetManager->SetFocus(this);
    }
    UpdateSelection();
}
