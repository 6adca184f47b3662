/*
 * Draws the level text and, on timed puzzles, a meter that empties from the top as time runs out,
 * with a bubble rising in it. UpdateActiveF moves mShownFill, the emptied length, towards the
 * clock's target at mFillSpeed; UpdateActive runs the bubble's cycle, and Draw places the meter's
 * parts from mShownFill. Without timing, only the background and text are drawn.
 */
#include "puzzle/Hud.h"

#include "data/NameTables.h"
#include "display/Color.h"
#include "display/FRect.h"
#include "display/Font.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "platform/Random.h"
#include "platform/TextFormat.h"
#include "puzzle/PuzzleClock.h"
#include "widgets/DynamicWidget.h"
#include "widgets/WidgetApp.h"

Hud::Hud(const PuzzleClock* clock, int puzzleNumber, bool timed)
    : PassiveWidget(0, 0, gImages.Get("tophud"), false), mClock(clock), mTimed(timed) {
    mLevelText = plat::FormatTemplate(gStrings.Get("hud_level"), {puzzleNumber});
    Image* full = gImages.Get("meter_full");
    mMeterLength = full ? full->mHeight : 0;
    mHasAlpha = true;
}

// Gives the length of meter used up. With allowance 100, floor 20, 60 left and length 200 the
// result is (1 - 40 / 80) * 200 = 100; a span of zero or less gives 0 and avoids the division.
double Hud::MeterTarget(int timeLeft, int timeFloor, int timeAllowance, int length) {
    const int span = timeAllowance - timeFloor;
    if (span <= 0) return 0.0;
    return (1.0 - double(timeLeft - timeFloor) / double(span)) * length;
}

// Spreads the rest of the meter over the updates: 150 left over 30 updates gives 5 each.
void Hud::SetFillDuration(int updates) {
    // A duration below one update runs the rest of the way at once.
    mFillSpeed = updates > 0 ? (mMeterLength - mShownFill) / updates : mMeterLength + 1.0;
}

void Hud::UpdateActiveF(float fraction) {
    PassiveWidget::UpdateActiveF(fraction);
    if (!mTimed || !mClock) return;
    double target = MeterTarget(mClock->mTimeLeft, mClock->mTimeFloor, mClock->mTimeAllowance, mMeterLength);
    // Moves only forward: if the target drops below the shown value, the meter waits until the
    // target passes it again.
    if (target > mShownFill) {
        double next = mShownFill + fraction * mFillSpeed;
        mShownFill = target < next ? target : next;
        MarkDirty();
    }
}

void Hud::UpdateActive() {
    PassiveWidget::UpdateActive();
    if (!mTimed) return;
    plat::Random& random = plat::SharedRandom();
    if (mBubbleCountdown > 0) {
        // Waits out the pause between bubbles. The countdown is -1 while a bubble is rising, and
        // its arrival at the top starts a new pause drawn from 100 to 500.
        if (--mBubbleCountdown != 0) return;
        int height = 600;
        if (WidgetApp* app = GetApp()) height = app->GetAppHeight();
        mBubble = new DynamicWidget(mWidth + gInts.Get("meter-bubble-offset"), height, gImages.Get("meter_bubble"),
                                    1.0);
        mBubble->mMouseVisible = false;
        AddWidget(mBubble);
        // Hidden from the normal child drawing, because Draw paints it by hand between shadow and
        // meter, clipped to the remaining fill.
        mBubble->SetVisible(false);
        double width = random.DoubleBetween(2.5, 4.0);
        int period = random.IntBetween(80, 100);
        mBubble->Sway(width, 0, period, false, false);
        double speed = random.DoubleBetween(0.7, 1.0);
        mBubble->MoveTo(DynamicWidgetState::kKeep, 0, 0, 0, false, speed, 0, 0, 1, 1, false);
        mBubbleCountdown = -1;
    } else if (mBubble && mBubble->GetPosY() <= 0) {
        mBubble->Close();
        mBubble = nullptr;
        mBubbleCountdown = random.IntBetween(100, 500);
    }
}

void Hud::Draw(Graphics* g) {
    PassiveWidget::Draw(g);
    if (Font* font = gFonts.Get("medium_light")) {
        g->SetFont(font);
        g->SetColor(gColorWhite);
        g->WriteString(mLevelText, 60, 29, -1, 0);
    }
    if (!mTimed) return;
    Image* full = gImages.Get("meter_full");
    Image* shadow = gImages.Get("meter_shadow");
    Image* top = gImages.Get("meter_top");
    Image* frame = gImages.Get("meter");
    const int y0 = gInts.Get("meter-y");
    const int meterX = mWidth + gInts.Get("meter-dx") - (full ? full->mWidth : 0);
    const float fillTop = float(y0 + gInts.Get("meter-margin") + mShownFill);
    if (shadow) g->DrawImage(shadow, mWidth - shadow->mWidth, y0);
    if (mBubble) {
        g->PushState();
        mBubble->SetClipRect(0, int(fillTop), mWidth, int(fillTop + mMeterLength - mShownFill), false);
        g->Translate(mBubble->mX, mBubble->mY);
        bool visible = mBubble->mVisible;
        mBubble->mVisible = true;
        mBubble->Draw(g);
        mBubble->mVisible = visible;
        g->PopState();
    }
    // The source starts as far down as the target does, so the picture stays put while its top is
    // cut: at 50 of 200, rows 50 to 200 are drawn.
    if (full && mShownFill < mMeterLength)
        g->DrawImageF(full, float(meterX), fillTop,
                      FRect(0.0f, float(mShownFill), float(full->mWidth), float(mMeterLength - mShownFill)));
    if (top && mShownFill > 0 && mShownFill < mMeterLength)
        g->DrawImageF(top, float(meterX), fillTop - top->mHeight / 2.0f);
    if (frame) g->DrawImage(frame, mWidth - frame->mWidth, y0);
}
