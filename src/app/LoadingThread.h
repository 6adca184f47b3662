#pragma once
// The loading thread: runs the loading work once beside the main thread,
// counts its steps for the loading bar and tells the main thread when it is
// done. Flags and counts cross threads without locks and are atomic.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

class LoadingThread {
public:
    LoadingThread() = default;
    // Waits for the thread when it still runs.
    ~LoadingThread();
    LoadingThread(const LoadingThread&) = delete;
    LoadingThread& operator=(const LoadingThread&) = delete;

    // Main thread: starts the work on its own thread, once; later calls do
    // nothing. The thread runs at a lower priority than the main thread.
    void Start(std::function<void()> work);
    bool IsStarted() const { return mStarted; }
    // Set by the thread as its last write.
    bool IsThreadDone() const { return mThreadDone; }

    void SetTotal(int total) { mTotal = total; }
    int GetTotal() const { return mTotal; }
    // Loading thread: one step finished.
    void Advance() { ++mDone; }
    int GetDone() const { return mDone; }
    // The loading bar's fraction: 1 once complete; 0 before the start or
    // with no steps; otherwise done / total, at most 1.
    double GetProgress(bool complete) const;
    // Main thread: true once each time the step count moved since the last
    // call, so that the main thread marks the title screen dirty itself.
    bool TakeProgressChange();

    // Main thread: waits in 20 ms steps until the work has ended, running
    // meanwhile what the loading thread asks of the main thread (error boxes).
    void Wait();

    // Data-file errors raised on any thread are shown by show on the main
    // thread while the raising thread waits.
    static void RouteDataErrorsToMainThread(std::function<void(const std::string&)> show);

private:
    std::thread mThread;
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mThreadDone{false};
    std::atomic<int> mTotal{0};
    std::atomic<int> mDone{0};
    int mSeenDone = 0;
};
