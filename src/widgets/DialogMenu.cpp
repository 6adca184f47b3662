/*
 * Runs the cross-fade between a parent menu and the dialog as a state machine on mFadeState. A
 * dialog made with a parent starts in 2; AddedToManager takes the two pictures and moves to 1, and
 * UpdateActive returns to 2 when the parent's picture has faded. CloseWithFade moves to 3, after
 * which UpdateActive calls Dismiss. The real widgets lose WIDGETFLAGS_DRAW while pictures stand in
 * for them: the dialog gets it back after the opening fade, the parent after the closing one.
 */
#include "widgets/DialogMenu.h"

#include "data/NameTables.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "widgets/ButtonWidget.h"
#include "widgets/DynamicWidget.h"
#include "widgets/ModalFlags.h"
#include "widgets/PassiveWidget.h"
#include "widgets/WidgetManager.h"

DialogMenu::DialogMenu(const std::string& title, Menu* parent)
    : PopupMenu(gImages.Get("Dialog")), mTitle(title), mTitleY(gInts.Get("dialog_title_y")), mParentMenu(parent) {
    if (parent) {
        // Over a parent the slide is skipped: the dialog starts at its target with no speed, so
        // the pictures fade in place.
        mSlideY = static_cast<float>(mTargetY);
        mY = mTargetY;
        mSlideSpeed = 0;
        mFadeState = 2;
    }
}

DialogMenu::~DialogMenu() = default;

void DialogMenu::DisableMouse() { mFlagsMod.mRemoveFlags |= WIDGETFLAGS_ALLOW_MOUSE; }

void DialogMenu::EnableMouse() { mFlagsMod.mRemoveFlags &= ~WIDGETFLAGS_ALLOW_MOUSE; }

void DialogMenu::Dismiss() { Close(); }

void DialogMenu::AddedToManager(WidgetManager* manager) {
    PopupMenu::AddedToManager(manager);
    if (mFadeState == 0 || !mParentMenu) return;
    DisableMouse();
    manager->RehupMouse();
    for (Widget* child : mParentMenu->mWidgets)
        if (auto* button = dynamic_cast<ButtonWidget*>(child)) button->mOverFade = 0;
    // Both pictures are taken before they are added as children, otherwise they would be drawn
    // into the dialog's own picture.
    mParentSnapshot = MakeSnapshotWidget(mParentMenu);
    mOwnSnapshot = MakeSnapshotWidget(this);
    mBackgroundWidget = new PassiveWidget(0, 0, mComponentImage, false);
    AddWidget(mBackgroundWidget);
    mBackgroundWidget->mFlagsMod.mAddFlags |= WIDGETFLAGS_DRAW;
    AddWidget(mParentSnapshot);
    AddWidget(mOwnSnapshot);
    double speed = gDoubles.Get("dialog_fade_speed");
    mParentSnapshot->FadeTo(0, speed, false);
    // The first call sets opacity 0 at once; the second works out its direction from the current
    // opacity, so it must come after.
    mOwnSnapshot->FadeTo(0, 0, false);
    mOwnSnapshot->FadeTo(1, speed, false);
    mFadeState = 1;
}

DynamicWidget* DialogMenu::MakeSnapshotWidget(Widget* w) {
    auto* image = new Image();
    // A failed image leaves the snapshot empty, but it still fades, so the states go on as usual.
    if (!image->Create(std::max(1, w->mWidth), std::max(1, w->mHeight))) {
        delete image;
        image = nullptr;
    }
    if (image && w->mWidgetManager) {
        auto* dialog = dynamic_cast<Dialog*>(w);
        Image* background = dialog ? dialog->mComponentImage : nullptr;
        // The background is taken out for DrawAll and put back after it; mBackgroundWidget shows
        // it unfaded instead.
        if (dialog) dialog->mComponentImage = nullptr;
        Graphics g(image);
        ModalFlags flags;
        flags.mOverFlags = flags.mUnderFlags = WIDGETFLAGS_DRAW;
        w->DrawAll(&flags, &g);
        if (dialog) dialog->mComponentImage = background;
    }
    // The place is relative to this dialog: w at 100 and the dialog at 140 give -40.
    auto* snapshot = new DynamicWidget(w->mX - mX, w->mY - mY, image, 1.0);
    snapshot->SetOwnsImage();
    snapshot->mFlagsMod.mAddFlags |= WIDGETFLAGS_DRAW;
    w->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_DRAW;
    return snapshot;
}

void DialogMenu::ShowPictures(bool shown) {
    if (mBackgroundWidget) mBackgroundWidget->SetVisible(shown);
    if (mParentSnapshot) mParentSnapshot->SetVisible(shown);
    if (mOwnSnapshot) mOwnSnapshot->SetVisible(shown);
}

void DialogMenu::UpdateActive() {
    PopupMenu::UpdateActive();
    if (mFadeState == 1 && mParentSnapshot && !mParentSnapshot->IsBusy()) {
        ShowPictures(false);
        mFlagsMod.mRemoveFlags &= ~WIDGETFLAGS_DRAW;
        mFadeState = 2;
        EnableMouse();
    } else if (mFadeState == 3 && !mFadedOut && mOwnSnapshot && !mOwnSnapshot->IsBusy()) {
        // mFadeState stays 3, so this flag keeps a later update from coming here again.
        mFadedOut = true;
        if (mParentMenu) mParentMenu->mFlagsMod.mRemoveFlags &= ~WIDGETFLAGS_DRAW;
        MarkDirty();
        Dismiss();
    }
}

void DialogMenu::CloseWithFade() {
    if (mFadeState == 0 || !mParentSnapshot || !mOwnSnapshot) {
        Dismiss();
        return;
    }
    ShowPictures(true);
    double speed = gDoubles.Get("dialog_fade_speed");
    // FadeTo starts from the current opacity, so closing during the opening fade turns it round
    // without a jump.
    mParentSnapshot->FadeTo(1, speed, false);
    mOwnSnapshot->FadeTo(0, speed, false);
    mFlagsMod.mRemoveFlags |= WIDGETFLAGS_DRAW;
    MarkDirty();
    mFadeState = 3;
}

void DialogMenu::Draw(Graphics* g) {
    PopupMenu::Draw(g);
    g->SetFont(gFonts.Get("medium_light"));
    g->SetColor(Color(255, 255, 255, 255));
    if (g->GetFont()) g->WriteString(mTitle, mWidth / 2, mTitleY, 0, 0);
}
