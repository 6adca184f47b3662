/*
 * Shows a live integer as a bar filled in three steps, with a pulsing preview of a possible gain.
 * The thresholds are step sizes, not running totals: 5, 10 and 15 fill up at 5, 15 and 30.
 * UpdateActiveF lets the shown value and the highlight glide toward their targets, and Draw turns
 * both into pixels. SetHighlight only sets the target and the pulse.
 */
#include "garden/Meter.h"

#include "anim/LiveIntegerTable.h"
#include "data/NameTables.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "display/RenderState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Moves value toward target by at most step, never past it.
double Approach(double value, double target, double step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

} // namespace

Meter::Meter(int x, int y, Image* bronzeImage, Image* silverImage, Image* goldImage, int valueHandle, int bronze,
             int silver, int gold)
    : PassiveWidget(x, y, gImages.Get("Meter"), false), mImages{bronzeImage, silverImage, goldImage},
      mThresholds{bronze, silver, gold}, mValue(valueHandle), mIndicator(gImages.Get("MeterIndicator")) {
    mFlagsMod.mRemoveFlags |= WIDGETFLAGS_CACHED_BLIT;
    // Starts at the current value, so a new meter does not glide up from zero.
    mShown = ReadValue();
}

int Meter::ReadValue() const { return mValue != 0 ? gLiveIntegers.Read(mValue) : 0; }

// Picks the step whose size sets the glide speed. With steps 5 and 10, amounts up to 5 give 0, up
// to 15 give 1, and more gives 2.
int Meter::StepIndex(double amount) const {
    return (mThresholds[0] < amount ? 1 : 0) + (mThresholds[0] + mThresholds[1] < amount ? 1 : 0);
}

void Meter::SetHighlight(double amount) {
    // The pulse starts only when a highlight begins, so changing from one amount to another keeps
    // its phase. The old target is needed here, so it is overwritten last.
    if (amount != 0 && mHighlightTarget == 0) {
        mPulseOpacity = gDoubles.Get("meter-opacity");
        mPulseAmplitude = gDoubles.Get("meter-amplitude");
        mPulsePhase = 0;
        // Dividing by pi makes the sine in Draw complete half a wave per "meter-speed" units of
        // phase.
        mPulsePeriod = gDoubles.Get("meter-speed") / std::numbers::pi;
    } else if (amount == 0 && mHighlightTarget != 0) {
        mPulseAmplitude = 0;
    }
    mHighlightTarget = amount;
    MarkDirty();
}

void Meter::UpdateActiveF(float fraction) {
    PassiveWidget::UpdateActiveF(fraction);
    const double frac = fraction;
    const double value = ReadValue();
    if (value != mShown) {
        // When the value itself changes, the preview jumps to its target instead of gliding.
        mHighlight = mHighlightTarget;
        int step = mThresholds[StepIndex(mShown)];
        // A zero step is full at once: the glide would never move.
        mShown = step <= 0 ? value : Approach(mShown, value, step * frac * 0.008);
        MarkDirty();
    }
    if (mHighlightTarget != mHighlight) {
        int step = mThresholds[StepIndex(mShown + mHighlight)];
        mHighlight = step <= 0 ? mHighlightTarget : Approach(mHighlight, mHighlightTarget, step * frac * 0.008);
        MarkDirty();
    }
    const double total = double(mThresholds[0]) + mThresholds[1] + mThresholds[2];
    // Keeps the preview within the bar: with a total of 30 and 28 shown, a highlight of 5 is cut
    // to 2.
    if (mShown + mHighlight > total) {
        mHighlight = total - mShown;
        MarkDirty();
    }
    if (mPulseAmplitude != 0) {
        mPulsePhase += frac;
        MarkDirty();
    }
}

void Meter::Draw(Graphics* g) {
    if (mImage) g->DrawImage(mImage, 0, 0);
    double r = mShown;
    if (r < 0) return;
    int partial = -1;
    // Draws full steps whole and takes them off r. With steps 5, 10 and 15, a shown 8 draws bronze
    // and leaves 3 for silver.
    for (int i = 0; i < 3 && r >= 0; ++i) {
        // A zero step counts as full.
        if (mThresholds[i] <= r) {
            if (mImages[i]) g->DrawImage(mImages[i], 0, 0);
            r -= mThresholds[i];
        } else {
            partial = i;
            break;
        }
    }
    if (partial < 0) return;
    Image* image = mImages[partial];
    const int t = mThresholds[partial];
    const int w = mWidth;
    const int h = mHeight;
    // The width of the fill including the preview. This step is larger than r, which is not
    // negative, so t is above zero. With 3 of 10 filled, a highlight of 2 and width 100, p is 50.
    const int p = int(std::min<double>(t, r + mHighlight) * w / t);
    // The left end is at most 10 pixels wide. The rest comes from the image's right side, so a
    // short bar keeps both rounded ends: p 50 draws 10 pixels, then source columns 60 to 100.
    const int e = p > 20 ? 10 : p / 2;
    if (image) {
        g->DrawImage(image, 0, 0, Rect(0, 0, e, h));
        g->DrawImage(image, e, 0, Rect(w - p + e, 0, p - e, h));
    }
    if (mHighlight == 0 || !image) return;
    // Where the real value ends and the preview starts, 30 in the example above. The preview is
    // drawn again from here to p, in additive mode.
    int q = int(w * r / t);
    const int alpha = int((std::sin(mPulsePeriod != 0 ? mPulsePhase / mPulsePeriod : 0.0) * mPulseAmplitude +
                           mPulseOpacity) *
                          255);
    g->SetColor(Color(255, 255, 255, std::clamp(alpha, 0, 255)));
    g->SetColorizeImages(true);
    g->SetDrawMode(DRAWMODE_ADDITIVE);
    // A preview that starts inside the left end takes that part from the left source, matching the
    // split above.
    if (q < e) {
        g->DrawImage(image, q, 0, Rect(q, 0, e - q, h));
        q = e;
    }
    if (p > q) g->DrawImage(image, q, 0, Rect(w - p + q, 0, p - q, h));
    // Restores the drawing state for whatever is drawn next.
    g->SetColorizeImages(false);
    g->SetDrawMode(DRAWMODE_NORMAL);
    // The indicator is centred on the boundary and left out when either side has 10 pixels or
    // less.
    if (q > 10 && p - q > 10 && mIndicator)
        g->DrawImage(mIndicator, q - mIndicator->mWidth / 2, (h - mIndicator->mHeight) / 2);
}
