/*
 * Each UpdateActiveF call advances the precise position, switches to the next leg of the slide
 * when a limit is reached, and copies the result into the integer mY.
 */
#include "widgets/PopupMenu.h"

#include "display/Graphics.h"
#include "widgets/WidgetApp.h"

PopupMenu::PopupMenu(Image* background) : Menu(background, true, true) {
    mTargetY = mY;
    WidgetApp* app = GetApp();
    mSlideY = static_cast<float>(app ? app->GetAppHeight() : 0);
    mY = static_cast<int>(mSlideY);
    mClip = false;
}

void PopupMenu::ApplySlidePosition() {
    mY = static_cast<int>(mSlideY);
    MarkDirty();
}

void PopupMenu::AddedToManager(WidgetManager* manager) {
    Menu::AddedToManager(manager);
    ApplySlidePosition();
    if (mSlideSpeed != 0) DisableMouse();
}

void PopupMenu::UpdateActiveF(float fraction) {
    if (mSlideSpeed == 0) return;
    mSlideY += mSlideSpeed * fraction;
    // The speed itself tells which leg is running. With a target of 100 the menu rises to 80,
    // sinks to 108, then rises to 100 and stops.
    if (mSlideSpeed == -20 && mSlideY <= mTargetY - 20) {
        mSlideY = static_cast<float>(mTargetY - 20);
        mSlideSpeed = 3;
    } else if (mSlideSpeed == 3 && mSlideY >= mTargetY + 8) {
        mSlideY = static_cast<float>(mTargetY + 8);
        mSlideSpeed = -2;
    } else if (mSlideSpeed == -2 && mSlideY <= mTargetY) {
        mSlideY = static_cast<float>(mTargetY);
        mSlideSpeed = 0;
        EnableMouse();
    }
    ApplySlidePosition();
}

void PopupMenu::Draw(Graphics* g) {
    if (mComponentImage) g->DrawImageF(mComponentImage, 0, mSlideY - mY);
}
