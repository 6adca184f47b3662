/*
 * A button whose label doubles as the text being typed. mEmpty tells a prompt from a real name, so
 * typing updates both together, while Select and Close change the label only when it is a prompt.
 */
#include "screens/ProfileNameWidget.h"

#include "data/NameTables.h"
#include "screens/NameRule.h"
#include "screens/PlayerSelectMenu.h"

ProfileNameWidget::ProfileNameWidget(int centreX, int y, const std::string& name, PlayerSelectMenu* menu)
    : ButtonWidget(name.empty() ? LookupString("no_profile") : name, centreX, y, gImages.Get("ProfileButtonUp"),
                   gImages.Get("ProfileButtonDown"), gImages.Get("ProfileButtonOver"), nullptr),
      mEmpty(name.empty()), mMenu(menu) {
    mListener = menu;
    SetFont(gFonts.Get("medium_light"));
    mPressedLabelOffset = 0;
    mPressedImageOffset = 0;
}

void ProfileNameWidget::Select() {
    // Both pictures change, so hovering over a selected slot keeps its pressed look.
    mUpImage = mOverImage = gImages.Get("ProfileButtonDown");
    if (mEmpty) mLabel = LookupString("enter_name");
    MarkDirty();
}

void ProfileNameWidget::Close() {
    mUpImage = gImages.Get("ProfileButtonUp");
    mOverImage = gImages.Get("ProfileButtonOver");
    if (mEmpty) mLabel = LookupString("no_profile");
    MarkDirty();
}

void ProfileNameWidget::SetEmpty() {
    mEmpty = true;
    Close();
}

void ProfileNameWidget::KeyChar(char ch) {
    // The prompt is not part of the name: it goes before the key is tested, so typing "A" gives
    // "A" alone. A refused key leaves the label empty and the prompt returns below.
    if (mEmpty) mLabel.clear();
    if (IsNameCharAllowed(mLabel, ch)) {
        mLabel += ch;
        mEmpty = false;
    } else if (ch == 8) {
        if (!mLabel.empty()) mLabel.pop_back();
        mEmpty = mLabel.empty();
    } else if (ch == 13) {
        if (mMenu) mMenu->CommitName();
    }
    if (mLabel.empty()) {
        mLabel = LookupString("enter_name");
        mEmpty = true;
    }
    MarkDirty();
}
