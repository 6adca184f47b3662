#pragma once
// Pseudo-random numbers from a Mersenne Twister (std::mt19937). One
// process-wide generator serves the whole program; it is locked, so the
// loading thread and the main thread may draw from it at once.
#include <cstdint>
#include <mutex>
#include <random>

namespace plat {

class Random {
public:
    explicit Random(uint32_t seed = 5489u);

    void Seed(uint32_t seed);
    // The seed last given.
    uint32_t GetSeed() const;

    // The next 32-bit number.
    uint32_t Next();
    // The next number modulo n: [0, n); 0 when n is 0 or less.
    int Int(int n);
    // lo + Int(hi - lo): [lo, hi); lo when hi is not above lo.
    int IntBetween(int lo, int hi);
    // lo plus a uniform double in [0, hi - lo).
    double DoubleBetween(double lo, double hi);
    // A uniform float in [0, max].
    float Float(float max);

private:
    mutable std::mutex mMutex;
    std::mt19937 mEngine;
    uint32_t mSeed;
};

// The process-wide generator.
Random& SharedRandom();

} // namespace plat
