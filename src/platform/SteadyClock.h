#pragma once
// The real clock: std::chrono::steady_clock.
#include "platform/Clock.h"

namespace plat {

class SteadyClock : public Clock {
public:
    uint32_t Ticks() override;
    uint64_t Microseconds() override;
    void Sleep(uint32_t milliseconds) override;
};

} // namespace plat
