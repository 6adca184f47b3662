#pragma once
// A button-like image without label or sounds, with a precise position and
// a home position.
#include "widgets/ButtonWidget.h"

class ActiveWidget : public ButtonWidget {
public:
    bool mBringToFrontOnPress = false;
    int mCel = 0;
    double mPosX, mPosY;
    int mHomeX, mHomeY;

    // justification -1 puts the left edge at x, 0 centres on x, 1 puts the
    // right edge at x.
    ActiveWidget(int x, int y, Image* image, int justification);

    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int clickCount) override;
    virtual void ReturnHome();
};
