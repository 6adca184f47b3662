/*
 * Checks how the user's folders are found from environment variables and the desktop's settings
 * file, and how folder trees are made and deleted. The fixture's Set changes the real environment
 * of the process and keeps the old values for TearDown to put back, so tests must go through it
 * and not call setenv themselves. Each lookup is repeated after a change and must follow it, so a
 * result cached from the first call would fail here.
 */
#include "platform/Folders.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

using namespace plat;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvFixture : public ::testing::Test {
protected:
    void Set(const char* name, const char* value) {
        // Only the first change of a name saves the old value. A second Set in the same test would
        // otherwise store the test's own value as the one to restore.
        if (!mSaved.count(name)) {
            const char* old = std::getenv(name);
            // Copies the text, because a later setenv may invalidate the pointer. The empty
            // optional means the variable was not set, which differs from set but empty and is
            // restored by removing it.
            mSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    void TearDown() override {
        for (auto& [name, value] : mSaved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    TempFolder mTemp;

private:
    std::map<std::string, std::optional<std::string>> mSaved;
};

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

} // namespace

using Folders = EnvFixture;

TEST_F(Folders, XdgVariablesWithDefaults) {
    Set("HOME", mTemp.Path().c_str());
    Set("XDG_CONFIG_HOME", "/cfg/x");
    // The trailing slash has to go, since callers get "/data/y" back.
    Set("XDG_DATA_HOME", "/data/y/");
    EXPECT_EQ(ConfigFolder(), "/cfg/x");
    EXPECT_EQ(DataHomeFolder(), "/data/y");
    Set("XDG_CONFIG_HOME", nullptr);
    // A relative value counts as not set, so the default below the home folder applies.
    Set("XDG_DATA_HOME", "relative/ignored");
    EXPECT_EQ(ConfigFolder(), mTemp.Path() + "/.config");
    EXPECT_EQ(DataHomeFolder(), mTemp.Path() + "/.local/share");
    EXPECT_EQ(HomeFolder(), mTemp.Path());
}

TEST_F(Folders, DesktopLookupOrder) {
    Set("HOME", mTemp.Path().c_str());
    Set("XDG_CONFIG_HOME", (mTemp / "cfg").c_str());
    fs::create_directories(mTemp / "cfg");
    // The variable comes first and is taken even though no such folder exists. After it come the
    // user-dirs file and then ~/Desktop, which counts only if it is there.
    Set("XDG_DESKTOP_DIR", "/from/env");
    EXPECT_EQ(DesktopFolder(), "/from/env");

    Set("XDG_DESKTOP_DIR", nullptr);
    EXPECT_EQ(DesktopFolder(), "") << "no user-dirs file and no ~/Desktop";
    fs::create_directories(mTemp / "Desktop");
    EXPECT_EQ(DesktopFolder(), mTemp / "Desktop");

    // The parser has to skip the comment and the other key, replace $HOME and undo the escaped
    // quotes.
    WriteText(mTemp / "cfg/user-dirs.dirs",
              "# written by xdg-user-dirs-update\n"
              "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
              "XDG_DESKTOP_DIR=\"$HOME/Schreib \\\"tisch\\\"\"\n");
    EXPECT_EQ(DesktopFolder(), mTemp / "Schreib \"tisch\"");
    WriteText(mTemp / "cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/abs/desk/\"\n");
    EXPECT_EQ(DesktopFolder(), "/abs/desk");
    // The first entry is relative. The second names a different variable, so it must not be read
    // as $HOME followed by an X.
    WriteText(mTemp / "cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"relative\"\nXDG_DESKTOP_DIR=\"$HOMEX/a\"\n");
    EXPECT_EQ(DesktopFolder(), mTemp / "Desktop") << "unusable entries fall back";
}

TEST_F(Folders, RuntimeFolderFallbackIsPrivate) {
    Set("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(RuntimeFolder(), "/run/user/4242");
    Set("XDG_RUNTIME_DIR", nullptr);
    std::string folder = RuntimeFolder();
    ASSERT_EQ(folder, "/tmp/tessaline-" + std::to_string(getuid()));
    struct stat st;
    // lstat does not follow links, so a link planted under this name would fail the folder check
    // below.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());

    // Opened up to others, it is refused rather than used.
    chmod(folder.c_str(), 0777);
    EXPECT_EQ(RuntimeFolder(), "");
    // This folder lies in /tmp and outlives the test. Left open to others, it would make later
    // calls return an empty string.
    chmod(folder.c_str(), 0700);
    EXPECT_EQ(RuntimeFolder(), folder);
}

TEST_F(Folders, DataFolderEndsInSeparator) {
    // The data folder is a setting inside the process and not a variable, so the fixture does not
    // restore it and the test does.
    std::string old = GetDataFolder();
    SetDataFolder("/x/Tevrin/Tessaline");
    EXPECT_EQ(GetDataFolder(), "/x/Tevrin/Tessaline/");
    SetDataFolder("/y/");
    EXPECT_EQ(GetDataFolder(), "/y/");
    // An empty setting stays empty. Adding the separator here would turn it into "/", the root.
    SetDataFolder("");
    EXPECT_EQ(GetDataFolder(), "");
    SetDataFolder(old);
}

TEST_F(Folders, MakeDirectoriesCreatesParents) {
    EXPECT_TRUE(MakeDirectories(mTemp / "a/b/c"));
    EXPECT_TRUE(fs::is_directory(mTemp / "a/b/c"));
    EXPECT_TRUE(MakeDirectories(mTemp / "a/b/c/")) << "existing folder, trailing slash";
    WriteText(mTemp / "file", "x");
    EXPECT_FALSE(MakeDirectories(mTemp / "file/sub"));
    // An existing plain file is a failure, although something with that name is there.
    EXPECT_FALSE(MakeDirectories(mTemp / "file"));
    EXPECT_FALSE(MakeDirectories(""));
}

TEST_F(Folders, DeleteFolderTreeRemovesContentsButNeverFollowsLinks) {
    // Outside the tree: must survive.
    fs::create_directories(mTemp / "victim/inner");
    WriteText(mTemp / "victim/keep.txt", "precious");
    WriteText(mTemp / "victim/inner/keep2.txt", "precious");

    fs::create_directories(mTemp / "_dump/sub/deeper");
    WriteText(mTemp / "_dump/img0000.png", "x");
    WriteText(mTemp / "_dump/sub/deeper/f", "x");
    // The links themselves are to be deleted with the tree, while the folder and the file they
    // point to stay.
    fs::create_directory_symlink(mTemp / "victim", mTemp / "_dump/linkdir");
    fs::create_symlink(mTemp / "victim/keep.txt", mTemp / "_dump/sub/linkfile");

    EXPECT_TRUE(DeleteFolderTree(mTemp / "_dump"));
    // symlink_status looks at the name itself, so a leftover link with a missing target would
    // still be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(mTemp / "_dump")));
    EXPECT_TRUE(fs::exists(mTemp / "victim/keep.txt"));
    EXPECT_TRUE(fs::exists(mTemp / "victim/inner/keep2.txt"));
}

TEST_F(Folders, DeleteFolderTreeRefusesWhatIsNotAnExplicitFolder) {
    fs::create_directories(mTemp / "victim");
    WriteText(mTemp / "victim/keep.txt", "precious");
    fs::create_directory_symlink(mTemp / "victim", mTemp / "_dump");
    WriteText(mTemp / "plain", "x");

    // With a trailing slash the system would resolve the link to the victim folder, so that
    // spelling is tried as well. "victim/.." would mean the whole temporary folder. A missing
    // folder is a failure too, not a deletion already done.
    for (const std::string& p : {mTemp / "_dump", mTemp / "_dump/", mTemp / "plain", std::string(), std::string("/"),
                                 mTemp / "victim/.", mTemp / "victim/..", mTemp / "missing"})
        EXPECT_FALSE(DeleteFolderTree(p)) << p;
    EXPECT_TRUE(fs::is_symlink(mTemp / "_dump"));
    EXPECT_TRUE(fs::exists(mTemp / "victim/keep.txt"));
    EXPECT_TRUE(fs::exists(mTemp / "plain"));
}
