#pragma once
// The screensaver popup of the garden main screen: the player's screensaver
// garden among the unlocked gardens, its music, and whether this program is
// the screensaver. The wallpaper popup shares its garden pickers.
#include "widgets/CheckboxListener.h"
#include "widgets/DialogMenu.h"

#include <memory>
#include <string>
#include <vector>

class ButtonWidget;
class Image;
class Checkbox;
class InteractiveMenu;
class PassiveWidget;
class Widget;

class SetScreensaverMenu : public DialogMenu, public CheckboxListener {
public:
    std::vector<Widget*> mPickers;
    std::vector<std::string> mNames;
    int mSelected = -1;
    PassiveWidget* mHighlight = nullptr;
    ButtonWidget* mBackButton = nullptr;
    InteractiveMenu* mMainMenu;
    Checkbox* mEnableCheckbox = nullptr;
    Checkbox* mMusicCheckbox = nullptr;

    explicit SetScreensaverMenu(InteractiveMenu* mainMenu);
    ~SetScreensaverMenu() override;

    // Puts the highlight on the selected picker and disables that picker;
    // with no picker selected the highlight hides.
    void ShowSelection();

    void Draw(Graphics* g) override;
    using DialogMenu::ButtonPress;
    void ButtonPress(int id) override;
    using DialogMenu::ButtonDepress;
    void ButtonDepress(int id) override;
    void CheckboxChecked(int id, bool checked) override;

protected:
    // The pickers at height pickerY, the garden named selected chosen, Back
    // at backOffset from the middle.
    SetScreensaverMenu(const std::string& title, InteractiveMenu* mainMenu, int pickerY, const std::string& selected,
                       int backOffset);
    // The picker pressed, -1 for another id.
    int PickerOf(int id) const;
    void SelectPicker(int index);
    // The garden's framed picture scaled down to maxWidth when wider; the
    // popup keeps the copies.
    Image* MakeThumbnail(Image* frame, int maxWidth);
    std::vector<std::unique_ptr<Image>> mThumbnails;
};

// Draws a checkbox's label beside it in the settings popups' style.
void DrawCheckboxLabel(Graphics* g, Checkbox* box, const std::string& key);
