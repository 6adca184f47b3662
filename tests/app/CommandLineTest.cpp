// The command line: how it splits into pairs and what each pair does.
#include "ShellTestSupport.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct ParseCase {
    const char* text;
    bool screensaver;
    Pairs pairs;
};

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, SplitsIntoPairs) {
    const ParseCase& c = GetParam();
    TestApp app;
    // The pairs themselves are compared, so made-up names such as "a" can be used to test the
    // splitting.
    app.mRecordParams = true;
    // Set before parsing, because the mode decides whether a blank after "/p" ends the pair.
    app.mScreensaverMode = c.screensaver;
    app.ParseCommandLine(c.text);
    EXPECT_EQ(app.mParams, c.pairs);
}

// A blank outside quotes ends a pair, and several in a row make no empty pairs. Quotes are dropped
// and may enclose the value or the whole parameter. The first "=" or ":" starts the value; later
// ones vanish, so "C:\Games\x=1" becomes "C\Games\x1".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(ParseCase{"-changedir=/srv/game", false, {{"-changedir", "/srv/game"}}},
                      ParseCase{"-changedir:/srv/game", false, {{"-changedir", "/srv/game"}}},
                      // A blank makes the folder a parameter of its own.
                      ParseCase{"-changedir /srv/game", false, {{"-changedir", ""}, {"/srv/game", ""}}},
                      ParseCase{"-changedir=\"/srv/my game\"", false, {{"-changedir", "/srv/my game"}}},
                      ParseCase{"\"-changedir=/srv/my game\"", false, {{"-changedir", "/srv/my game"}}},
                      // Every separator is dropped, inside quotes too.
                      ParseCase{"-changedir=C:\\Games\\x=1", false, {{"-changedir", "C\\Games\\x1"}}},
                      ParseCase{"-changedir=\"a:b\"", false, {{"-changedir", "ab"}}},
                      ParseCase{"-changedir:D:\\x", false, {{"-changedir", "D\\x"}}},
                      ParseCase{"-screensaver /p 1234", true, {{"-screensaver", ""}, {"/p", "1234"}}},
                      ParseCase{"/P:1234 /s", true, {{"/P", "1234"}, {"/s", ""}}},
                      // The blank after "/p" joins only in screensaver mode.
                      ParseCase{"/p 1234", false, {{"/p", ""}, {"1234", ""}}},
                      ParseCase{"  a   b ", false, {{"a", ""}, {"b", ""}}}));

class CommandLineEffectTest : public ::testing::Test {
protected:
    TestApp mApp;
};

TEST_F(CommandLineEffectTest, ChangeDirSetsTheProgramFolder) {
    // Arrays and not literals, because argv needs writable text. The first entry is the program's
    // name and is not taken for a parameter. The folder's blank arrives without quotes, yet the
    // argument has to stay whole.
    char arg0[] = "tessaline", arg1[] = "-changedir=/srv/my game";
    char* argv[] = {arg0, arg1};
    mApp.SetCommandLineArgs(2, argv);
    mApp.ReadCommandLine();
    EXPECT_TRUE(mApp.mCommandLineRead);
    EXPECT_EQ(mApp.mProgramFolder, "/srv/my game");
}

TEST_F(CommandLineEffectTest, AnUnknownParameterEndsWithItsNameAndCodeZero) {
    // Names are compared with their case, so "-SCREENSAVER" is unknown. In the last text
    // "-changedir" is accepted with an empty value, and the folder after the blank is what gets
    // refused.
    for (const char* text : {"-bogus", "-SCREENSAVER", "-changedir /srv/game"}) {
        // Each text must raise exactly one box, so those of the round before are cleared.
        mApp.mErrorBoxes.clear();
        try {
            mApp.ParseCommandLine(text);
            // Reached only if ParseCommandLine returned; in the tests an exit is thrown as
            // ExitCalled.
            ADD_FAILURE() << text << " did not exit";
        } catch (const ExitCalled& e) {
            EXPECT_EQ(e.code, 0);
        }
        ASSERT_EQ(mApp.mErrorBoxes.size(), 1u) << text;
        std::string name = std::string(text) == "-changedir /srv/game" ? "/srv/game" : text;
        EXPECT_EQ(mApp.mErrorBoxes[0], "Invalid command line parameter: " + name);
    }
}

TEST_F(CommandLineEffectTest, ScreensaverSwitchesSetPreviewAndIgnoreTheRest) {
    // The first switch turns the mode on for the rest of the same line. "/P" is accepted in
    // capitals, and "-whatever", an error outside this mode, is passed over.
    mApp.ParseCommandLine("-screensaver /P:1234 /s -whatever");
    EXPECT_TRUE(mApp.mScreensaverMode);
    EXPECT_EQ(mApp.mPreviewParent, 1234);
    EXPECT_TRUE(mApp.mErrorBoxes.empty());
    EXPECT_FALSE(mApp.mShutdown);
}

TEST_F(CommandLineEffectTest, ScreensaverOptionsShowNoOptionsAndShutDown) {
    // "/c" asks for the screensaver's options; there are none, so parsing only marks the
    // application as shut down.
    mApp.ParseCommandLine("-screensaver /c");
    EXPECT_TRUE(mApp.mShutdown);
    // Start-up and the run then do nothing.
    mApp.StartUp();
    EXPECT_FALSE(mApp.mStartedUp);
    mApp.Run();
    EXPECT_FALSE(mApp.mInMainLoop);
    // Still 0, so Run returned without making a single update.
    EXPECT_EQ(mApp.mUpdateCount, 0);
}

} // namespace
