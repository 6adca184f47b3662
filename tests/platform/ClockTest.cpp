/*
 * Checks the replaceable current clock, the hand-driven FakeClock and the real SteadyClock. Scopes
 * install a clock and put the former one back, also when they nest or end out of order. The fake
 * clock moves only through its own calls, sleeping included, so its results are exact; the real
 * one can only be given lower bounds.
 */
#include "platform/Clock.h"
#include "platform/FakeClock.h"
#include "platform/SteadyClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace plat;

TEST(Clock, CurrentClockCanBeSwappedAndRestored) {
    Clock* real = &CurrentClock();
    FakeClock fake(1000);
    {
        ScopedClock scope(fake);
        EXPECT_EQ(&CurrentClock(), &fake);
        FakeClock inner(5);
        {
            ScopedClock nested(inner);
            EXPECT_EQ(CurrentClock().Ticks(), 5u);
        }
        EXPECT_EQ(CurrentClock().Ticks(), 1000u);
    }
    EXPECT_EQ(&CurrentClock(), real);
    SetCurrentClock(&fake);
    EXPECT_EQ(&CurrentClock(), &fake);
    // Null selects the default clock again.
    SetCurrentClock(nullptr);
    EXPECT_EQ(&CurrentClock(), real);
}

TEST(Clock, AnOlderScopeEndingFirstLeavesTheNewerClockInPlace) {
    Clock* real = &CurrentClock();
    FakeClock first(1), second(2);
    auto older = std::make_unique<ScopedClock>(first);
    auto newer = std::make_unique<ScopedClock>(second);
    older.reset();
    EXPECT_EQ(&CurrentClock(), &second);
    newer.reset();
    EXPECT_EQ(&CurrentClock(), real);
}

TEST(FakeClock, MovesOnlyWhenTold) {
    FakeClock clock(100);
    EXPECT_EQ(clock.Ticks(), 100u);
    EXPECT_EQ(clock.Microseconds(), 100000u);
    clock.Advance(10);
    clock.AdvanceMicroseconds(1500);
    // 100 + 10 + 1.5 ms makes 111.5, and Ticks drops the fraction.
    EXPECT_EQ(clock.Ticks(), 111u);
    clock.Sleep(5);
    clock.Sleep(0);
    // The half millisecond is still held: 116.5 reads as 116. The zero sleep adds no time but is
    // counted.
    EXPECT_EQ(clock.Ticks(), 116u);
    EXPECT_EQ(clock.SleepCount(), 2u);
    EXPECT_EQ(clock.SleptMilliseconds(), 5u);
}

TEST(FakeClock, TicksWrapAndSignedDifferencesStillWork) {
    FakeClock clock(0xFFFFFFF0u);
    uint32_t before = clock.Ticks();
    clock.Advance(0x20);
    // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10; the unsigned difference still comes to 0x20.
    EXPECT_EQ(clock.Ticks(), 0x10u);
    EXPECT_EQ(int32_t(clock.Ticks() - before), 0x20);
    clock.SetTicks(7);
    EXPECT_EQ(clock.Ticks(), 7u);
}

TEST(FakeClock, SafeAcrossThreads) {
    FakeClock clock;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) clock.Sleep(1);
        });
    for (auto& t : threads) t.join();
    // Four threads of 1000 one-millisecond sleeps; a lost update would leave less.
    EXPECT_EQ(clock.Ticks(), 4000u);
    EXPECT_EQ(clock.SleepCount(), 4000u);
}

TEST(SteadyClock, SleepWaitsAndTimeNeverRunsBack) {
    SteadyClock clock;
    uint32_t t0 = clock.Ticks();
    uint64_t u0 = clock.Microseconds();
    clock.Sleep(20);
    EXPECT_GE(int32_t(clock.Ticks() - t0), 19);
    EXPECT_GE(clock.Microseconds() - u0, 19000u);
}
