// The application object's layers and defaults, and start-up.
#include "ShellTestSupport.h"

#include "app/MyGameApp.h"
#include "platform/Folders.h"
#include "platform/MusicPlayer.h"
#include "platform/SoundManager.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// The user's settings store is made on first use: point it at a scratch
// folder before that.
plat::SettingsStore& UserStore() {
    // The statics are initialised once and in this order: the folder must exist before its path
    // goes into the environment, and both come before the first call of User().
    static TempFolder folder;
    static bool set = (setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1), true);
    (void)set;
    return plat::SettingsStore::User();
}

// Equal to the application's mRegistryRoot followed by its mRegistryKey, as the defaults test
// below checks them.
const char* const kGameKey = "SOFTWARE\\Tevrin\\Tessaline";

// "v" and the version the build files give the project.
std::string ProjectVersion() {
    // Read from the source tree at run time, so the expected version follows the build files and
    // needs no change here.
    std::ifstream in(std::string(TESS_SOURCE_DIR) + "/CMakeLists.txt");
    const std::string marker = "project(Tessaline VERSION ";
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find(marker);
        if (at != std::string::npos) {
            std::string rest = line.substr(at + marker.size());
            // Takes the text up to the next blank: "1.1 LANGUAGES CXX)" gives "v1.1". Without a
            // blank the whole rest of the line is taken, a closing bracket included.
            return "v" + rest.substr(0, rest.find(' '));
        }
    }
    return "";
}

TEST(AppObjectTest, TheGameHasItsDefaults) {
    // Called for its effect: the scratch folder must be in place before the application's
    // constructor can touch the settings.
    UserStore();
    {
        // The inner block destroys the application, so that the checks after it can see both
        // global pointers reset.
        MyGameApp app;
        EXPECT_EQ(gApp, &app);
        EXPECT_EQ(gGameApp, &app);
        EXPECT_EQ(app.mProductName, "Tessaline");
        EXPECT_EQ(app.mTitle, "Tessaline");
        EXPECT_EQ(app.mVersion, ProjectVersion());
        EXPECT_EQ(app.GetProductVersion(app.mProgramPath), app.mVersion);
        // Only the program's own path has a product version; another file gives an empty text.
        EXPECT_EQ(app.GetProductVersion("/usr/lib/libSDL2.so"), "");
        EXPECT_EQ(app.mCompanyName, "Tevrin");
        EXPECT_EQ(app.mRegistryKey, "Tevrin\\Tessaline");
        EXPECT_EQ(app.mRegistryRoot, "SOFTWARE\\");
        EXPECT_EQ(app.mWidth, 800);
        EXPECT_EQ(app.mHeight, 600);
        EXPECT_FALSE(app.mWindowed);
        EXPECT_TRUE(app.mCustomCursorsEnabled);
        EXPECT_TRUE(app.mVSyncUpdates);
        EXPECT_EQ(app.mFrameTime, 10);
        EXPECT_DOUBLE_EQ(app.mMusicVolume, 0.85);
        EXPECT_EQ(app.mPreferredX, -1);
        EXPECT_EQ(app.mSyncRefreshRate, 100);
        EXPECT_TRUE(app.mHasPendingDraw);
        // Compared with the mode and not with a fixed value, so it holds for a screensaver as
        // well.
        EXPECT_EQ(app.mShowIntroScreens, !app.mScreensaverMode);
    }
    EXPECT_EQ(gApp, nullptr);
    EXPECT_EQ(gGameApp, nullptr);
}

TEST(AppObjectTest, TheCursorNoticeShowsOnlyWithoutAStoredChoice) {
    plat::SettingsStore& store = UserStore();
    // The store is shared by the whole process, so a choice left by another test has to go first.
    store.DeleteValue(kGameKey, "CustomCursors");
    {
        MyGameApp app;
        EXPECT_TRUE(app.mShowCursorNotice);
    }
    // Even a stored 0 hides the notice: what counts is that a value exists, not which.
    store.WriteInteger(kGameKey, "CustomCursors", 0);
    {
        MyGameApp app;
        EXPECT_FALSE(app.mShowCursorNotice);
    }
    store.DeleteValue(kGameKey, "CustomCursors");
}

// Start-up without changing the test's working folder, under its own name.
class StartUpApp : public TestApp {
public:
    int mNotices = 0;
    StartUpApp() {
        // The process id keeps test programs running side by side from taking each other for a
        // second copy.
        mProductName = "ShellTest" + std::to_string(getpid());
        mCompanyName = "Tevrin";
    }
    // Reports success without doing anything, so start-up goes on in the test's own folder.
    bool ChangeDirHook(const std::string&) override { return true; }
    void OnInstanceNotify(intptr_t p1, intptr_t p2) override {
        ++mNotices;
        AppBase::OnInstanceNotify(p1, p2);
    }
};

TEST(StartUpTest, StartsWindowSoundAndSettingsInOrder) {
    StartUpApp app;
    // Written before StartUp, which reads the settings: the stored 40 is a percentage and becomes
    // 0.4.
    app.mStore->WriteInteger("SOFTWARE\\Tevrin\\ShellTest", "SfxVolume", 40);
    app.StartUp();
    EXPECT_TRUE(app.mStartedUp);
    EXPECT_TRUE(app.mSettingsRead);
    EXPECT_TRUE(app.mCommandLineRead);
    ASSERT_TRUE(app.mMainWindow);
    EXPECT_TRUE(app.mPhysicallyWindowed);
    ASSERT_TRUE(app.mSoundManager);
    ASSERT_TRUE(app.mMusicInterface);
    // The window is not shown yet, so it may not have the focus: then muted.
    EXPECT_DOUBLE_EQ(app.mSfxVolume, 0.4);
    // Muting silences the sound manager but leaves mSfxVolume at 0.4, so the chosen volume is not
    // lost.
    EXPECT_DOUBLE_EQ(app.mSoundManager->GetVolume(), app.IsMuted() ? 0.0 : 0.4);
    // No music volume was stored, so the default of 0.85 applies.
    EXPECT_DOUBLE_EQ(app.mMusicInterface->GetMusicVolume(), app.IsMuted() ? 0.0 : 0.85);
    // Equal counts mean that every mute so far was automatic.
    EXPECT_EQ(app.mMuteCount, app.mAutoMuteCount);
    EXPECT_NE(plat::GetDataFolder().find("/Tevrin/" + app.mProductName + "/"), std::string::npos);
    int v = 0;
    EXPECT_TRUE(app.RegistryReadInteger("InProgress", v));
    EXPECT_EQ(v, 1);
}

TEST(StartUpTest, ASecondCopyTellsTheFirstAndExits) {
    StartUpApp first;
    // The first copy must have started up completely, or the second would find nobody to tell.
    first.StartUp();
    {
        StartUpApp second;
        // In the tests an exit is thrown as ExitCalled, so StartUp must not return here.
        try {
            second.StartUp();
            ADD_FAILURE() << "the second copy ran";
        } catch (const ExitCalled& e) {
            EXPECT_EQ(e.code, 0);
        }
        EXPECT_FALSE(second.mStartedUp);
        EXPECT_FALSE(second.mMainWindow);  // nothing shown
    }
    // The notice arrives through the first copy's own loop, so it is stepped until one is counted.
    // After 200 rounds of at least 5 ms, about a second, the test gives up.
    for (int i = 0; i < 200 && first.mNotices == 0; ++i) {
        first.mUpdateState = 0;
        bool updated;
        first.StepApp(updated);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(first.mNotices, 1);
}

TEST(StartUpTest, TheScreensaverRunsFullScreenWithoutAPointer) {
    StartUpApp app;
    app.mScreensaverMode = true;
    app.StartUp();
    EXPECT_FALSE(app.mSingleInstance);
    EXPECT_TRUE(app.mForceFullScreen);
    EXPECT_FALSE(app.mWindowed);
    EXPECT_EQ(app.GetCursorType(), CURSOR_NONE);
}

TEST(StartUpTest, AScreensaverPreviewRunsInAWindowWithSystemCursors) {
    StartUpApp app;
    app.mScreensaverMode = true;
    // Turned on first, so that finding it off afterwards is the work of the preview.
    app.mCustomCursorsEnabled = true;
    // The mode has to be set before this call: only then does the blank after "/p" join the 55 to
    // it.
    app.ParseCommandLine("/p 55");
    // Marks the command line as read, since the switches have been parsed here by hand.
    app.mCommandLineRead = true;
    app.StartUp();
    EXPECT_EQ(app.mPreviewParent, 55);
    EXPECT_TRUE(app.mWindowed);
    EXPECT_FALSE(app.mCustomCursorsEnabled);
}

TEST(StartUpTest, AWindowThatDoesNotFitTheScreenStartsFullScreen) {
    StartUpApp app;
    app.mWidth = 800;
    app.mHeight = 600;
    // A screen exactly as wide as the window already counts as too small for it.
    app.mFullWidth = 800;
    app.StartUp();
    EXPECT_TRUE(app.mForceFullScreen);
    EXPECT_FALSE(app.mWindowed);
    EXPECT_FALSE(app.mPhysicallyWindowed);
}

} // namespace
