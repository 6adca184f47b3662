#pragma once
// A few threads that draw or copy bands of rows of one large area together
// with the calling thread. They wait on a condition variable between runs;
// a run wakes one, and each woken helper wakes two more while bands are left.
// Bands are taken without a lock, so a thread finishing a band wakes no one
// but the caller, once, when the last band is done.
#include <atomic>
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
    // Takes and runs bands of the run `generation` until none is left or
    // `most` were taken; the count it ran.
    int Take(uint32_t generation, int count, const std::function<void(int)>& work, int most);
    // Counts `done` bands as finished; the last one wakes the caller.
    void Finished(int done, int count);

    std::vector<std::thread> mThreads;
    std::mutex mRunMutex;  // one run at a time
    std::mutex mMutex;
    std::condition_variable mStart, mDone;
    const std::function<void(int)>* mWork = nullptr;  // these three under mMutex
    int mCount = 0;
    uint32_t mGeneration = 0;
    // The run's generation (high half) and its next band (low half).
    std::atomic<uint64_t> mNext{0};
    std::atomic<int> mFinished{0};
    bool mStop = false;
};

}  // namespace plat
