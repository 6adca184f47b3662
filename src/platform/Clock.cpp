#include "platform/Clock.h"

#include "platform/SteadyClock.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace plat {
namespace {

Clock& RealClock() {
    // Never destroyed, so threads still running at exit can use it.
    static Clock* real = new SteadyClock();
    return *real;
}

std::atomic<Clock*> gCurrent{nullptr};

// Scopes alive, oldest first, so one may end before a newer one.
std::mutex gScopesLock;
std::vector<ScopedClock*>& Scopes() {
    static std::vector<ScopedClock*> scopes;
    return scopes;
}

} // namespace

Clock& CurrentClock() {
    Clock* c = gCurrent.load(std::memory_order_acquire);
    return c ? *c : RealClock();
}

void SetCurrentClock(Clock* clock) { gCurrent.store(clock, std::memory_order_release); }

ScopedClock::ScopedClock(Clock& clock) {
    std::lock_guard<std::mutex> lock(gScopesLock);
    mPrevious = gCurrent.load(std::memory_order_acquire);
    Scopes().push_back(this);
    SetCurrentClock(&clock);
}

ScopedClock::~ScopedClock() {
    std::lock_guard<std::mutex> lock(gScopesLock);
    auto& scopes = Scopes();
    auto it = std::find(scopes.begin(), scopes.end(), this);
    if (it + 1 == scopes.end())
        SetCurrentClock(mPrevious);
    else
        (*(it + 1))->mPrevious = mPrevious; // the newer scope now sits on ours
    scopes.erase(it);
}

} // namespace plat
