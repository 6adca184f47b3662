#pragma once
// The credits: a full screen that runs the script "credits" with the
// player's play time and the version at hand; the script makes the button
// that leaves for the garden main screen.
#include "anim/InterpreterMenu.h"

class ButtonWidget;

class CreditsMenu : public InterpreterMenu {
public:
    ButtonWidget* mBackButton = nullptr;

    CreditsMenu();

    bool HandleCustomTag(std::string& tag) override;
    using InterpreterMenu::ButtonDepress;
    void ButtonDepress(int id) override;
};
