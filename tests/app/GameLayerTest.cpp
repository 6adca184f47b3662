// The game layer of the application object: colours, pause, sounds and
// music, start-up and the end of play.
#include "GameLayerTestSupport.h"

#include "app/Board.h"
#include "app/GameApp.h"
#include "app/LogFile.h"
#include "app/MyGameApp.h"
#include "data/GameStats.h"
#include "data/ProfileManager.h"
#include "app/SoundPlayer.h"
#include "data/NameTables.h"
#include "display/Image.h"
#include "screens/LogoScreen.h"
#include "screens/MyTitleScreen.h"
#include "display/RecordingImage.h"
#include "widgets/ButtonWidget.h"
#include "platform/FileSystem.h"
#include "platform/MusicPlayer.h"
#include "platform/SoundManager.h"

#include "data/FakeAssetLoader.h"

#include <fstream>
#include <sstream>

namespace {

// Exercises the game's application object from colour conversion and pausing through sound, music
// and cheat codes to loading, the log and the buttons. Much of what it works with is global: the
// name tables, the profiles, the asset loader and the game folder. Tests that fill these put them
// back at the end, and objects they lend to a table or to the application are taken out before
// either side is destroyed. The start-up tests write small property files into a temporary game
// folder and load them through a fake loader.
class PauseBoard : public Board {
public:
    std::vector<bool> mPauses;
    void ShowMainScreen() override {}
    void ShowPuzzleScreen() override {}
};

} // namespace

TEST(HslColours, ConvertInIntegerStepsBothWays) {
    struct Case {
        int r, g, b;
        int h, s, l;
        uint32_t back;
    };
    // The packed result holds hue in the low byte, then saturation, then lightness, under full
    // alpha. Lightness is the mean of the largest and smallest channel: for 200, 150, 100 it is
    // 150. Pure red has hue 255, not 0, while green and blue lie at one and two thirds of 255. A
    // back value of 0 means the way back is not checked; where it is, red returns as FE0002
    // because the integer steps lose a little.
    const Case cases[] = {
        {255, 0, 0, 255, 255, 127, 0xFFFE0002},
        {0, 255, 0, 85, 255, 127, 0},
        {0, 0, 255, 170, 255, 127, 0},
        {128, 128, 128, 0, 0, 128, 0xFF808080},
        {200, 150, 100, 21, 120, 150, 0},
    };
    for (const Case& c : cases) {
        uint32_t hsl = AppBase::RgbToHsl(c.r, c.g, c.b);
        EXPECT_EQ(hsl, 0xFF000000u | uint32_t(c.l) << 16 | uint32_t(c.s) << 8 | uint32_t(c.h))
            << c.r << "," << c.g << "," << c.b;
        if (c.back) {
            EXPECT_EQ(AppBase::HslToRgb(c.h, c.s, c.l), c.back);
        }
    }
}

TEST(HslColours, AdjustingAnImageWorksEveryPixel) {
    TestGameApp app;
    Image image;
    ASSERT_TRUE(image.Create(3, 1));
    // The pointer is kept across all the calls below, so the adjustment has to work on the image's
    // own pixels in place.
    uint32_t* bits = image.GetBits();
    bits[0] = 0xFFFF0000; // red
    bits[1] = 0xFF808080; // grey
    bits[2] = 0x80800000; // half-transparent red, premultiplied
    int changes = image.mChangeCount;

    // Grey: saturation scaled to 0.
    app.AdjustImageHsl(&image, 0, 0, 0.0, 0, 1.0, 0, 1.0);
    // Without saturation only the lightness is left: (255 + 0) / 2 = 127, or 7F, in each channel.
    // Grey has no saturation to lose and stays as it is. The half-transparent red gives 0x40, half
    // of its stored 0x80, and keeps its alpha.
    EXPECT_EQ(bits[0], 0xFF7F7F7Fu);
    EXPECT_EQ(bits[1], 0xFF808080u);
    EXPECT_EQ(bits[2], 0x80404040u);
    EXPECT_NE(image.mChangeCount, changes);

    // The hue wraps: 0 shifted by 300 is 44.
    bits[0] = 0xFF800000;
    app.AdjustImageHsl(&image, 300, 0, 1.0, 0, 1.0, 0, 1.0);
    EXPECT_EQ(AppBase::RgbToHsl(int(bits[0] >> 16 & 0xFF), int(bits[0] >> 8 & 0xFF), int(bits[0] & 0xFF)) & 0xFF,
              44u - 1u); // the way back through RGB loses a step

    // Lowering the alpha of a premultiplied pixel keeps its colour within it.
    bits[2] = 0x80800000;
    app.AdjustImageHsl(&image, 0, 0, 1.0, 0, 1.0, 0, 0.5);
    // Alpha 0x80 is halved to 0x40, and red comes down from 0x80 to 0x40 because a premultiplied
    // channel may not exceed its alpha. The 1 in blue is left over from the trip through HSL. With
    // mPremultiplied off, the same call below leaves red at 0x80.
    EXPECT_EQ(bits[2], 0x40400001u);
    image.mPremultiplied = false;
    bits[2] = 0x80800000;
    app.AdjustImageHsl(&image, 0, 0, 1.0, 0, 1.0, 0, 0.5);
    EXPECT_EQ(bits[2], 0x40800001u);
}

TEST(GameLayerPause, FocusLossesCountAndTheBoardFollows) {
    TestGameApp app;
    PauseBoard board;
    app.mBoard = &board;
    // Starts from another cursor so that the reset to the pointer on losing focus can be seen.
    app.SetCursorType(CURSOR_HAND);
    app.OnLostFocus();
    EXPECT_EQ(app.GetCursorType(), CURSOR_POINTER);
    app.OnLostFocus();
    app.OnGotFocus();
    // Two losses and one gain leave a count of 1, so the board is still paused; it runs again only
    // at 0.
    EXPECT_EQ(app.mPauseCount, 1);
    EXPECT_TRUE(board.mPaused);
    app.OnGotFocus();
    // One gain more than there were losses. The count must stop at 0, or the next loss of focus
    // would fail to pause.
    app.OnGotFocus();
    EXPECT_EQ(app.mPauseCount, 0);
    EXPECT_FALSE(board.mPaused);

    // A screensaver preview window never pauses.
    app.mScreensaverMode = true;
    app.mPreviewParent = 7;
    app.OnLostFocus();
    EXPECT_EQ(app.mPauseCount, 0);
    EXPECT_FALSE(board.mPaused);
    // The board was declared after the application and is destroyed first, so the application must
    // let go of it here.
    app.mBoard = nullptr;
}

TEST(GameLayerSounds, NamesIdsAndLoopsGoThroughTheSoundPlayer) {
    TestGameApp app;
    // A sound manager without audio output lets the test run on a machine that has no sound
    // device.
    app.mSoundManager = new plat::SoundManager(plat::AudioOutputKind::None);
    app.mSoundPlayer = new SoundPlayer(&app);
    app.PlaySoundByName("no such sound");
    // Looking up an unknown name enters it in the table with the id 0. The player notes the
    // request under that id, but no sound instance is created.
    EXPECT_TRUE(gSounds.Contains("no such sound"));
    EXPECT_EQ(app.mSoundPlayer->mLastPlayed.count(0), 1u); // id 0: nothing plays
    EXPECT_EQ(app.mSoundManager->GetNumInstances(), 0);
    app.PlaySoundEx(5, 3);
    app.DoOneUpdate();
    EXPECT_EQ(app.mSoundPlayer->mFrame, 1); // advanced once per update
    EXPECT_EQ(app.mSoundPlayer->mLastPlayed[5], 0);
    // The tables are global and lookups of missing names add to them, so each name used here is
    // taken out again.
    gSounds.Erase("no such sound");
    gInts.Set("speed", 4);
    EXPECT_EQ(app.LookupInt("speed"), 4);
    EXPECT_EQ(app.LookupDouble("missing double"), 0.0);
    EXPECT_TRUE(gDoubles.Contains("missing double"));
    gInts.Erase("speed");
    gDoubles.Erase("missing double");
}

TEST(GameLayerMusic, ATrackFadesInLoopingAfterTheOthersFadeOut) {
    TestGameApp app;
    TempFolder folder;
    plat::SetGameFolder(folder.Path());
    std::filesystem::copy_file(std::string(TESS_SOURCE_DIR) + "/tests/platform/data/music_stereo_44100.ogg", folder / "a.ogg");
    app.mSoundManager = new plat::SoundManager(plat::AudioOutputKind::None);
    app.mMusicInterface = new plat::MusicPlayer(app.mSoundManager->GetMixer());
    ASSERT_TRUE(app.mMusicInterface->LoadMusic(1, "a.ogg")) << app.mMusicInterface->GetLastError();
    // The same file is loaded into two slots, so one track can fade out while the other fades in.
    ASSERT_TRUE(app.mMusicInterface->LoadMusic(2, "a.ogg"));
    app.mMusicInterface->PlayMusic(1, 0, true);
    app.PlayMusicTrack(2);
    EXPECT_TRUE(app.mMusicInterface->IsMusicPlaying(2));
    // The new track's volume is taken as it stands after the start, so the check is on the rise
    // alone and not on where the fade begins.
    double start = app.mMusicInterface->GetSongVolume(2);
    // Both fades run in the same updates: ten steps of 0.002 lift track 2 by 0.02, and ten of
    // 0.004 take track 1 from 1.0 to 0.96.
    for (int i = 0; i < 10; ++i) app.mMusicInterface->UpdateMusic();
    EXPECT_NEAR(app.mMusicInterface->GetSongVolume(2) - start, 10 * 0.002, 1e-9);
    EXPECT_NEAR(app.mMusicInterface->GetSongVolume(1), 1.0 - 10 * 0.004, 1e-9);
    plat::SetGameFolder("");
}

namespace {

// Creates the folders on the way first, since opening a stream does not. An existing file is
// overwritten.
void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The application's loader, counting its steps into the application.
class AppLoader : public FakeAssetLoader {
public:
    void AdvanceLoadingProgress() override {
        FakeAssetLoader::AdvanceLoadingProgress();
        // The loader is created before the application and outlives it, so there may be no
        // application to pass the step on to.
        if (gGameApp) gGameApp->AdvanceLoadingProgress();
    }
};

} // namespace

TEST(GameLayerStartUp, FirstPassCursorsTotalsThenTheLoadingThreadAndTheLog) {
    TempFolder game;
    plat::SetGameFolder(game.Path());
    // The log is looked for in the temporary folder at the end, so the desktop folder is pointed
    // there as well.
    setenv("XDG_DESKTOP_DIR", game.Path().c_str(), 1);
    WriteFile(game / "properties/assets.xml", R"(<assets>
  <intro/><image name="Ball" path="images"/>
  <persistent/><image name="custom_pointer" path="images"/><image name="custom_text" path="images"/>
  <game/><image name="ground0" path="images"/><sound name="pop" path="sounds"/><music name="track1" path="music"/>
</assets>)");
    WriteFile(game / "properties/fonts.xml", R"(<fonts><font name="large" face="DejaVu Sans" size="20"/></fonts>)");
    WriteFile(game / "properties/animations.xml", R"(<animations><animation name="transition"/></animations>)");
    WriteFile(game / "properties/constants.xml", R"(<constants><int tag="logging" value="1"/></constants>)");
    AppLoader loader;
    SetAssetLoader(&loader);
    std::string product;
    {
        TestGameApp app;
        // Copied out because the log file is named after the product and is read only after the
        // application is gone.
        product = app.mProductName;
        // Must be stored before StartUp, which reads it. The stored 30 is a percentage and becomes
        // a volume of 0.3.
        app.mStore->WriteInteger("SOFTWARE\\Tevrin\\" + product, "MusicVolume", 30);
        app.StartUp();
        ASSERT_TRUE(app.mStartedUp);
        ASSERT_NE(app.mSoundPlayer, nullptr);
        // The player's music volume stays in force (not full volume).
        EXPECT_DOUBLE_EQ(app.mMusicInterface->GetMusicVolume(), app.IsMuted() ? 0.0 : 0.3);
        // The first pass loaded the intro and persistent groups only.
        EXPECT_NE(gImages.Get("Ball"), nullptr);
        EXPECT_EQ(gImages.Get("ground0"), nullptr);
        EXPECT_EQ(app.mCursorImages[CURSOR_POINTER], gImages.Get("custom_pointer"));
        EXPECT_EQ(app.mCursorImages[CURSOR_HAND], nullptr); // missing: no image
        EXPECT_EQ(app.mCursorImages[CURSOR_TEXT], gImages.Get("custom_text"));
        // No extra steps, 3 game items, 1 font, 1 script and the own step.
        EXPECT_EQ(app.mLoadingTotal, 3 + 1 + 1 + 1);
        EXPECT_EQ(app.GetLoadingProgress(), 0.0);

        app.StartLoadingThread();
        EXPECT_TRUE(app.mYieldToLoading);
        // Waiting for the thread is not enough to finish loading: the thread is done, but
        // mLoadingFinished stays false until the next TryUpdate on this thread takes over the
        // result and ends the yielding.
        app.WaitForLoadingThread();
        EXPECT_TRUE(app.mLoadingThreadDone);
        EXPECT_FALSE(app.mLoadingFinished);
        EXPECT_EQ(app.mLoadingDone, app.mLoadingTotal + 1); // fonts.xml also steps on its root
        // 7 steps were counted against a total of 6, so the progress has to be capped at 1.
        EXPECT_EQ(app.GetLoadingProgress(), 1.0);
        app.TryUpdate();
        EXPECT_TRUE(app.mLoadingComplete);
        EXPECT_FALSE(app.mYieldToLoading);
        EXPECT_TRUE(app.mLoadingFinished);
        EXPECT_NE(gImages.Get("ground0"), nullptr);

        // Starting the game frees the intro group, while images of the persistent group, such as
        // the pointer's, must stay.
        app.StartGame();
        EXPECT_EQ(gImages.Get("Ball"), nullptr); // the intro group is freed
        EXPECT_NE(gImages.Get("custom_pointer"), nullptr);
    }
    // Read only after the inner block has destroyed the application, because the closing entry is
    // written at its end.
    std::string log = ReadFile(game / (product + ".log"));
    EXPECT_NE(log.find("] Started Game\r\n["), std::string::npos) << log;
    // The expected ending is 16 characters long: 12 for the words and two line ends of 2 each. A
    // shorter log is compared whole, which avoids a start position below zero.
    EXPECT_EQ(log.substr(log.size() > 16 ? log.size() - 16 : 0), "Stopped Game\r\n\r\n");
    // The loader is a local of this test, so the global pointer to it is cleared before it goes
    // away.
    SetAssetLoader(nullptr);
    // The constants file has filled this global table, and its logging entry would otherwise reach
    // later tests.
    gInts.Clear();
    unsetenv("XDG_DESKTOP_DIR");
    plat::SetGameFolder("");
}

TEST(GameLayerStartUp, ACursorImageOfTheIntroGroupIsDroppedBeforeItIsFreed) {
    TempFolder game;
    plat::SetGameFolder(game.Path());
    WriteFile(game / "properties/assets.xml",
              R"(<assets><intro/><image name="custom_hand" path="images"/></assets>)");
    AppLoader loader;
    SetAssetLoader(&loader);
    {
        TestGameApp app;
        app.StartUp();
        ASSERT_NE(app.mCursorImages[CURSOR_HAND], nullptr);
        app.StartGame();
        // The cursor table holds plain pointers into the image group. The entry must be emptied
        // along with the group, or the next cursor change would use a freed image; the count of
        // live images shows that the image really was freed.
        EXPECT_EQ(app.mCursorImages[CURSOR_HAND], nullptr);
        EXPECT_EQ(loader.mLiveImages, 0);
    }
    SetAssetLoader(nullptr);
    plat::SetGameFolder("");
}

TEST(GameLayerStartUp, TheLogoComesFirstUnlessTheIntroIsSkipped) {
    // With the intro the logo is the only open menu and no title screen exists yet. Without it the
    // title screen is created and opened straight away.
    for (bool intro : {true, false}) {
        TestGameApp app;
        app.mShowIntroScreens = intro; // off in screensaver mode
        app.StartUp();
        ASSERT_EQ(app.mOpenMenus.size(), 1u);
        if (intro) {
            EXPECT_NE(dynamic_cast<LogoScreen*>(app.mOpenMenus.front()), nullptr);
            EXPECT_EQ(app.mTitleScreen, nullptr);
        } else {
            EXPECT_EQ(app.mOpenMenus.front(), app.mTitleScreen);
            EXPECT_NE(dynamic_cast<MyTitleScreen*>(app.mTitleScreen), nullptr);
        }
    }
}

TEST(GameLayerCheats, TypedCodesChangeTheCurrentPlayerOnly) {
    struct Case {
        const char* code;
        bool player;
        bool unlockMode, gardensUnlocked, saved, tutorialsSeen;
    };
    // The first code unlocks the mode and the gardens, the second the mode only, and both save the
    // profiles. The third marks the tutorials as seen without saving. The rest must change
    // nothing: no player selected, a capital letter at the end, and a code shifted by one letter.
    const Case cases[] = {
        {"plomerak", true, true, true, true, false},
        {"plomerib", true, true, false, true, false},
        {"wextanor", true, false, false, false, true},
        {"plomerak", false, false, false, false, false},
        {"plomeraK", true, false, false, false, false},
        {"xplomera", true, false, false, false, false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SetProfilesFolder(folder.Path());
        // The folder is shared by all the cases, so a file saved by the case before must go, or it
        // would be read back and count as saved here.
        std::filesystem::remove(GetProfilesFilePath());
        { ProfileManager read; } // no file: an empty set of slots, read
        gPlayableGardens = {"cottage", "pond"};
        gProfiles[0].name = "Ann";
        SelectProfile(c.player ? 0 : -1);
        MyGameApp app;
        app.HandleCheatCode(c.code);
        const ProfileState& state = gProfiles[0].state;
        EXPECT_EQ(state.unlockMode, c.unlockMode) << c.code;
        // The count is asked first because at() throws for a garden that has no entry, which is
        // the normal state when nothing was unlocked.
        EXPECT_EQ(state.gardens.count("pond") && state.gardens.at("pond").unlocked, c.gardensUnlocked) << c.code;
        EXPECT_EQ(std::filesystem::exists(GetProfilesFilePath()), c.saved) << c.code;
        EXPECT_EQ(state.tutorials.count("tile-tutorial") == 1, c.tutorialsSeen) << c.code;
        ClearProfiles();
        // Leaves a full set of blank slots, so neither the next case nor a later test sees this
        // player's state.
        gProfiles.assign(kProfileSlots, Profile());
        SelectProfile(-1);
    }
    gPlayableGardens.clear();
    SetProfilesFolder("");
}

TEST(GameLayerButtons, StandardAndDialogButtonsOfTheGame) {
    Image up, disabled;
    ASSERT_TRUE(up.Create(120, 50));
    ASSERT_TRUE(disabled.Create(120, 50));
    FixedFont large(6, 12, 16), over, down, grey;
    // The tables hold pointers to images and fonts owned by this test, which are declared before
    // the application so that they outlive it.
    gImages.Set("ButtonUp", &up);
    gImages.Set("ButtonDisabled", &disabled);
    gFonts.Set("large", &large);
    gFonts.Set("large_over", &over);
    gFonts.Set("large_down", &down);
    gFonts.Set("large_disabled", &grey);
    gInts.Set("button-text-offset", 3);
    gStrings.Set("play", "Play now");
    {
        MyGameApp app;
        std::unique_ptr<ButtonWidget> button(app.CreateButton(400, 300, "play"));
        EXPECT_EQ(button->mLabel, "Play now");
        // The x position is the middle: 400 - 120 / 2 = 340. The size is then cut to 113 x 41,
        // which does not move the corner.
        EXPECT_EQ(button->GetRect(), Rect(400 - 60, 300, 120 - 7, 50 - 9)); // centred on x, then trimmed
        EXPECT_FALSE(button->mClip);
        EXPECT_EQ(button->mLabelOffsetY, 3);
        // States 1 to 3 need fonts of their own, found under the suffixed names registered above.
        for (int state = 1; state < 4; ++state) EXPECT_NE(button->mStateFonts[state], nullptr) << state;
        EXPECT_EQ(button->mUpImage, &up);

        std::unique_ptr<ButtonWidget> text(app.CreateDialogButton(400, 300, "play"));
        EXPECT_EQ(text->mUpImage, nullptr);
        EXPECT_EQ(text->mOverImage, nullptr);
        EXPECT_EQ(text->mDownImage, nullptr);
        EXPECT_EQ(text->mDisabledImage, &disabled);
        EXPECT_EQ(text->mLabelWidth, -1);
        EXPECT_EQ(text->mLabelOffsetY, 0);
        // The button is as large as its text: the 4 characters passed in, at 6 pixels each, give
        // 24, so x is 400 - 12 = 388, and the height is the font's 16. The looked-up text, with 8
        // characters, would be twice as wide.
        EXPECT_EQ(text->GetRect(), Rect(400 - 4 * 6 / 2, 300, 4 * 6, 16));
        // The tables give up what the test owns before the game frees them.
        for (const char* name : {"ButtonUp", "ButtonDisabled"}) gImages.Erase(name);
        for (const char* name : {"large", "large_over", "large_down", "large_disabled"}) gFonts.Erase(name);
    }
    gInts.Erase("button-text-offset");
    gStrings.Erase("play");
}
