/*
 * Polls the pointer on a thread of its own and calls the sink only when the position differs from
 * the stored one, from Start until the shutdown flag is set.
 */
#include "app/CursorThread.h"

#include "app/CrashReporter.h"
#include "platform/Clock.h"

CursorThread::~CursorThread() { Join(); }

void CursorThread::Start(const std::atomic<bool>& shutdown, PositionSource source, StoredPosition stored,
                         PositionSink sink) {
    if (mRunning || mThread.joinable()) return;
    mSource = std::move(source);
    mStored = std::move(stored);
    mSink = std::move(sink);
    mRunning = true;
    // shutdown is captured by reference, so the flag must outlive the thread.
    mThread = std::thread([this, &shutdown] { Loop(shutdown); });
}

void CursorThread::Loop(const std::atomic<bool>& shutdown) {
    CrashReporter::PrepareThread();
    while (!shutdown) {
        int x = 0, y = 0;
        if (mSource(x, y)) {
            int sx = 0, sy = 0;
            mStored(sx, sy);
            if (x != sx || y != sy) mSink(x, y);
        }
        plat::CurrentClock().Sleep(10);
    }
    mRunning = false;
}

void CursorThread::Join() {
    if (mThread.joinable()) mThread.join();
}
