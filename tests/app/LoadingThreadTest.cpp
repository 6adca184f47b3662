/*
 * Checks how the loading thread and the main thread share their work, and how the cursor thread
 * passes on pointer positions. The loader only counts steps and reports that it is done;
 * completion runs on the main thread, in TryUpdate. A data error takes the opposite way: the main
 * thread shows it while the loader waits. The cursor thread works through callbacks until a
 * shutdown flag ends it, and each test keeps the data behind them under a lock or reads it after
 * the thread has ended.
 */
#include "app/CursorThread.h"
#include "app/LoadingThread.h"
#include "data/Parser.h"
#include "platform/MainThread.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Loads on its thread in steps the test releases one at a time.
class SteppedLoadingApp : public TestApp {
public:
    std::mutex mMutex;
    std::condition_variable mChanged;
    // Steps allowed so far, guarded by mMutex. It only grows, so a release given before the loader
    // waits is not lost.
    int mReleased = 0;
    int mLoads = 0;
    int mCompletions = 0;
    std::thread::id mLoadedOn;
    int mLoadingPriority = 0;

    // Step i passes once mReleased has reached i: after one release the loader counts 1 and then
    // waits for the second. The plain fields set at the top are read by the test only after
    // WaitForLoadingThread.
    void LoadResources() override {
        ++mLoads;
        mLoadedOn = std::this_thread::get_id();
        // On Linux the nice value belongs to the single thread, so the thread's own id is asked,
        // not the process id.
        mLoadingPriority = getpriority(PRIO_PROCESS, id_t(gettid()));
        for (int i = 1; i <= 3; ++i) {
            std::unique_lock lock(mMutex);
            mChanged.wait(lock, [&] { return mReleased >= i; });
            ++mLoadingDone;
        }
    }
    // Counts the call and still runs the base version, so that the test sees the application's
    // normal completion.
    void OnLoadingComplete() override {
        ++mCompletions;
        AppBase::OnLoadingComplete();
    }
    void Release() {
        // Read before the release: read afterwards, the count might already include the new step,
        // and the loop below would wait for one that never comes. For the same reason Release may
        // be called no more than three times, once for each step.
        int done = mLoadingDone;
        {
            std::lock_guard lock(mMutex);
            ++mReleased;
        }
        mChanged.notify_all();
        while (mLoadingDone == done) std::this_thread::yield();
    }
};

} // namespace

// The result stays within 0 and 1: 3 of 10 gives 0.3, 12 of 10 gives 1.0, and a total of 0 does
// not lead to a division. Completion outranks the count, so 3 of 10 shows as full once loading is
// complete.
TEST(LoadingProgress, FractionOfTheCountedSteps) {
    struct Case {
        bool started;
        int total, done;
        bool complete;
        double progress;
    };
    const Case cases[] = {
        {false, 10, 3, false, 0.0}, // never started
        {true, 0, 0, false, 0.0},   // no steps: 0 until complete
        {true, 0, 0, true, 1.0},
        {true, 10, 3, false, 0.3},
        {true, 10, 12, false, 1.0}, // more steps than counted
        {true, 10, 3, true, 1.0},   // complete shows a full bar
    };
    for (const Case& c : cases) {
        TestApp app;
        app.mLoadingStarted = c.started;
        app.mLoadingTotal = c.total;
        app.mLoadingDone = c.done;
        app.mLoadingComplete = c.complete;
        EXPECT_DOUBLE_EQ(app.GetLoadingProgress(), c.progress) << c.total << " " << c.done << " " << c.complete;
    }
}

TEST(LoadingThreadRun, LoadsOnceOnItsOwnThreadAndTheMainThreadTakesOverAtTheEnd) {
    SteppedLoadingApp app;
    app.mLoadingTotal = 3;
    app.StartLoadingThread();
    // The second start must change nothing; mLoads is checked to be 1 further down.
    app.StartLoadingThread();
    EXPECT_TRUE(app.mLoadingStarted);
    EXPECT_TRUE(app.mYieldToLoading);
    app.Release();
    EXPECT_NEAR(app.GetLoadingProgress(), 1.0 / 3, 1e-9);
    // With one step of three done this update must not complete the loading.
    app.TryUpdate();
    EXPECT_EQ(app.mCompletions, 0);
    app.Release();
    app.Release();
    app.WaitForLoadingThread();
    EXPECT_TRUE(app.mLoadingThreadDone);
    EXPECT_EQ(app.mLoads, 1);
    EXPECT_NE(app.mLoadedOn, std::this_thread::get_id());
    // The main thread is favoured, by one step only.
    int mainPriority = getpriority(PRIO_PROCESS, id_t(gettid()));
    // One step up in nice value means a slightly lower priority. Linux ends the range at 19, hence
    // the cap if the test itself already runs there.
    EXPECT_EQ(app.mLoadingPriority, std::min(mainPriority + 1, 19));
    app.TryUpdate();
    // Completion happens once: the second update finds it done and must not call OnLoadingComplete
    // again.
    app.TryUpdate();
    EXPECT_EQ(app.mCompletions, 1);
    EXPECT_TRUE(app.mLoadingComplete);
    EXPECT_FALSE(app.mYieldToLoading);
    EXPECT_EQ(app.GetLoadingProgress(), 1.0);
}

TEST(LoadingThreadRun, DataErrorsAreShownOnTheMainThreadWhileTheLoaderWaits) {
    // Names this thread as the main one, the thread to which the loader's error is then brought.
    plat::MainThread::Set();
    std::thread::id shownOn;
    std::string shown;
    LoadingThread::RouteDataErrorsToMainThread([&](const std::string& text) {
        shownOn = std::this_thread::get_id();
        shown = text;
    });
    std::atomic<bool> started{false}, done{false};
    bool answeredFirst = false;
    {
        LoadingThread thread(started, done);
        thread.Start([&] {
            ReportDataError("Error in assets.xml");
            answeredFirst = !shown.empty(); // the box was answered before the loader goes on
        });
        thread.Wait(); // serves the box while waiting
    }
    // The handler refers to local variables, so it is taken out before they go and before another
    // test reports an error.
    LoadingThread::RouteDataErrorsToMainThread(nullptr);
    plat::MainThread::Clear();
    EXPECT_EQ(shown, "Error in assets.xml");
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    EXPECT_TRUE(answeredFirst);
    EXPECT_TRUE(done);
}

TEST(CursorThreadRun, HandsOnlyMovedPositionsToTheDisplayUntilShutdown) {
    std::atomic<bool> shutdown{false}, running{false};
    std::mutex m;
    // Pointer and stored position start out equal, so the thread has nothing to pass on at first.
    // The thread's callbacks use these values too, so from its start on they are touched only
    // under the lock.
    int pointerX = 5, pointerY = 5, storedX = 5, storedY = 5, stores = 0;
    bool known = true;
    CursorThread thread(running);
    thread.Start(
        shutdown,
        [&](int& x, int& y) {
            std::lock_guard lock(m);
            x = pointerX;
            y = pointerY;
            return known;
        },
        [&](int& x, int& y) {
            std::lock_guard lock(m);
            x = storedX;
            y = storedY;
        },
        [&](int x, int y) {
            std::lock_guard lock(m);
            storedX = x;
            storedY = y;
            ++stores;
        });
    EXPECT_TRUE(running);
    // Long enough for the thread to look at the pointer between two checks; the lock must not be
    // held meanwhile, or its callbacks would block.
    auto settle = [&] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); };
    settle();
    {
        std::lock_guard lock(m);
        EXPECT_EQ(stores, 0); // unmoved
        pointerX = 40;
        pointerY = 30;
    }
    settle();
    {
        std::lock_guard lock(m);
        // One store for one move, however often the thread has looked since: after it the stored
        // position equals the pointer again.
        EXPECT_EQ(stores, 1);
        EXPECT_EQ(storedX, 40);
        EXPECT_EQ(storedY, 30);
        known = false; // pointer outside: nothing is handed on
        pointerX = 1;
    }
    settle();
    {
        std::lock_guard lock(m);
        EXPECT_EQ(stores, 1);
    }
    // Set before Join, as the thread runs until it sees this flag and Join would otherwise not
    // return.
    shutdown = true;
    thread.Join();
    EXPECT_FALSE(running);
}
