/*
 * Keeps two fills, the one shown and the one aimed at, and turns the shown one into a clip line on
 * the icon, the disabled state and the full-meter animation. SetMeter sets the aim and
 * UpdateActiveF moves the shown fill towards it. An immediate SetMeter and each such move end in
 * UpdateMeter, which does nothing until SetIcon has supplied an icon.
 */
#include "puzzle/PowerupButton.h"

#include "anim/ScriptAudio.h"
#include "data/NameTables.h"
#include "widgets/DynamicWidget.h"

#include <algorithm>

PowerupButton::PowerupButton(int x, int y, const std::string& name) : ButtonWidget(x, y, name, "", false) {
    mFillRate = gDoubles.Get("powerup-fill-rate");
    const bool spade = name == "Spade";
    mTopOffset = spade ? gInts.Get("Spade-top-offset") : gInts.Get("Shuffle-top-offset");
    mBottomOffset = spade ? gInts.Get("Spade-bottom-offset") : gInts.Get("Shuffle-bottom-offset");
    mPressedImageOffset = 0;
    SetDisabled(true);
}

void PowerupButton::UpdateActiveF(float fraction) {
    ButtonWidget::UpdateActiveF(fraction);
    // Once the target is reached UpdateMeter is no longer called from here, so the full-meter
    // sound plays on the arriving update and does not repeat.
    if (mTargetFill == mFill) return;
    // A rise is gradual, and min lands it exactly on the target, which the equality test above
    // relies on; a drop is taken in one step.
    if (mFill < mTargetFill)
        mFill = std::min(mTargetFill, mFill + fraction * mFillRate);
    else
        mFill = mTargetFill;
    UpdateMeter(true);
}

void PowerupButton::SetIcon(int y, Image* image) {
    if (mIcon) RemoveWidget(mIcon);
    mIcon = new DynamicWidget(0, y, image, 1.0);
    mIcon->Move((mWidth - mIcon->mWidth) / 2, y);
    mIcon->mMouseVisible = false;
    AddWidget(mIcon);
    // A bad pair of offsets leaves no rows to fill rather than a negative span.
    mFillSpan = std::max(0, mIcon->mHeight - mBottomOffset - mTopOffset);
    mIcon->SetClipRect(DynamicWidgetState::kKeepInt, y + mHeight, DynamicWidgetState::kKeepInt,
                       DynamicWidgetState::kKeepInt, false);
}

void PowerupButton::SetMeter(double fraction, bool immediate) {
    mTargetFill = fraction;
    if (!immediate) return;
    mFill = fraction;
    UpdateMeter(false);
}

void PowerupButton::StopIconAnimation() {
    if (mIcon) mIcon->CycleFrames(0, 0, 1, 0, -1, 0);
}

void PowerupButton::UpdateMeter(bool playSound) {
    if (!mIcon) return;
    SetDisabled(mFill < 1.0);
    const int keep = DynamicWidgetState::kKeepInt;
    if (mFill < 1.0) {
        // With the icon at 10, a top offset of 5, a span of 40 and a fill of 0.25, the clip starts
        // at 10 + 5 + 30 = 45, leaving the lowest 10 rows of the span in view.
        int top = int(mIcon->mY + mTopOffset + (1.0 - mFill) * mFillSpan);
        mIcon->SetClipRect(keep, top, keep, keep, false);
        mIcon->CycleFrames(0, 0, 1, 0, -1, 0);
        mIcon->SetFrame(0);
        return;
    }
    if (playSound)
        if (ScriptAudio* audio = GetScriptAudio()) audio->PlaySoundEx(gSounds.Get("powerup"), 0);
    mIcon->SetClipRect(keep, 0, keep, keep, false);
    mIcon->CycleFrames(5, 0, 1, 0, -1, 0);
}
