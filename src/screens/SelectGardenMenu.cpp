/*
 * Builds one button per playable garden and keeps the buttons, their names and the main screen's
 * gardens matched by index. Pressing an enabled button records the garden in the profile and
 * switches the main screen, while Back closes the popup on release. The selected button is kept
 * disabled, which also gives it its highlighted look. Entering the widget manager hides the
 * toolbar and lays a darkening animation over the main screen; leaving it undoes both.
 */
#include "screens/SelectGardenMenu.h"

#include "anim/AnimationWidget.h"
#include "anim/AnimationStats.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "garden/ActiveGarden.h"
#include "garden/GardenInfo.h"
#include "garden/InteractiveMenu.h"
#include "garden/ToolbarInterface.h"
#include "widgets/ButtonWidget.h"
#include "widgets/ModalFlags.h"
#include "widgets/PassiveWidget.h"

namespace {
constexpr int kAboveAll = 1 << 30;
}

void SelectGardenMenu::ButtonPlace(int i, int w, int& x, int& y) {
    // Top middle, bottom left, bottom right, then the free top corners.
    static const int kSpots[kSpotCount][2] = {{-3, 19}, {-209, 251}, {202, 251}, {202, 19}, {-209, 19}};
    // Out-of-range indices are clamped: a negative one takes the first spot, and 5 or more share
    // the last. For i = 1 and w = 600, x is 300 - 209 = 91 and y is 251.
    const int spot = i < 0 ? 0 : i < kSpotCount ? i : kSpotCount - 1;
    x = w / 2 + kSpots[spot][0];
    y = kSpots[spot][1];
}

SelectGardenMenu::SelectGardenMenu(InteractiveMenu* mainMenu)
    : PopupMenu(gImages.Get("ChooseGarden")), mMainMenu(mainMenu) {
    ProfileState* profile = GetCurrentProfile();
    std::string shown = profile ? profile->garden : std::string();
    // The index i also picks the garden from mMainMenu->mGardens, so both lists must keep the same
    // order.
    for (int i = 0; i < int(gPlayableGardens.size()); ++i) {
        const std::string& name = gPlayableGardens[size_t(i)];
        int x = 0, y = 0;
        ButtonPlace(i, mWidth, x, y);
        ButtonWidget* button = AddButton(x, y, name, "", false);
        // Turns off the plain rectangle test for the mouse on these picture buttons.
        button->mRectHitTest = false;
        mButtons.push_back(button);
        mNames.push_back(name);
        if (name == shown) mSelected = i;
        bool unlocked = profile && profile->gardens[name].unlocked;
        if (unlocked) {
            // The chosen garden's button is disabled, so its disabled picture is the hover
            // picture: it looks highlighted, not greyed out.
            button->mDisabledImage = button->mOverImage;
            auto* garden = mMainMenu && i < int(mMainMenu->mGardens.size())
                               ? dynamic_cast<ActiveGarden*>(mMainMenu->GetGarden(i))
                               : nullptr;
            auto* info = new GardenInfo(button->mX, button->mY + button->mHeight);
            // Without a main screen, or with fewer gardens there than names, the panel is still
            // added but nothing is published to it.
            if (garden) garden->PublishInfo(info);
            AddWidget(info);
            ProfileGarden& record = profile->gardens[name];
            if (record.recentlyUnlocked) {
                // Cleared and saved as soon as the sparkle is made, so the next opening of the
                // chooser does not show it again.
                record.recentlyUnlocked = false;
                SaveProfiles();
                auto* sparkle = new AnimationWidget("unlocked_garden", button->mX + button->mWidth / 2,
                                                    button->mY + button->mHeight / 2);
                sparkle->mZOrder = 1;
                AddWidget(sparkle);
                mUnlockedAnimations.push_back(sparkle);
            }
        } else {
            button->SetDisabled(true);
            Image* lock = gImages.Get("LockGarden");
            int lw = lock ? lock->GetWidth() : 0, lh = lock ? lock->GetHeight() : 0;
            // Centred on the button: half of the width or height left over goes on each side. A
            // missing picture counts as 0 by 0.
            auto* padlock = new PassiveWidget(button->mX + (button->mWidth - lw) / 2,
                                              button->mY + (button->mHeight - lh) / 2, lock, false);
            padlock->mZOrder = 1;
            AddWidget(padlock);
        }
    }
    AddWidget(new PassiveWidget(0, 0, gImages.Get("ChooseGardenVines"), false));
    mBackButton = AddStandardButton(mWidth / 2, 405, "Back");
    // Done after the loop, so it holds whichever branch built the button. With no garden matching
    // the profile, mSelected stays -1 and no button is singled out.
    if (mSelected >= 0) mButtons[size_t(mSelected)]->SetDisabled(true);
}

// The darkening belongs to the main screen and can outlive this popup; its listener pointer must
// not be left pointing here.
SelectGardenMenu::~SelectGardenMenu() { ForgetDarkening(); }

void SelectGardenMenu::Draw(Graphics* g) {
    PopupMenu::Draw(g);
    g->SetFont(gFonts.Get("large"));
    g->SetColor(Color(255, 255, 255, 255));
    if (g->GetFont())
        g->WriteWordWrapped(Rect(mWidth / 2 - 60, 285, 120, 200), LookupString("choose_garden"), -1, kJustifyCenter);
}

void SelectGardenMenu::DisableMouse() {
    mFlagsMod.mRemoveFlags |= WIDGETFLAGS_ALLOW_MOUSE;
    // The sparkles stop along with the mouse; EnableMouse lifts both flags again.
    for (AnimationWidget* sparkle : mUnlockedAnimations) sparkle->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_UPDATE;
}

void SelectGardenMenu::EnableMouse() {
    mFlagsMod.mRemoveFlags &= ~WIDGETFLAGS_ALLOW_MOUSE;
    for (AnimationWidget* sparkle : mUnlockedAnimations) sparkle->mFlagsMod.mRemoveFlags &= ~WIDGETFLAGS_UPDATE;
}

void SelectGardenMenu::AddedToManager(WidgetManager* manager) {
    // Frozen before the slide starts; the slide's end thaws them.
    for (AnimationWidget* sparkle : mUnlockedAnimations) sparkle->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_UPDATE;
    PopupMenu::AddedToManager(manager);
    if (!mMainMenu) return;
    if (mMainMenu->mToolbar) {
        mMainMenu->mToolbar->HideTop();
        mMainMenu->mToolbar->HidePanels(true);
    }
    mDarkening = new AnimationWidget("darkened_background", 0, 0);
    // It is added to the main screen, not to this popup, so the high order puts it over the main
    // screen's own widgets.
    mDarkening->mZOrder = kAboveAll;
    mDarkening->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_BATCH_DRAW;
    // Reports the removal back through WidgetRemoved, which drops the pointer before it can go
    // stale.
    mDarkening->mRemovalListener = this;
    mMainMenu->AddWidget(mDarkening);
}

// Cuts the link in both directions: the animation no longer reports here, and this popup no longer
// holds it. Harmless to call again, since a null pointer returns at once.
void SelectGardenMenu::ForgetDarkening() {
    if (!mDarkening) return;
    mDarkening->mRemovalListener = nullptr;
    mDarkening = nullptr;
}

void SelectGardenMenu::RemovedFromManager(WidgetManager* manager) {
    if (mDarkening) {
        // A copy is needed because ForgetDarkening nulls the member. Detaching first also keeps
        // the closing animation from calling back into this popup.
        AnimationWidget* darkening = mDarkening;
        ForgetDarkening();
        // Without its closing script it would stay over the screen for good.
        if (AnimationExists("darkened_background_done"))
            darkening->StartScriptByName("darkened_background_done");
        else
            darkening->Close();
    }
    if (mMainMenu && mMainMenu->mToolbar) {
        mMainMenu->mToolbar->ShowTop();
        mMainMenu->mToolbar->ShowPanels(true);
    }
    PopupMenu::RemovedFromManager(manager);
}

void SelectGardenMenu::WidgetRemoved(int widgetId) {
    if (mDarkening && mDarkening->mId == widgetId) mDarkening = nullptr;
}

void SelectGardenMenu::ButtonPress(int id) {
    PopupMenu::ButtonPress(id);
    for (int i = 0; i < int(mButtons.size()); ++i) {
        // A disabled button is skipped, so a locked garden or the one already shown cannot be
        // chosen.
        if (mButtons[size_t(i)]->mId != id || mButtons[size_t(i)]->mDisabled) continue;
        if (ProfileState* profile = GetCurrentProfile()) profile->garden = mNames[size_t(i)];
        // The old button is enabled before mSelected moves on; afterwards its index would be lost.
        if (mSelected >= 0) mButtons[size_t(mSelected)]->SetDisabled(false);
        mSelected = i;
        if (mMainMenu && i < int(mMainMenu->mGardens.size())) mMainMenu->SwitchGarden(i);
        mButtons[size_t(i)]->SetDisabled(true);
        return;
    }
}

void SelectGardenMenu::ButtonDepress(int id) {
    PopupMenu::ButtonDepress(id);
    if (mBackButton && id == mBackButton->mId) Close();
}
