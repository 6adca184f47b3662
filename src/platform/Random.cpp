/*
 * Draws every number from one locked engine: the ranged methods shape a single Next, and Int and
 * IntBetween skip the draw when their range is empty.
 */
#include "platform/Random.h"

namespace plat {

Random::Random(uint32_t seed) : mEngine(seed), mSeed(seed) {}

void Random::Seed(uint32_t seed) {
    std::lock_guard<std::mutex> lock(mMutex);
    mEngine.seed(seed);
    mSeed = seed;
}

uint32_t Random::GetSeed() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mSeed;
}

uint32_t Random::Next() {
    std::lock_guard<std::mutex> lock(mMutex);
    return uint32_t(mEngine());
}

int Random::Int(int n) {
    if (n <= 0) return 0;
    return int(Next() % uint32_t(n));
}

int Random::IntBetween(int lo, int hi) {
    // The difference is taken in 64 bits so extreme bounds cannot overflow.
    int64_t range = int64_t(hi) - int64_t(lo);
    if (range <= 0) return lo;
    // With bounds -3 and 4 the range is 7; a draw of 10 leaves 3, giving 0.
    return int(int64_t(lo) + int64_t(Next() % uint64_t(range)));
}

double Random::DoubleBetween(double lo, double hi) {
    return lo + (hi - lo) * (double(Next()) * (1.0 / 4294967296.0));
}

float Random::Float(float max) {
    // Dividing by 2^32 - 1, not 2^32 as above, lets the largest draw give max itself.
    return float(double(max) * (double(Next()) * (1.0 / 4294967295.0)));
}

Random& SharedRandom() {
    // Never deleted, so objects destroyed at program exit can still draw.
    static Random* shared = new Random();
    return *shared;
}

} // namespace plat
