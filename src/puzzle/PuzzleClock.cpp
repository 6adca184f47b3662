/*
 * Counts the allowance down by one per tick to a floor, and in timed play reports the warnings and
 * time-up on the way.
 */
#include "puzzle/PuzzleClock.h"

// The warning times read mTimeFloor, so it must stay declared before them. A timed allowance of
// 1000 with a warning of 200 gives a floor of 500 and a warning at 700.
PuzzleClock::PuzzleClock(int allowance, bool timed, int warning1, int warning2)
    : mTimeLeft(allowance),
      mTimeAllowance(allowance),
      mTimeFloor(timed ? allowance / 2 : 0),
      mWarningTime1(warning1 + mTimeFloor),
      mWarningTime2(warning2 + mTimeFloor),
      mTimed(timed) {}

PuzzleClock::Event PuzzleClock::Tick(bool warningShowing) {
    ++mPlayTicks;
    if (mTimeLeft > mTimeFloor) --mTimeLeft;
    if (!mTimed) return NOTHING;
    // Holds again on each later tick, because the time stays at the floor.
    if (mTimeLeft == mTimeFloor) return TIME_UP;
    if (warningShowing) return NOTHING;
    if (mTimeLeft == mWarningTime1) return WARNING1;
    if (mTimeLeft == mWarningTime2) return WARNING2;
    return NOTHING;
}
