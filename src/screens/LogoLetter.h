#pragma once
// A letter of the logo screen: it drops from above with gravity, overshoots
// its resting place and springs back; tilted by the ball it dips and
// carries the ball with it.
#include "widgets/PassiveWidget.h"

class LogoBall;

class LogoLetter : public PassiveWidget {
public:
    double mSpeed = 0; // pixels per update step; 0 at rest
    double mTargetY = 0;
    double mSpring = 0;
    bool mFalling = false;
    bool mLanded = false; // came to rest after a drop
    LogoBall* mBall = nullptr;
    double mBallOffset = 0;

    LogoLetter(int x, int y, Image* image);

    // Falls to rest at targetY with "whoosh".
    void Drop(int targetY);
    void Tilt(Image* image, int dx, int dy, double speed, LogoBall* ball);

    void UpdateActiveF(float fraction) override;
};
