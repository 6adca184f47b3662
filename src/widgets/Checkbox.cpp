/*
 * A two-state control that flips on the press, not on the release. Draw picks the image from
 * mState and the mouse, falling back to the plain image when there is no over variant. Clicks and
 * SetChecked both store the new state before they tell the listener.
 */
#include "widgets/Checkbox.h"

#include "data/NameTables.h"
#include "display/Graphics.h"
#include "widgets/WidgetApp.h"

// The arguments alternate plain and over images, while the fields are grouped differently. All
// four have the same type, so the compiler does not notice swapped ones.
Checkbox::Checkbox(Image* unchecked, Image* uncheckedOver, Image* checked, Image* checkedOver,
                   CheckboxListener* listener)
    : mListener(listener), mHighlightSound(gSounds.Get("Highlight")), mClickSound(gSounds.Get("Button")),
      mUncheckedImage(unchecked), mCheckedImage(checked), mUncheckedOverImage(uncheckedOver),
      mCheckedOverImage(checkedOver) {
    mShowHandCursor = true;
}

void Checkbox::Play(int soundId) {
    if (mPlaySounds && GetApp() != nullptr)
        GetApp()->PlaySound(soundId);
}

void Checkbox::Draw(Graphics* g) {
    Image* image;
    if (mState)
        image = mIsOver && mCheckedOverImage != nullptr ? mCheckedOverImage : mCheckedImage;
    else
        image = mIsOver && mUncheckedOverImage != nullptr ? mUncheckedOverImage : mUncheckedImage;
    g->DrawImage(image, 0, 0);
}

void Checkbox::MouseEnter() {
    MarkDirty();
    Play(mHighlightSound);
}

void Checkbox::MouseLeave() {
    MarkDirty();
}

void Checkbox::MouseDownButton(int /*x*/, int /*y*/, int /*button*/, int /*clickCount*/) {
    mState = !mState;
    if (mListener != nullptr)
        mListener->CheckboxChecked(mId, mState);
    Play(mClickSound);
    MarkDirty();
}

void Checkbox::SetChecked(bool checked, bool tellListener) {
    mState = checked;
    if (tellListener && mListener != nullptr)
        mListener->CheckboxChecked(mId, mState);
    MarkDirty();
}
