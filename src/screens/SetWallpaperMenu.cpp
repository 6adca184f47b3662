/*
 * Reuses the garden pickers of the screensaver popup, but choosing one here only moves the
 * highlight until Apply is pressed. Apply renders the garden to an image, writes it as a file in
 * the profile's folder and hands that path to the desktop object. Its outcome picks one of three
 * notices.
 */
#include "screens/SetWallpaperMenu.h"

#include "app/LogFile.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "display/Image.h"
#include "garden/Garden.h"
#include "garden/InteractiveMenu.h"
#include "platform/DesktopWallpaper.h"
#include "platform/TextFormat.h"
#include "screens/OptionsMenu.h"
#include "screens/WallpaperWriter.h"
#include "widgets/ButtonWidget.h"
#include "widgets/Checkbox.h"
#include "widgets/ConfirmMenu.h"
#include "widgets/NoticeMenu.h"
#include "widgets/WidgetApp.h"

SetWallpaperMenu::SetWallpaperMenu(InteractiveMenu* mainMenu, plat::DesktopWallpaper* desktop)
    : SetScreensaverMenu(LookupString("set_wallpaper"), mainMenu, 122,
                         GetCurrentProfile() ? GetCurrentProfile()->garden : std::string(), -90),
      mDesktop(desktop ? desktop : new plat::DesktopWallpaper()), mOwnsDesktop(!desktop) {
    int backY = mBackButton ? mBackButton->mY : 288;
    mApplyButton = AddStandardButton(mWidth / 2 + 90, backY, "Apply");
    WidgetApp* app = GetApp();
    int appWidth = app ? app->GetAppWidth() : 800, appHeight = app ? app->GetAppHeight() : 600;
    // Without a known desktop size the application's own is used; the proportions are then equal
    // and no stretch box appears.
    if (!mDesktop->GetDesktopSize(mScreenWidth, mScreenHeight)) {
        mScreenWidth = appWidth;
        mScreenHeight = appHeight;
    }
    // Offered only when the desktop is wider in proportion than the game: 1920 by 1080 (1.78)
    // against 800 by 600 (1.33) shows it, 1280 by 1024 (1.25) does not. The casts matter, as
    // integer division would make the first two both 1.
    if (double(appWidth) / appHeight < double(mScreenWidth) / mScreenHeight) {
        ProfileState* profile = GetCurrentProfile();
        mStretchCheckbox = MakeStandardCheckbox(165, backY - 50, profile && profile->stretchToFit, this);
        AddWidget(mStretchCheckbox);
    }
    ShowSelection();
}

SetWallpaperMenu::~SetWallpaperMenu() {
    if (mOwnsDesktop) delete mDesktop;
}

void SetWallpaperMenu::Draw(Graphics* g) {
    DialogMenu::Draw(g);
    DrawCheckboxLabel(g, mStretchCheckbox, "stretch_to_fit");
}

void SetWallpaperMenu::ButtonPress(int id) {
    // Calls DialogMenu directly, because the screensaver popup's handler would store the pick as
    // the screensaver garden.
    DialogMenu::ButtonPress(id);
    int i = PickerOf(id);
    if (i >= 0) SelectPicker(i);
}

void SetWallpaperMenu::ButtonDepress(int id) {
    DialogMenu::ButtonDepress(id);
    if (mBackButton && id == mBackButton->mId) Close();
    else if (mApplyButton && id == mApplyButton->mId) ApplyWallpaper();
}

void SetWallpaperMenu::CheckboxChecked(int id, bool checked) {
    if (!mStretchCheckbox || id != mStretchCheckbox->mId) return;
    if (ProfileState* profile = GetCurrentProfile()) profile->stretchToFit = checked;
}

void SetWallpaperMenu::ApplyWallpaper() {
    ProfileState* profile = GetCurrentProfile();
    std::string folder = GetProfileFolder(gSelectedProfile);
    // An empty folder gives an empty path, which skips the writing below and ends in the
    // "wallpaper_failed" notice.
    std::string path = folder.empty() ? std::string() : folder + "wallpaper.bmp";
    Garden* garden = mMainMenu && mSelected >= 0 && mSelected < int(mMainMenu->mGardens.size())
                         ? mMainMenu->GetGarden(mSelected)
                         : nullptr;
    bool written = false;
    if (garden && profile && !path.empty()) {
        Image picture;
        garden->RenderToImage(&picture);
        written = WallpaperWriter::Write(&picture, mScreenWidth, mScreenHeight, profile->stretchToFit, path);
    }
    std::string why;
    // The desktop is asked only after the file was written, so it is not given a path that failed.
    bool set = written && mDesktop->SetWallpaper(path, &why);
    NoticeMenu* notice;
    if (set) {
        notice = new NoticeMenu("wallpaper_set", this);
    } else {
        // Never reported as set: the player learns where the file is, or that none was made.
        notice = new NoticeMenu(written ? "wallpaper_not_set" : "wallpaper_failed", this);
        if (written) notice->mText = plat::FormatTemplate(notice->mText, {path});
        // Laid out again because the replaced text, with the path filled in, can take a different
        // height.
        notice->mTextY = DialogTextTop(notice->mWidth, notice->mText, notice->mButton ? notice->mButton->mY : 0);
        if (!why.empty()) WriteLog("Wallpaper not set: " + why, true);
    }
    ShowMenu(notice);
}
