// Quitting while a large file is read: the reading ends at its next item,
// and profiles cut short that way are never saved over the file.
#include "data/Parser.h"
#include "data/ProfileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Asks to stop while handling its tenth start tag, as a quit arriving on
// the main thread would.
class QuittingReader : public Parser {
public:
    void StartElement(const std::string&) override {
        if (++mStarts == 10) StopReading(true);
    }
    int mStarts = 0;
};

TEST(StopReading, AReadingEndsAtTheNextItem) {
    std::string text = "<items>";
    for (int i = 0; i < 100000; ++i) text += "<item n=\"" + std::to_string(i) + "\"/>";
    text += "</items>";
    QuittingReader reader;
    EXPECT_EQ(reader.LoadFromMemory(text, "large.xml"), ParseResult::Stopped);
    EXPECT_EQ(reader.mStarts, 10);
    StopReading(false);
    QuittingReader again;
    EXPECT_EQ(again.LoadFromMemory("<a><b/></a>", "small.xml"), ParseResult::Read);
}

TEST(StopReading, ProfilesCutShortByAQuitAreNotSaved) {
    std::string tmpl = (fs::temp_directory_path() / "tess-stop-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const std::string folder = tmpl + "/";
    SetProfilesFolder(folder);
    const std::string text = "<profiles selected=\"0\"><profile name=\"Ann\"/><profile name=\"Bo\"/></profiles>";
    std::ofstream(folder + "profiles.xml") << text;
    StopReading(true);
    { ProfileManager manager; }
    StopReading(false);
    EXPECT_FALSE(ProfilesLoaded());
    EXPECT_FALSE(SaveProfiles());
    std::stringstream kept;
    kept << std::ifstream(folder + "profiles.xml").rdbuf();
    EXPECT_EQ(kept.str(), text);
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    SetProfilesFolder("");
    gProfiles.assign(kProfileSlots, Profile());
    fs::remove_all(tmpl);
}

} // namespace
