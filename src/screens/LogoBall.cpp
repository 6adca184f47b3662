/*
 * Flight advances by fractions of an update in UpdateActiveF, while UpdateActive counts the squash
 * in whole updates; mSquashTimer decides which of them is in charge. During a squash the height is
 * left to the tilting letter, and when it ends the ball gets its next launch speed. mBounceIndex
 * selects the floor, the sound and that launch.
 */
#include "screens/LogoBall.h"

#include "data/NameTables.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "widgets/WidgetApp.h"

LogoBall::LogoBall(int w, int h) : PassiveWidget(w / 2 - 740, h / 2 + 350, gImages.Get("Ball"), false) {
    if (mImage) {
        // The columns are set before the width is read, so the ball is one cel wide and not the
        // whole strip.
        mImage->mCelCols = 3;
        mWidth = mImage->GetCelWidth();
    }
    mFloors[0] = h / 2 - 101;
    mFloors[1] = h / 2 - 102;
    mFloors[2] = h / 2 + 4;
}

void LogoBall::UpdateActiveF(float fraction) {
    PassiveWidget::UpdateActiveF(fraction);
    // Landing zeroes mVelX, which also keeps mBounceIndex, then 3, from being used on mFloors.
    if (mVelX == 0) return;
    MarkDirty();
    bool squashing = mSquashTimer >= 0;
    mPosX += fraction * (squashing ? mVelX / 2 : mVelX);
    mX = int(mPosX);
    if (squashing) return; // a tilting letter carries the ball meanwhile
    SetY(mPosY + fraction * mVelY);
    mVelY += fraction * 0.1;
    if (mVelY > 0 && mPosY >= mFloors[mBounceIndex]) {
        mSquashTimer = 0;
        mBounced = true;
        mSquashCelTime = mBounceIndex == 0 ? 6 : 7;
        if (mBounceIndex == 2) {
            SetY(mFloors[2]);
            mVelX = mVelY = 0;
            mSquashCelTime = 5;
        }
        static const char* const kContactSounds[] = {"bounce", "bounce", "land"};
        if (WidgetApp* app = GetApp()) app->PlaySound(gSounds.Get(kContactSounds[mBounceIndex]));
        ++mBounceIndex;
    }
}

void LogoBall::UpdateActive() {
    PassiveWidget::UpdateActive();
    if (mSquashTimer < 0) return;
    ++mSquashTimer;
    if (mSquashTimer % mSquashCelTime == 0) MarkDirty();
    if (mSquashTimer == 3 * mSquashCelTime) {
        mSquashTimer = -1;
        mPosY = mY;
        if (mBounceIndex == 1) {
            mVelX = 2.76;
            mVelY = -2.8;
        } else if (mBounceIndex == 2) {
            mVelX = 1.98;
            mVelY = -3.4;
        }
    }
}

void LogoBall::Draw(Graphics* g) {
    if (!mImage) return;
    // Cel 0 is the flight. With a cel time of 6, updates 0 to 5 show cel 1, 6 to 11 cel 2, 12 to
    // 17 cel 1 again.
    int cel = mSquashTimer < 0 ? 0 : (mSquashTimer / mSquashCelTime) % 2 + 1;
    g->DrawImageF(mImage, float(mPosX - mX), float(mPosY - mY), mImage->GetCelRect(cel));
}
