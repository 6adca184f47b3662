#pragma once
// The puzzle screen's clock as plain state: the time left, the floor it
// stops at in timed play, the two warning times and the updates played.
// The screen ticks it once per update while the board takes input and acts
// on what the tick reports; the top bar and the tally read it.
class PuzzleClock {
public:
    // What one tick brought about.
    enum Event { NOTHING = 0, WARNING1 = 1, WARNING2 = 2, TIME_UP = 3 };

    int mTimeLeft = 0;
    int mTimeAllowance = 0;
    int mTimeFloor = 0;
    int mWarningTime1 = 0;
    int mWarningTime2 = 0;
    int mPlayTicks = 0;
    bool mTimed = false;

    PuzzleClock() = default;
    // allowance in updates; warnings are the constants, counted above the floor.
    PuzzleClock(int allowance, bool timed, int warning1, int warning2);

    // One update of play. A warning is reported only while none is showing
    // (warningShowing false); nothing is reported in untimed play.
    Event Tick(bool warningShowing);
    // The input time still to run in timed play (0 at time-up).
    int InputTimeLeft() const { return mTimeLeft - mTimeFloor; }
};
