// Live tuning: only the data files that changed are read again, and one
// broken while editing changes nothing.
#include "app/ValueReloader.h"

#include "data/NameTables.h"
#include "platform/FileSystem.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Runs ValueReloader against a temporary game folder holding small data files and checks what it
// reads again. The fixture points the platform layer at that folder and clears what the reloader
// remembers before and after. The test reads constants.xml once, remembers both files, then
// rewrites them step by step and compares Reload's result, the list of files read and the stored
// value.
class ValueReloaderTest : public ::testing::Test {
protected:
    ValueReloaderTest() {
        std::filesystem::create_directories(mGame / "properties");
        plat::SetGameFolder(mGame.Path());
        ValueReloader::Forget();
    }
    ~ValueReloaderTest() override {
        ValueReloader::Forget();
        plat::SetGameFolder("");
        // gInts is global and outlives the fixture, so the test's value has to be taken out by
        // hand.
        gInts.Erase("reload-speed");
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(mGame / ("properties/" + file), std::ios::trunc) << text;
    }
    static std::string Speed(int value) {
        return "<constants><int tag=\"reload-speed\" value=\"" + std::to_string(value) + "\"/></constants>";
    }

    TempFolder mGame;
};

TEST_F(ValueReloaderTest, OnlyChangedFilesAreReadAgainAndABrokenOneChangesNothing) {
    int otherReads = 0;
    std::vector<ValueReloader::Tunable> files = ValueReloader::GameFiles();
    // The path for constants.xml is the real one, while other.xml only counts its reads, so an
    // unwanted read shows up as a number.
    files.resize(1);  // constants.xml with its real reader
    files.push_back({"other.xml", [&] { ++otherReads; }});
    Write("constants.xml", Speed(3));
    Write("other.xml", "<other/>");
    files[0].read();
    ValueReloader::Remember("constants.xml");
    ValueReloader::Remember("other.xml");
    ASSERT_EQ(gInts.Get("reload-speed"), 3);

    // The rows run in order on one file and build on each other. The broken row offers 9 but must
    // leave 7 in place; the mended row then has to count as a change and bring 9.
    const struct {
        const char* name;
        std::string constants;
        bool ok;
        std::vector<std::string> reloaded;
        int speed;
    } steps[] = {
        {"nothing changed", Speed(3), true, {}, 3},
        {"a value changed", Speed(7), true, {"constants.xml"}, 7},
        {"read once per change", Speed(7), true, {}, 7},
        {"broken while editing", "<constants><int tag=\"reload-speed\" value=\"9\"/>", false, {}, 7},
        {"mended", Speed(9), true, {"constants.xml"}, 9},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        Write("constants.xml", step.constants);
        std::vector<std::string> reloaded;
        EXPECT_EQ(ValueReloader::Reload(files, &reloaded), step.ok);
        EXPECT_EQ(reloaded, step.reloaded);
        EXPECT_EQ(gInts.Get("reload-speed"), step.speed);
    }
    EXPECT_EQ(otherReads, 0);

    // A file gone missing is a failure; the others are still looked at.
    Write("other.xml", "<other changed=\"1\"/>");
    std::filesystem::remove(mGame / "properties/constants.xml");
    std::vector<std::string> reloaded;
    EXPECT_FALSE(ValueReloader::Reload(files, &reloaded));
    EXPECT_EQ(reloaded, std::vector<std::string>{"other.xml"});
    EXPECT_EQ(otherReads, 1);
    EXPECT_EQ(gInts.Get("reload-speed"), 9);
}

} // namespace
