#pragma once
// What the X server knows of the desktop's screensaver: its idle timeout,
// whether it is running now (the X screen-saver extension) and the monitor's
// power level (DPMS). Headless, or with no X server answering, there is no
// screensaver. Main thread only.
namespace plat {

// The monitor's power levels as DPMS names them; unknown without DPMS.
enum class MonitorPower { Unknown, On, Standby, Suspend, Off };

struct DesktopScreensaver {
    int timeoutSeconds = 0; // 0: the screensaver is off
    bool running = false;
    MonitorPower power = MonitorPower::Unknown;
};

// Reads the X server's screensaver state; false when no X server answers.
bool ReadDesktopScreensaver(DesktopScreensaver& out);

} // namespace plat
