#pragma once
// A few threads that draw or copy bands of rows of one large area together
// with the calling thread. They wait on a condition variable between runs;
// a run wakes one, and each woken helper wakes two more while bands are left.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace plat {

// Copies of this many pixels or more are spread over the pool.
constexpr int64_t kBandedCopyPixels = 1024 * 1024;

class BandPool {
public:
    // The process's pool: up to seven helpers, fewer on small machines.
    static BandPool& Shared();
    explicit BandPool(int helpers);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // Threads that take part in a Run, the caller included.
    int Width() const { return int(mThreads.size()) + 1; }
    // Calls work(0) ... work(count - 1), spread over the pool and the calling
    // thread; returns when every call has returned. While another thread's
    // run is under way the calls run on the caller.
    void Run(int count, const std::function<void(int)>& work);
    // Calls work(top, bottom) for bands of the rows [first, last) that
    // together cover them once; areas under `minPixels` in one call.
    void RunRows(int first, int last, int64_t rowPixels, int64_t minPixels, const std::function<void(int, int)>& work);

private:
    void Loop();
    // Takes and runs bands until none is left or `most` were taken.
    void Drain(std::unique_lock<std::mutex>& lock, int most);

    std::vector<std::thread> mThreads;
    std::mutex mRunMutex;  // one run at a time
    std::mutex mMutex;
    std::condition_variable mStart, mDone;
    const std::function<void(int)>* mWork = nullptr;
    int mCount = 0, mNext = 0, mRunning = 0;
    uint64_t mGeneration = 0;
    bool mStop = false;
};

}  // namespace plat
