#pragma once
// Time as the program counts it: 32-bit millisecond ticks that wrap (compare
// them by signed difference), a sleep, and a microsecond counter for
// measuring. The process-wide current clock is the real one unless a test
// puts another in its place.
#include <cstdint>

namespace plat {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps after 2^32.
    virtual uint32_t Ticks() = 0;
    // Microseconds since an arbitrary start, for measuring durations.
    virtual uint64_t Microseconds() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// The clock every caller uses. Never null.
Clock& CurrentClock();
// Makes `clock` the current clock (null: the real one again). The caller
// keeps ownership and must keep it alive while it is current.
void SetCurrentClock(Clock* clock);

// Puts a clock in place for a scope, restoring the previous one after. A
// scope that ends while a newer one is alive leaves the newer clock current.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* mPrevious;
};

} // namespace plat
