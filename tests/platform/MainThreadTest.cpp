/*
 * Tests handing calls to the main thread: Call on a worker waits until the main thread runs the
 * function from Serve. The fixture makes the testing thread the main one and clears that again
 * after each test.
 */
#include "platform/MainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class MainThreadTest : public ::testing::Test {
protected:
    void SetUp() override { plat::MainThread::Set(); }
    void TearDown() override { plat::MainThread::Clear(); }
};

TEST_F(MainThreadTest, CallsFromOtherThreadsRunOnTheMainThread) {
    const auto main = std::this_thread::get_id();
    // Atomic because the main thread polls it while the worker runs. ranOn and ok need no such
    // care, as they are read after the join.
    std::atomic<bool> returned{false};
    std::thread::id ranOn;
    bool ok = false;
    std::thread worker([&] {
        EXPECT_FALSE(plat::MainThread::IsCurrent());
        ok = plat::MainThread::Call([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    int served = 0;
    while (!returned) served += plat::MainThread::Serve();
    worker.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(served, 1);
    EXPECT_EQ(ranOn, main);
}

TEST_F(MainThreadTest, OnTheMainThreadACallRunsAtOnce) {
    bool ran = false;
    EXPECT_TRUE(plat::MainThread::IsCurrent());
    EXPECT_TRUE(plat::MainThread::Call([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadTest, ClearingReleasesWaitingCallers) {
    std::atomic<bool> ran{false};
    bool ok = false;
    std::thread worker([&] { ok = plat::MainThread::Call([&] { ran = true; }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the worker waits by now, mostly
    plat::MainThread::Clear();
    worker.join();  // never hangs; the call ran (made after Clear) exactly when it says so
    EXPECT_EQ(ok, ran.load());
    // With no main thread set, whichever thread asks counts as the main one, so a Call after Clear
    // runs at once where it is made.
    EXPECT_TRUE(plat::MainThread::IsCurrent());
}

} // namespace
