#include "platform/Clock.h"

#include "platform/SteadyClock.h"

#include <atomic>

namespace plat {
namespace {

Clock& RealClock() {
    // Never destroyed, so threads still running at exit can use it.
    static Clock* real = new SteadyClock();
    return *real;
}

std::atomic<Clock*> gCurrent{nullptr};

} // namespace

Clock& CurrentClock() {
    Clock* c = gCurrent.load(std::memory_order_acquire);
    return c ? *c : RealClock();
}

void SetCurrentClock(Clock* clock) { gCurrent.store(clock, std::memory_order_release); }

ScopedClock::ScopedClock(Clock& clock) : mPrevious(gCurrent.load(std::memory_order_acquire)) {
    SetCurrentClock(&clock);
}

ScopedClock::~ScopedClock() { SetCurrentClock(mPrevious); }

} // namespace plat
