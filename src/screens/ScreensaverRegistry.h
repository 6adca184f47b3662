#pragma once
// The desktop's screensaver values ("SCRNSAVE.EXE", "ScreenSaveActive")
// and the profile the screensaver shows ("ScreenSaverProfile"), all kept in
// the game's settings store. While a ScreensaverRegistry lives, the
// application's registry operations address the desktop section; the
// program's own key comes back on every way out of the scope.
#include <string>

class AppBase;

// The path the screensaver value holds: the running program, computed once.
extern std::string gScreensaverPath;

class ScreensaverRegistry {
public:
    explicit ScreensaverRegistry(AppBase* app);
    ~ScreensaverRegistry();
    ScreensaverRegistry(const ScreensaverRegistry&) = delete;
    ScreensaverRegistry& operator=(const ScreensaverRegistry&) = delete;

private:
    AppBase* mApp;
    std::string mKey;
    std::string mRoot;
};

// The program is the screensaver, for the selected player.
bool IsScreensaverEnabled();
void SetScreensaverEnabled(bool on);
