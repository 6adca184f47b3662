/*
 * Holds the player slots in gProfiles and gSelectedProfile, reads them from profiles.xml and
 * writes them back as a whole. Constructing a ProfileManager resets the slots and reads the file,
 * with StartElement filling them element by element; SaveProfiles formats all slots and replaces
 * the file. gLoaded and gDamaged link the two: nothing is saved before a reading has settled, and
 * a damaged file is moved aside before a new one is written. The folder is worked out on first use
 * and kept until SetProfilesFolder resets it, after which a new ProfileManager must be constructed
 * before saving works again.
 */
#include "data/ProfileManager.h"

#include "data/ProfileHost.h"
#include "data/PuzzleStats.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

// ClearProfiles can leave this empty, so check its size, not only kProfileSlots, before indexing.
std::vector<Profile> gProfiles(kProfileSlots);
// -1 means none selected. The value may also come from the file unchecked, so users test the
// range.
int gSelectedProfile = -1;

namespace {

// Guards gFolderOverride and gFolder, but not the profiles themselves.
std::mutex gFolderMutex;
std::string gFolderOverride;
std::string gFolder; // computed once

// Saving is allowed once the file was read or found absent; a damaged file
// is first moved aside.
std::atomic<bool> gLoaded{false};
std::atomic<bool> gDamaged{false};

// Without a host the program counts as not being a screensaver, so saving stays possible.
bool IsScreensaver() {
    ProfileHost* host = GetProfileHost();
    return host && host->IsScreensaverMode();
}

void TellPlayerName(const std::string& name) {
    if (ProfileHost* host = GetProfileHost()) host->SetPlayerName(name);
}

// An attribute value: escaped, control characters other than tab and line
// ends dropped, and the single-byte text turned into UTF-8.
std::string Escape(const std::string& text) {
    std::string plain;
    for (char c : text) {
        switch (c) {
        case '&': plain += "&amp;"; break;
        case '<': plain += "&lt;"; break;
        case '>': plain += "&gt;"; break;
        case '"': plain += "&quot;"; break;
        case '\'': plain += "&apos;"; break;
        case '\t': plain += "&#9;"; break;
        case '\n': plain += "&#10;"; break;
        case '\r': plain += "&#13;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20) plain += c;
            break;
        }
    }
    // Converting after escaping is fine because the inserted entities are plain ASCII, which is
    // the same in both encodings.
    return plat::Cp1252ToUtf8(plain);
}

std::string Number(int value) { return std::to_string(value); }

// The attribute names must match those StartElement reads. Flags are written as 0 or 1, and
// GetBoolAttribute accepts "1" as true.
void FormatState(std::string& out, const ProfileState& s) {
    out += "<state money=\"" + Number(s.money) + "\" mode=\"" + Number(s.mode) + "\" timed=\"" + Number(s.timed) +
           "\" level0=\"" + Number(s.level[0]) + "\" level1=\"" + Number(s.level[1]) + "\" unlock-mode=\"" +
           Number(s.unlockMode) + "\" spade=\"" + Number(s.spade) + "\" shuffle=\"" + Number(s.shuffle) +
           "\" garden=\"" + Escape(s.garden) + "\" screensaver-garden=\"" + Escape(s.screensaverGarden) +
           "\" stretch-to-fit=\"" + Number(s.stretchToFit) + "\" screensaver-music=\"" + Number(s.screensaverMusic) +
           "\" " + s.playTime.FormatAttributes() + ">";
    for (const auto& [name, garden] : s.gardens) {
        out += "<garden name=\"" + Escape(name) + "\" unlocked=\"" + Number(garden.unlocked) +
               "\" recently-unlocked=\"" + Number(garden.recentlyUnlocked) + "\" trophy=\"" + Number(garden.trophy) +
               "\">";
        for (const auto& item : garden.items)
            out += "<garden-item type=\"" + Escape(item.type) + "\" name=\"" + Escape(item.name) + "\" x=\"" +
                   Number(item.x) + "\" y=\"" + Number(item.y) + "\"/>";
        out += "</garden>";
    }
    for (const auto& tutorial : s.tutorials) out += "<tutorial name=\"" + Escape(tutorial) + "\"/>";
    out += "</state>";
}

// Moves a damaged profiles.xml out of the way, keeping it for the player.
bool SetDamagedFileAside(const std::string& path) {
    char stamp[32] = "";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string aside = path + ".damaged-" + stamp;
    std::error_code ec;
    // A rename would replace an existing file, so a taken name gets "-2", then "-3" and so on.
    // symlink_status makes a dangling link count as taken too.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    // A failed rename only blocks saving while something is still found at the path; otherwise
    // there is nothing left to overwrite.
    if (std::rename(path.c_str(), aside.c_str()) != 0 && fs::exists(fs::symlink_status(path, ec))) {
        std::fprintf(stderr, "Cannot keep the damaged %s aside; the profiles are not saved\n", path.c_str());
        return false;
    }
    std::fprintf(stderr, "The damaged %s was kept as %s\n", path.c_str(), aside.c_str());
    return true;
}

// Temporary files of a save that never finished.
void RemoveStaleTemporaries(const std::string& path) {
    std::string prefix = fs::path(plat::AtomicTemporaryPrefix(path)).filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path(), ec)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 tests for the prefix at the start of the name only.
        // is_regular_file follows links, so links have to be excluded separately.
        if (name.rfind(prefix, 0) == 0 && entry.is_regular_file(ec) && !entry.is_symlink(ec))
            fs::remove(entry.path(), ec);
    }
}

} // namespace

std::string PlayTime::FormatAttributes() const {
    return "started=\"" + Number(started) + "\" hours=\"" + Number(hours) + "\" minutes=\"" + Number(minutes) +
           "\" centiseconds=\"" + Number(centiseconds) + "\"";
}

// A mode of -1 marks the tutorials of both modes, 0 or 1 those of one. The two names inserted
// first belong to no mode and are added in any case.
void ProfileState::MarkTutorialsSeen(int mode, const std::function<bool(const std::string&)>& scriptExists) {
    tutorials.insert("tile-tutorial");
    tutorials.insert("meter-tutorial");
    auto addIfScript = [&](const std::string& name) {
        // Names that depend on a puzzle number are added only if a script of that name exists;
        // with an empty scriptExists none of them are.
        if (scriptExists && scriptExists(name)) tutorials.insert(name);
    };
    for (int m = 0; m < 2; ++m) {
        if (mode != -1 && mode != m) continue;
        const std::string digit = Number(m);
        for (const char* stem : {"water", "wind", "earthquake", "cloud", "coin"}) tutorials.insert(stem + digit);
        // Puzzles are counted from 1 in script names. For n = 3, mode 0 tries "tutorial-3" and
        // "shop-0-tutorial-3", mode 1 "3match-tutorial-3" and "shop-1-tutorial-3". gPuzzles must
        // be filled before this runs, or no such names are tried.
        for (size_t n = 1; n <= gPuzzles[size_t(m)].size(); ++n) {
            std::string tutorial = "tutorial-" + std::to_string(n);
            addIfScript(m == 0 ? tutorial : "3match-" + tutorial);
            addIfScript("shop-" + digit + "-" + tutorial);
        }
    }
}

// An override set through SetProfilesFolder comes first, then the platform's data folder, then a
// folder under the user's data home. The lock is held throughout, so two threads cannot both work
// it out, and the result is a copy that a later SetProfilesFolder does not change.
std::string GetProfilesFolder() {
    std::lock_guard lock(gFolderMutex);
    if (gFolder.empty()) {
        if (!gFolderOverride.empty()) {
            gFolder = gFolderOverride;
            plat::MakeDirectories(gFolder);
        } else if (!plat::GetDataFolder().empty()) {
            gFolder = plat::GetDataFolder();
            plat::MakeDirectories(gFolder);
        } else {
            // Per-user, private to the player's account, in place of a folder
            // shared by every account of the machine.
            std::string base = plat::DataHomeFolder();
            if (base.empty()) base = ".";
            plat::MakeDirectories(base);
            gFolder = base + "/Tevrin";
            // mkdir fails harmlessly on a folder that exists and leaves its permissions alone;
            // 0700 applies only to a folder created here.
            mkdir(gFolder.c_str(), 0700);
            gFolder += "/Tessaline";
            mkdir(gFolder.c_str(), 0700);
        }
        // Callers append file names directly, so the path must end in a slash.
        if (gFolder.back() != '/') gFolder += '/';
    }
    return gFolder;
}

std::string GetProfilesFilePath() { return GetProfilesFolder() + "profiles.xml"; }

// A negative slot means the selected one. The result is empty when no valid slot is meant or the
// folder cannot be used, so callers must test for that before appending a file name.
std::string GetProfileFolder(int slot) {
    if (slot < 0) slot = gSelectedProfile;
    if (slot < 0 || slot >= kProfileSlots) return {};
    std::string folder = GetProfilesFolder() + Number(slot);
    std::error_code ec;
    // An error here is not examined, because the status query below overwrites ec and shows
    // whether a real directory is there.
    fs::create_directory(folder, ec);
    // Never hand out a path that leads somewhere else through a link.
    auto status = fs::symlink_status(folder, ec);
    if (ec || !fs::is_directory(status)) return {};
    return folder + "/";
}

void SetProfilesFolder(const std::string& folder) {
    std::lock_guard lock(gFolderMutex);
    gFolderOverride = folder;
    gFolder.clear();
    // Both flags describe the file in the former folder. Clearing them makes SaveProfiles refuse
    // until the file in the new folder has been read.
    gLoaded = false;
    gDamaged = false;
}

bool ProfilesLoaded() { return gLoaded; }

ProfileManager::ProfileManager() {
    gSelectedProfile = -1;
    gProfiles.assign(kProfileSlots, Profile());
    // Stays false during the whole reading, so a save attempted meanwhile cannot replace the file
    // with half-filled slots.
    gLoaded = false;
    gDamaged = false;

    std::string path = GetProfilesFilePath();
    RemoveStaleTemporaries(path);
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link is not taken for a first start; it
    // goes on to the reading and is left alone if it cannot be opened.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
        gLoaded = true; // first start: the first save creates the file
    } else {
        // StartElement runs from inside this call and sets mProfilesRoot, which is why that can be
        // tested right after it.
        ParseResult result = LoadFromAbsolutePath(path);
        if (result == ParseResult::Read && !mProfilesRoot) {
            // Well formed, but no profiles file: kept aside like a damaged one.
            ReportDataError("Not a player profiles file in File '" + path + "'");
            result = ParseResult::Failed;
        }
        switch (result) {
        case ParseResult::Read: gLoaded = true; break;
        case ParseResult::Failed:
            // Slots read before the error keep their contents. Saving is allowed, but SaveProfiles
            // first has to move the damaged file away.
            gDamaged = true;
            gLoaded = true;
            break;
        case ParseResult::Stopped: break; // quitting: not read, so never saved
        case ParseResult::Missing:
            // There but unreadable: never overwrite it.
            ReportDataError("Cannot read the player profiles in File '" + path + "'");
            break;
        }
    }
    // The selection comes from the file or the host's settings and may lie outside the slots.
    if (gSelectedProfile >= 0 && gSelectedProfile < int(gProfiles.size()))
        TellPlayerName(gProfiles[size_t(gSelectedProfile)].name);
}

void ProfileManager::StartElement(const std::string& name) {
    // Only the root element has an empty section. If it is not "profiles", everything below it is
    // ignored and the constructor treats the file as damaged.
    if (mElement.mSection.empty()) mProfilesRoot = name == "profiles";
    if (!mProfilesRoot) return;
    if (name == "profiles") {
        gSelectedProfile = GetIntAttribute("selected");
        int slot = 0;
        ProfileHost* host = GetProfileHost();
        // A screensaver shows the slot from its own settings; the slot in the file applies only if
        // there is no such setting.
        if (host && host->IsScreensaverMode() && host->ReadScreensaverProfile(slot)) gSelectedProfile = slot;
        return;
    }
    if (name == "profile") {
        ++mSlot;
        // Slots are filled in file order. Profiles beyond the last slot set mProfile to null, and
        // the test below then skips their contents.
        mProfile = mSlot < int(gProfiles.size()) ? &gProfiles[size_t(mSlot)] : nullptr;
        if (mProfile) mProfile->name = GetAttribute("name");
        return;
    }
    if (!mProfile) return;
    ProfileState& state = mProfile->state;
    if (name == "state") {
        // The file is outside input: numbers that index tables are kept in range.
        state.playTime.hours = std::max(0, GetIntAttribute("hours"));
        // Clamped to keep the ranges PlayTime promises: 75 minutes become 59, not an hour and 15
        // minutes.
        state.playTime.minutes = std::clamp(GetIntAttribute("minutes"), 0, 59);
        state.playTime.centiseconds = std::clamp(GetIntAttribute("centiseconds"), 0, 5999);
        state.money = GetIntAttribute("money");
        state.mode = std::clamp(GetIntAttribute("mode"), 0, 1);
        state.timed = std::clamp(GetIntAttribute("timed"), -1, 1);
        for (int m = 0; m < 2; ++m) {
            int level = std::max(0, GetIntAttribute("level" + Number(m)));
            int count = int(gPuzzles[size_t(m)].size());
            // With 50 puzzles a stored level of 60 becomes 49, the last valid index. If gPuzzles
            // is still empty there is no upper limit to apply, so the puzzles should be read
            // before the profiles.
            state.level[m] = count > 0 ? std::min(level, count - 1) : level;
        }
        state.spade = GetIntAttribute("spade");
        state.shuffle = GetIntAttribute("shuffle");
        state.unlockMode = GetBoolAttribute("unlock-mode");
        state.stretchToFit = GetBoolAttribute("stretch-to-fit");
        state.screensaverMusic = GetBoolAttribute("screensaver-music");
        state.garden = GetAttribute("garden");
        state.screensaverGarden = GetAttribute("screensaver-garden");
    } else if (name == "garden") {
        // Remembered because "garden-item" elements do not name their garden; they are added to
        // the one started last.
        mCurrentGarden = GetAttribute("name");
        ProfileGarden& garden = state.gardens[mCurrentGarden];
        garden.unlocked = GetBoolAttribute("unlocked");
        garden.recentlyUnlocked = GetBoolAttribute("recently-unlocked");
        garden.trophy = std::clamp(GetIntAttribute("trophy"), 0, 3);
    } else if (name == "garden-item") {
        state.gardens[mCurrentGarden].items.push_back(
            ProfileGardenItem{GetAttribute("type"), GetAttribute("name"), GetIntAttribute("x"), GetIntAttribute("y")});
    } else if (name == "tutorial") {
        state.tutorials.insert(GetAttribute("name"));
    }
}

// Returns null when no valid slot is selected. The pointer refers into gProfiles and must not be
// kept across ClearProfiles or the construction of a ProfileManager.
ProfileState* GetCurrentProfile() {
    if (gSelectedProfile < 0 || gSelectedProfile >= int(gProfiles.size())) return nullptr;
    return &gProfiles[size_t(gSelectedProfile)].state;
}

// Stores the index unchecked and does not pass on the player name; GetCurrentProfile and
// GetProfileFolder test the range when they use it.
void SelectProfile(int index) { gSelectedProfile = index; }

std::string FormatProfiles(const std::vector<Profile>& profiles, int selected) {
    std::string out = "<profiles selected=\"" + Number(selected) + "\">";
    // Free slots are written too, because a profile's position in the file is its slot number and
    // "selected" refers to it.
    for (const Profile& profile : profiles) {
        out += "<profile name=\"" + Escape(profile.name) + "\">";
        FormatState(out, profile.state);
        out += "</profile>\n";
    }
    out += "</profiles>";
    return out;
}

bool SaveProfiles() {
    // These refusals return false without telling the player; only a save that was tried and
    // failed reaches ProfilesNotSaved.
    if (gProfiles.empty() || IsScreensaver() || !gLoaded) return false;
    std::string path = GetProfilesFilePath();
    auto notSaved = [&](const std::string& reason) {
        std::fprintf(stderr, "The profiles were not saved: %s\n", reason.c_str());
        if (ProfileHost* host = GetProfileHost()) host->ProfilesNotSaved(reason);
        return false;
    };
    if (gDamaged) {
        if (!SetDamagedFileAside(path)) return notSaved("the damaged " + path + " cannot be kept aside");
        // Cleared only once the damaged file is out of the way, so after a failure the next save
        // tries to move it again.
        gDamaged = false;
    }
    std::string error;
    // Private to the player's account.
    if (!plat::WriteFileAtomically(path, FormatProfiles(gProfiles, gSelectedProfile), 0600, &error))
        return notSaved(error);
    return true;
}

void CreateProfile(const std::string& name) {
    // If no slot is free the last one is reused, and its former state is lost unless it already
    // has this name.
    int slot = kProfileSlots - 1;
    for (int i = 0; i < kProfileSlots && i < int(gProfiles.size()); ++i)
        if (gProfiles[size_t(i)].name.empty()) {
            slot = i;
            break;
        }
    // Selected first, so that ResetProfileSlot sees the slot as the current one and passes the new
    // name to the host.
    SelectProfile(slot);
    ResetProfileSlot(slot, name);
}

// A different name starts the slot afresh: its folder and state go, and no progress is carried
// over. The same name changes nothing.
void RenameProfile(int slot, const std::string& name) {
    if (slot >= 0 && slot < kProfileSlots) ResetProfileSlot(slot, name);
}

// The slot's folder is deleted at once, while the new name and empty state stay in memory until
// SaveProfiles is called.
void ResetProfileSlot(int slot, const std::string& name) {
    if (slot < 0 || slot >= int(gProfiles.size())) return;
    Profile& profile = gProfiles[size_t(slot)];
    // Giving a slot the name it already has must not wipe its progress.
    if (profile.name == name) return;
    // A link planted in its place goes itself; what it points at stays.
    std::string folder = GetProfilesFolder() + Number(slot);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(folder, ec)))
        fs::remove(folder, ec);
    else
        plat::DeleteFolderTree(folder);
    profile.name = name;
    profile.state = ProfileState();
    if (slot == gSelectedProfile) TellPlayerName(name);
}

// Leaves no slots at all: GetCurrentProfile then returns null and SaveProfiles refuses, until a
// new ProfileManager sets the slots up again.
void ClearProfiles() { gProfiles.clear(); }
