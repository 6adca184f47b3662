#pragma once
// Turns changes of the desktop's screensaver state into the window's system
// commands: ScreenSave when the desktop's screensaver starts, MonitorPower
// when the monitor's power level changes. The message queue polls it at most
// once a second while it is switched on; main thread only.
#include "platform/DesktopIdle.h"
#include "platform/Message.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace plat {

class DesktopWatch {
public:
    using Reader = std::function<bool(DesktopScreensaver&)>;

    // Reads through ReadDesktopScreensaver unless a reader is given (tests).
    explicit DesktopWatch(Reader reader = nullptr);

    // Appends the commands of what changed since the last reading; reads
    // only when a second has passed since it (the first call reads at once).
    void Poll(uint32_t nowMs, std::vector<Message>& out);

private:
    Reader mReader;
    bool mRead = false;
    uint32_t mLastRead = 0;
    DesktopScreensaver mLast;
};

} // namespace plat
