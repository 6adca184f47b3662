// main.pak: files in the pak win over the game folder, and the baked game
// folder packed by the build's pak script reads the same through the pak.
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// One file of an archive: the path as stored in the zip, relative with forward slashes, and its
// raw bytes.
struct Entry { std::string name, data; };

// Both helpers write the low byte first, the order zip headers use, whatever the host's own order.
// 0x04034b50 therefore comes out as 50 4b 03 04, the "PK" mark of a local header.
void Put16(std::string& s, uint16_t v) { s += char(v & 0xff); s += char(v >> 8); }
void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xffff); Put16(s, v >> 16); }

// A zip archive of stored (uncompressed) entries.
void WriteZip(const fs::path& path, const std::vector<Entry>& entries) {
    // A zip lists its contents twice: a local header before each file's data, and a central
    // directory behind them all. The two are built side by side in one loop, because each
    // directory record needs the offset of its local header.
    std::string out, central;
    for (const Entry& e : entries) {
        const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), e.data.size());
        // Taken before the header is appended, so that it points at the header's signature and not
        // at the data.
        const uint32_t offset = out.size();
        // Method 0 means stored. The date field 0x21 is month 1, day 1 of year 0 (1 << 5 | 1),
        // which is 1 January 1980, the first date the format can hold.
        Put32(out, 0x04034b50); Put16(out, 10); Put16(out, 0); Put16(out, 0); Put16(out, 0); Put16(out, 0x21);
        // Stored data has the same compressed and uncompressed size, so the length is written
        // twice.
        Put32(out, crc); Put32(out, e.data.size()); Put32(out, e.data.size());
        Put16(out, e.name.size()); Put16(out, 0);
        out += e.name + e.data;
        Put32(central, 0x02014b50); Put16(central, 20); Put16(central, 10); Put16(central, 0); Put16(central, 0);
        Put16(central, 0); Put16(central, 0x21); Put32(central, crc); Put32(central, e.data.size());
        Put32(central, e.data.size()); Put16(central, e.name.size()); Put16(central, 0); Put16(central, 0);
        Put16(central, 0); Put16(central, 0); Put32(central, 0); Put32(central, offset);
        central += e.name;
    }
    const uint32_t centralOffset = out.size();
    out += central;
    // The end record carries the entry count for this disk and in total, then the size and start
    // of the directory. The final zero is the length of an archive comment.
    Put32(out, 0x06054b50); Put16(out, 0); Put16(out, 0); Put16(out, entries.size()); Put16(out, entries.size());
    Put32(out, central.size()); Put32(out, centralOffset); Put16(out, 0);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // test mounts the archive.
    std::ofstream(path, std::ios::binary) << out;
}

void WriteFile(const fs::path& path, const std::string& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string ReadDisk(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string ReadLayer(const std::string& path) {
    std::string text;
    // The marker keeps a failed read apart from an empty file, and lets tests compare both
    // outcomes as plain strings.
    if (!plat::ReadWholeFile(path, text)) return "<missing>";
    return text;
}

class Pak : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/tess-pak-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mRoot = pattern;
        mFolder = mRoot / "game";
        fs::create_directories(mFolder);
    }
    void TearDown() override {
        // Mounts and game folder are set through free functions, not through the fixture, so they
        // are reset here before the files below them are deleted.
        plat::UnmountAll();
        plat::SetGameFolder("");
        fs::remove_all(mRoot);
    }
    fs::path mRoot, mFolder;
};

TEST_F(Pak, FileInPakWinsOverTheFolder) {
    WriteFile(mFolder / "properties/assets.xml", "folder");
    WriteFile(mFolder / "images/only_folder.txt", "folder only");
    WriteZip(mRoot / "main.pak", {{"properties/assets.xml", "pak"}, {"sounds/only_pak.txt", "pak only"}});

    plat::SetGameFolder(mFolder.string());
    // Read once before mounting, to show that the folder copy is reachable and that the change to
    // "pak" comes from the mount.
    EXPECT_EQ(ReadLayer("properties/assets.xml"), "folder");
    ASSERT_TRUE(plat::MountPak((mRoot / "main.pak").string()));
    EXPECT_EQ(ReadLayer("properties/assets.xml"), "pak");
    EXPECT_EQ(ReadLayer("properties\\assets.xml"), "pak");
    EXPECT_EQ(ReadLayer("/properties/assets.xml"), "pak");
    EXPECT_EQ(ReadLayer("images/only_folder.txt"), "folder only");
    EXPECT_EQ(ReadLayer("sounds/only_pak.txt"), "pak only");
    EXPECT_TRUE(plat::FileExists("sounds/only_pak.txt"));
}

TEST_F(Pak, MissingOrBrokenPakIsRefusedAndTheFolderStillServes) {
    WriteFile(mFolder / "properties/assets.xml", "folder");
    WriteFile(mRoot / "broken.pak", "this is not a zip archive");
    plat::SetGameFolder(mFolder.string());
    EXPECT_FALSE(plat::MountPak((mRoot / "missing.pak").string()));
    EXPECT_FALSE(plat::MountPak((mRoot / "broken.pak").string()));
    EXPECT_EQ(ReadLayer("properties/assets.xml"), "folder");
}

// The build's own packing script, run on the baked game folder: every baked
// file reads back byte for byte through the pak alone.
TEST_F(Pak, BakedContentReadsTheSameFromThePak) {
    const fs::path game = TESS_GAME_DIR;
    ASSERT_TRUE(fs::exists(game / "properties/assets.xml")) << "content not baked into " << game;
    const fs::path pak = mRoot / "main.pak";
    const std::string script = std::string(TESS_SOURCE_DIR) + "/content/pak.cmake";
    // Named strings keep the c_str() pointers valid for the child, and leave it nothing to build
    // between fork and exec.
    const std::string gameArg = "-DGAME=" + game.string(), outArg = "-DOUT=" + pak.string();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execlp("cmake", "cmake", "-DZIP=zip", gameArg.c_str(), outArg.c_str(), "-P", script.c_str(),
               static_cast<char*>(nullptr));
        // Reached only if execlp fails. _exit skips the exit handlers and buffered output copied
        // from the test process, and 127 makes the parent's status check fail.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the pak script failed";

    plat::SetGameFolder(mFolder.string()); // empty: everything must come from the pak
    ASSERT_TRUE(plat::MountPak(pak.string()));
    int checked = 0;
    for (const char* dir : {"properties", "fonts", "images", "sounds", "music"}) {
        if (!fs::is_directory(game / dir)) continue;
        for (const auto& item : fs::recursive_directory_iterator(game / dir)) {
            if (!item.is_regular_file()) continue;
            // Path relative to the game folder with forward slashes, as the pak names it:
            // game/images/a.png becomes images/a.png.
            const std::string rel = fs::relative(item.path(), game).generic_string();
            EXPECT_EQ(ReadLayer(rel), ReadDisk(item.path())) << rel;
            ++checked;
        }
    }
    // Missing folders are skipped above, so without this count the test could pass having compared
    // nothing.
    EXPECT_GT(checked, 0);
    EXPECT_EQ(ReadLayer("tessaline"), "<missing>") << "the executable is not content";
}

} // namespace
