#pragma once
// The loading thread: runs the loading work once beside the main thread and
// tells the main thread when it is done. The flags belong to the owner and
// cross threads without locks.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

class LoadingThread {
public:
    // started is set by Start, threadDone by the thread as its last write.
    LoadingThread(std::atomic<bool>& started, std::atomic<bool>& threadDone)
        : mStarted(started), mThreadDone(threadDone) {}
    // Waits for the thread when it still runs.
    ~LoadingThread();
    LoadingThread(const LoadingThread&) = delete;
    LoadingThread& operator=(const LoadingThread&) = delete;

    // Main thread: starts the work on its own thread, once; later calls do
    // nothing. The thread runs at a lower priority than the main thread.
    void Start(std::function<void()> work);
    // Main thread: waits in 20 ms steps until the work has ended, running
    // meanwhile what the loading thread asks of the main thread (error boxes).
    void Wait();

    // Data-file errors raised on any thread are shown by show on the main
    // thread while the raising thread waits (null: back to stderr).
    static void RouteDataErrorsToMainThread(std::function<void(const std::string&)> show);

private:
    std::atomic<bool>& mStarted;
    std::atomic<bool>& mThreadDone;
    std::thread mThread;
};
