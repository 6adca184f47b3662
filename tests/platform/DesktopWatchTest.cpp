// The desktop's screensaver and monitor power as system commands: only
// changes count, at most one reading a second.
#include "platform/DesktopWatch.h"

#include <gtest/gtest.h>

namespace {

using plat::DesktopScreensaver;
using plat::MonitorPower;
using plat::SysCommandKind;

struct Reading {
    uint32_t at;
    bool answers;
    bool running;
    MonitorPower power;
    std::vector<SysCommandKind> expected;
};

TEST(DesktopWatch, ChangesOfTheDesktopBecomeCommands) {
    const MonitorPower on = MonitorPower::On, off = MonitorPower::Off, unknown = MonitorPower::Unknown;
    const Reading readings[] = {
        {0, true, true, on, {}},            // already running at the first reading: nothing
        {1000, true, false, on, {}},
        {1500, true, true, off, {}},        // within the second: not read
        {2000, true, true, off, {SysCommandKind::ScreenSave, SysCommandKind::MonitorPower}},
        {3000, true, true, off, {}},        // no change
        {4000, true, true, on, {SysCommandKind::MonitorPower}},
        {5000, true, true, unknown, {}},    // DPMS went away: no level to compare
        {6000, true, true, on, {}},
        {7000, false, false, unknown, {}},  // no X server any more
        {8000, true, true, on, {SysCommandKind::ScreenSave}},
    };
    size_t reads = 0;
    const Reading* current = nullptr;
    plat::DesktopWatch watch([&](DesktopScreensaver& out) {
        ++reads;
        out.running = current->running;
        out.power = current->power;
        return current->answers;
    });
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.at);
        current = &r;
        std::vector<plat::Message> out;
        watch.Poll(r.at, out);
        std::vector<SysCommandKind> got;
        for (const plat::Message& m : out) {
            EXPECT_EQ(m.kind, plat::MessageKind::SysCommand);
            got.push_back(m.command);
        }
        EXPECT_EQ(got, r.expected);
    }
    EXPECT_EQ(reads, std::size(readings) - 1);
}

} // namespace
