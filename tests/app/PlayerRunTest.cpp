// The built program run as a player runs it, headless: a wrong argument, and
// a run ended through the window's close request.
#include "platform/SettingsStore.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kProgram = std::string(TESS_GAME_DIR) + "/tessaline";

// Each test starts the real program as a child process with its own temporary home, then judges it
// by its exit code, its error output and the settings file it leaves.
class PlayerRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the built program there is nothing to run, so the tests are skipped instead of
        // failing.
        if (access(kProgram.c_str(), X_OK) != 0) GTEST_SKIP() << "the program is not built";
        for (const char* sub : {"config", "data", "runtime"}) mkdir((mHome / sub).c_str(), 0700);
    }

    // Returns the child's process id, or -1 if it could not be started. The caller must pass the
    // id to Wait, which collects the child.
    pid_t Start(const std::vector<std::string>& args) {
        // This is the child's whole environment; nothing is inherited. The settings therefore stay
        // inside mHome, and the dummy drivers let SDL run without a screen or sound device.
        std::vector<std::string> env = {"HOME=" + mHome.Path(),
                                        "XDG_CONFIG_HOME=" + (mHome / "config"),
                                        "XDG_DATA_HOME=" + (mHome / "data"),
                                        "XDG_RUNTIME_DIR=" + (mHome / "runtime"),
                                        "SDL_VIDEODRIVER=dummy",
                                        "SDL_AUDIODRIVER=dummy",
                                        "PATH=/usr/bin:/bin"};
        std::vector<char*> envp, argv;
        // The pointers refer to the strings inside env, so env must not grow after this loop: a
        // reallocation would leave them dangling. The same holds for all and argv below.
        for (std::string& e : env) envp.push_back(e.data());
        // posix_spawn finds the end of both arrays by a null pointer.
        envp.push_back(nullptr);
        std::vector<std::string> all = {kProgram};
        all.insert(all.end(), args.begin(), args.end());
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string err = mHome / "stderr";
        // Error output goes to a file that Stderr reads back; it is emptied at each start, so it
        // holds only the latest run.
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        int rc = posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // The exit code, or -1 when it had to be killed after 20 s.
    int Wait(pid_t pid) {
        for (int i = 0; i < 2000; ++i) {
            int status = 0;
            // WNOHANG makes this a poll: 2000 rounds of 10 ms give the 20 s. A child ended by a
            // signal gives -2, so a crash is not mistaken for an exit code.
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        // Collects the killed child, so that no zombie process is left behind.
        waitpid(pid, nullptr, 0);
        return -1;
    }

    std::string Stderr() {
        std::ifstream in(mHome / "stderr");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempFolder mHome;
};

TEST_F(PlayerRunTest, AnUnknownArgumentIsNamedAndEndsWithCodeZero) {
    pid_t pid = Start({"--fullscreen"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Wait(pid), 0);
    EXPECT_NE(Stderr().find("Invalid command line parameter: --fullscreen"), std::string::npos) << Stderr();
}

TEST_F(PlayerRunTest, ClosingTheWindowWritesTheSettingsAndEndsWithCodeZero) {
    pid_t pid = Start({});
    ASSERT_GT(pid, 0);
    std::string settings = mHome / "config/Tevrin/Tessaline/settings";
    // Running: the settings say so.
    int inProgress = 0;
    // Waits up to 5 s, 500 rounds of 10 ms. A new store is made each round, so values held by an
    // earlier one cannot hide what the child has written since.
    for (int i = 0; i < 500 && inProgress != 1; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        plat::SettingsStore store(settings);
        store.ReadInteger("SOFTWARE\\Tevrin\\Tessaline", "InProgress", inProgress);
    }
    ASSERT_EQ(inProgress, 1) << Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // SDL turns the termination request into the window's close message.
    kill(pid, SIGTERM);
    EXPECT_EQ(Wait(pid), 0) << Stderr();
    // Opened only after the child has ended, so it shows the final state of the file.
    plat::SettingsStore store(settings);
    // Neither expected result is -1, so a read that reports success without storing a value is
    // caught. InProgress must have gone from 1 back to 0.
    int value = -1;
    ASSERT_TRUE(store.ReadInteger("SOFTWARE\\Tevrin\\Tessaline", "InProgress", value));
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(store.ReadInteger("SOFTWARE\\Tevrin\\Tessaline", "MusicVolume", value));
    // The home folder started empty, so this volume and the screen mode below are what the program
    // saves when it found no settings.
    EXPECT_EQ(value, 85);
    ASSERT_TRUE(store.ReadInteger("SOFTWARE\\Tevrin\\Tessaline", "ScreenMode", value));
    EXPECT_EQ(value, 1);
}

} // namespace
