// profiles.xml: read, saved, read again; a file read whole must come back
// as the same profiles, and one that is not read whole is kept aside.
#include "fuzz/FuzzTarget.h"

#include "data/Parser.h"
#include "data/ProfileManager.h"

#include <filesystem>

namespace fs = std::filesystem;

TESS_FUZZ_TARGET(profiles) {
    static const std::string folder = [] {
        SetParseErrorHandler([](const std::string&) {});
        return FuzzScratchFolder() + "/profiles/";
    }();
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    SetProfilesFolder(folder);
    const std::string path = folder + "profiles.xml";
    FuzzWriteFile(path, data, size);

    bool whole = false;
    {
        int errors = 0;
        SetParseErrorHandler([&](const std::string&) { ++errors; });
        ProfileManager first;
        whole = errors == 0;
        SetParseErrorHandler([](const std::string&) {});
    }
    FuzzCheck(ProfilesLoaded(), "a readable profiles.xml counts as read");
    std::string before = FormatProfiles(gProfiles, gSelectedProfile);
    FuzzCheck(SaveProfiles(), "the profiles are saved");
    if (!whole) {
        // The file that could not be read whole was kept aside.
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("profiles.xml.damaged", 0) == 0) ++aside;
        FuzzCheck(aside == 1, "a profiles.xml not read whole is kept aside");
    }
    {
        int errors = 0;
        SetParseErrorHandler([&](const std::string&) { ++errors; });
        ProfileManager second;
        SetParseErrorHandler([](const std::string&) {});
        FuzzCheck(errors == 0, "a saved profiles.xml reads without an error");
    }
    FuzzCheck(FormatProfiles(gProfiles, gSelectedProfile) == before, "saved profiles read back the same");
    SetProfilesFolder("");
}
