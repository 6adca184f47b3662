#pragma once
// One of the puzzle screen's two powerup buttons: the powerup's icon fills
// from the bottom as the board charges its meter, and the button is usable
// only while the meter is full. The screen handles the presses; the board
// moves the meter through the screen.
#include "widgets/ButtonWidget.h"

#include <string>

class DynamicWidget;
class Image;

class PowerupButton : public ButtonWidget {
public:
    double mFill = 0;
    double mTargetFill = 0;
    double mFillRate;
    int mTopOffset;
    int mBottomOffset;
    int mFillSpan = 0;
    DynamicWidget* mIcon = nullptr;

    // name "Spade" or "Shuffle": the image prefix and the offset constants.
    PowerupButton(int x, int y, const std::string& name);

    void UpdateActiveF(float fraction) override;

    void SetIcon(int y, Image* image);
    void SetMeter(double fraction, bool immediate);
    void StopIconAnimation();
    void UpdateMeter(bool playSound);
};
