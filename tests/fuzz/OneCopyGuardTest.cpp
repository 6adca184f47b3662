// One copy per user holds when the runtime folder is missing, open to
// others or another user's: the lock falls back to the private data folder,
// which the game makes private from its very start.
#include "platform/Folders.h"
#include "platform/SingleInstance.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test its own root with a private data folder in it. The environment variable and the
// data folder setting belong to the whole process, so both are remembered and put back for the
// tests that follow.
class OneCopyGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tess-guard-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        mRoot = tmpl;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        mOldRuntime = runtime ? runtime : "";
        // An unset variable and an empty one both leave mOldRuntime empty; this flag lets TearDown
        // unset the first and restore the second.
        mHadRuntime = runtime != nullptr;
        mOldData = plat::GetDataFolder();
        ASSERT_EQ(mkdir((mRoot + "/data").c_str(), 0700), 0);
        plat::SetDataFolder(mRoot + "/data");
    }
    void TearDown() override {
        if (mHadRuntime) setenv("XDG_RUNTIME_DIR", mOldRuntime.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
        plat::SetDataFolder(mOldData);
        std::error_code ec;
        fs::remove_all(mRoot, ec);
    }

    std::string mRoot, mOldRuntime, mOldData;
    bool mHadRuntime = false;
};

TEST_F(OneCopyGuardTest, AnUnusableRuntimeFolderFallsBackToThePrivateDataFolder) {
    struct Case {
        const char* what;
        mode_t mode; // 0: the folder is not made
        bool otherOwner;
    };
    const Case cases[] = {
        {"missing", 0, false},
        {"open to others", 0777, false},
        {"another user's", 0700, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherOwner && geteuid() != 0) continue; // only root can plant another user's folder
        // The index in the case table gives each case a folder of its own: runtime-0, runtime-1
        // and runtime-2.
        std::string runtime = mRoot + "/runtime-" + std::to_string(&c - cases);
        if (c.mode) {
            ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
            // The umask trims the mode given to mkdir, so 0777 under umask 022 would become 0755.
            // chmod sets the mode as written.
            ASSERT_EQ(chmod(runtime.c_str(), c.mode), 0);
            if (c.otherOwner) {
                ASSERT_EQ(chown(runtime.c_str(), 65534, 65534), 0);
            }
        }
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

        plat::SingleInstance first("GuardProbe");
        ASSERT_EQ(first.Acquire(), plat::SingleInstance::Result::First);
        // The path is what proves the fallback; Acquire alone would also succeed if the unusable
        // runtime folder had been accepted.
        EXPECT_EQ(first.LockPath(), mRoot + "/data/GuardProbe.lock");
        plat::SingleInstance second("GuardProbe");
        EXPECT_EQ(second.Acquire(), plat::SingleInstance::Result::AlreadyRunning);
        ASSERT_TRUE(second.NotifyFirst(500));
        bool notified = false;
        // The notice may arrive a little later, so it is polled up to 100 times with 10 ms pauses,
        // about one second at most.
        for (int i = 0; i < 100 && !notified; ++i) {
            notified = first.PollNotified();
            if (!notified) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(notified);
    }
}

TEST_F(OneCopyGuardTest, ADataFolderOpenToOthersIsNotUsedEither) {
    setenv("XDG_RUNTIME_DIR", (mRoot + "/missing").c_str(), 1);
    // With the runtime folder missing too, no private place for the lock is left, and Acquire must
    // report Failed instead of First.
    ASSERT_EQ(chmod((mRoot + "/data").c_str(), 0777), 0);
    plat::SingleInstance guard("GuardProbe");
    EXPECT_EQ(guard.Acquire(), plat::SingleInstance::Result::Failed);
}

TEST_F(OneCopyGuardTest, AGivenFolderHasNoFallback) {
    // The data folder of the fixture is private and usable here, so Failed shows that a folder
    // named by the caller is not replaced by it.
    plat::SingleInstance guard("GuardProbe", mRoot + "/missing");
    EXPECT_EQ(guard.Acquire(), plat::SingleInstance::Result::Failed);
}

// The program run with a wrong argument gets as far as making its data
// folder and then ends; the folders it made are the player's alone, under
// the usual umask too.
TEST(DataFolderTest, TheGameMakesItsDataFolderPrivate) {
    const std::string program = std::string(TESS_GAME_DIR) + "/tessaline";
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built";
    TempFolder home;
    for (const char* sub : {"config", "data", "runtime"}) ASSERT_EQ(mkdir((home / sub).c_str(), 0700), 0);
    // This is the whole environment of the child, so it cannot pick up the real home or display
    // settings of whoever runs the test.
    std::vector<std::string> env = {"HOME=" + home.Path(), "XDG_CONFIG_HOME=" + (home / "config"),
                                    "XDG_DATA_HOME=" + (home / "data"), "XDG_RUNTIME_DIR=" + (home / "runtime"),
                                    "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin"};
    std::vector<std::string> args = {program, "--no-such-option"};
    // posix_spawn wants arrays of pointers ended by a null. They point into the strings of env and
    // args, which must stay unchanged until the spawn.
    std::vector<char*> envp, argv;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The child inherits the umask. Under 022 a folder made with the default mode 0777 would end
    // up as 0755, so 0700 below can only come from the program asking for it. The old mask returns
    // right after the spawn, before any ASSERT can leave the test.
    mode_t oldMask = umask(022);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    umask(oldMask);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(rc, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const char* folder : {"data/Tevrin", "data/Tevrin/Tessaline"}) {
        SCOPED_TRACE(folder);
        struct stat st;
        // lstat does not follow links, so a symbolic link in place of the folder would fail the
        // check for a directory.
        ASSERT_EQ(lstat((home / folder).c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

} // namespace
