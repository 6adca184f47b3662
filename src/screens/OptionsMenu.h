#pragma once
// The settings popup: music and sound volumes, full screen and custom
// cursors. Opened from the garden screen's toolbar and from the puzzle
// screen, which also gets a way back to the garden main screen.
#include "widgets/CheckboxListener.h"
#include "widgets/DialogMenu.h"
#include "widgets/SliderListener.h"

class ButtonWidget;
class Checkbox;
class Slider;

class OptionsMenu : public DialogMenu, public SliderListener, public CheckboxListener {
public:
    Slider* mMusicSlider = nullptr;
    Slider* mSoundSlider = nullptr;
    Checkbox* mFullScreenCheckbox = nullptr;
    Checkbox* mCursorsCheckbox = nullptr;
    ButtonWidget* mCloseButton = nullptr;
    ButtonWidget* mMainMenuButton = nullptr;

    explicit OptionsMenu(bool fromPuzzle);

    void Draw(Graphics* g) override;
    void SliderValueChanged(int id, double value) override;
    void CheckboxChecked(int id, bool checked) override;
    using DialogMenu::ButtonDepress;
    void ButtonDepress(int id) override;
};

// A checkbox on the four standard checkbox pictures, sized by "Checkbox".
Checkbox* MakeStandardCheckbox(int x, int y, bool checked, CheckboxListener* listener);
