/*
 * Tests a store of typed values, grouped under registry-like keys and kept in one text file. Tests
 * usually write through one store and then open a second on the same path, so that the answers
 * must come from the file and not from memory. Others place a damaged or handwritten file first,
 * since a store loads when it is constructed. The fixture gives the tests a temporary folder and
 * one agreed path within it.
 */
#include "platform/SettingsStore.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace plat;
namespace fs = std::filesystem;

namespace {

const std::string kApp = "SOFTWARE\\Tevrin\\Tessaline";

// Binary mode keeps carriage returns and zero bytes as they are. A missing file reads as an empty
// string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the text is in the file before the
// caller's next line runs. Earlier contents are replaced.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class SettingsStoreTest : public ::testing::Test {
protected:
    // This only names the file. A test that writes it before any store has done so must create the
    // folders first.
    std::string Path() const { return mTemp / "Tevrin/Tessaline/settings"; }
    // Folders count too, so a leftover of either kind raises the number. The iterator throws if
    // the folder does not exist, so call this only after something has been written there.
    int FilesInFolder() const {
        int n = 0;
        for (auto& e : fs::directory_iterator(mTemp / "Tevrin/Tessaline")) n += e.is_regular_file() || e.is_directory();
        return n;
    }
    TempFolder mTemp;
};

} // namespace

TEST_F(SettingsStoreTest, ValuesSurviveANewStoreWithTheirTypes) {
    {
        // The block ends this store's life before the next one opens the file, so nothing below
        // can be answered from its memory.
        SettingsStore store(Path());
        EXPECT_TRUE(store.WriteInteger(kApp, "MusicVolume", 57));
        EXPECT_TRUE(store.WriteInteger(kApp, "PreferredX", -1));
        EXPECT_TRUE(store.WriteString(kApp + "\\Test3D", "RuntimeError", "CreateTexture: D3DERR=5 [x] 100% \xe9\n"));
        EXPECT_TRUE(store.WriteBytes(kApp, "Blob", {0, 1, 0xfe, 0xff}));
        EXPECT_TRUE(store.WriteString(kApp, "Empty", ""));
    }
    struct stat st;
    ASSERT_EQ(stat(Path().c_str(), &st), 0);
    // Only the owner may read and write the file; group and others get no permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    SettingsStore store(Path());
    int i = 0;
    std::string s;
    std::vector<uint8_t> b;
    EXPECT_TRUE(store.ReadInteger(kApp, "MusicVolume", i));
    EXPECT_EQ(i, 57);
    EXPECT_TRUE(store.ReadInteger(kApp, "PreferredX", i));
    EXPECT_EQ(i, -1);
    // The key was written with backslashes and is read here with slashes; both forms name the same
    // key.
    EXPECT_TRUE(store.ReadString("SOFTWARE/Tevrin/Tessaline/Test3D", "RuntimeError", s));
    EXPECT_EQ(s, "CreateTexture: D3DERR=5 [x] 100% \xe9\n");
    EXPECT_TRUE(store.ReadBytes(kApp, "Blob", b));
    EXPECT_EQ(b, (std::vector<uint8_t>{0, 1, 0xfe, 0xff}));
    // The old text shows that reading a stored empty string succeeds and overwrites the output,
    // unlike a failed read, which leaves it alone.
    s = "unchanged";
    EXPECT_TRUE(store.ReadString(kApp, "Empty", s));
    EXPECT_EQ(s, "");
}

TEST_F(SettingsStoreTest, TypedReadsFailAndLeaveTheOutputAlone) {
    SettingsStore store(Path());
    ASSERT_TRUE(store.WriteString(kApp, "ScreenMode", "1"));
    ASSERT_TRUE(store.WriteInteger(kApp, "Muted", 1));
    // These starting values differ from everything stored, so a failed read that touched its
    // output would show up in the checks below.
    int i = 42;
    std::string s = "keep";
    std::vector<uint8_t> b = {9};
    EXPECT_FALSE(store.ReadInteger(kApp, "ScreenMode", i));
    EXPECT_FALSE(store.ReadString(kApp, "Muted", s));
    EXPECT_FALSE(store.ReadBytes(kApp, "Muted", b));
    EXPECT_FALSE(store.ReadInteger(kApp, "Missing", i));
    EXPECT_FALSE(store.ReadInteger("SOFTWARE\\Other", "Muted", i));
    EXPECT_EQ(i, 42);
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(b, std::vector<uint8_t>{9});
    // A value's type changes when it is written with another.
    ASSERT_TRUE(store.WriteInteger(kApp, "ScreenMode", 0));
    EXPECT_TRUE(store.ReadInteger(kApp, "ScreenMode", i));
    EXPECT_FALSE(store.ReadString(kApp, "ScreenMode", s));
}

TEST_F(SettingsStoreTest, KeysAndNamesIgnoreCaseAndSeparatorForms) {
    SettingsStore store(Path());
    ASSERT_TRUE(store.WriteInteger("SOFTWARE\\Tevrin\\Tessaline\\", "CustomCursors", 1));
    int v = 0;
    EXPECT_TRUE(store.ReadInteger("software//tevrin/TESSALINE", "customcursors", v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(store.WriteInteger(kApp, "CUSTOMCURSORS", 0));
    EXPECT_TRUE(store.ReadInteger(kApp, "CustomCursors", v));
    EXPECT_EQ(v, 0);
    // The value comes from the last write and the spelling from the first: CUSTOMCURSORS set it to
    // 0, but the file still says CustomCursors.
    EXPECT_NE(ReadText(Path()).find("CustomCursors=int:0"), std::string::npos) << "first spelling kept";
}

TEST_F(SettingsStoreTest, DeleteValueAndKeyWithSubKeys) {
    SettingsStore store(Path());
    ASSERT_TRUE(store.WriteInteger(kApp, "A", 1));
    ASSERT_TRUE(store.WriteInteger(kApp, "B", 2));
    ASSERT_TRUE(store.WriteString(kApp + "\\Test3D", "RuntimeError", "x"));
    // This key begins with the same letters as kApp but has no separator after them, so it is a
    // sibling and not a subkey. Deleting by bare text prefix would remove it as well.
    ASSERT_TRUE(store.WriteInteger("SOFTWARE\\Tevrin\\TessalineOther", "C", 3));

    EXPECT_TRUE(store.DeleteValue(kApp, "a"));
    EXPECT_FALSE(store.DeleteValue(kApp, "A")) << "already gone";
    int v;
    EXPECT_FALSE(store.ReadInteger(kApp, "A", v));
    EXPECT_TRUE(store.ReadInteger(kApp, "B", v));

    EXPECT_TRUE(store.DeleteKey("software\\tevrin\\tessaline"));
    EXPECT_FALSE(store.DeleteKey(kApp));
    std::string s;
    EXPECT_FALSE(store.ReadInteger(kApp, "B", v));
    EXPECT_FALSE(store.ReadString(kApp + "\\Test3D", "RuntimeError", s));
    EXPECT_TRUE(store.ReadInteger("SOFTWARE\\Tevrin\\TessalineOther", "C", v)) << "a sibling sharing the prefix stays";

    // A fresh store proves that the deletions reached the file and not just the first store's
    // memory.
    SettingsStore reread(Path());
    EXPECT_FALSE(reread.ReadInteger(kApp, "B", v));
    EXPECT_TRUE(reread.ReadInteger("SOFTWARE\\Tevrin\\TessalineOther", "C", v));
}

TEST_F(SettingsStoreTest, EmptyKeysAreRefused) {
    SettingsStore store(Path());
    int v;
    // None of these has a name left once the separators are taken away, so there is no key to hold
    // a value.
    for (const char* key : {"", "\\", "//"}) {
        EXPECT_FALSE(store.WriteInteger(key, "X", 1)) << key;
        EXPECT_FALSE(store.ReadInteger(key, "X", v)) << key;
        EXPECT_FALSE(store.DeleteKey(key)) << key;
    }
    // A refused write must not even create the file.
    EXPECT_FALSE(fs::exists(Path()));
}

TEST_F(SettingsStoreTest, NamesCannotBreakTheFileOrReachOutsideIt) {
    // These strings contain the file's own syntax: section brackets, line breaks, a typed value, a
    // percent escape, the end marker and the header. The one with a zero byte needs its length of
    // 8 (3 + 1 + 4), because a plain C string would stop after "nul".
    const std::string nasty[] = {"../../../etc/passwd", "a]\n[b", "x=int:5", "%41", "End", "SettingsStore 1",
                                 std::string("nul\0byte", 8), "tab\tname"};
    {
        SettingsStore store(Path());
        for (size_t i = 0; i < std::size(nasty); ++i) {
            // Each string serves as both key and value name, with its index as the value, so two
            // entries that ran together would read back a wrong number.
            ASSERT_TRUE(store.WriteInteger(nasty[i], nasty[i], int(i))) << i;
            ASSERT_TRUE(store.WriteString(kApp, nasty[i], nasty[i])) << i;
        }
    }
    EXPECT_EQ(FilesInFolder(), 1) << "one file, no folders or files named after keys";
    EXPECT_FALSE(fs::exists(mTemp / "etc"));

    SettingsStore store(Path());
    for (size_t i = 0; i < std::size(nasty); ++i) {
        int v = -1;
        std::string s;
        EXPECT_TRUE(store.ReadInteger(nasty[i], nasty[i], v)) << i;
        EXPECT_EQ(v, int(i));
        EXPECT_TRUE(store.ReadString(kApp, nasty[i], s)) << i;
        EXPECT_EQ(s, nasty[i]);
    }
}

TEST_F(SettingsStoreTest, FailedWriteReportsFalseAndKeepsWhatTheFileHolds) {
    SettingsStore store(Path());
    ASSERT_TRUE(store.WriteInteger(kApp, "SfxVolume", 40));
    std::string before = ReadText(Path());

    // A folder where the file should be: the rename over it fails.
    fs::remove(Path());
    // Deletions have to save the file too, so they fail here just like the writes.
    fs::create_directory(Path());
    EXPECT_FALSE(store.WriteInteger(kApp, "SfxVolume", 90));
    EXPECT_FALSE(store.WriteInteger(kApp, "New", 1));
    EXPECT_FALSE(store.DeleteValue(kApp, "SfxVolume"));
    EXPECT_FALSE(store.DeleteKey(kApp));
    int v = 0;
    // A failed save must also leave memory unchanged: the value is still 40, not 90, and New does
    // not exist.
    EXPECT_TRUE(store.ReadInteger(kApp, "SfxVolume", v));
    EXPECT_EQ(v, 40);
    EXPECT_FALSE(store.ReadInteger(kApp, "New", v));
    EXPECT_EQ(FilesInFolder(), 1) << "no temporary file left behind";

    fs::remove(Path());
    WriteText(Path(), before);
    // With the file back in place the same store saves again. The reread then finds 40, so the
    // refused 90 did not slip out with this later write.
    EXPECT_TRUE(store.WriteInteger(kApp, "New", 1));
    SettingsStore reread(Path());
    EXPECT_TRUE(reread.ReadInteger(kApp, "SfxVolume", v));
    EXPECT_EQ(v, 40);
}

TEST_F(SettingsStoreTest, DamagedFilesAreKeptAsideAndTheStoreStartsEmpty) {
    SettingsStore good(Path());
    ASSERT_TRUE(good.WriteInteger(kApp, "MusicVolume", 85));
    std::string valid = ReadText(Path());
    // Makes sure the cuts below take off only part of the text; with fewer than five characters
    // the subtraction would wrap around.
    ASSERT_GT(valid.size(), 20u);

    // The entries with a header and an end marker each break one rule between them, such as a
    // value outside a section, a bad number, an incomplete escape, an odd count of hex digits or
    // an unknown type. One bad line is enough to reject the whole file.
    const std::string damaged[] = {
        valid.substr(0, valid.size() - 5),                       // truncated
        valid.substr(0, valid.size() / 2),                       // truncated mid-line
        "garbage\n",
        "SettingsStore 1\nMusicVolume=int:85\nEnd\n",            // value before any key
        "SettingsStore 1\n[SOFTWARE]\nMusicVolume=int:eighty\nEnd\n",
        "SettingsStore 1\n[SOFTWARE]\nX=text:%4\nEnd\n",
        "SettingsStore 1\n[SOFTWARE]\nX=bytes:abc\nEnd\n",
        "SettingsStore 1\n[SOFTWARE]\nX=float:1.5\nEnd\n",
        "SettingsStore 1\n[a\\\\b]\nEnd\n",
        "SettingsStore 1\n[a%5Cb]\nEnd\n",
        "SettingsStore 1\n[SOFTWARE]\nX=int:0x10\nEnd\n",
        std::string("\x00\x01\x02", 3),
    };
    for (size_t i = 0; i < std::size(damaged); ++i) {
        WriteText(Path(), damaged[i]);
        // Capturing has to start before the constructor, which loads the file and prints the
        // message.
        testing::internal::CaptureStderr();
        SettingsStore store(Path());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("damaged"), std::string::npos) << i;
        int v = 0;
        EXPECT_FALSE(store.ReadInteger(kApp, "MusicVolume", v)) << i;
        // Files set aside in earlier passes stay there, so each pass needs a new name: i = 0 gives
        // ".damaged", i = 1 gives ".damaged.1", and i = 3 gives ".damaged.3".
        std::string aside = Path() + ".damaged" + (i ? "." + std::to_string(i) : "");
        EXPECT_EQ(ReadText(aside), damaged[i]) << "kept as it was: " << i;
        EXPECT_FALSE(fs::exists(Path())) << i;
        EXPECT_TRUE(store.WriteInteger(kApp, "MusicVolume", 10)) << "the store works on: " << i;
        EXPECT_EQ(ReadText(aside), damaged[i]) << "and never writes over it: " << i;
        // Removes only the new settings file, leaving those set aside to occupy their names for
        // the next pass.
        fs::remove(Path());
    }
}

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAside) {
    fs::create_directories(Path());  // a folder cannot be read as the file
    testing::internal::CaptureStderr();
    SettingsStore store(Path());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(Path() + ".damaged"));
    EXPECT_TRUE(store.WriteInteger(kApp, "X", 1));
}

TEST_F(SettingsStoreTest, HandWrittenFileWithBlankLinesAndCrLfReads) {
    fs::create_directories(mTemp / "Tevrin/Tessaline");
    // Covers what an editor may leave behind: CRLF line ends, a blank line and a plus sign. The
    // %20 is an escaped space, so Name reads as "Ann B".
    WriteText(Path(), "SettingsStore 1\r\n\r\n[SOFTWARE\\Tevrin\\Tessaline]\r\nMusicVolume=int:+70\r\n"
                      "Name=text:Ann%20B\r\nEnd\r\n");
    SettingsStore store(Path());
    int v = 0;
    std::string s;
    EXPECT_TRUE(store.ReadInteger(kApp, "MusicVolume", v));
    EXPECT_EQ(v, 70);
    EXPECT_TRUE(store.ReadString(kApp, "Name", s));
    EXPECT_EQ(s, "Ann B");
}

TEST_F(SettingsStoreTest, UserStoreLivesUnderTheConfigFolder) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    std::string saved = old ? old : "";
    // The variable must be set before User is called and can be restored right after: the checks
    // below still expect the path in the temporary folder.
    setenv("XDG_CONFIG_HOME", mTemp.Path().c_str(), 1);
    SettingsStore& user = SettingsStore::User();
    if (old) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(&user, &SettingsStore::User());
    EXPECT_EQ(user.FilePath(), Path());
    EXPECT_TRUE(user.WriteInteger(kApp, "InProgress", 1));
    EXPECT_TRUE(fs::is_regular_file(Path()));
}

TEST_F(SettingsStoreTest, ReadsAndWritesFromTwoThreads) {
    SettingsStore store(Path());
    ASSERT_TRUE(store.WriteInteger(kApp, "ScreenSaverProfile", 3));
    // The reader asks for a value that the writer never changes, so every read must give 3, even
    // while another value is being saved.
    std::thread reader([&] {
        for (int i = 0; i < 200; ++i) {
            int v = -1;
            ASSERT_TRUE(store.ReadInteger(kApp, "ScreenSaverProfile", v));
            ASSERT_EQ(v, 3);
        }
    });
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(store.WriteInteger(kApp, "Counter", i));
    reader.join();
    SettingsStore reread(Path());
    int v = 0;
    EXPECT_TRUE(reread.ReadInteger(kApp, "Counter", v));
    // The loop writes 0 to 49, so the last write must be the one in the file.
    EXPECT_EQ(v, 49);
}
