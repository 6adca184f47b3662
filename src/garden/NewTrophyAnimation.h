#pragma once
// The full-screen celebration of a new garden trophy, run by the goal
// tracking: the toolbar steps aside (panels held hidden) while the script
// "introduce_new_trophy" flies the trophy to the toolbar's trophy; its word
// "done" brings the toolbar back and shows the prepared popup.
#include "anim/OverlayAnimation.h"

class Garden;
class Menu;
class ToolbarInterface;

class NewTrophyAnimation : public OverlayAnimation {
public:
    ToolbarInterface* mToolbar;
    // Shown on "done"; owned until then.
    Menu* mMenu;

    NewTrophyAnimation(ToolbarInterface* toolbar, Garden* garden, int trophyLevel, Menu* menu);
    ~NewTrophyAnimation() override;

    bool HandleCustomTag(std::string& tag) override;
};
