// profiles.xml is never lost: a file of another shape is kept aside like a
// damaged one, and a save killed at any point leaves the old or the new
// file whole.
#include "data/Parser.h"
#include "data/ProfileHost.h"
#include "data/ProfileManager.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Runs the real profile reading and saving against a folder of its own under the system temporary
// path. A ProfileManager built and dropped in its own block is the read step: it fills the global
// gProfiles and reports through the parse error handler, which the fixture collects in mErrors.
// The tests then change gProfiles, call SaveProfiles and compare what lies on disk. Two of them
// fork, so that a saving process can be killed or limited while the test process lives on to
// inspect the folder.
class ProfileSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tess-profiles-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, so tmpl holds the real folder name only
        // after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        mFolder = tmpl + "/";
        SetProfilesFolder(mFolder);
        SetParseErrorHandler([this](const std::string& m) { mErrors.push_back(m); });
    }
    void TearDown() override {
        // The handler set in SetUp captures this fixture, so it must be gone before the fixture is
        // destroyed.
        SetParseErrorHandler(nullptr);
        SetProfilesFolder("");
        // gProfiles is global; without fresh slots the next test would start with this one's
        // players.
        gProfiles.assign(kProfileSlots, Profile());
        std::error_code ec;
        fs::remove_all(mFolder, ec);
    }
    std::string Path() const { return mFolder + "profiles.xml"; }
    void Write(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Aside() const {
        std::vector<std::string> out;
        // rfind at position 0 is a starts-with test: any suffix after "damaged" matches, while
        // profiles.xml itself does not.
        for (const auto& e : fs::directory_iterator(mFolder))
            if (e.path().filename().string().rfind("profiles.xml.damaged", 0) == 0) out.push_back(e.path());
        return out;
    }

    std::string mFolder;
    std::vector<std::string> mErrors;
};

TEST_F(ProfileSafetyTest, AFileThatIsNoProfilesFileIsKeptAsideAndNotRead) {
    // Both texts are well-formed XML, so only their shape can get them refused: the first has a
    // foreign root around a profile, the second has a profile as its root.
    const char* cases[] = {
        "<settings><profile name=\"Intruder\"/></settings>",
        "<profile name=\"Loose\"><state money=\"5\"/></profile>",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Drops the copy kept by the previous case, so that the count of one below belongs to this
        // case alone.
        for (const std::string& old : Aside()) fs::remove(old);
        mErrors.clear();
        Write(text);
        { ProfileManager manager; }
        ASSERT_EQ(mErrors.size(), 1u);
        EXPECT_EQ(mErrors[0], "Not a player profiles file in File '" + Path() + "'");
        for (const Profile& p : gProfiles) EXPECT_EQ(p.name, "");
        // A refused file must not block later saves: the new profile goes to profiles.xml while
        // the copy kept aside still holds the original bytes.
        CreateProfile("New");
        ASSERT_TRUE(SaveProfiles());
        std::vector<std::string> aside = Aside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Read(aside[0]), text);
        EXPECT_NE(Read(Path()).find("name=\"New\""), std::string::npos);
    }
}

// The child saves over and over, each save a little different; it is
// killed at a random moment, and the file must read whole every time.
TEST_F(ProfileSafetyTest, ASaveKilledAtAnyPointLeavesAWholeFile) {
    { ProfileManager manager; }
    // A complete file exists before the first kill, so a child killed before finishing any save
    // leaves "Start" to be read; that is why the name check below accepts it.
    CreateProfile("Start");
    ASSERT_TRUE(SaveProfiles());
    // The fixed seed repeats the delays, but where in a save each kill lands still depends on
    // scheduling.
    std::mt19937 random(20261219);
    constexpr int kTrials = 150;
    int killedMidRun = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // This loop has no exit, so the child never reaches the parent's checks or TearDown.
            for (int n = 0;; ++n) {
                gProfiles[0].name = "Player " + std::to_string(n);
                gProfiles[0].state.money = n;
                for (int g = 0; g < 20; ++g) gProfiles[0].state.gardens["garden" + std::to_string(g)].trophy = n % 4;
                SaveProfiles();
            }
        }
        // The delay is 0 to 3999 microseconds, so a kill can come before the first save as well as
        // during a later one.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // Waiting reaps the child and makes sure it can write nothing more before the folder is
        // read.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status)) ++killedMidRun;

        mErrors.clear();
        { ProfileManager manager; }
        ASSERT_TRUE(mErrors.empty()) << "trial " << trial << ": " << mErrors.front();
        ASSERT_TRUE(Aside().empty()) << "trial " << trial;
        const std::string name = gProfiles[0].name;
        ASSERT_TRUE(name == "Start" || name.rfind("Player ", 0) == 0) << name;
        // The temporary file of the killed save is gone after the read.
        for (const auto& e : fs::directory_iterator(mFolder))
            ASSERT_TRUE(e.path().filename() == "profiles.xml" || e.is_directory()) << e.path();
    }
    EXPECT_EQ(killedMidRun, kTrials);
}

// Keeps the reason of each failed save, so the child can check that exactly one was reported.
class RecordingHost : public ProfileHost {
public:
    bool IsScreensaverMode() override { return false; }
    bool ReadScreensaverProfile(int&) override { return false; }
    void SetPlayerName(const std::string&) override {}
    void ProfilesNotSaved(const std::string& reason) override { mReasons.push_back(reason); }
    std::vector<std::string> mReasons;
};

// A save that runs out of room (the file size limit stands in for a full
// disk, and holds for root too) tells the host and keeps the old file whole.
TEST_F(ProfileSafetyTest, AFailedSaveTellsThePlayerAndKeepsTheOldFile) {
    { ProfileManager manager; }
    CreateProfile("Kept");
    ASSERT_TRUE(SaveProfiles());
    const std::string before = Read(Path());
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordingHost host;
        SetProfileHost(&host);
        // Passing the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
        // it lets the write fail with an error that SaveProfiles can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        // This name alone is longer than the 64 bytes a file may now hold, so the save cannot fit.
        gProfiles[1].name = std::string(500, 'x');
        bool saved = SaveProfiles();
        SetProfileHost(nullptr);
        // Test assertions made in the child would not reach the parent, so the result travels as
        // the exit code. _exit also skips TearDown, which would delete the folder the parent is
        // about to read.
        _exit(!saved && host.mReasons.size() == 1 && !host.mReasons[0].empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed save was not reported to the host";
    EXPECT_EQ(Read(Path()), before);
}

} // namespace
