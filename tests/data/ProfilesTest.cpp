/*
 * Tests how player profiles are saved to and read from profiles.xml, using real files in a
 * temporary folder. The slots and the selection are globals, which the fixture resets around each
 * test; constructing a ProfileManager reads the file into them, and SaveProfiles writes them back.
 * Saving is refused until a read has taken place, so tests that save call Read first, even when
 * there is no file yet. A fake host supplies the screensaver settings and records the announced
 * player names, and replaceable write functions stand in for disk faults.
 */
#include "data/ProfileHost.h"
#include "data/ProfileManager.h"
#include "data/PuzzleStats.h"
#include "data/DataTestSupport.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FakeProfileHost : public ProfileHost {
public:
    bool mScreensaver = false;
    bool mHasSlot = false;
    int mSlot = 0;
    // Names announced through SetPlayerName, oldest first; comparing the whole list also shows
    // that no other name was announced.
    std::vector<std::string> mNames;

    bool IsScreensaverMode() override { return mScreensaver; }
    // Without a slot the output stays untouched, so the result has to be checked first.
    bool ReadScreensaverProfile(int& slot) override {
        if (mHasSlot) slot = mSlot;
        return mHasSlot;
    }
    void SetPlayerName(const std::string& name) override { mNames.push_back(name); }
};

// Binary mode keeps the bytes as they are, which the exact comparisons need. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Directory iteration has no fixed order, hence the sort. Names with a leading dot are included,
// so a leftover temporary file shows up.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Profiles : public ::testing::Test {
protected:
    void SetUp() override {
        SetProfilesFolder(mFolder.Path().string());
        SetProfileHost(&mHost);
        gProfiles.assign(kProfileSlots, Profile());
        gSelectedProfile = -1;
    }
    // Runs after a failed ASSERT as well, so a faulty write function cannot reach the next test.
    // The host must be unhooked here because mHost is destroyed with the fixture.
    void TearDown() override {
        plat::SetAtomicWriteFunctionForTesting(nullptr);
        SetProfileHost(nullptr);
        SetProfilesFolder("");
        gProfiles.assign(kProfileSlots, Profile());
        gSelectedProfile = -1;
        for (auto& list : gPuzzles) list.clear();
    }
    fs::path File() const { return mFolder.Path() / "profiles.xml"; }
    void WriteProfiles(const std::string& text) const { mFolder.Write("profiles.xml", text); }
    // Reads the file as the game does at start-up.
    void Read() { ProfileManager manager; }

    TempFolder mFolder;
    FakeProfileHost mHost;
    ErrorCapture mErrors;
};

// The state written for an untouched slot. Timed -1, mode 1 and the two switches set to 1 are
// defaults of a new slot, unlike what missing attributes read as.
const char* kDefaultState =
    "<state money=\"0\" mode=\"1\" timed=\"-1\" level0=\"0\" level1=\"0\" unlock-mode=\"0\" spade=\"0\" "
    "shuffle=\"0\" garden=\"\" screensaver-garden=\"\" stretch-to-fit=\"1\" screensaver-music=\"1\" started=\"0\" "
    "hours=\"0\" minutes=\"0\" centiseconds=\"0\"></state>";

} // namespace

TEST_F(Profiles, SavedTextIsExact) {
    Read(); // no file yet: the first save creates it
    CreateProfile("Ann");
    ProfileState& ann = *GetCurrentProfile();
    ann.money = 250;
    ann.level[1] = 4;
    ann.timed = 1;
    ann.garden = "garden1";
    ann.playTime = PlayTime{false, 2, 30, 4500};
    ann.gardens["garden1"].unlocked = true;
    ann.gardens["garden1"].trophy = 2;
    ann.gardens["garden1"].items = {{"plant", "daisy", 10, 20}, {"decor", "fence", -5, 7}};
    ann.gardens["a_first"].recentlyUnlocked = true;
    ann.tutorials = {"wind1", "tile-tutorial"};
    // Filled directly, with slots 1 and 2 left empty, to show that used slots need not be
    // adjacent.
    gProfiles[3].name = "Bo";
    SelectProfile(3);
    ASSERT_TRUE(SaveProfiles());

    // Gardens and tutorials come out sorted by name, so a_first precedes garden1 although it was
    // added later. Garden items keep the order in which they were added.
    std::string expected = "<profiles selected=\"3\"><profile name=\"Ann\">"
                           "<state money=\"250\" mode=\"1\" timed=\"1\" level0=\"0\" level1=\"4\" unlock-mode=\"0\" "
                           "spade=\"0\" shuffle=\"0\" garden=\"garden1\" screensaver-garden=\"\" stretch-to-fit=\"1\" "
                           "screensaver-music=\"1\" started=\"0\" hours=\"2\" minutes=\"30\" centiseconds=\"4500\">"
                           "<garden name=\"a_first\" unlocked=\"0\" recently-unlocked=\"1\" trophy=\"0\"></garden>"
                           "<garden name=\"garden1\" unlocked=\"1\" recently-unlocked=\"0\" trophy=\"2\">"
                           "<garden-item type=\"plant\" name=\"daisy\" x=\"10\" y=\"20\"/>"
                           "<garden-item type=\"decor\" name=\"fence\" x=\"-5\" y=\"7\"/></garden>"
                           "<tutorial name=\"tile-tutorial\"/><tutorial name=\"wind1\"/></state></profile>\n";
    // Empty slots are written too, because a profile's position in the file is its slot number.
    for (int slot = 1; slot < 8; ++slot)
        expected += std::string("<profile name=\"") + (slot == 3 ? "Bo" : "") + "\">" + kDefaultState + "</profile>\n";
    expected += "</profiles>";
    EXPECT_EQ(ReadFile(File()), expected);
    EXPECT_EQ(FolderEntries(mFolder.Path()), std::vector<std::string>{"profiles.xml"});

    // And it reads back to the same state.
    Read();
    EXPECT_EQ(gSelectedProfile, 3);
    // Formatting the loaded slots again compares all the saved fields in one step.
    EXPECT_EQ(FormatProfiles(gProfiles, gSelectedProfile), expected);
    EXPECT_EQ(mHost.mNames.back(), "Bo");
}

TEST_F(Profiles, NamesSurviveASaveAndALoad) {
    Read();
    // Names are single-byte text in memory: E9 becomes C3 A9 in the file and 80, the euro sign,
    // becomes E2 82 AC. The tab and line breaks must be written as character references, since an
    // XML parser turns raw ones in an attribute into spaces.
    const std::vector<std::string> names = {"a\"b", "<x>", "a&b", "it's", "tab\there", "two\nlines\r",
                                            "Jos\xE9 \x80", "x]]>y"};
    for (size_t i = 0; i < names.size(); ++i) gProfiles[i].name = names[i];
    gProfiles[0].state.gardens["Ga&rden <1>"].items.push_back({"plant", "d\"aisy", 1, 2});
    gProfiles[0].state.garden = "Ga&rden <1>";
    ASSERT_TRUE(SaveProfiles());
    std::string bytes = ReadFile(File());
    EXPECT_NE(bytes.find("Jos\xC3\xA9 \xE2\x82\xAC"), std::string::npos); // written as UTF-8

    // Empties the slots so that what is compared below can only have come from the file.
    gProfiles.assign(kProfileSlots, Profile());
    Read();
    EXPECT_TRUE(mErrors.Messages().empty());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(gProfiles[i].name, names[i]);
    EXPECT_EQ(gProfiles[0].state.garden, "Ga&rden <1>");
    EXPECT_EQ(gProfiles[0].state.gardens["Ga&rden <1>"].items.at(0).name, "d\"aisy");
}

TEST_F(Profiles, ControlCharactersAreDroppedSoTheFileStaysReadable) {
    Read();
    // The literal is split because the "e" would otherwise be taken as another hex digit of \x01.
    // XML 1.0 does not allow these characters even as references.
    gProfiles[0].name = "be\x01" "ep\x1F";
    ASSERT_TRUE(SaveProfiles());
    Read();
    EXPECT_TRUE(mErrors.Messages().empty());
    EXPECT_EQ(gProfiles[0].name, "beep");
}

TEST_F(Profiles, ReadingRules) {
    // With five puzzles the highest level of mode 1 is 4, which is what level1="12" becomes.
    gPuzzles[1].resize(5);
    WriteProfiles(R"(<profiles selected="1">
<garden name="before"/><tutorial name="before"/>
<profile name="first"><state money="7" mode="9" level1="12" level0="-3"/>
  <garden name="g1" unlocked="1" trophy="7"/><garden name="g2" unlocked="true" recently-unlocked="1"/>
</profile>
<profile name="second"><state hours="1" minutes="75" unlock-mode="true" stretch-to-fit="TRUE" screensaver-music="1"/>
  <garden-item type="plant" name="rose" x="1" y="2"/><tutorial name="t1"/>
</profile>
<profile/><profile/><profile/><profile/><profile/><profile name="eighth"/>
<profile name="ninth"><tutorial name="lost"/><garden name="lost"/></profile>
</profiles>)");
    Read();
    EXPECT_TRUE(mErrors.Messages().empty());
    EXPECT_EQ(gSelectedProfile, 1);
    EXPECT_EQ(mHost.mNames, std::vector<std::string>{"second"});
    const ProfileState& first = gProfiles[0].state;
    EXPECT_EQ(first.money, 7);
    EXPECT_EQ(first.mode, 1); // clamped to the two modes
    EXPECT_EQ(first.level[1], 4); // clamped to the puzzle list
    EXPECT_EQ(first.level[0], 0);
    EXPECT_EQ(first.timed, 0); // absent attributes read as 0, not as the new-slot defaults
    EXPECT_FALSE(first.stretchToFit);
    // Trophy 7 is cut to the highest value, 3.
    EXPECT_EQ(first.gardens.at("g1").trophy, 3);
    EXPECT_TRUE(first.gardens.at("g2").recentlyUnlocked);
    // The tutorial standing ahead of the first profile element is not credited to this one.
    EXPECT_TRUE(first.tutorials.empty());
    const ProfileState& second = gProfiles[1].state;
    EXPECT_EQ(second.playTime.minutes, 59);
    // "true" is accepted in lower case; the "TRUE" of stretch-to-fit reads as false.
    EXPECT_TRUE(second.unlockMode);
    EXPECT_FALSE(second.stretchToFit);
    EXPECT_TRUE(second.screensaverMusic);
    // The item joins the garden named like the first profile's last garden.
    ASSERT_EQ(second.gardens.count("g2"), 1u);
    EXPECT_EQ(second.gardens.at("g2").items.at(0).name, "rose");
    EXPECT_EQ(second.tutorials, std::set<std::string>{"t1"});
    // The five empty profile elements take slots 2 to 6, which puts this one in slot 7.
    EXPECT_EQ(gProfiles[7].name, "eighth");
    // The ninth profile has no slot, and its contents must not end up in the last one.
    EXPECT_TRUE(gProfiles[7].state.tutorials.empty());
    EXPECT_TRUE(gProfiles[7].state.gardens.empty());
    EXPECT_TRUE(gProfiles[2].state.stretchToFit); // a slot without a state keeps the defaults
}

TEST_F(Profiles, SelectionOutsideTheSlotsAndTheScreensaver) {
    WriteProfiles(R"(<profiles selected="9"><profile name="a"/><profile name="b"/></profiles>)");
    Read();
    EXPECT_EQ(GetCurrentProfile(), nullptr);
    EXPECT_TRUE(mHost.mNames.empty());
    EXPECT_EQ(GetProfileFolder(-1), ""); // no folder named after a missing selection

    mHost.mScreensaver = true;
    mHost.mHasSlot = true;
    mHost.mSlot = 1;
    std::string before = ReadFile(File());
    Read();
    // The screensaver's own slot takes precedence over selected="9" in the file.
    EXPECT_EQ(gSelectedProfile, 1);
    EXPECT_EQ(mHost.mNames, std::vector<std::string>{"b"});
    // Changes the state so that a save, if one happened, would alter the file.
    gProfiles[1].state.money = 99;
    EXPECT_FALSE(SaveProfiles()); // the screensaver never writes
    EXPECT_EQ(ReadFile(File()), before);
}

TEST_F(Profiles, SlotsAndTheirFolders) {
    Read();
    for (int i = 0; i < kProfileSlots; ++i) CreateProfile("p" + std::to_string(i));
    EXPECT_EQ(gSelectedProfile, 7);
    std::string folder7 = GetProfileFolder(7);
    ASSERT_EQ(folder7, mFolder.Path().string() + "/7/");
    mFolder.Write("7/wallpaper.bmp", "BM");
    gProfiles[7].state.money = 5;

    RenameProfile(7, "p7"); // the same name keeps state and folder
    EXPECT_EQ(gProfiles[7].state.money, 5);
    EXPECT_TRUE(fs::exists(mFolder.Path() / "7" / "wallpaper.bmp"));

    CreateProfile("late"); // all taken: the last slot is replaced
    EXPECT_EQ(gProfiles[7].name, "late");
    EXPECT_EQ(gProfiles[7].state.money, 0);
    // The folder goes with the old player, so the new one does not inherit the wallpaper.
    EXPECT_FALSE(fs::exists(mFolder.Path() / "7"));
    EXPECT_EQ(mHost.mNames.back(), "late");

    RenameProfile(2, ""); // deleting a player frees the slot
    EXPECT_TRUE(gProfiles[2].name.empty());
    // The freed slot is used before the last slot would be replaced again.
    CreateProfile("again");
    EXPECT_EQ(gSelectedProfile, 2);
    // 8 and -1 lie just outside the slots 0 to 7; both calls must change nothing.
    RenameProfile(8, "nobody");
    RenameProfile(-1, "nobody");
    for (const auto& profile : gProfiles) EXPECT_NE(profile.name, "nobody");
}

TEST_F(Profiles, ALinkPlantedAsASlotFolderIsNeverFollowed) {
    Read();
    TempFolder elsewhere;
    elsewhere.Write("precious.txt", "keep");
    fs::create_directory_symlink(elsewhere.Path(), mFolder.Path() / "3");
    gProfiles[3].name = "old";
    // While the link stands in for the folder, no path is handed out, so callers cannot write
    // through it.
    EXPECT_EQ(GetProfileFolder(3), "");
    ResetProfileSlot(3, "new");
    // symlink_status looks at the link itself, whereas exists on the plain path would follow it
    // and miss a dangling one.
    EXPECT_FALSE(fs::exists(fs::symlink_status(mFolder.Path() / "3")));
    EXPECT_EQ(ReadFile(elsewhere.Path() / "precious.txt"), "keep");
    EXPECT_EQ(GetProfileFolder(3), mFolder.Path().string() + "/3/");
}

TEST_F(Profiles, MarkTutorialsSeen) {
    // The list sizes bound the numbered tutorials: tutorial-31 has a script but lies beyond the 30
    // puzzles, so it is not expected below.
    gPuzzles[0].resize(30);
    gPuzzles[1].resize(2);
    std::set<std::string> scripts = {"tutorial-2", "tutorial-5", "shop-0-tutorial-1", "3match-tutorial-2",
                                     "shop-1-tutorial-1", "tutorial-31"};
    auto exists = [&](const std::string& name) { return scripts.count(name) != 0; };
    ProfileState both;
    // -1 marks the tutorials of both modes; the 0 further down leaves out those of mode 1, such as
    // water1.
    both.MarkTutorialsSeen(-1, exists);
    std::set<std::string> expected = {"tile-tutorial", "meter-tutorial", "water0", "wind0", "earthquake0",
                                      "cloud0", "coin0", "water1", "wind1", "earthquake1", "cloud1", "coin1",
                                      "tutorial-2", "tutorial-5", "shop-0-tutorial-1", "3match-tutorial-2",
                                      "shop-1-tutorial-1"};
    EXPECT_EQ(both.tutorials, expected);
    ProfileState boxOnly;
    boxOnly.MarkTutorialsSeen(0, exists);
    EXPECT_EQ(boxOnly.tutorials.count("water1"), 0u);
    EXPECT_EQ(boxOnly.tutorials.count("3match-tutorial-2"), 0u);
    EXPECT_EQ(boxOnly.tutorials.count("tutorial-5"), 1u);
}

// Each fault must leave the previous profiles.xml exactly as it was.
namespace {
// Fails on the first call, before a single byte is written.
ssize_t FailAtOnce(int, const void*, size_t) {
    errno = EIO;
    return -1;
}
// Lets 100 bytes through and then reports a full disk. A 300-byte write first returns 100, and the
// call for the remaining 200 fails, which leaves a partly written file to clean up.
ssize_t DiskFullAfter100(int fd, const void* data, size_t size) {
    // The count must last between calls, since a plain function has no other place for it. The
    // failing call sets it back to 0 for the next save.
    static thread_local size_t written = 0;
    if (written >= 100) {
        written = 0;
        errno = ENOSPC;
        return -1;
    }
    size_t n = std::min(size, 100 - written);
    ssize_t done = ::write(fd, data, n);
    if (done > 0) written += size_t(done);
    return done;
}
} // namespace

TEST_F(Profiles, FailedWritesKeepThePreviousFile) {
    Read();
    CreateProfile("Ann");
    ASSERT_TRUE(SaveProfiles());
    const std::string before = ReadFile(File());
    // Makes the state differ from the file, so that the successful save at the end has something
    // to change.
    GetCurrentProfile()->money = 1000;
    for (auto fault : {&FailAtOnce, &DiskFullAfter100}) {
        plat::SetAtomicWriteFunctionForTesting(fault);
        EXPECT_FALSE(SaveProfiles());
        EXPECT_EQ(ReadFile(File()), before);
        EXPECT_EQ(FolderEntries(mFolder.Path()), std::vector<std::string>{"profiles.xml"})
            << "no temporary file is left";
    }
    plat::SetAtomicWriteFunctionForTesting(nullptr);
    // The failed attempts left the slots in memory intact, so the same state can be saved once
    // writing works.
    EXPECT_TRUE(SaveProfiles());
    EXPECT_NE(ReadFile(File()), before);
}

TEST_F(Profiles, ADamagedFileIsKeptAside) {
    // The text breaks off inside the second state element, after Ann's profile is complete.
    const std::string damaged = "<profiles selected=\"0\"><profile name=\"Ann\"><state money=\"40\"/></profile>\n"
                                "<profile name=\"Bo\"><state money=";
    WriteProfiles(damaged);
    Read();
    ASSERT_EQ(mErrors.Messages().size(), 1u);
    EXPECT_NE(mErrors.Messages()[0].find(" in File '" + File().string() + "'"), std::string::npos);
    EXPECT_EQ(gProfiles[0].name, "Ann"); // what came before the damage is kept
    EXPECT_EQ(gProfiles[0].state.money, 40);

    // Saving is allowed after damage because the old file is moved aside, not overwritten.
    EXPECT_TRUE(SaveProfiles());
    auto entries = FolderEntries(mFolder.Path());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], "profiles.xml");
    // rfind from position 0 tests for a prefix; the rest of the name is left open.
    EXPECT_EQ(entries[1].rfind("profiles.xml.damaged-", 0), 0u) << entries[1];
    EXPECT_EQ(ReadFile(mFolder.Path() / entries[1]), damaged);
    // The next save replaces the new file only.
    EXPECT_TRUE(SaveProfiles());
    EXPECT_EQ(FolderEntries(mFolder.Path()).size(), 2u);
}

TEST_F(Profiles, NoSaveBeforeTheFileWasRead) {
    WriteProfiles("<profiles selected=\"0\"><profile name=\"Ann\"/></profiles>");
    const std::string before = ReadFile(File());
    // Fills a slot while Ann's file is still unread; a save now would replace her profile.
    CreateProfile("Default");
    EXPECT_FALSE(SaveProfiles()); // quitting during the loading bar
    EXPECT_EQ(ReadFile(File()), before);

    // A profiles.xml that exists but cannot be read is never overwritten.
    fs::remove(File());
    // A directory in the file's place exists but cannot be read as a file, and unlike permission
    // bits this also holds for a test run as root.
    fs::create_directory(File());
    Read();
    EXPECT_EQ(mErrors.Messages().size(), 1u);
    EXPECT_FALSE(ProfilesLoaded());
    EXPECT_FALSE(SaveProfiles());
    EXPECT_TRUE(fs::is_directory(File()));

    // Nothing is written once the slots are gone (after the shutdown save).
    fs::remove(File());
    // With no file present the read counts as done, so the refusal below comes from the cleared
    // slots.
    Read();
    ClearProfiles();
    EXPECT_FALSE(SaveProfiles());
    EXPECT_FALSE(fs::exists(File()));
}

TEST_F(Profiles, LeftoverTemporaryFilesAreRemovedAtStart) {
    // A temporary file cut off in mid-write. It is recognised by its name, while the unrelated
    // notes.txt must stay.
    mFolder.Write(".profiles.xml.tmpAbC123", "<prof");
    mFolder.Write("notes.txt", "mine");
    Read();
    EXPECT_EQ(FolderEntries(mFolder.Path()), std::vector<std::string>{"notes.txt"});
}

TEST(ProfilesFolder, PerUserDataFolder) {
    TempFolder home;
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    std::string old = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", (home.Path() / "data").c_str(), 1);
    SetProfilesFolder("");
    EXPECT_EQ(GetProfilesFolder(), (home.Path() / "data" / "Tevrin" / "Tessaline").string() + "/");
    EXPECT_TRUE(fs::is_directory(home.Path() / "data" / "Tevrin" / "Tessaline"));
    auto perms = fs::status(home.Path() / "data" / "Tevrin" / "Tessaline").permissions();
    // The owner alone may have access: no permission bit is set for the group or for others.
    EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    EXPECT_EQ(GetProfilesFilePath(), GetProfilesFolder() + "profiles.xml");
    if (old.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", old.c_str(), 1);
    SetProfilesFolder("");
}
