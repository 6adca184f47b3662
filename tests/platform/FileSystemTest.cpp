/*
 * Runs the game's file layer against a small folder tree on disk: path cleaning, search order
 * between a mounted pak and the game folder, seeking, damaged archives and reads from several
 * threads. The game folder and the mounted paks belong to the whole process, so the FileLayer
 * fixture sets the folder before each test and unmounts and clears everything after it. Tests
 * mount the pak themselves when they need it. Files must be closed before an unmount or a change
 * of folder, since both are refused while files are open.
 */
#include "platform/FileSystem.h"

#include "platform/FileTestSupport.h"
#include "platform/TestZip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

using filetest::TempFolder;
using filetest::WriteBytes;

TEST(NormalizeGamePath, SeparatorsAndClimbing) {
    struct Case { const char* in; const char* out; };
    // Climbing is allowed as long as it stays inside: "a/../b" gives "b", but "a/../../b" goes one
    // level above the root and gives "". The same empty result stands for a refused path and for
    // one that names nothing, so callers cannot tell them apart. A leading slash is dropped, which
    // makes an absolute path relative to the game.
    const Case cases[] = {
        {"properties/assets.xml", "properties/assets.xml"},
        {"properties\\assets.xml", "properties/assets.xml"},
        {"/images/logo.png", "images/logo.png"},
        {"\\images\\logo.png", "images/logo.png"},
        {"./a//b/./c", "a/b/c"},
        {"a/../b", "b"},
        {"../etc/passwd", ""},
        {"a/../../b", ""},
        {"..\\b", ""},
        {"", ""},
        {"/", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::NormalizeGamePath(c.in), c.out) << c.in;
}

namespace {

// Reads on until Read returns 0, so short reads are fine. The 5000 bytes of kLong come in 714 full
// pieces and a last one of 2.
std::string ReadText(plat::File& f) {
    std::string out;
    char buf[7]; // small, so reads cross the buffer edge
    size_t n;
    while ((n = f.Read(buf, sizeof buf)) > 0) out.append(buf, n);
    return out;
}

std::string ReadGameFile(const std::string& path) {
    auto f = plat::OpenFile(path);
    // The marker keeps a missing file apart from an empty one, which would give "".
    return f ? ReadText(*f) : std::string("<none>");
}

const std::string kLong = [] {
    std::string s;
    // The step of 7 shares no factor with 26, so the letters repeat only after 26 bytes and a read
    // that is off by a few bytes gives different text.
    for (int i = 0; i < 5000; ++i) s += char('a' + (i * 7) % 26);
    return s;
}();

// A game folder beside a "secret" file outside it, and a main.pak.
class FileLayer : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(mRoot / "secret.txt", "outside");
        // The same name is also put in the pak with other contents, so the text that comes back
        // tells which source served it.
        WriteBytes(mRoot / "game/properties/assets.xml", "folder assets");
        WriteBytes(mRoot / "game/properties/only-folder.xml", "folder only");
        WriteBytes(mRoot / "game/long.txt", kLong);
        std::filesystem::create_directories(mRoot / "game/images/empty");
        testzip::ZipBuilder zip;
        zip.Add("properties/assets.xml", "pak assets", false);
        zip.Add("properties/only-pak.xml", "pak only", true);
        zip.Add("stored.bin", kLong, false);
        zip.Add("deflated.bin", kLong, true);
        // The archive's bytes are kept so that tests can write cut or altered copies without
        // building it again.
        mPak = zip.Bytes();
        WriteBytes(mRoot / "game/main.pak", mPak);
        ASSERT_TRUE(plat::SetGameFolder(mRoot / "game"));
    }
    void TearDown() override {
        // The test's own locals are gone by now, so a false here means a file is still counted as
        // open. The unmount comes before the folder is cleared and before mRoot deletes the tree.
        EXPECT_TRUE(plat::UnmountAll());
        plat::SetGameFolder("");
    }

    TempFolder mRoot;
    std::vector<uint8_t> mPak;
};

} // namespace

TEST_F(FileLayer, PakIsSearchedBeforeTheFolder) {
    // Nothing is mounted yet, so the folder answers. After the mount the pak's copy hides it,
    // while names missing from the pak still reach the folder.
    EXPECT_EQ(ReadGameFile("properties/assets.xml"), "folder assets");
    ASSERT_TRUE(plat::MountPak("main.pak")); // relative: in the game folder
    EXPECT_EQ(ReadGameFile("properties/assets.xml"), "pak assets");
    EXPECT_EQ(ReadGameFile("properties/only-pak.xml"), "pak only");
    EXPECT_EQ(ReadGameFile("properties/only-folder.xml"), "folder only");
}

TEST_F(FileLayer, PathFormsResolveInsideTheGame) {
    ASSERT_TRUE(plat::MountPak(mRoot / "game/main.pak"));
    for (const char* path : {"properties/only-folder.xml", "properties\\only-folder.xml",
                             "/properties/only-folder.xml", "\\properties/only-folder.xml",
                             "./properties//only-folder.xml", "images/../properties/only-folder.xml"}) {
        EXPECT_EQ(ReadGameFile(path), "folder only") << path;
        EXPECT_TRUE(plat::FileExists(path)) << path;
    }
    for (const char* path : {"\\properties\\only-pak.xml", "/properties/only-pak.xml"})
        EXPECT_EQ(ReadGameFile(path), "pak only") << path;
    // Climbing out, or an absolute path, never reaches the file beside the game.
    const std::string absolute = mRoot / "secret.txt";
    // The absolute path loses its leading slash and is looked up below the game folder, where
    // nothing has that name.
    for (const std::string& path : {std::string("../secret.txt"), std::string("..\\secret.txt"),
                                    std::string("images/../../secret.txt"), absolute}) {
        EXPECT_EQ(plat::OpenFile(path), nullptr) << path;
        EXPECT_FALSE(plat::FileExists(path)) << path;
    }
}

TEST_F(FileLayer, MissingFilesAndFolders) {
    ASSERT_TRUE(plat::MountPak(mRoot / "game/main.pak"));
    // "Properties" differs from the real name only in case, so lookup has to be case-sensitive. A
    // folder, even an empty one, does not count as a file.
    for (const char* path : {"properties/none.xml", "Properties/assets.xml", "images/empty", "properties", ""}) {
        EXPECT_EQ(plat::OpenFile(path), nullptr) << path;
        EXPECT_FALSE(plat::FileExists(path)) << path;
        // Filled beforehand to show that a failed read empties the vector and leaves no stale
        // bytes behind.
        std::vector<uint8_t> bytes{1, 2, 3};
        EXPECT_FALSE(plat::ReadWholeFile(path, bytes)) << path;
        EXPECT_TRUE(bytes.empty()) << path;
    }
    EXPECT_EQ(plat::OpenAbsolute(mRoot / "none.txt"), nullptr);
    EXPECT_EQ(plat::OpenAbsolute(mRoot / "game"), nullptr);
    EXPECT_FALSE(plat::MountPak(mRoot / "none.pak"));
    EXPECT_FALSE(plat::MountPak(mRoot / "game"));
}

// Seek, tell, size and reads past the end behave alike for every source.
TEST_F(FileLayer, SeekTellSizeOnEverySource) {
    ASSERT_TRUE(plat::MountPak(mRoot / "game/main.pak"));
    // Owns its file, so the four stay open together and close when the array goes out of scope,
    // before TearDown unmounts.
    struct Source { const char* name; std::unique_ptr<plat::File> file; };
    Source sources[] = {
        {"stored in pak", plat::OpenFile("stored.bin")},
        {"deflated in pak", plat::OpenFile("deflated.bin")},
        {"game folder", plat::OpenFile("long.txt")},
        {"absolute", plat::OpenAbsolute(mRoot / "game/long.txt")},
    };
    const int64_t n = int64_t(kLong.size());
    for (auto& s : sources) {
        SCOPED_TRACE(s.name);
        ASSERT_NE(s.file, nullptr);
        plat::File& f = *s.file;
        EXPECT_EQ(f.Size(), n);
        EXPECT_EQ(f.Tell(), 0);
        char buf[16] = {};
        EXPECT_EQ(f.Read(buf, 4), 4u);
        EXPECT_EQ(std::string(buf, 4), kLong.substr(0, 4));
        EXPECT_EQ(f.Tell(), 4);
        // Four bytes are already read, so this lands on 104, the offset compared below.
        ASSERT_TRUE(f.Seek(100, SEEK_CUR));
        EXPECT_EQ(f.Read(buf, 3), 3u);
        EXPECT_EQ(std::string(buf, 3), kLong.substr(104, 3));
        ASSERT_TRUE(f.Seek(-3, SEEK_END));
        EXPECT_EQ(f.Tell(), n - 3);
        EXPECT_FALSE(f.Eof());
        EXPECT_EQ(f.Read(buf, sizeof buf), 3u); // past the end: only what is there
        EXPECT_EQ(std::string(buf, 3), kLong.substr(size_t(n) - 3));
        EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
        EXPECT_TRUE(f.Eof());
        // Refused positions leave the position where it was.
        EXPECT_FALSE(f.Seek(-1, SEEK_SET));
        // The end itself is a valid position, as the seek to it below shows, but one byte further
        // is not.
        EXPECT_FALSE(f.Seek(1, SEEK_END));
        EXPECT_FALSE(f.Seek(0, 42));
        EXPECT_EQ(f.Tell(), n);
        // Backwards, as a reader that measures the file does: end, tell, start.
        ASSERT_TRUE(f.Seek(0, SEEK_END));
        // A deflate stream can only be unpacked forwards, so going back from the end to 10 asks
        // the most of the deflated entry.
        ASSERT_TRUE(f.Seek(10, SEEK_SET));
        EXPECT_EQ(f.Read(buf, 5), 5u);
        EXPECT_EQ(std::string(buf, 5), kLong.substr(10, 5));
        std::vector<uint8_t> whole;
        // The position is 15 at this point, yet all 5000 bytes are expected: ReadWholeFile starts
        // from the beginning, not from where the file stands.
        ASSERT_TRUE(plat::ReadWholeFile(f, whole));
        EXPECT_EQ(std::string(whole.begin(), whole.end()), kLong);
    }
}

TEST_F(FileLayer, ReadWholeFileText) {
    ASSERT_TRUE(plat::MountPak(mRoot / "game/main.pak"));
    std::string text;
    ASSERT_TRUE(plat::ReadWholeFile("deflated.bin", text));
    EXPECT_EQ(text, kLong);
}

TEST_F(FileLayer, CorruptPaksAreRefused) {
    struct Case { const char* name; std::vector<uint8_t> bytes; };
    // A zip's end record takes 22 bytes when it has no comment. Cutting off just those leaves the
    // entries whole but nothing that leads to them.
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'}},
        {"first half", std::vector<uint8_t>(mPak.begin(), mPak.begin() + mPak.size() / 2)},
        {"no end record", std::vector<uint8_t>(mPak.begin(), mPak.end() - 22)},
    };
    // A central directory pointing past the end of the file.
    std::vector<uint8_t> badOffset = mPak;
    size_t eocd = badOffset.size() - 22;
    // Bytes 16 to 19 of the end record hold the directory's offset, lowest byte first. With the
    // lower three set to ff it is at least 16777215, far beyond this small file.
    badOffset[eocd + 16] = 0xff;
    badOffset[eocd + 17] = 0xff;
    badOffset[eocd + 18] = 0xff;
    cases.push_back({"directory offset out of range", badOffset});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(mRoot / "bad.pak", c.bytes);
        EXPECT_FALSE(plat::MountPak(mRoot / "bad.pak"));
        // A refused mount must leave the search as it was, so the folder still answers.
        EXPECT_EQ(ReadGameFile("properties/assets.xml"), "folder assets");
    }
}

TEST_F(FileLayer, DamagedEntryDataFailsTheRead) {
    // Overwrite the deflated entry's data: the archive mounts, the read fails.
    std::vector<uint8_t> bytes = mPak;
    const std::string name = "deflated.bin";
    // The first match is the name in the entry's local header, because the central directory that
    // repeats it comes after all entries. The packed data follows that name.
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    size_t data = size_t(at - bytes.begin()) + name.size();
    // XOR with a nonzero value changes each of the eight bytes whatever it held before, so the
    // damage is certain.
    for (size_t i = 0; i < 8; ++i) bytes[data + 2 + i] ^= 0x5a;
    WriteBytes(mRoot / "damaged.pak", bytes);
    ASSERT_TRUE(plat::MountPak(mRoot / "damaged.pak"));
    std::vector<uint8_t> out;
    EXPECT_FALSE(plat::ReadWholeFile("deflated.bin", out));
    // The damage stays with its own entry: another one in the same archive still reads in full.
    EXPECT_EQ(ReadGameFile("stored.bin"), kLong);
}

TEST_F(FileLayer, ShutdownWaitsForOpenFiles) {
    ASSERT_TRUE(plat::MountPak(mRoot / "game/main.pak"));
    auto f = plat::OpenFile("deflated.bin");
    auto g = plat::OpenFile("long.txt");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(g, nullptr);
    // With files open both calls are refused, and the refusal leaves those files readable to their
    // end.
    EXPECT_FALSE(plat::UnmountAll());
    EXPECT_FALSE(plat::SetGameFolder(mRoot.Path().string()));
    EXPECT_EQ(ReadText(*f), kLong);
    EXPECT_EQ(ReadText(*g), kLong);
    f.reset();
    g.reset();
    EXPECT_TRUE(plat::UnmountAll());
    // After the unmount the folder is used again on the next open.
    EXPECT_EQ(ReadGameFile("properties/assets.xml"), "folder assets");
}

TEST_F(FileLayer, GameFolderCanChange) {
    EXPECT_EQ(plat::GetGameFolder(), (mRoot / "game"));
    EXPECT_EQ(ReadGameFile("properties/assets.xml"), "folder assets");
    ASSERT_TRUE(plat::SetGameFolder(mRoot.Path().string()));
    EXPECT_EQ(ReadGameFile("secret.txt"), "outside");
    EXPECT_EQ(plat::OpenFile("properties/assets.xml"), nullptr);
}

TEST_F(FileLayer, DefaultFolderFollowsTheWorkingFolder) {
    // The working folder belongs to the whole process, so it is put back at the end. After it
    // changes only EXPECT checks are used, because a failed ASSERT would leave the test before the
    // last line.
    const auto saved = std::filesystem::current_path();
    ASSERT_TRUE(plat::SetGameFolder(""));
    EXPECT_EQ(plat::GetGameFolder(), "");
    std::filesystem::current_path(mRoot / "game");
    EXPECT_EQ(ReadGameFile("properties/assets.xml"), "folder assets");
    EXPECT_TRUE(plat::MountPak("main.pak"));
    std::filesystem::current_path(mRoot.Path());
    EXPECT_EQ(ReadGameFile("secret.txt"), "outside");
    // The pak was mounted by a relative name that no longer leads to it from here. It still
    // answers, so a mount does not depend on later changes of the working folder.
    EXPECT_EQ(ReadGameFile("properties/assets.xml"), "pak assets");
    std::filesystem::current_path(saved);
}

// The loading thread reads files while the main thread does too.
TEST_F(FileLayer, ThreadsReadAtOnce) {
    ASSERT_TRUE(plat::MountPak(mRoot / "game/main.pak"));
    // Four threads count their failures here, so the counter has to be atomic. It is compared only
    // after the joins.
    std::atomic<int> wrong{0};
    auto reader = [&](const char* path) {
        for (int i = 0; i < 200; ++i) {
            std::string text;
            if (!plat::ReadWholeFile(path, text) || text != kLong) ++wrong;
            if (!plat::FileExists("properties/only-pak.xml")) ++wrong;
        }
    };
    // One thread and the main thread read the same deflated entry, so two unpackings of it
    // overlap, next to readers of a stored entry and a plain file.
    std::thread a(reader, "deflated.bin"), b(reader, "stored.bin"), c(reader, "long.txt");
    reader("deflated.bin");
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(wrong, 0);
}
