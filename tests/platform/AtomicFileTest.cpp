/*
 * Checks that an atomic write either replaces the whole target or leaves it alone, with no stray
 * file beside it either way. Each test works in its own TempFolder and reads the result back from
 * disk. Counting the folder's entries exposes a leftover temporary file.
 */
#include "platform/AtomicFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace plat;
namespace fs = std::filesystem;

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Entries(const std::string& folder) {
    int n = 0;
    for (auto& e : fs::directory_iterator(folder)) n += !e.path().empty();
    return n;
}

} // namespace

TEST(AtomicFile, ReplacesTheWholeFileWithTheGivenMode) {
    TempFolder temp;
    std::string path = temp / "profiles.xml";
    // The explicit length 7 keeps the zero byte and the x behind it; a plain literal would end
    // after "first".
    ASSERT_TRUE(WriteFileAtomically(path, std::string("first\0x", 7)));
    EXPECT_EQ(ReadText(path), std::string("first\0x", 7));
    ASSERT_TRUE(WriteFileAtomically(path, "second", 0600));
    EXPECT_EQ(ReadText(path), "second");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(WriteFileAtomically(path, ""));
    EXPECT_EQ(ReadText(path), "");
    EXPECT_EQ(Entries(temp.Path()), 1);
}

TEST(AtomicFile, FailureLeavesTheTargetAndNoTemporaryFile) {
    TempFolder temp;
    // A directory can't be replaced by a file, so the write has to fail at its target.
    fs::create_directory(temp / "target");
    std::ofstream(temp / "target/inside") << "kept";
    EXPECT_FALSE(WriteFileAtomically(temp / "target", "new"));
    EXPECT_TRUE(fs::is_directory(temp / "target"));
    EXPECT_EQ(Entries(temp.Path()), 1);
    EXPECT_FALSE(WriteFileAtomically(temp / "missing/file", "new"));
    EXPECT_FALSE(WriteFileAtomically(temp.Path() + "/", "new"));
}
