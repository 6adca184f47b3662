#include "app/CursorThread.h"
#include "app/LoadingThread.h"
#include "data/Parser.h"
#include "platform/MainThread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

TEST(LoadingProgress, FractionOfTheCountedSteps) {
    struct Case {
        bool start;
        int total, done;
        bool complete;
        double progress;
    };
    const Case cases[] = {
        {false, 10, 0, false, 0.0}, // never started
        {true, 0, 0, false, 0.0},   // no steps: 0 until complete
        {true, 0, 0, true, 1.0},
        {true, 10, 3, false, 0.3},
        {true, 10, 12, false, 1.0}, // more steps than counted
        {true, 10, 3, true, 1.0},   // complete shows a full bar
    };
    for (const Case& c : cases) {
        LoadingThread thread;
        thread.SetTotal(c.total);
        for (int i = 0; i < c.done; ++i) thread.Advance();
        if (c.start) thread.Start([] {});
        thread.Wait();
        EXPECT_DOUBLE_EQ(thread.GetProgress(c.complete), c.progress)
            << c.total << " " << c.done << " " << c.complete;
    }
}

TEST(LoadingThreadRun, StartsOnceAndReportsEachMoveOfTheCountOnce) {
    LoadingThread thread;
    thread.SetTotal(3);
    std::mutex m;
    std::condition_variable cv;
    int released = 0;
    auto waitFor = [&](int n) {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return released >= n; });
    };
    int runs = 0;
    thread.Start([&] {
        ++runs;
        for (int i = 1; i <= 3; ++i) {
            waitFor(i);
            thread.Advance();
        }
    });
    thread.Start([&] { ++runs; });
    EXPECT_TRUE(thread.IsStarted());
    EXPECT_FALSE(thread.TakeProgressChange());
    auto release = [&] {
        int done = thread.GetDone();
        {
            std::lock_guard lock(m);
            ++released;
        }
        cv.notify_all();
        while (thread.GetDone() == done) std::this_thread::yield();
    };
    release();
    EXPECT_TRUE(thread.TakeProgressChange());
    EXPECT_FALSE(thread.TakeProgressChange());
    EXPECT_NEAR(thread.GetProgress(false), 1.0 / 3, 1e-9);
    release();
    release();
    thread.Wait();
    EXPECT_TRUE(thread.IsThreadDone());
    EXPECT_TRUE(thread.TakeProgressChange());
    EXPECT_EQ(runs, 1);
}

TEST(LoadingThreadRun, DataErrorsAreShownOnTheMainThreadWhileTheLoaderWaits) {
    plat::MainThread::Set();
    std::thread::id shownOn;
    std::string shown;
    LoadingThread::RouteDataErrorsToMainThread([&](const std::string& text) {
        shownOn = std::this_thread::get_id();
        shown = text;
    });
    LoadingThread thread;
    bool after = false;
    thread.Start([&] {
        ReportDataError("Error in assets.xml");
        after = !shown.empty(); // the box was answered before the loader goes on
    });
    thread.Wait(); // serves the box while waiting
    LoadingThread::RouteDataErrorsToMainThread(nullptr);
    plat::MainThread::Clear();
    EXPECT_EQ(shown, "Error in assets.xml");
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    EXPECT_TRUE(after);
}

TEST(CursorThreadRun, HandsOnlyMovedPositionsToTheDisplayUntilShutdown) {
    std::atomic<bool> shutdown{false};
    std::mutex m;
    int pointerX = 5, pointerY = 5, storedX = 5, storedY = 5, stores = 0;
    bool known = true;
    CursorThread thread;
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
    EXPECT_TRUE(thread.IsRunning());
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
    shutdown = true;
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
}
