/*
 * Runs the animation as a chain of flags: a landed letter starts the next one, the first landing
 * also creates the ball, and the ball's contacts tilt the second and fourth letters. Draw keeps no
 * trail state but works it out from the ball's position.
 */
#include "screens/LogoScreen.h"

#include "data/NameTables.h"
#include "display/Color.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "screens/EndIntroScreen.h"
#include "screens/LogoBall.h"
#include "screens/LogoLetter.h"

#include <algorithm>

LogoScreen::LogoScreen() : Menu(nullptr, false, false) {
    mCreatedBy = gImages.Get("createdby");
    mTrail = gImages.Get("Trail");
    mTrademark = gImages.Get("TevrinTM");
    static const char* const kLetterImages[5] = {"T", "E", "V", "R", "I"};
    static const int kSteps[5] = {0, 88, 84, 91, 91};
    int x = mWidth / 2 - 270;
    for (int i = 0; i < 5; ++i) {
        // The steps add up to left edges at -270, -182, -98, -7 and 84 from the middle.
        x += kSteps[i];
        mLetters[i] = new LogoLetter(x, mHeight / 2 - 550, gImages.Get(kLetterImages[i]));
        AddWidget(mLetters[i]);
    }
    mLetters[0]->Drop(mHeight / 2);
}

void LogoScreen::UpdateActiveF(float fraction) {
    Menu::UpdateActiveF(fraction);
    // The fifth letter has no successor, so the loop stops before it.
    for (int i = 0; i < 4; ++i) {
        if (!mLetters[i]->mLanded) continue;
        // Cleared at once, so one landing starts one drop.
        mLetters[i]->mLanded = false;
        mLetters[i + 1]->Drop(mHeight / 2);
        if (i == 0 && !mBall) {
            mBall = new LogoBall(mWidth, mHeight);
            AddWidget(mBall);
        }
    }
    if (mBall && mBall->mBounced) {
        mBall->mBounced = false;
        // The letter takes over the ball's speed at contact, which mVelY holds until the squash
        // ends. The third contact is the landing and tilts nothing.
        if (mBall->mBounceIndex == 1)
            mLetters[1]->Tilt(gImages.Get("E_Tilt"), -4, 5, mBall->mVelY, mBall);
        else if (mBall->mBounceIndex == 2)
            mLetters[3]->Tilt(gImages.Get("R_Tilt"), -6, 17, mBall->mVelY, mBall);
    }
}

void LogoScreen::UpdateActive() {
    Menu::UpdateActive();
    if (mUpdateCount++ == 500) EndIntroScreen(this);
}

void LogoScreen::MouseDown(int x, int y, int clickCount) {
    Menu::MouseDown(x, y, clickCount);
    if (clickCount > 0) EndIntroScreen(this);
}

void LogoScreen::Draw(Graphics* g) {
    g->SetColor(gColorWhite);
    g->FillRect(0, 0, mWidth, mHeight);
    if (mCreatedBy) g->DrawImage(mCreatedBy, (mWidth - mCreatedBy->GetWidth()) / 2, mHeight / 2 - 130);
    if (!mBall || !mTrail) return;
    const int x0 = mWidth / 2 - 229, ty = mHeight / 2 - 73;
    // The trail is uncovered up to the ball's centre: in a screen 800 wide it starts at 171, so a
    // centre at 300 shows 129 columns.
    int e = mBall->mX + mBall->mWidth / 2;
    if (e <= x0) return;
    const int trailWidth = mTrail->GetWidth(), trailHeight = mTrail->GetHeight();
    if (e > x0 + 408) {
        // Beyond column 408 the left part stays complete, and the rest is uncovered from the top
        // down.
        e = x0 + 408;
        // The curl right of column 408 shows down to the ball's centre.
        int h = std::min(mBall->mY + mBall->mHeight / 2 - ty, trailHeight);
        if (h > 0) g->DrawImage(mTrail, x0 + 408, ty, Rect(408, 0, trailWidth - 408, h));
        // The horizontal speed is 0 only once the ball has landed.
        if (mBall->mVelX == 0 && mTrademark)
            g->DrawImage(mTrademark, mBall->mX + mBall->mWidth - 15,
                         mBall->mY + mBall->mHeight - mTrademark->GetHeight() - 5);
    }
    g->DrawImage(mTrail, x0, ty, Rect(0, 0, std::min(e - x0, trailWidth), trailHeight));
}
