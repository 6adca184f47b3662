// The developer's profiler: sections count only inside a run, and the
// report gives each one's calls, time and share, largest first.
#include "platform/Profiler.h"

#include "platform/FakeClock.h"

#include <gtest/gtest.h>

namespace {

TEST(Profiler, SectionsAddUpInsideARunOnly) {
    plat::FakeClock clock(500);
    plat::ScopedClock scoped(clock);
    auto timed = [&](const char* section, uint32_t ms) {
        plat::ProfileScope scope(section);
        clock.Advance(ms);
    };
    timed("Draw", 5);  // no run yet
    EXPECT_FALSE(plat::Profiler::IsActive());

    plat::Profiler::Begin();
    EXPECT_TRUE(plat::Profiler::IsActive());
    timed("Update", 3);
    timed("Draw", 10);
    timed("Update", 3);
    clock.Advance(4);
    plat::Profiler::End();
    timed("Update", 50);  // after the run
    EXPECT_FALSE(plat::Profiler::IsActive());
    EXPECT_EQ(plat::Profiler::GetReport(),
              "Run: 20.0 ms\r\n"
              "Section: calls, total ms, ms per call, % of the run\r\n"
              "Draw: 1, 10.0, 10.000, 50.0%\r\n"
              "Update: 2, 6.0, 3.000, 30.0%\r\n");

    // A new run starts empty.
    plat::Profiler::Begin();
    clock.Advance(1);
    plat::Profiler::End();
    EXPECT_EQ(plat::Profiler::GetReport(), "Run: 1.0 ms\r\nSection: calls, total ms, ms per call, % of the run\r\n");
}

} // namespace
