#pragma once
// The cursor thread: every 10 ms hands the pointer's position to the
// display when it moved, so the cursor stays smooth between slow frames.
#include <atomic>
#include <functional>
#include <thread>

class CursorThread {
public:
    // The pointer in client coordinates; false when it is not known.
    using PositionSource = std::function<bool(int& x, int& y)>;
    // The position the display stored last.
    using StoredPosition = std::function<void(int& x, int& y)>;
    // Stores a new position with the display and redraws the cursor there.
    using PositionSink = std::function<void(int x, int y)>;

    // running is set by Start and cleared by the thread as it ends.
    explicit CursorThread(std::atomic<bool>& running) : mRunning(running) {}
    // Waits for the thread; the shutdown flag must be set by then.
    ~CursorThread();
    CursorThread(const CursorThread&) = delete;
    CursorThread& operator=(const CursorThread&) = delete;

    // Main thread: starts the loop once; it runs until shutdown is set.
    void Start(const std::atomic<bool>& shutdown, PositionSource source, StoredPosition stored, PositionSink sink);
    // Cleared by the thread as it ends.
    bool IsRunning() const { return mRunning; }
    // Waits until the loop has ended (after shutdown was set).
    void Join();

private:
    void Loop(const std::atomic<bool>& shutdown);

    std::thread mThread;
    std::atomic<bool>& mRunning;
    PositionSource mSource;
    StoredPosition mStored;
    PositionSink mSink;
};
