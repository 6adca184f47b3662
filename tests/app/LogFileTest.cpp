/*
 * Checks how a log line is formatted and when, where and with what bytes the log file is written.
 * The fixture points XDG_DESKTOP_DIR at a temporary folder and sets the "logging" entry in gInts;
 * the tests then call OpenLog and WriteLog and read the file back from that folder. The log's
 * state is global, so TearDown closes it and erases the entry before the next test starts.
 */
#include "app/LogFile.h"
#include "data/NameTables.h"

#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// Sets an environment variable for one test, restoring it after.
class ScopedEnv {
public:
    // A null value removes the variable for the scope instead of setting it. The old value is
    // copied into mOld before the change, because the pointer from getenv may no longer be valid
    // after setenv or unsetenv.
    ScopedEnv(const char* name, const char* value) : mName(name) {
        const char* old = std::getenv(name);
        // Keeps "was not set" apart from "was set to an empty string", so the destructor restores
        // exactly the state it found.
        mHad = old != nullptr;
        if (mHad) mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (mHad)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName, mOld;
    bool mHad = false;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { gInts.Set("logging", 1); }
    // Runs before the fixture's members are destroyed, so the log is closed while its temporary
    // folder object still exists.
    void TearDown() override {
        CloseLog();
        gInts.Erase("logging");
    }
    std::string LogPath() const { return desktop / "Tessaline.log"; }

    TempFolder desktop;
    // Must stay below desktop: its initializer reads the folder's path, and the reverse order of
    // destruction restores the variable before the folder goes.
    ScopedEnv desktopVar{"XDG_DESKTOP_DIR", desktop.Path().c_str()};
};

} // namespace

TEST(LogLineFormat, StampedLinesCarryDateAndTimeAndEveryLineEndsInCrLf) {
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 109 and 5 come out as "09" and "06".
    when.tm_year = 109;
    when.tm_mon = 5;
    when.tm_mday = 30;
    when.tm_hour = 14;
    when.tm_min = 5;
    when.tm_sec = 9;
    EXPECT_EQ(FormatLogLine("Started Game", true, when), "[06/30/09 14:05:09] Started Game\r\n");
    EXPECT_EQ(FormatLogLine("", false, when), "\r\n");
    EXPECT_EQ(FormatLogLine("Total play time: 1:02:03", false, when), "Total play time: 1:02:03\r\n");
}

TEST_F(LogFileTest, LoggingOffOrAbsentCreatesNoFile) {
    for (bool absent : {false, true}) {
        if (absent)
            gInts.Erase("logging");
        else
            gInts.Set("logging", 0);
        OpenLog("Tessaline");
        EXPECT_FALSE(gLogEnabled);
        WriteLog("Started Game", true);
        EXPECT_FALSE(std::filesystem::exists(LogPath()));
    }
    EXPECT_TRUE(gInts.Contains("logging")); // the lookup inserted the missing constant
}

TEST_F(LogFileTest, RunsAppendToTheProductsFileOnTheDesktop) {
    OpenLog("Tessaline");
    ASSERT_TRUE(gLogEnabled);
    EXPECT_EQ(gLogPath, LogPath());
    WriteLog("Started Game", true);
    WriteLog("Stopped Game", true);
    WriteLog("", false);
    CloseLog();
    // The log is closed here, so this line must be dropped; the search for "after close" below
    // proves it.
    WriteLog("after close", false);

    // A second open of the same name must append, since the text of the first run is still
    // expected in front.
    OpenLog("Tessaline");
    WriteLog("second run", false);

    std::string text = ReadFile(LogPath());
    // The stamp takes 20 characters, and both "Started Game" and "Stopped Game" have 12, plus 2
    // for the line end: 34. The whole file is 2 * 34, 2 for the empty line and 12 for "second run"
    // with its end, 82 bytes.
    const size_t stamped = 34; // "[MM/DD/YY HH:MM:SS] " and the text with its line end
    ASSERT_EQ(text.size(), 2 * stamped + 2 + 12) << text;
    EXPECT_EQ(text[0], '[');
    // The closing bracket is at index 18, after '[', eight characters of date, a space and eight
    // of time. The digits are not compared, as they change from run to run.
    EXPECT_EQ(text.substr(18, 17), "] Started Game\r\n[");
    EXPECT_EQ(text.substr(stamped + 18, 16), "] Stopped Game\r\n");
    EXPECT_EQ(text.substr(2 * stamped), "\r\nsecond run\r\n");
    EXPECT_EQ(text.find("after close"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(LogPath()).permissions() & std::filesystem::perms::others_write,
              std::filesystem::perms::none);
}

TEST_F(LogFileTest, NoDesktopFolderLeavesTheLogOff) {
    TempFolder home;
    ScopedEnv noDesktop("XDG_DESKTOP_DIR", nullptr);
    ScopedEnv homeVar("HOME", home.Path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (home / "config").c_str());
    std::string cwd = std::filesystem::current_path();
    // Working in the empty home folder means a log opened by a relative path would land there and
    // fail the is_empty check.
    std::filesystem::current_path(home.Path());

    OpenLog("Tessaline");
    EXPECT_FALSE(gLogEnabled);
    WriteLog("Started Game", true);
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(std::filesystem::is_empty(home.Path()));
    // Catches an empty folder name joined with "/" and the file name.
    EXPECT_FALSE(std::filesystem::exists("/Tessaline.log"));
}

TEST_F(LogFileTest, ALinkInPlaceOfTheLogIsNotFollowed) {
    std::string target = desktop / "elsewhere.txt";
    // The temporary stream is destroyed at the end of this statement, so "keep" is on disk before
    // the link is made.
    std::ofstream(target) << "keep";
    std::filesystem::create_symlink(target, LogPath());
    OpenLog("Tessaline");
    WriteLog("Started Game", true);
    EXPECT_EQ(ReadFile(target), "keep");
}

TEST_F(LogFileTest, LinesFromTwoThreadsStayWhole) {
    OpenLog("Tessaline");
    const int lines = 500;
    auto writer = [&](const char* text) {
        for (int i = 0; i < lines; ++i) WriteLog(text, false);
    };
    std::thread loading(writer, "loading thread line");
    // Runs on the main thread while loading writes the other text, so the two compete for the log.
    writer("main thread line");
    loading.join();

    std::istringstream in(ReadFile(LogPath()));
    std::string line;
    int loadingLines = 0, mainLines = 0;
    // getline removes only the '\n', so each whole line still ends in '\r'. A mixed line matches
    // neither text, and a lost one shows in the counts below.
    while (std::getline(in, line)) {
        if (line == "loading thread line\r")
            ++loadingLines;
        else if (line == "main thread line\r")
            ++mainLines;
        else
            ADD_FAILURE() << "torn line: " << line;
    }
    EXPECT_EQ(loadingLines, lines);
    EXPECT_EQ(mainLines, lines);
}
