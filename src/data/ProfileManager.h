#pragma once
// The eight player slots and profiles.xml.
#include "data/Parser.h"
#include "data/Profile.h"

#include <string>
#include <vector>

constexpr int kProfileSlots = 8;

extern std::vector<Profile> gProfiles; // 8 slots from the start
extern int gSelectedProfile; // -1 when none

// Reads profiles.xml during construction (on the loading thread).
class ProfileManager : public Parser {
public:
    ProfileManager();
    void StartElement(const std::string& name) override;

    int mSlot = -1;
    Profile* mProfile = nullptr;
    std::string mCurrentGarden;
    // The root element is "profiles"; a file of another shape is not read.
    bool mProfilesRoot = false;
};

// The selected slot's state; none when no valid slot is selected.
ProfileState* GetCurrentProfile();
void SelectProfile(int index);
// Writes profiles.xml; nothing in screensaver mode, with no slots, or
// before the file was read (or found absent). False when nothing was written.
bool SaveProfiles();
void CreateProfile(const std::string& name);
void RenameProfile(int slot, const std::string& name);
void ResetProfileSlot(int slot, const std::string& name);
void ClearProfiles();

// The folder of the profiles, with a trailing "/": the folder set with
// SetProfilesFolder, else the program's data folder when one is set
// (plat::SetDataFolder), else the per-user data folder ($XDG_DATA_HOME,
// default ~/.local/share) + "Tevrin/Tessaline/". Created on first use.
std::string GetProfilesFolder();
// A slot's own folder (created), with a trailing "/"; a negative slot means
// the selected one. Empty when the slot is not 0 to 7.
std::string GetProfileFolder(int slot);
std::string GetProfilesFilePath();
// Points the profiles at another folder (empty: back to the default) and
// forgets what was read: the file must be read again before it is saved.
void SetProfilesFolder(const std::string& folder);
// True once profiles.xml was read, or found absent, so that saving it
// cannot destroy players that were never read.
bool ProfilesLoaded();

// The text of profiles.xml for the slots (UTF-8, escaped).
std::string FormatProfiles(const std::vector<Profile>& profiles, int selected);
