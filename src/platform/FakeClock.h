#pragma once
// A clock for tests: time moves only when told to. Sleep advances it by the
// time asked for at once and counts the sleeps. Safe to use from several
// threads.
#include "platform/Clock.h"

#include <atomic>

namespace plat {

class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t startTicks = 0);

    uint32_t Ticks() override;
    uint64_t Microseconds() override;
    void Sleep(uint32_t milliseconds) override;

    void Advance(uint32_t milliseconds);
    void AdvanceMicroseconds(uint64_t microseconds);
    void SetTicks(uint32_t ticks);
    // Sleeps asked for, and their total in milliseconds.
    uint32_t SleepCount() const;
    uint64_t SleptMilliseconds() const;

private:
    std::atomic<uint64_t> mMicroseconds;
    std::atomic<uint32_t> mSleepCount{0};
    std::atomic<uint64_t> mSlept{0};
};

} // namespace plat
