/*
 * The widgets start from the application's current settings, and changes take two paths back.
 * Volumes are passed on as the sliders report them, while the checkboxes are read only when a
 * bottom button is pressed. The checkbox callback steps in just to refuse windowed mode where full
 * screen is forced.
 */
#include "screens/OptionsMenu.h"

#include "app/GameApp.h"
#include "data/NameTables.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/ConfirmMainMenu.h"
#include "widgets/NoticeMenu.h"
#include "widgets/Slider.h"

Checkbox* MakeStandardCheckbox(int x, int y, bool checked, CheckboxListener* listener) {
    Image* unchecked = gImages.Get("Checkbox");
    auto* box = new Checkbox(unchecked, gImages.Get("Checkbox_hover"), gImages.Get("Checkbox_checked"),
                             gImages.Get("Checkbox_Checked_hover"), listener);
    // Without the picture the box still gets a size, 32 by 32.
    box->Resize(x, y, unchecked ? unchecked->GetWidth() : 32, unchecked ? unchecked->GetHeight() : 32);
    box->SetChecked(checked, false);
    return box;
}

OptionsMenu::OptionsMenu(bool fromPuzzle) : DialogMenu(LookupString("options_title"), nullptr) {
    Image* track = gImages.Get("Slider");
    Image* thumb = gImages.Get("Slider_Thumb");
    int trackWidth = track ? track->GetWidth() : 200;
    int thumbHeight = thumb ? thumb->GetHeight() : 20;
    // Centres the sliders; the checkboxes start at the same left edge.
    int x0 = mWidth / 2 - trackWidth / 2;

    mMusicSlider = new Slider(track, thumb, this);
    mMusicSlider->Resize(x0, 112, trackWidth, thumbHeight);
    mMusicSlider->SetValue(gGameApp ? gGameApp->GetMusicVolume() : 0.0);
    AddWidget(mMusicSlider);
    mSoundSlider = new Slider(track, thumb, this);
    mSoundSlider->Resize(x0, 159, trackWidth, thumbHeight);
    mSoundSlider->SetValue(gGameApp ? gGameApp->GetSfxVolume() : 0.0);
    AddWidget(mSoundSlider);

    // The box shows the opposite of mWindowed, and ButtonDepress turns it round again.
    mFullScreenCheckbox = MakeStandardCheckbox(x0, 197, gGameApp && !gGameApp->mWindowed, this);
    AddWidget(mFullScreenCheckbox);
    mCursorsCheckbox = MakeStandardCheckbox(x0, 230, gGameApp && gGameApp->mCustomCursorsEnabled, this);
    AddWidget(mCursorsCheckbox);

    int y = gInts.Get("confirm_button_y");
    // Only the puzzle gets the second button; elsewhere mMainMenuButton stays null, which
    // ButtonDepress has to allow for.
    if (fromPuzzle) {
        mCloseButton = AddStandardButton(mWidth / 2 - 100, y, "options_return_to_game");
        mMainMenuButton = AddStandardButton(mWidth / 2 + 100, y, "options_main_menu");
    } else {
        mCloseButton = AddStandardButton(mWidth / 2, y, "options_close");
    }
}

void OptionsMenu::Draw(Graphics* g) {
    DialogMenu::Draw(g);
    g->SetFont(gFonts.Get("medium_light"));
    g->SetColor(Color(250, 203, 25, 255));
    if (!g->GetFont()) return;
    int h = mMusicSlider->mHeight;
    // The label height depends on the slider's: with a thumb 20 high and the slider at 112, the
    // text is at 112 - 20 + 23 = 115.
    g->WriteString(LookupString("music_volume"), mMusicSlider->mX, mMusicSlider->mY - h + 23);
    g->WriteString(LookupString("sound_volume"), mSoundSlider->mX, mSoundSlider->mY - h + 23);
    g->WriteString(LookupString("full_screen"), mFullScreenCheckbox->mX + mFullScreenCheckbox->mWidth + 7,
                   mFullScreenCheckbox->mY + 20);
    g->WriteString(LookupString("custom_cursors"), mCursorsCheckbox->mX + mCursorsCheckbox->mWidth + 7,
                   mCursorsCheckbox->mY + 20);
}

void OptionsMenu::SliderValueChanged(int id, double value) {
    if (!gGameApp) return;
    if (id == mMusicSlider->mId) {
        gGameApp->SetMusicVolume(value);
    } else if (id == mSoundSlider->mId) {
        gGameApp->SetSfxVolume(value);
        // Played after the volume is set, so it is heard at the new level; during a drag it would
        // start again with every change.
        if (!mSoundSlider->mIsDragging) gGameApp->PlaySound(gSounds.Get("coin"));
    }
}

void OptionsMenu::CheckboxChecked(int id, bool checked) {
    // Only clearing the full screen box needs an answer at once; the cursor box waits for a bottom
    // button.
    if (id != mFullScreenCheckbox->mId || checked) return;
    if (gGameApp && gGameApp->mForceFullScreen) {
        ShowMenu(new NoticeMenu("no_windowed_mode", nullptr));
        // If this change is reported back here, that call ends at the first test because the box
        // is checked.
        mFullScreenCheckbox->SetChecked(true, true);
    }
}

void OptionsMenu::ButtonDepress(int id) {
    DialogMenu::ButtonDepress(id);
    bool close = mCloseButton && id == mCloseButton->mId;
    bool mainMenu = mMainMenuButton && id == mMainMenuButton->mId;
    if (!close && !mainMenu) return;
    // Both buttons apply the settings, so they are in force before the question about leaving is
    // answered, and declining it doesn't take them back.
    if (gGameApp) {
        gGameApp->SwitchScreenMode(!mFullScreenCheckbox->IsChecked(), false);
        gGameApp->SetCustomCursorsEnabled(mCursorsCheckbox->IsChecked());
    }
    if (close)
        Close();
    else
        ShowMenu(new ConfirmMainMenu(this, "quit_to_mainmenu"));
}
