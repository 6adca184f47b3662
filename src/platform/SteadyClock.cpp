/*
 * Reads time from a clock that never runs backwards, and puts the calling thread to sleep.
 */
#include "platform/SteadyClock.h"

#include <chrono>
#include <thread>

namespace plat {

uint32_t SteadyClock::Ticks() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Keeps the low 32 bits, so the count wraps to 0 about every 49.7 days.
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

uint64_t SteadyClock::Microseconds() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

void SteadyClock::Sleep(uint32_t milliseconds) {
    // Zero only offers the processor to other threads.
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace plat
