/*
 * Lays out a row of garden pickers, buttons for unlocked gardens and plain icons for locked ones,
 * with a movable highlight marking the selection. The protected constructor builds what the
 * wallpaper popup shares; the public one adds two checkboxes and then calls ShowSelection. A press
 * goes through PickerOf and SelectPicker, and the chosen garden is saved in the profile at once.
 * Names, pickers and the main screen's gardens are matched by index.
 */
#include "screens/SetScreensaverMenu.h"

#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "garden/ActiveGarden.h"
#include "garden/InteractiveMenu.h"
#include "screens/OptionsMenu.h"
#include "screens/ScreensaverRegistry.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/Icon.h"
#include "widgets/NoticeMenu.h"
#include "widgets/PassiveWidget.h"

#include <algorithm>
#include <memory>

namespace {
constexpr int kPickerSpacing = 120;
constexpr int kPickerMargin = 30;
} // namespace

void DrawCheckboxLabel(Graphics* g, Checkbox* box, const std::string& key) {
    // A checkbox that was not created is passed as null and simply gets no label.
    if (!box) return;
    g->SetFont(gFonts.Get("medium_light"));
    g->SetColor(Color(255, 255, 255, 255));
    if (g->GetFont()) g->WriteString(LookupString(key), box->mX + box->mWidth + 7, box->mY + 20);
}

SetScreensaverMenu::SetScreensaverMenu(const std::string& title, InteractiveMenu* mainMenu, int pickerY,
                                       const std::string& selected, int backOffset)
    : DialogMenu(title, nullptr), mMainMenu(mainMenu) {
    ProfileState* profile = GetCurrentProfile();
    int count = int(gPlayableGardens.size());
    // 120 apart as long as they fit the dialog; closer for more gardens.
    int spacing = count > 0 ? std::min(kPickerSpacing, (mWidth - 2 * kPickerMargin) / count) : kPickerSpacing;
    for (int i = 0; i < count; ++i) {
        const std::string& name = gPlayableGardens[size_t(i)];
        // Spreads the row evenly about the middle. At spacing 120, three gardens get the offsets
        // -120, 0 and 120, and two get -60 and 60.
        int x = mWidth / 2 + spacing * (2 * i - (count - 1)) / 2;
        auto* garden = mMainMenu && i < int(mMainMenu->mGardens.size())
                           ? dynamic_cast<ActiveGarden*>(mMainMenu->GetGarden(i))
                           : nullptr;
        // An unlocked garden also has to exist on the main screen, since its pictures come from
        // there; otherwise the picker is shown as locked.
        bool unlocked = profile && profile->gardens[name].unlocked && garden;
        Widget* picker;
        if (unlocked) {
            // Eight less than the spacing, so that scaled pictures keep a gap between them.
            Image* normal = MakeThumbnail(garden->mFrameImage, spacing - 8);
            Image* over = MakeThumbnail(garden->mHighlightImage, spacing - 8);
            picker = AddButtonWithImages("", x, pickerY, normal, nullptr, over, nullptr);
            // Set only for an unlocked garden, so a stored name that is locked or unknown leaves
            // mSelected at -1.
            if (name == selected) mSelected = i;
        } else {
            picker = AddIcon(x, pickerY, gImages.Get("GardenLocked"));
            picker->SetDisabled(true);
        }
        mPickers.push_back(picker);
        mNames.push_back(name);
    }
    // The highlight scaled with the pickers, so that it never reaches a neighbour.
    mHighlight = new PassiveWidget(0, 0, MakeThumbnail(gImages.Get("GardenHighlight"), spacing), false);
    AddWidget(mHighlight);
    mBackButton = AddStandardButton(mWidth / 2 + backOffset, 288, "Back");
}

SetScreensaverMenu::SetScreensaverMenu(InteractiveMenu* mainMenu)
    : SetScreensaverMenu(LookupString("set_screensaver"), mainMenu, 112,
                         GetCurrentProfile() ? GetCurrentProfile()->screensaverGarden : std::string(), 0) {
    int backY = mBackButton ? mBackButton->mY : 288;
    // The boxes are stacked upwards from the Back button: with backY at 288 this one is at 250,
    // and the music box goes 33 above it.
    mEnableCheckbox = MakeStandardCheckbox(165, backY - 38, IsScreensaverEnabled(), this);
    AddWidget(mEnableCheckbox);
    ProfileState* profile = GetCurrentProfile();
    mMusicCheckbox = MakeStandardCheckbox(165, mEnableCheckbox->mY - 33, profile && profile->screensaverMusic, this);
    AddWidget(mMusicCheckbox);
    ShowSelection();
}

// Defined here because the header only declares Image, while destroying the unique_ptr thumbnails
// needs the full type.
SetScreensaverMenu::~SetScreensaverMenu() = default;

Image* SetScreensaverMenu::MakeThumbnail(Image* frame, int maxWidth) {
    // The frame itself comes back when it is null or empty, already fits, or the copy cannot be
    // created, so a caller gets null only for a null frame.
    if (!frame || frame->GetWidth() <= 0 || frame->GetHeight() <= 0) return frame;
    if (frame->GetWidth() <= maxWidth) return frame;
    // Keeps the proportions: 200 by 150 at maxWidth 112 gives 150 * 112 / 200 = 84. A very flat
    // picture could round down to 0, hence the minimum of 1 below.
    int height = frame->GetHeight() * maxWidth / frame->GetWidth();
    auto thumbnail = std::make_unique<Image>(frame->mDisplay);
    if (!thumbnail->Create(maxWidth, std::max(1, height))) return frame;
    {
        Graphics g(thumbnail.get());
        g.DrawImageStretched(frame, Rect(0, 0, maxWidth, std::max(1, height)),
                             Rect(0, 0, frame->GetWidth(), frame->GetHeight()));
    }
    mThumbnails.push_back(std::move(thumbnail));
    // The vector holds pointers, so the returned address stays valid when later thumbnails make it
    // grow.
    return mThumbnails.back().get();
}

void SetScreensaverMenu::ShowSelection() {
    if (!mHighlight) return;
    if (mSelected < 0 || mSelected >= int(mPickers.size())) {
        mHighlight->SetVisible(false);
        return;
    }
    Widget* picker = mPickers[size_t(mSelected)];
    mHighlight->SetVisible(true);
    // Centres the highlight on the picker even when it is larger: for widths 112 and 120 and a
    // picker at 100, x is -4 + 100 = 96.
    mHighlight->Move((picker->mWidth - mHighlight->mWidth) / 2 + picker->mX,
                     (picker->mHeight - mHighlight->mHeight) / 2 + picker->mY);
    picker->SetDisabled(true);
}

void SetScreensaverMenu::Draw(Graphics* g) {
    DialogMenu::Draw(g);
    DrawCheckboxLabel(g, mMusicCheckbox, "screensaver_music");
    DrawCheckboxLabel(g, mEnableCheckbox, "enable_screensaver");
}

int SetScreensaverMenu::PickerOf(int id) const {
    for (int i = 0; i < int(mPickers.size()); ++i)
        if (mPickers[size_t(i)]->mId == id && dynamic_cast<ButtonWidget*>(mPickers[size_t(i)])) return i;
    return -1;
}

void SetScreensaverMenu::SelectPicker(int index) {
    // The previous picker was disabled by ShowSelection and must be enabled here, or it could not
    // be chosen again.
    if (mSelected >= 0 && mSelected < int(mPickers.size())) mPickers[size_t(mSelected)]->SetDisabled(false);
    mSelected = index;
    ShowSelection();
}

void SetScreensaverMenu::ButtonPress(int id) {
    DialogMenu::ButtonPress(id);
    int i = PickerOf(id);
    if (i < 0) return;
    SelectPicker(i);
    if (ProfileState* profile = GetCurrentProfile()) {
        profile->screensaverGarden = mNames[size_t(i)];
        SaveProfiles();
    }
}

void SetScreensaverMenu::ButtonDepress(int id) {
    DialogMenu::ButtonDepress(id);
    if (mBackButton && id == mBackButton->mId) Close();
}

void SetScreensaverMenu::CheckboxChecked(int id, bool checked) {
    if (mMusicCheckbox && id == mMusicCheckbox->mId) {
        if (ProfileState* profile = GetCurrentProfile()) {
            profile->screensaverMusic = checked;
            SaveProfiles();
        }
    } else if (mEnableCheckbox && id == mEnableCheckbox->mId) {
        SetScreensaverEnabled(checked);
        // No desktop takes a program as its screensaver by itself: say how.
        if (checked) ShowMenu(new NoticeMenu("screensaver_setup", this));
    }
}
