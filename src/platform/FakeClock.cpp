/*
 * Keeps a single microsecond count that both readings come from; a sleep returns at once after
 * adding its length to that count.
 */
#include "platform/FakeClock.h"

namespace plat {

FakeClock::FakeClock(uint32_t startTicks) : mMicroseconds(uint64_t(startTicks) * 1000) {}

uint32_t FakeClock::Ticks() { return uint32_t(mMicroseconds.load() / 1000); }

uint64_t FakeClock::Microseconds() { return mMicroseconds.load(); }

void FakeClock::Sleep(uint32_t milliseconds) {
    ++mSleepCount;
    mSlept += milliseconds;
    Advance(milliseconds);
}

// Widened before multiplying: in 32 bits the product would overflow from 4294968 ms on.
void FakeClock::Advance(uint32_t milliseconds) { mMicroseconds += uint64_t(milliseconds) * 1000; }

void FakeClock::AdvanceMicroseconds(uint64_t microseconds) { mMicroseconds += microseconds; }

void FakeClock::SetTicks(uint32_t ticks) { mMicroseconds.store(uint64_t(ticks) * 1000); }

uint32_t FakeClock::SleepCount() const { return mSleepCount.load(); }

uint64_t FakeClock::SleptMilliseconds() const { return mSlept.load(); }

} // namespace plat
