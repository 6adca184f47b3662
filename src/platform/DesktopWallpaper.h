#pragma once
// Sets a picture file as the desktop background: through the desktop
// portal's wallpaper interface on the session bus, else through GNOME's
// background setting where that schema exists (both with GIO, in process;
// nothing is run). Also gives the desktop's size.
#include <string>

namespace plat {

class DesktopWallpaper {
public:
    virtual ~DesktopWallpaper() = default;
    // True only when the desktop took the file. On failure, why (for the log).
    virtual bool SetWallpaper(const std::string& path, std::string* why);
    // The primary desktop's size; false when unknown.
    virtual bool GetDesktopSize(int& width, int& height);

private:
    bool SetThroughPortal(const std::string& path, std::string* why);
    bool SetThroughGnome(const std::string& path, std::string* why);
};

} // namespace plat
