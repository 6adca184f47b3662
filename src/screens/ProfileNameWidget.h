#pragma once
// One of the eight player slots of the player selection: a button showing
// the player's name or a prompt, pressed-looking while selected, and typed
// into while it is selected and was empty.
#include "widgets/ButtonWidget.h"

#include <string>

class PlayerSelectMenu;

class ProfileNameWidget : public ButtonWidget {
public:
    // The label is a prompt, not a name.
    bool mEmpty;
    PlayerSelectMenu* mMenu;

    ProfileNameWidget(int centreX, int y, const std::string& name, PlayerSelectMenu* menu);

    // The selected look; an empty slot prompts for a name.
    void Select();
    // The normal look again.
    void Close() override;
    void SetEmpty();
    void KeyChar(char ch) override;
    bool WantsFocus() override { return true; }
};
