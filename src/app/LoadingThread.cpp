#include "app/LoadingThread.h"

#include "app/CrashReporter.h"
#include "data/Parser.h"
#include "platform/Clock.h"
#include "platform/HeapUse.h"
#include "platform/MainThread.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

LoadingThread::~LoadingThread() { Wait(); }

void LoadingThread::Start(std::function<void()> work) {
    if (mStarted) return;
    mStarted = true;
    mThread = std::thread([this, work = std::move(work)] {
        CrashReporter::PrepareThread();
        // An ordinary user cannot raise the main thread; lowering this one
        // favours the main thread the same way. One step is enough for that
        // and keeps loading (and its read-ahead helpers, which take this
        // priority) from starving when other programs keep every core busy.
        errno = 0;
        int priority = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        if (errno == 0) setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), std::min(priority + 1, 19));
        work();
        // What reading the files left free in this and the other threads'
        // heaps goes back to the system; from now on the heap keeps what
        // frames free for reuse.
        plat::KeepLargeBlocksMapped(false);
        plat::ReturnFreeHeapMemory();
        mThreadDone = true;
    });
}

void LoadingThread::Wait() {
    if (!mThread.joinable()) return;
    while (!mThreadDone) {
        plat::MainThread::Serve();
        plat::CurrentClock().Sleep(20);
    }
    mThread.join();
}

void LoadingThread::RouteDataErrorsToMainThread(std::function<void(const std::string&)> show) {
    if (!show) {
        SetParseErrorHandler(nullptr);
        return;
    }
    SetParseErrorHandler([show = std::move(show)](const std::string& message) {
        // No main thread any more (shutting down): the message goes to stderr.
        if (!plat::MainThread::Call([&] { show(message); })) std::fprintf(stderr, "%s\n", message.c_str());
    });
}
