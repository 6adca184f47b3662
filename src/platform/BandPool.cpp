#include "platform/BandPool.h"

#include <algorithm>

namespace plat {

BandPool& BandPool::Shared() {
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

void BandPool::Drain(std::unique_lock<std::mutex>& lock, int most) {
    for (int taken = 0; mNext < mCount && taken < most; ++taken) {
        int band = mNext++;
        ++mRunning;
        lock.unlock();
        (*mWork)(band);
        lock.lock();
        --mRunning;
    }
}

void BandPool::Loop() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mStart.wait(lock, [&] { return mStop || mGeneration != seen; });
        if (mStop) return;
        seen = mGeneration;
        // Helpers wake each other, two more each while bands are left, so
        // the caller pays for waking one.
        if (mNext < mCount) {
            mStart.notify_one();
            mStart.notify_one();
        }
        Drain(lock, mCount);
        if (mRunning == 0) mDone.notify_all();
    }
}

void BandPool::Run(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    std::unique_lock<std::mutex> run(mRunMutex, std::try_to_lock);
    if (mThreads.empty() || count == 1 || !run.owns_lock()) {
        for (int k = 0; k < count; ++k) work(k);
        return;
    }
    std::unique_lock<std::mutex> lock(mMutex);
    mWork = &work;
    mCount = count;
    mNext = 0;
    ++mGeneration;
    mStart.notify_one();
    // The caller runs its share of the bands and waits for the helpers' rest.
    Drain(lock, (count + Width() - 1) / Width());
    mDone.wait(lock, [&] { return mRunning == 0 && mNext >= mCount; });
    mWork = nullptr;
    mCount = 0;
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
    Run(bands, [&](int k) { work(first + rows * k / bands, first + rows * (k + 1) / bands); });
}

}  // namespace plat
