#pragma once
// What the profiles need of the application: the screensaver flag, the
// screensaver's chosen slot from the settings and the player name it shows.
#include <string>

class ProfileHost {
public:
    virtual ~ProfileHost() = default;
    virtual bool IsScreensaverMode() = 0;
    // The settings value "ScreenSaverProfile"; false when it is missing.
    virtual bool ReadScreensaverProfile(int& slot) = 0;
    // Called on the thread that reads or changes the profiles (the loading
    // thread for the first read).
    virtual void SetPlayerName(const std::string& name) = 0;
};

void SetProfileHost(ProfileHost* host);
ProfileHost* GetProfileHost();
