#pragma once
// What the profiles need of the application: the screensaver flag, the
// screensaver's chosen slot from the settings, the player name it shows and
// a way to tell the player that a save failed.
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
    // A save of profiles.xml failed (full disk, no permission); the old
    // file is kept whole. The application tells the player.
    virtual void ProfilesNotSaved(const std::string& reason) { (void)reason; }
};

void SetProfileHost(ProfileHost* host);
ProfileHost* GetProfileHost();
