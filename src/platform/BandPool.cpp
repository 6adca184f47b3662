#include "platform/BandPool.h"

#include <algorithm>

namespace plat {

BandPool& BandPool::Shared() {
    static BandPool pool(std::clamp(int(std::thread::hardware_concurrency()) - 1, 0, 3));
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

void BandPool::Drain(std::unique_lock<std::mutex>& lock) {
    while (mNext < mCount) {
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
        Drain(lock);
        if (mRunning == 0) mDone.notify_all();
    }
}

void BandPool::Run(int count, const std::function<void(int)>& work) {
    if (count <= 0) return;
    if (mThreads.empty() || count == 1) {
        for (int k = 0; k < count; ++k) work(k);
        return;
    }
    std::unique_lock<std::mutex> lock(mMutex);
    mWork = &work;
    mCount = count;
    mNext = 0;
    ++mGeneration;
    mStart.notify_all();
    Drain(lock);
    mDone.wait(lock, [&] { return mRunning == 0 && mNext >= mCount; });
    mWork = nullptr;
    mCount = 0;
}

}  // namespace plat
