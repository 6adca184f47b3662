#pragma once
// The ball of the logo screen: it flies in from the lower left, bounces
// twice on the letters, squashing at each contact, and lands.
#include "widgets/PassiveWidget.h"

class LogoBall : public PassiveWidget {
public:
    double mVelX = 4.41;
    double mVelY = -9.6; // negative is upwards
    int mBounceIndex = 0; // floor contacts so far
    bool mBounced = false; // set at each contact, cleared by the screen
    int mSquashTimer = -1; // -1 flying; else updates since the contact
    int mSquashCelTime = 6;
    int mFloors[3];

    // Placed for an application of the given size.
    LogoBall(int appWidth, int appHeight);

    void UpdateActive() override;
    void UpdateActiveF(float fraction) override;
    void Draw(Graphics* g) override;
};
