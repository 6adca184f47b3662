#include "platform/DesktopWatch.h"

namespace plat {

DesktopWatch::DesktopWatch(Reader reader) : mReader(std::move(reader)) {
    if (!mReader) mReader = ReadDesktopScreensaver;
}

void DesktopWatch::Poll(uint32_t nowMs, std::vector<Message>& out) {
    if (mRead && nowMs - mLastRead < 1000) return;
    bool first = !mRead;
    mRead = true;
    mLastRead = nowMs;
    DesktopScreensaver now;
    if (!mReader(now)) {
        mLast = DesktopScreensaver();
        return;
    }
    auto command = [&out](SysCommandKind kind) {
        Message m;
        m.kind = MessageKind::SysCommand;
        m.command = kind;
        out.push_back(m);
    };
    // Only changes count: a saver already running at the first reading was
    // not started over this window.
    if (!first && now.running && !mLast.running) command(SysCommandKind::ScreenSave);
    if (!first && now.power != mLast.power && now.power != MonitorPower::Unknown &&
        mLast.power != MonitorPower::Unknown)
        command(SysCommandKind::MonitorPower);
    mLast = now;
}

} // namespace plat
