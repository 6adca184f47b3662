// A damaged entry of main.pak is reported and never used, whether it is
// stored or compressed.
#include "platform/FileSystem.h"
#include "platform/TestZip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// SetUp builds one pak in memory with a stored, a deflated and an untouched entry. Each test
// writes it to the game folder, whole or damaged, and mounts it, so the game folder has to be set
// first.
class PakDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tess-pak-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        mRoot = tmpl;
        fs::create_directories(mRoot / "game");
        ASSERT_TRUE(plat::SetGameFolder((mRoot / "game").string()));
        testzip::ZipBuilder zip;
        zip.Add("stored.txt", kText, false);
        zip.Add("deflated.txt", kText, true);
        zip.Add("other.txt", "the other entry", false);
        mPak = zip.Bytes();
    }
    void TearDown() override {
        // The pak is unmounted before its folder is deleted.
        plat::UnmountAll();
        plat::SetGameFolder("");
        std::error_code ec;
        fs::remove_all(mRoot, ec);
    }
    // The pak with bytes of an entry's data flipped (a stored entry's data
    // is its text; a deflated one's starts after its name).
    std::vector<uint8_t> Damaged(const std::string& name, size_t skip, size_t count) const {
        std::vector<uint8_t> bytes = mPak;
        // Finds the first place the name occurs, which is the entry's local header; the central
        // directory, which repeats the names, comes at the end of a zip.
        auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
        size_t data = size_t(at - bytes.begin()) + name.size() + skip;
        // In ASCII this bit is the difference between upper and lower case, so 'l' (0x6c) becomes
        // 'L' (0x4c).
        for (size_t i = 0; i < count; ++i) bytes[data + i] ^= 0x20;
        return bytes;
    }
    void Mount(const std::vector<uint8_t>& bytes) const {
        // The temporary stream closes the file at the end of this statement, so the pak is
        // complete on disk before it is mounted.
        std::ofstream(mRoot / "game/main.pak", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        ASSERT_TRUE(plat::MountPak("main.pak"));
    }

    static constexpr const char* kText = "a line of text that is long enough to be deflated, deflated, deflated";
    fs::path mRoot;
    std::vector<uint8_t> mPak;
};

TEST_F(PakDamageTest, WholeEntriesReadAsWritten) {
    Mount(mPak);
    for (const char* name : {"stored.txt", "deflated.txt"}) {
        std::string text;
        EXPECT_TRUE(plat::ReadWholeFile(name, text)) << name;
        EXPECT_EQ(text, kText) << name;
    }
}

TEST_F(PakDamageTest, AStoredEntryWithChangedBytesIsNeverUsed) {
    // Flipping letter case keeps the text plausible: only the CRC tells.
    Mount(Damaged("stored.txt", 2, 1));
    std::string text;
    EXPECT_FALSE(plat::ReadWholeFile("stored.txt", text));
    EXPECT_EQ(plat::OpenFile("stored.txt"), nullptr);
    EXPECT_FALSE(plat::FileExists("missing.txt"));
    // The damage must cost only its own entry: the pak stays mounted and the others still read.
    ASSERT_TRUE(plat::ReadWholeFile("other.txt", text));
    EXPECT_EQ(text, "the other entry");
}

TEST_F(PakDamageTest, ADamagedDeflatedEntryIsNeverUsed) {
    // The four bytes lie inside the compressed data. Whether inflating fails or the result misses
    // its CRC, the read has to be refused.
    Mount(Damaged("deflated.txt", 6, 4));
    std::string text;
    EXPECT_FALSE(plat::ReadWholeFile("deflated.txt", text));
    ASSERT_TRUE(plat::ReadWholeFile("stored.txt", text));
    EXPECT_EQ(text, kText);
}

} // namespace
