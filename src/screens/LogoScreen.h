#pragma once
// The maker's animated logo: five letters drop one after another, a ball
// bounces over them drawing its trail and lands beside the trademark. It
// ends after 500 updates or on a left or middle click.
#include "widgets/Menu.h"

class Image;
class LogoBall;
class LogoLetter;

class LogoScreen : public Menu {
public:
    LogoLetter* mLetters[5];
    LogoBall* mBall = nullptr;
    Image* mCreatedBy;
    Image* mTrail;
    Image* mTrademark;
    int mUpdateCount = 0; // fixed updates since construction

    LogoScreen();

    void UpdateActive() override;
    void UpdateActiveF(float fraction) override;
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int clickCount) override;
};
