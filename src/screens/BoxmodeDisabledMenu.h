#pragma once
// The popup for a player to whom Box Mode is still locked: an animation
// about the lock and a Back button. Opened from the garden toolbar.
#include "widgets/DialogMenu.h"

class ButtonWidget;

class BoxmodeDisabledMenu : public DialogMenu {
public:
    ButtonWidget* mBackButton = nullptr;

    BoxmodeDisabledMenu();

    using DialogMenu::ButtonDepress;
    void ButtonDepress(int id) override;
};
