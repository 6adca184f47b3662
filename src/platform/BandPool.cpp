/*
 * Spreads numbered bands of work over helper threads and the caller. Run publishes the work under
 * a new generation and wakes a helper; threads then claim bands by raising mNext, and Finished
 * wakes the caller after the last one. The work is borrowed from the caller, which is sound
 * because Run does not return until every band is done.
 */
#include "platform/BandPool.h"

#include <algorithm>

namespace plat {

BandPool& BandPool::Shared() {
    // An unknown core count is reported as 0, which clamps to no helpers; 4 cores give 3.
    static BandPool pool(std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 7));
    return pool;
}

BandPool::BandPool(int helpers) {
    for (int k = 0; k < helpers; ++k) mThreads.emplace_back([this] { Loop(); });
}

BandPool::~BandPool() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mStart.notify_all();
    for (std::thread& t : mThreads) t.join();
}

int BandPool::Take(uint32_t generation, int count, const std::function<void(int)>& work, int most) {
    int taken = 0;
    uint64_t next = mNext.load(std::memory_order_relaxed);
    while (taken < most) {
        // A band of this run only: a helper woken late must not take the next run's.
        if (uint32_t(next >> 32) != generation || int(uint32_t(next)) >= count) break;
        // Adding 1 moves just the band number in the low half. On failure next is reloaded, so the
        // generation and range are checked again before another try.
        if (!mNext.compare_exchange_weak(next, next + 1, std::memory_order_acquire, std::memory_order_relaxed))
            continue;
        work(int(uint32_t(next)));
        ++taken;
        next = mNext.load(std::memory_order_relaxed);
    }
    return taken;
}

void BandPool::Finished(int done, int count) {
    // fetch_add returns the earlier total: with 8 bands, 5 before plus 3 now makes this thread the
    // last. The brief lock that follows keeps the wake-up from falling between the caller's test
    // and its sleep.
    if (done == 0 || mFinished.fetch_add(done, std::memory_order_acq_rel) + done != count) return;
    { std::lock_guard<std::mutex> lock(mMutex); }
    mDone.notify_one();
}

void BandPool::Loop() {
    uint32_t seen = 0;
    for (;;) {
        const std::function<void(int)>* work = nullptr;
        int count = 0;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            // mWork is null between runs, so a helper that wakes after a run has ended goes back
            // to sleep.
            mStart.wait(lock, [&] { return mStop || (mWork && mGeneration != seen); });
            if (mStop) return;
            seen = mGeneration;
            work = mWork;
            count = mCount;
        }
        // Helpers wake each other, two more each while bands are left, so
        // the caller pays for waking one.
        uint64_t next = mNext.load(std::memory_order_relaxed);
        if (uint32_t(next >> 32) == seen && int(uint32_t(next)) < count - 1) {
            mStart.notify_one();
            mStart.notify_one();
        }
        Finished(Take(seen, count, *work, count), count);
    }
}

void BandPool::Run(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    std::unique_lock<std::mutex> run(mRunMutex, std::try_to_lock);
    if (mThreads.empty() || count == 1 || !run.owns_lock()) {
        for (int k = 0; k < count; ++k) work(k);
        return;
    }
    uint32_t generation;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        generation = ++mGeneration;
        mWork = &work;
        mCount = count;
        mFinished.store(0, std::memory_order_relaxed);
        // The new generation makes any value a late helper still holds fail its exchange.
        mNext.store(uint64_t(generation) << 32, std::memory_order_release);
    }
    mStart.notify_one();
    // The caller runs its share of the bands and waits for the helpers' rest.
    Finished(Take(generation, count, work, (count + Width() - 1) / Width()), count);
    // With 10 bands and 4 threads the caller took at most (10 + 3) / 4 = 3 bands; this waits for
    // those still running elsewhere.
    std::unique_lock<std::mutex> lock(mMutex);
    mDone.wait(lock, [&] { return mFinished.load(std::memory_order_acquire) == count; });
    mWork = nullptr;
}

void BandPool::RunRows(int first, int last, int64_t rowPixels, int64_t minPixels,
                       const std::function<void(int, int)>& work) {
    int rows = last - first;
    if (rows <= 0) return;
    // Two bands a thread, so that a late helper holds up less.
    int bands = Width() < 2 || rowPixels * rows < minPixels ? 1 : std::min(rows, Width() * 2);
    if (bands <= 1) {
        work(first, last);
        return;
    }
    // Each band ends where the next begins: 10 rows in 4 bands split at 0, 2, 5, 7 and 10.
    Run(bands, [&](int k) { work(first + rows * k / bands, first + rows * (k + 1) / bands); });
}

}  // namespace plat
