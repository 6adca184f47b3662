#pragma once
// A few threads that draw bands of rows of one large draw together with the
// calling thread. They wait on a condition variable between draws.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

class BandPool {
public:
    // The process's pool: up to three helpers, fewer on small machines.
    static BandPool& Shared();
    explicit BandPool(int helpers);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // Threads that take part in a Run, the caller included.
    int Width() const { return int(mThreads.size()) + 1; }
    // Calls work(0) ... work(count - 1), spread over the pool and the calling
    // thread; returns when every call has returned. Not reentrant.
    void Run(int count, const std::function<void(int)>& work);

private:
    void Loop();
    // Takes and runs bands until none is left.
    void Drain(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> mThreads;
    std::mutex mMutex;
    std::condition_variable mStart, mDone;
    const std::function<void(int)>* mWork = nullptr;
    int mCount = 0, mNext = 0, mRunning = 0;
    uint64_t mGeneration = 0;
    bool mStop = false;
};

}  // namespace plat
