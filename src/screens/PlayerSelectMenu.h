#pragma once
// The player selection screen: the eight profile slots, in which a player
// picks a profile, names an empty slot by typing, deletes a profile, and
// leaves for the garden main screen. Opened from the garden toolbar.
#include "widgets/Menu.h"

#include <array>

class ButtonWidget;
class ProfileNameWidget;

class PlayerSelectMenu : public Menu {
public:
    ButtonWidget* mCancelButton = nullptr;
    ButtonWidget* mDeleteButton = nullptr;
    ButtonWidget* mPlayButton = nullptr;
    std::array<ProfileNameWidget*, 8> mSlots{};
    std::array<ButtonWidget*, 8> mOkButtons{};
    int mSelected;

    PlayerSelectMenu();

    // Writes the selected slot's name into its profile and selects it, or
    // selects nothing when no named slot is selected.
    void UpdateSelection();
    // Ends typing into the selected slot.
    void CommitName();
    void DeleteSelected();

    void Draw(Graphics* g) override;
    using Menu::ButtonDepress;
    void ButtonDepress(int id) override;

private:
    void ShowButtons(bool shown);
    int SlotOf(int id) const;
    int OkButtonOf(int id) const;
};
