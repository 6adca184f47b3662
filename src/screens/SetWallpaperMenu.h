#pragma once
// The wallpaper popup of the garden main screen: a garden among the
// unlocked ones, stretched to the desktop or kept in proportion, written as
// the wallpaper file and set as the desktop background where the desktop
// allows it; the player is told which of the two happened.
#include "screens/SetScreensaverMenu.h"

namespace plat {
class DesktopWallpaper;
}

class SetWallpaperMenu : public SetScreensaverMenu {
public:
    ButtonWidget* mApplyButton = nullptr;
    Checkbox* mStretchCheckbox = nullptr;

    // desktop: the desktop to set the picture on (null: the real one).
    explicit SetWallpaperMenu(InteractiveMenu* mainMenu, plat::DesktopWallpaper* desktop = nullptr);
    ~SetWallpaperMenu() override;

    // Writes the wallpaper file and sets it; the notice says how it went.
    void ApplyWallpaper();

    void Draw(Graphics* g) override;
    void ButtonPress(int id) override;
    void ButtonDepress(int id) override;
    void CheckboxChecked(int id, bool checked) override;

private:
    plat::DesktopWallpaper* mDesktop;
    bool mOwnsDesktop;
    int mScreenWidth = 0;
    int mScreenHeight = 0;
};
