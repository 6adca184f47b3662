// The screensaver values, the wallpaper file and the settings popups.
#include "GardenScreenFixture.h"

#include "display/DisplayFixture.h"

#include "platform/DesktopWallpaper.h"
#include "platform/ImageFile.h"
#include "screens/ConfirmQuitWithScreensaverMenu.h"
#include "screens/ScreensaverRegistry.h"
#include "screens/SetScreensaverMenu.h"
#include "screens/SetWallpaperMenu.h"
#include "screens/WallpaperWriter.h"
#include "widgets/Checkbox.h"
#include "widgets/NoticeMenu.h"

#include <fstream>
#include <iterator>

namespace {

// Stands in for the real desktop, so the tests change no wallpaper on the machine they run on.
// Each path is recorded before the answer is given, so a refused call leaves its path in mPaths as
// well.
class FakeDesktop : public plat::DesktopWallpaper {
public:
    bool SetWallpaper(const std::string& path, std::string* why) override {
        mPaths.push_back(path);
        // The reason is written only on refusal, and only if the caller passed a place for it.
        if (!mAccepts && why) *why = "refused";
        return mAccepts;
    }
    bool GetDesktopSize(int& width, int& height) override {
        width = mWidth;
        height = mHeight;
        return true;
    }
    bool mAccepts = true;
    int mWidth = 1920, mHeight = 1080;
    std::vector<std::string> mPaths;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so callers check the size before they index into the result.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Puts four bytes together with the lowest first: 46 00 00 00 in hex gives 70. Each byte is cast
// to uint8_t first, because a plain char may be signed and 0xFF would then spread ones over the
// higher bits. The caller makes sure that at + 3 is inside the string.
uint32_t Le32(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

using ScreensaverValues = FrontEndTest;

// Switching on and off works under other registry keys for a while, so the program's own key and
// root are noted first and compared afterwards.
TEST_F(ScreensaverValues, OnThenOffKeepsTheProfileAndTheProgramKeyComesBack) {
    const std::string programKey = mApp.mRegistryKey, programRoot = mApp.mRegistryRoot;
    gProfiles[2].name = "Cy";
    // Profile 2 is used so that the number read back at the end differs from both 0 and the
    // starting -1.
    SelectProfile(2);
    EXPECT_FALSE(IsScreensaverEnabled()); // nothing stored yet
    SetScreensaverEnabled(true);
    EXPECT_TRUE(IsScreensaverEnabled());
    EXPECT_EQ(mApp.mRegistryKey, programKey);
    EXPECT_EQ(mApp.mRegistryRoot, programRoot);

    // Another player does not have it.
    SelectProfile(3);
    EXPECT_FALSE(IsScreensaverEnabled());
    SelectProfile(2);

    SetScreensaverEnabled(false);
    EXPECT_FALSE(IsScreensaverEnabled());
    // The starting values differ from the expected ones, so a read that reports success without
    // storing anything is noticed.
    std::string program = "x", active;
    int profile = -1;
    {
        // While this object lives, the application's registry key is the desktop's. The block ends
        // its life before ScreenSaverProfile is read, which is found under the program's own key.
        ScreensaverRegistry desktop(&mApp);
        EXPECT_EQ(mApp.mRegistryKey, "Control Panel\\Desktop");
        ASSERT_TRUE(mApp.RegistryReadString("SCRNSAVE.EXE", program));
        ASSERT_TRUE(mApp.RegistryReadString("ScreenSaveActive", active));
    }
    EXPECT_EQ(program, "");
    EXPECT_EQ(active, "0");
    ASSERT_TRUE(mApp.RegistryReadInteger("ScreenSaverProfile", profile));
    // Switching off clears the program entry and the active value but keeps the number of the
    // player who had it.
    EXPECT_EQ(profile, 2);
    EXPECT_EQ(gScreensaverPath, mApp.mProgramPath.empty() ? mApp.mProgramFolder + "tessaline" : mApp.mProgramPath);
}

TEST(WallpaperFile, TheGardenFillsTheDesktopHeightOrStretches) {
    // The first row works out like this: 1080 / 600 is 1.8, so 800 becomes 1440 wide, and half of
    // the remaining 480 puts the left edge at 240. With stretch the rectangle is the whole
    // desktop. A garden without width or height is refused in either mode.
    struct {
        int gw, gh, sw, sh;
        bool stretch, ok;
        Rect rect;
    } cases[] = {
        {800, 600, 1920, 1080, false, true, Rect(240, 0, 1440, 1080)},
        {800, 600, 1920, 1080, true, true, Rect(0, 0, 1920, 1080)},
        {800, 600, 1024, 768, false, true, Rect(0, 0, 1024, 768)},
        {800, 0, 1920, 1080, false, false, Rect()},
        {0, 600, 1920, 1080, true, false, Rect()},
    };
    for (const auto& c : cases) {
        Rect rect;
        ASSERT_EQ(WallpaperWriter::ComputeRect(c.gw, c.gh, c.sw, c.sh, c.stretch, rect), c.ok) << c.gw << "x" << c.gh;
        // For a refused size only the return value counts; the rectangle is not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(rect.mX, c.rect.mX);
        EXPECT_EQ(rect.mY, c.rect.mY);
        EXPECT_EQ(rect.mWidth, c.rect.mWidth);
        EXPECT_EQ(rect.mHeight, c.rect.mHeight);
    }
}

// Each colour channel becomes channel * 255 / alpha, cut to a whole number and held at 255, while
// alpha itself stays.
TEST(WallpaperFile, ColoursAreDividedByAlphaAndKeptInRange) {
    const uint32_t pixels[] = {0x80400000u, 0x00000000u, 0xFF123456u, 0x80FF8040u, 0x01010101u};
    plat::ImageData image;
    FillUnpremultipliedImage(image, pixels, 5, 1);
    ASSERT_EQ(image.pixels.size(), 5u);
    EXPECT_EQ(image.pixels[0], 0x807F0000u); // 64 * 255 / 128 = 127
    // With alpha 0 there is nothing to divide by, so the pixel comes out as 0.
    EXPECT_EQ(image.pixels[1], 0u);
    EXPECT_EQ(image.pixels[2], 0xFF123456u);
    // In this pixel 255 * 255 / 128 would be 508 and is held at 255, 128 gives exactly 255, and 64
    // gives 127.
    EXPECT_EQ(image.pixels[3], 0x80FFFF7Fu); // a channel above alpha stops at 255
    EXPECT_EQ(image.pixels[4], 0x01FFFFFFu);
}

class WallpaperDrawing : public DisplayTest {};

TEST_F(WallpaperDrawing, ABottomUpBmpReplacesAPlantedLinkWithoutFollowingIt) {
    ASSERT_EQ(Init(), RESULT_OK);
    TempFolder folder;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // link to it is made.
    std::ofstream(folder / "victim") << "keep";
    std::filesystem::create_symlink(folder / "victim", folder / "wallpaper.bmp");
    Image garden;
    ASSERT_TRUE(garden.Create(2, 2));
    uint32_t* bits = garden.GetBits();
    bits[0] = 0xFFFF0000u; // top left red
    bits[1] = 0xFFFF0000u;
    bits[2] = 0xFF0000FFu; // bottom row blue
    bits[3] = 0xFF0000FFu;
    // The pixels were written straight into the buffer, so the image is told about it before it is
    // drawn.
    garden.BitsChanged();
    // Source and target are both 2 by 2, so each pixel should arrive unblended and can be compared
    // exactly.
    ASSERT_TRUE(WallpaperWriter::Write(&garden, 2, 2, true, folder / "wallpaper.bmp"));
    EXPECT_EQ(ReadFile(folder / "victim"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "wallpaper.bmp"));
    std::string bmp = ReadFile(folder / "wallpaper.bmp");
    // The headers take 14 + 40 bytes, and four pixels of four bytes add 16, which makes the 70
    // stored at offset 2.
    ASSERT_EQ(bmp.size(), 54u + 16u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Le32(bmp, 2), 70u);
    EXPECT_EQ(Le32(bmp, 18), 2u);
    EXPECT_EQ(Le32(bmp, 22), 2u); // positive height: bottom-up
    EXPECT_EQ(uint8_t(bmp[28]), 32);
    EXPECT_EQ(Le32(bmp, 54), 0xFF0000FFu); // first row stored: the bottom (blue)
    // A row is 2 * 4 = 8 bytes, so the second stored row, the red top one, starts at 54 + 8 = 62.
    EXPECT_EQ(Le32(bmp, 62), 0xFFFF0000u);
    // Nothing to draw: no file.
    Image empty;
    // This image was never created, so Write reports failure and must not leave a file behind.
    EXPECT_FALSE(WallpaperWriter::Write(&empty, 2, 2, true, folder / "none.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "none.bmp"));
}

class SettingsPopups : public GardenScreenTest {
protected:
    // Each title is set to its own prefix, so a notice's title tells which of the three outcomes
    // the popup reported.
    void SetUp() override {
        GardenScreenTest::SetUp();
        for (const char* prefix : {"wallpaper_set", "wallpaper_not_set", "wallpaper_failed"})
            gStrings.Set(std::string(prefix) + "_title", prefix);
        gStrings.Set("wallpaper_not_set_text", "saved as %s");
    }
    // Gives null when no notice is open, which is why the tests assert on it before reading a
    // title.
    NoticeMenu* Notice() const { return FindOpen<NoticeMenu>(); }
};

TEST_F(SettingsPopups, ApplySetsTheWallpaperAndSaysSoOnlyWhenItWasSet) {
    TestScreen* screen = MakeScreen(3, 2);
    FakeDesktop desktop;
    auto* popup = new SetWallpaperMenu(screen, &desktop);
    mApp.AddDialog(popup);
    // A 16:9 desktop offers stretching; the main garden is selected.
    ASSERT_NE(popup->mStretchCheckbox, nullptr);
    EXPECT_EQ(popup->mSelected, 0);
    EXPECT_TRUE(popup->mPickers[0]->mDisabled);
    EXPECT_TRUE(popup->mPickers[2]->mDisabled); // locked
    EXPECT_TRUE(popup->mHighlight->mVisible);

    // Choosing without applying writes nothing.
    popup->ButtonPress(popup->mPickers[1]->mId);
    EXPECT_EQ(popup->mSelected, 1);
    EXPECT_FALSE(popup->mPickers[0]->mDisabled);
    EXPECT_TRUE(desktop.mPaths.empty());
    std::string path = GetProfileFolder(0) + "wallpaper.bmp";
    EXPECT_FALSE(std::filesystem::exists(path));

    // The stretch choice goes into the profile as soon as the box changes, before anything is
    // applied.
    popup->mStretchCheckbox->SetChecked(false, true);
    EXPECT_FALSE(gProfiles[0].state.stretchToFit);
    popup->ButtonDepress(popup->mApplyButton->mId);
    ASSERT_EQ(desktop.mPaths, std::vector<std::string>{path});
    std::string bmp = ReadFile(path);
    ASSERT_GE(bmp.size(), 54u);
    // Even with stretching off the file has the full size of the desktop.
    EXPECT_EQ(Le32(bmp, 18), 1920u);
    EXPECT_EQ(Le32(bmp, 22), 1080u);
    ASSERT_NE(Notice(), nullptr);
    EXPECT_EQ(Notice()->mTitle, "wallpaper_set");
    // The first notice is closed so that the one found after the next attempt must be a new one.
    Notice()->Close();

    // A desktop that does not take it: the file stays and the player is told where.
    desktop.mAccepts = false;
    popup->ApplyWallpaper();
    ASSERT_NE(Notice(), nullptr);
    EXPECT_EQ(Notice()->mTitle, "wallpaper_not_set");
    EXPECT_EQ(Notice()->mText, "saved as " + path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(SettingsPopups, AGardenWithoutAPictureIsNeverReportedAsSet) {
    TestScreen* screen = MakeScreen(1, 1, 0, 0);
    FakeDesktop desktop;
    desktop.mWidth = 1024;
    desktop.mHeight = 768;
    auto* popup = new SetWallpaperMenu(screen, &desktop);
    mApp.AddDialog(popup);
    // 1024 / 768 is the same ratio as 800 / 600, so stretching would change nothing and the box is
    // not made.
    EXPECT_EQ(popup->mStretchCheckbox, nullptr); // 4:3 like the game
    popup->ApplyWallpaper();
    // With no picture to write, the desktop must not be asked at all.
    EXPECT_TRUE(desktop.mPaths.empty());
    ASSERT_NE(Notice(), nullptr);
    EXPECT_EQ(Notice()->mTitle, "wallpaper_failed");
}

TEST_F(SettingsPopups, ScreensaverPopupAndQuitConfirmationShareTheSwitch) {
    TestScreen* screen = MakeScreen(3, 3);
    // The stored garden is set before the popup is built, because the popup takes its first
    // selection from it.
    gProfiles[0].state.screensaverGarden = "g2";
    auto* popup = new SetScreensaverMenu(screen);
    mApp.AddDialog(popup);
    EXPECT_EQ(popup->mSelected, 2);
    EXPECT_FALSE(popup->mEnableCheckbox->IsChecked());
    EXPECT_TRUE(popup->mMusicCheckbox->IsChecked());

    popup->ButtonPress(popup->mPickers[1]->mId);
    EXPECT_EQ(gProfiles[0].state.screensaverGarden, "g1");
    popup->mMusicCheckbox->SetChecked(false, true);
    EXPECT_FALSE(gProfiles[0].state.screensaverMusic);
    // The choice is already in the profiles file although the popup is still open.
    EXPECT_NE(ReadFile(GetProfilesFilePath()).find("screensaver-garden=\"g1\""), std::string::npos);

    popup->mEnableCheckbox->SetChecked(true, true);
    EXPECT_TRUE(IsScreensaverEnabled());
    // The player learns how to add the game to the desktop's screensaver.
    EXPECT_NE(FindOpen<NoticeMenu>(), nullptr);

    auto* quit = new ConfirmQuitWithScreensaverMenu();
    mApp.AddDialog(quit);
    // The confirmation shows the state set through the other popup, and its own box changes that
    // same state.
    EXPECT_TRUE(quit->mCheckbox->IsChecked());
    quit->mCheckbox->SetChecked(false, true);
    EXPECT_FALSE(IsScreensaverEnabled());
}

TEST_F(SettingsPopups, ASelectionOutsideTheUnlockedGardensHidesTheHighlight) {
    TestScreen* screen = MakeScreen(3, 1);
    gProfiles[0].state.screensaverGarden = "g2"; // locked
    auto* popup = new SetScreensaverMenu(screen);
    mApp.AddDialog(popup);
    // Only g0 is unlocked here, so the stored g2 matches no garden that can be picked and the
    // selection is -1 instead of 2.
    EXPECT_EQ(popup->mSelected, -1);
    EXPECT_FALSE(popup->mHighlight->mVisible);
}

} // namespace
