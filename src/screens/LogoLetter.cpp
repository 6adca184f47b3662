/*
 * Drop and Tilt only set the target, speed and spring; UpdateActiveF plays both motions, first a
 * fall past the target, then a spring that ends when the letter rises above it.
 */
#include "screens/LogoLetter.h"

#include "data/NameTables.h"
#include "display/Image.h"
#include "screens/LogoBall.h"
#include "widgets/WidgetApp.h"

LogoLetter::LogoLetter(int x, int y, Image* image) : PassiveWidget(x, y, image, false) {}

void LogoLetter::Drop(int targetY) {
    mTargetY = targetY;
    mSpeed = 12.0;
    mSpring = 0.4;
    mFalling = true;
    if (WidgetApp* app = GetApp()) app->PlaySound(gSounds.Get("whoosh"));
}

void LogoLetter::Tilt(Image* image, int dx, int dy, double speed, LogoBall* ball) {
    mImage = image;
    mPosX += dx;
    mX = int(mPosX);
    mTargetY += dy;
    mSpeed = speed;
    mSpring = 0.04;
    mFalling = true;
    mBall = ball;
    // The ball keeps the distance it had at contact while the letter moves.
    mBallOffset = ball ? ball->mPosY - mPosY : 0;
}

void LogoLetter::UpdateActiveF(float fraction) {
    PassiveWidget::UpdateActiveF(fraction);
    if (mSpeed == 0) return;
    MarkDirty();
    SetY(mPosY + fraction * mSpeed);
    if (mFalling) {
        if (mPosY >= mTargetY)
            mFalling = false;
        else
            mSpeed += fraction * 0.1;
    }
    if (!mFalling) {
        if (mPosY < mTargetY) {
            // Sprung back up through the target: at rest.
            SetY(mTargetY);
            mSpeed = 0;
            // A tilted letter reports no landing, or LogoScreen would drop the next letter again.
            if (!mBall) mLanded = true;
        } else {
            // Below the target the difference is negative: 5 pixels too low with spring 0.4 takes
            // 2 off the speed per whole update.
            mSpeed += fraction * mSpring * (mTargetY - mPosY);
        }
    }
    if (mBall) mBall->SetY(mPosY + mBallOffset);
}
