/*
 * Shows the lock animation with a Back button, and closes when that button's id comes in.
 */
#include "screens/BoxmodeDisabledMenu.h"

#include "anim/AnimationWidget.h"
#include "data/NameTables.h"
#include "widgets/ButtonWidget.h"

BoxmodeDisabledMenu::BoxmodeDisabledMenu() : DialogMenu("", nullptr) {
    mBackButton = AddStandardButton(mWidth / 2, 290, "Back");
    int tile = gInts.Get("tile-size");
    // Shifts left by one and a half tiles: 90 pixels for a tile size of 60.
    AddWidget(new AnimationWidget("boxmode_disabled", mWidth / 2 - tile * 3 / 2, 170));
}

void BoxmodeDisabledMenu::ButtonDepress(int id) {
    DialogMenu::ButtonDepress(id);
    if (mBackButton && id == mBackButton->mId) Close();
}
