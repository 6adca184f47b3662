#pragma once
// What the X server knows of the desktop's screensaver: its idle timeout and
// whether it is running now (the X screen-saver extension). Headless, or with
// no X server answering, there is no screensaver. Main thread only.
namespace plat {

struct DesktopScreensaver {
    int timeoutSeconds = 0; // 0: the screensaver is off
    bool running = false;
};

// Reads the X server's screensaver state; false when no X server answers.
bool ReadDesktopScreensaver(DesktopScreensaver& out);

} // namespace plat
