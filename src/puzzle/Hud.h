#pragma once
// The puzzle screen's top bar: the picture "tophud", the puzzle's number
// and, in timed play, a time meter that empties from the top as the clock
// runs down, with a bubble rising through its full part. The puzzle screen
// owns it; the tally sets the meter's speed while it counts the time.
#include "widgets/PassiveWidget.h"

#include <string>

class DynamicWidget;
class PuzzleClock;

class Hud : public PassiveWidget {
public:
    const PuzzleClock* mClock;
    std::string mLevelText;
    bool mTimed;
    double mShownFill = 0;
    double mFillSpeed = 1000.0;
    int mMeterLength;
    int mBubbleCountdown = 100;
    DynamicWidget* mBubble = nullptr;

    // clock: the screen's; puzzleNumber: the level index + 1.
    Hud(const PuzzleClock* clock, int puzzleNumber, bool timed);

    void UpdateActive() override;
    void UpdateActiveF(float fraction) override;
    void Draw(Graphics* g) override;

    // The meter runs the rest of its way in that many updates.
    void SetFillDuration(int updates);

    // How far the meter has emptied, in pixels, for a clock reading: 0 at
    // the start, length at the floor; 0 when there is no input time at all.
    static double MeterTarget(int timeLeft, int timeFloor, int timeAllowance, int length);
};
