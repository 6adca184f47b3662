// Developer keys and diagnostics: the keys behind Control+Alt+D, screenshot
// numbering, the image dump, video statistics, URL opening and its watch.
#include "ShellTestSupport.h"

#include "app/D3DAppDisplay.h"
#include "app/DebugOverlay.h"
#include "display/D3DInterface.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "display/TexturePieceSet.h"
#include "platform/Folders.h"
#include "platform/ImageFile.h"
#include "platform/KeyCodes.h"
#include "platform/Profiler.h"
#include "platform/StringUtil.h"
#include "platform/X11Clipboard.h"
#include "platform/XvfbServer.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using plat::Message;
using plat::MessageKind;

// Feeds the application fake key, timer and activation messages, or calls its methods directly,
// and checks what comes out: its state fields, the input log of a fake widget manager, recorded
// message boxes and opened URLs, and files in a temporary data folder. The base fixture runs on a
// fake clock, so waiting is done by advancing it. The derived fixture adds a real display of 32 by
// 24 pixels, set up before a test body runs, for the tests that need drawn pixels or textures.
constexpr int kF2 = plat::kKeyF1 + 1, kF3 = plat::kKeyF1 + 2, kF8 = plat::kKeyF1 + 7, kF10 = plat::kKeyF10, kF11 = plat::kKeyF1 + 10;

// Reads in binary so that line ends and picture bytes come back unchanged. A missing file gives an
// empty string rather than an error, so a comparison with expected contents fails by itself.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the decoder's verdict. A missing file reaches the decoder as zero bytes.
bool ReadImage(const std::string& path, plat::ImageData& out) {
    std::string bytes = ReadText(path);
    return plat::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

// Stands in for the desktop: a URL is noted instead of started, and a message box is noted and
// answered with 1 at once, so no test waits for a person. Setting mOpenerStarts to false plays an
// opener that fails to start.
class DebugApp : public TestApp {
public:
    std::vector<std::string> mOpened;
    std::vector<std::pair<std::string, std::string>> mBoxes;
    bool mOpenerStarts = true;
    bool StartUrlOpener(const std::string& url) override {
        mOpened.push_back(url);
        return mOpenerStarts;
    }
    int ShowMessageBoxA(const std::string& text, const std::string& caption, unsigned) override {
        mBoxes.emplace_back(text, caption);
        return 1;
    }
};

class DebugKeysTest : public ::testing::Test {
protected:
    // The old data folder is read in the initialiser list, before the body replaces it, so that
    // the destructor can put it back. The widget port takes over the fake manager, and mWm stays
    // as a plain pointer for looking into it.
    DebugKeysTest() : mScoped(mClock), mPreviousData(plat::GetDataFolder()) {
        plat::SetDataFolder(mData.Path());
        mApp.mWidgetPort.reset(mWm);
        mApp.mInMainLoop = true;
    }
    // Runs before the members are destroyed, so the application goes away with the previous data
    // folder already in force.
    ~DebugKeysTest() override { plat::SetDataFolder(mPreviousData); }

    // Runs both stages of message handling, so the checks after a Send see the effect of work that
    // WindowProc left for the deferred pass.
    void Send(const Message& m) {
        mApp.WindowProc(m);
        mApp.ProcessDeferredMessages(false);
    }
    void Key(int key, bool down = true) {
        Message m;
        m.kind = down ? MessageKind::KeyDown : MessageKind::KeyUp;
        m.key = key;
        Send(m);
    }
    // Presses the key with the modifiers held, then lets them go.
    void Chord(std::initializer_list<int> modifiers, int key) {
        // The modifiers go down as ordinary key messages before the main key, which is how the
        // application comes to see them as held.
        for (int k : modifiers) Key(k);
        Key(key);
        Key(key, false);
        for (int k : modifiers) Key(k, false);
    }
    // Tells whether the key-down was passed on to the widgets or used up by the shell. The log
    // keeps growing, so a test that asks twice about one key clears mInput in between.
    bool ReachedWidgets(int key) {
        std::string wanted = "keydown " + std::to_string(key);
        return std::find(mWm->mInput.begin(), mWm->mInput.end(), wanted) != mWm->mInput.end();
    }

    // The order of these members matters: the clock is installed before the application is built
    // and is still there when the application is destroyed, since members are destroyed in reverse
    // order.
    plat::FakeClock mClock{1000};
    plat::ScopedClock mScoped;
    TempFolder mData;
    std::string mPreviousData;
    DebugApp mApp;
    FakeWidgetManager* mWm = new FakeWidgetManager;
};

TEST_F(DebugKeysTest, KeysWorkOnlyBetweenTwoControlAltD) {
    // While the keys are off, F10 is an ordinary key: it changes no step mode and goes to the
    // widgets.
    Key(kF10);
    EXPECT_EQ(mApp.mStepMode, 0);
    EXPECT_TRUE(ReachedWidgets(kF10));

    Chord({plat::kKeyControl, plat::kKeyAlt}, 'D');
    EXPECT_TRUE(mApp.mDebugKeysEnabled);
    mWm->mInput.clear();
    Key(kF10);
    EXPECT_EQ(mApp.mStepMode, 1);
    EXPECT_FALSE(ReachedWidgets(kF10));

    Chord({plat::kKeyControl, plat::kKeyAlt}, 'D');
    EXPECT_FALSE(mApp.mDebugKeysEnabled);
    // With the keys on, Shift+F10 would put the step mode back to 0. That the 1 from before
    // survives shows that the second Control+Alt+D took effect.
    Chord({plat::kKeyShift}, kF10);
    EXPECT_EQ(mApp.mStepMode, 1);
}

TEST_F(DebugKeysTest, SteppingSlowMotionAndTheOverlay) {
    mApp.mDebugKeysEnabled = true;
    // F10 holds the game after each single step; Shift+F10 runs it on.
    for (int i = 0; i < 3; ++i) {
        Key(kF10);
        EXPECT_EQ(mApp.mStepMode, 1);
        // The update state is set by hand so that a single StepApp call carries out the step and
        // takes the mode from 1 to 2. The next F10 must then bring it from 2 back to 1, which is
        // why the loop runs more than once.
        mApp.mUpdateState = 1;
        bool updated = false;
        mApp.StepApp(updated);
        EXPECT_EQ(mApp.mStepMode, 2);
    }
    Chord({plat::kKeyShift}, kF10);
    EXPECT_EQ(mApp.mStepMode, 0);

    // Control+F10 is a toggle between a quarter of the speed and full speed. Both values are exact
    // in binary, so plain equality is enough.
    Chord({plat::kKeyControl}, kF10);
    EXPECT_EQ(mApp.mUpdateMultiplier, 0.25);
    Chord({plat::kKeyControl}, kF10);
    EXPECT_EQ(mApp.mUpdateMultiplier, 1.0);

    // The overlay keys are not used up: the widgets see them too.
    mWm->mInput.clear();
    Key(kF3);
    EXPECT_TRUE(mApp.mShowOverlay);
    EXPECT_TRUE(gFpsRestart);
    EXPECT_TRUE(ReachedWidgets(kF3));
    Key(kF3);
    EXPECT_FALSE(mApp.mShowOverlay);
    // The overlay is off at this point, so Shift+F3 has to show it as well as choose mode 1.
    // Pressed again, it goes back to mode 0.
    Chord({plat::kKeyShift}, kF3);
    EXPECT_TRUE(mApp.mShowOverlay);
    EXPECT_EQ(mApp.mOverlayMode, 1);
    Chord({plat::kKeyShift}, kF3);
    EXPECT_EQ(mApp.mOverlayMode, 0);
    // A global that the F3 presses have set; it is cleared so that it does not carry over into
    // other tests.
    gFpsRestart = false;

    // Without live tuning Alt+R clears the held keys and reaches the widgets.
    mWm->mInput.clear();
    Chord({plat::kKeyAlt}, 'R');
    EXPECT_NE(std::find(mWm->mInput.begin(), mWm->mInput.end(), "clearkeys"), mWm->mInput.end());
    EXPECT_TRUE(ReachedWidgets('R'));
}

TEST_F(DebugKeysTest, F2ProfilesTheLoopUntilPressedAgain) {
    mApp.mDebugKeysEnabled = true;
    // Each update takes exactly 2 ms on the fake clock, which makes the profiler's figures
    // predictable.
    mWm->mOnUpdate = [this] { mClock.Advance(2); };
    // Any value other than the clock's present reading will do; it shows that F2 overwrites the
    // field.
    mApp.mLastTimeCheck = 77;
    Key(kF2);
    EXPECT_TRUE(plat::Profiler::IsActive());
    EXPECT_EQ(mApp.mLastTimeCheck, mClock.Ticks());  // frame timing starts anew
    EXPECT_TRUE(ReachedWidgets(kF2));                // not used up
    for (int i = 0; i < 3; ++i) mApp.DoOneUpdate();
    EXPECT_TRUE(mApp.mBoxes.empty());
    Key(kF2);
    EXPECT_FALSE(plat::Profiler::IsActive());
    ASSERT_EQ(mApp.mBoxes.size(), 1u);
    EXPECT_EQ(mApp.mBoxes[0].second, "Perf Results");
    // Three updates of 2 ms give a count of 3, a total of 6.0 and an average of 2.000. The search
    // stops after the average, so later columns are not pinned down.
    EXPECT_NE(mApp.mBoxes[0].first.find("\r\nUpdate: 3, 6.0, 2.000, "), std::string::npos) << mApp.mBoxes[0].first;
}

// Each row lists the files in a folder and the number expected. The third row holds only near
// misses: no digits, another prefix, another extension, a minus sign or something after the
// extension. In the last row 10 must win over 9 as a number, though image9 sorts after image10 as
// text.
TEST(ScreenshotNumberTest, TheNextNumberFollowsTheLargestPictureName) {
    const struct {
        std::vector<std::string> files;
        int last;
    } cases[] = {
        {{}, 0},
        {{"image3.png", "image12.png"}, 12},
        {{"imagex.png", "foo.png", "image7.jpg", "image.png", "image-2.png", "image4.png.txt"}, 0},
        {{"image9.png", "image10.png", "image2.png", "other5.png"}, 10},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        // The temporary stream is closed at the end of the statement, so the file is there before
        // the folder is scanned. Only its name counts, not its contents.
        for (const std::string& f : c.files) std::ofstream(folder / f) << "x";
        EXPECT_EQ(AppBase::LastScreenshotNumber(folder.Path()), c.last) << c.files.size() << " files";
    }
    // A folder that cannot be found counts as empty, so numbering can start there without a check
    // beforehand.
    EXPECT_EQ(AppBase::LastScreenshotNumber("/nonexistent/folder"), 0);
}

TEST_F(DebugKeysTest, VideoStatsCountTheImagesByKind) {
    Image big, small;
    ASSERT_TRUE(big.Create(512, 512));
    ASSERT_TRUE(small.Create(64, 64));
    // Both images hold their pixels in memory at 4 bytes each: 512 x 512 gives 1,024 KB and 64 x
    // 64 gives 16 KB, together the 1,040 KB of the RAM line. Neither has been drawn, so the
    // texture lines stay at zero.
    ASSERT_TRUE(big.GetBits() && small.GetBits());
    mApp.ShowVideoStats();
    ASSERT_EQ(mApp.mBoxes.size(), 1u);
    EXPECT_EQ(mApp.mBoxes[0].second, "Video Stats");
    EXPECT_EQ(mApp.mBoxes[0].first,
              "Num Images: 2\r\nNum Sounds: 0\r\nAvailable Texture Memory: 0 KB\r\nTexture Memory: 0 KB\r\n"
              "A8R8G8B8: 0 - 0 KB\r\nA4R4G4B4: 0 - 0 KB\r\nR5G6B5: 0 - 0 KB\r\nSurface A4R4G4B4: 0 - 0 KB\r\n"
              "RAM: 2 - 1,040 KB\r\n");
    mApp.mDebugKeysEnabled = true;
    // F8 must lead to the same box as the direct call, and unlike F3 it is used up.
    Key(kF8);
    EXPECT_EQ(mApp.mBoxes.size(), 2u);
    EXPECT_FALSE(ReachedWidgets(kF8));
}

TEST_F(DebugKeysTest, CrashInfoTellsHowLongTheProgramRan) {
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The extra 999 ms must be dropped, not
    // rounded up to 06.
    mClock.Advance(3725 * 1000 + 999);
    std::string text = mApp.GetCrashInfoText();
    EXPECT_NE(text.find("\r\nTime Loaded: 01:02:05\r\nFullscreen: No\r\n"), std::string::npos) << text;
}

// The shell over the real display, for the pictures of the screen and the dump.
class DisplayDebugTest : public DebugKeysTest {
protected:
    // The size has to be set before InitDisplay, as it decides the size of the draw buffer and so
    // of the pictures. The result is checked with EXPECT because a fatal assertion cannot be used
    // in a constructor.
    DisplayDebugTest() {
        mApp.mWidth = 32;
        mApp.mHeight = 24;
        mApp.mDisplay = mDisplay;
        EXPECT_EQ(mApp.InitDisplay(), AppDisplay::kOk);
        mApp.mDebugKeysEnabled = true;
    }
    D3DAppDisplay* mDisplay = new D3DAppDisplay(&mApp, nullptr);
};

TEST_F(DisplayDebugTest, F11WritesNumberedPicturesOfTheScreen) {
    {
        // The inner block ends the drawing before the key is pressed, so no Graphics is still open
        // on the buffer when the picture is taken.
        Graphics g(mDisplay->GetDrawBuffer());
        g.SetColor(Color(200, 100, 50));
        g.FillRect(0, 0, 32, 24);
    }
    std::filesystem::create_directories(mData / "_screenshots");
    // Not a real picture, only a name that takes number 41. The two presses must therefore write
    // 42 and 43 and leave this one behind.
    std::ofstream(mData / "_screenshots/image41.png") << "x";
    Key(kF11);
    Key(kF11);
    EXPECT_FALSE(ReachedWidgets(kF11));
    plat::ImageData shot;
    ASSERT_TRUE(ReadImage(mData / "_screenshots/image42.png", shot));
    EXPECT_EQ(shot.width, 32);
    EXPECT_EQ(shot.height, 24);
    // The pixel in row 5, column 7. The colour 200, 100, 50 is C8, 64, 32 in hex, with full alpha
    // in front.
    EXPECT_EQ(shot.pixels[5 * 32 + 7], 0xFFC86432u);
    EXPECT_TRUE(std::filesystem::exists(mData / "_screenshots/image43.png"));
}

TEST_F(DisplayDebugTest, F11LeavesThePictureOnTheDesktopsClipboard) {
    XvfbServer server;
    if (!server.Start()) GTEST_SKIP() << "no Xvfb";
    // Points clipboard access at the private X server, so the test neither needs nor touches the
    // clipboard of the desktop it runs on.
    setenv("DISPLAY", server.Name().c_str(), 1);
    {
        Graphics g(mDisplay->GetDrawBuffer());
        g.SetColor(Color(10, 20, 30));
        g.FillRect(0, 0, 32, 24);
    }
    Key(kF11);
    SelectionReader reader(server.Name());
    std::vector<uint8_t> png;
    ASSERT_TRUE(reader.Read("image/png", png));
    plat::ImageData pasted, saved;
    ASSERT_TRUE(plat::DecodeImage(png.data(), png.size(), pasted));
    ASSERT_TRUE(ReadImage(mData / "_screenshots/image1.png", saved));
    // Compares decoded pixels rather than file bytes, so the clipboard and the file may be encoded
    // differently as long as the picture is the same.
    EXPECT_EQ(pasted.pixels, saved.pixels);
    EXPECT_EQ(pasted.pixels[0], 0xFF0A141Eu);
    // Called while the server is still running and DISPLAY still names it; the server is a local
    // and goes away only at the end of the test.
    plat::FinishClipboardOffer(0);
    unsetenv("DISPLAY");
}

TEST_F(DisplayDebugTest, TheDumpListsEveryImageLargestFirstWithItsPictures) {
    std::filesystem::create_directories(mData / "_dump");
    // A leftover from an earlier dump, which the new dump must clear away.
    std::ofstream(mData / "_dump/stale.txt") << "old";

    Image plain;
    ASSERT_TRUE(plain.Create(10, 20));
    plain.mPath = "images/a&b";
    plain.GetBits()[0] = 0x80400000;  // half-transparent, premultiplied
    plain.BitsChanged();
    plain.CommitBits();
    Image drawn;
    ASSERT_TRUE(drawn.Create(200, 100));
    drawn.mPath = "images/big";
    {
        Graphics g(mDisplay->GetDrawBuffer());
        // Drawing gives this image its texture, so its row fills the texture column. The other
        // image is never drawn and must show an empty cell there.
        g.DrawImage(&drawn, 0, 0);
    }
    ASSERT_NE(drawn.mTextures, nullptr);
    const int textureBytes = drawn.mTextures->mTextureBytes;
    // Pixels in memory plus texture: 200 x 100 x 4 is 80,000 bytes. The texture part is read from
    // the image because it depends on the format the display chose. The small image adds 10 x 20 x
    // 4 = 800 to the totals.
    const int64_t drawnMemory = 200 * 100 * 4 + textureBytes;

    Chord({plat::kKeyShift}, kF11);

    std::string dump = mData / "_dump/";
    EXPECT_FALSE(std::filesystem::exists(dump + "stale.txt"));
    std::string html = ReadText(dump + "imagelist.html");
    ASSERT_EQ(html.rfind("<HTML><BODY BGCOLOR=EEEEFF><CENTER><FONT SIZE=+2><B>", 0), 0u) << html;
    // 17 is the length of the closing text searched for, so the body starts right after it. The
    // heading between the tags is left out of the comparison.
    std::string body = html.substr(html.find("\n</B></FONT><BR>\n") + 17);
    std::string drawnFormat = drawn.mTextures->mFormat == 21 ? "A8R8G8B8" : "A4R4G4B4";
    // The image created second comes first because it is larger, and its position gives the file
    // numbers 0000 and 0001. The ampersand in the path must come out escaped, and the thumbnails
    // are 64 x 64 whatever the shape of the image.
    std::string expected =
        "Total Image Allocation: " + plat::CommaSeparated(drawnMemory + 800) + " bytes<BR>" +
        "<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4><TR>\n"
        "<TD><A HREF=img0000.png><IMG SRC=thumb0000.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
        "<TD ALIGN=RIGHT>200 x 100<BR>" + plat::CommaSeparated(drawnMemory) + " bytes</TD>\n"
        "<TD>mBits<BR>80,000</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>Texture<BR>" + drawnFormat + "<BR>" + plat::CommaSeparated(textureBytes) + "</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>HasAlpha</TD>\n<TD>HasTrans</TD>\n<TD>images/big</TD>\n</TR>\n"
        "<TR>\n"
        "<TD><A HREF=img0001.png><IMG SRC=thumb0001.jpg WIDTH=64 HEIGHT=64></A></TD>\n"
        "<TD ALIGN=RIGHT>10 x 20<BR>800 bytes</TD>\n"
        "<TD>mBits<BR>800</TD>\n<TD>&nbsp;</TD>\n<TD>&nbsp;</TD>\n"
        "<TD>&nbsp;</TD>\n<TD>HasAlpha</TD>\n<TD>HasTrans</TD>\n<TD>images/a&amp;b</TD>\n</TR>\n"
        "<TD>Totals</TD>\n<TD>" + plat::CommaSeparated(drawnMemory + 800) + "</TD>\n<TD>80,800</TD>\n<TD>0</TD>\n"
        "<TD>" + plat::CommaSeparated(textureBytes) + "</TD>\n<TD>&nbsp;</TD>\n"
        "</TABLE></CENTER></BODY></HTML>\n";
    EXPECT_EQ(body, expected);

    plat::ImageData picture, thumb;
    ASSERT_TRUE(ReadImage(dump + "img0001.png", picture));
    EXPECT_EQ(picture.width, 10);
    EXPECT_EQ(picture.height, 20);
    // The stored red 0x40 was already multiplied by alpha 0x80. Dividing it out gives 64 x 255 /
    // 128 = 127.5, rounded to 0x80.
    EXPECT_EQ(picture.pixels[0], 0x80800000u);  // straight alpha in the file
    ASSERT_TRUE(ReadImage(dump + "thumb0000.jpg", thumb));
    EXPECT_EQ(thumb.width, 64);
    EXPECT_EQ(thumb.height, 64);
    EXPECT_TRUE(std::filesystem::exists(dump + "img0000.png"));
    EXPECT_TRUE(std::filesystem::exists(dump + "thumb0001.jpg"));
    // The page is opened in the desktop's browser.
    EXPECT_EQ(mApp.mOpened, std::vector<std::string>{dump + "imagelist.html"});
}

TEST_F(DisplayDebugTest, TheDumpNeverDeletesOrWritesThroughALink) {
    TempFolder victim;
    std::ofstream(victim / "precious") << "keep";
    // The dump folder is a link to a folder outside the data folder. Emptying it or writing into
    // it would reach the file there, so the dump must stop without opening a page.
    std::filesystem::create_directory_symlink(victim.Path(), mData / "_dump");
    mApp.DumpImageList();
    EXPECT_EQ(ReadText(victim / "precious"), "keep");
    EXPECT_FALSE(std::filesystem::exists(victim / "imagelist.html"));
    EXPECT_TRUE(std::filesystem::is_symlink(mData / "_dump"));
    EXPECT_TRUE(mApp.mOpened.empty());

    // A file of that name is left alone too.
    std::filesystem::remove(mData / "_dump");
    std::ofstream(mData / "_dump") << "mine";
    mApp.DumpImageList();
    EXPECT_EQ(ReadText(mData / "_dump"), "mine");
}

TEST_F(DisplayDebugTest, WithoutADataFolderTheWorkingFolderIsLeftAlone) {
    TempFolder work;
    std::filesystem::create_directories(work / "_dump");
    std::ofstream(work / "_dump/keep") << "keep";
    std::string previous = std::filesystem::current_path().string();
    // The process moves into a folder that already has a _dump of its own. A path taken relative
    // to the working folder would then show up as a lost file or a new _screenshots folder.
    ASSERT_EQ(chdir(work.Path().c_str()), 0);
    plat::SetDataFolder("");
    Key(kF11);
    Chord({plat::kKeyShift}, kF11);
    // Goes back before the checks, so that the process is no longer inside the temporary folder
    // when that is deleted.
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(ReadText(work / "_dump/keep"), "keep");
    EXPECT_FALSE(std::filesystem::exists(work / "_dump/imagelist.html"));
    EXPECT_FALSE(std::filesystem::exists(work / "_screenshots"));
    EXPECT_TRUE(mApp.mOpened.empty());
}

TEST_F(DebugKeysTest, OpeningAUrlIsSettledByTheWindowsActivation) {
    EXPECT_TRUE(mApp.OpenUrl("https://example.org/", false));
    // The same URL while it is being opened starts nothing more.
    EXPECT_TRUE(mApp.OpenUrl("https://example.org/", false));
    EXPECT_EQ(mApp.mOpened.size(), 1u);
    EXPECT_TRUE(mApp.mOpeningUrl);

    // The browser coming up takes the focus away: opened, and shut down
    // when that was asked for.
    Message deactivate;
    deactivate.kind = MessageKind::Activate;
    deactivate.active = false;
    Send(deactivate);
    EXPECT_FALSE(mApp.mOpeningUrl);
    EXPECT_FALSE(mApp.mShutdown);

    // The first opening is settled, so the same URL now starts the opener again. This time
    // shutdown was asked for, and the loss of focus must bring it.
    EXPECT_TRUE(mApp.OpenUrl("https://example.org/", true));
    EXPECT_EQ(mApp.mOpened.size(), 2u);
    Send(deactivate);
    EXPECT_TRUE(mApp.mShutdown);
}

TEST_F(DebugKeysTest, AUrlStillUnansweredAfterTwelveSecondsHasFailed) {
    mApp.mActive = true;
    EXPECT_TRUE(mApp.OpenUrl("https://example.org/", true));
    Message timer;
    timer.kind = MessageKind::Timer;
    // 119 timer messages 100 ms apart make 11.9 seconds, just short of the limit. Two more reach
    // 12.1, so the test does not depend on whether exactly 12.0 already counts as too late.
    for (int i = 0; i < 119; ++i) {
        mClock.Advance(100);
        Send(timer);
    }
    EXPECT_TRUE(mApp.mOpeningUrl);
    for (int i = 0; i < 2; ++i) {
        mClock.Advance(100);
        Send(timer);
    }
    EXPECT_FALSE(mApp.mOpeningUrl);
    // Shutdown was asked for in case of success only; a page that never came up must leave the
    // program running.
    EXPECT_FALSE(mApp.mShutdown);

    // An opener that cannot start fails at once.
    mApp.mOpenerStarts = false;
    EXPECT_FALSE(mApp.OpenUrl("/tmp/page.html", false));
    EXPECT_FALSE(mApp.mOpeningUrl);
}

TEST_F(DebugKeysTest, AWholeFileIsReadAndAMissingOneLeavesTheBufferAlone) {
    std::ofstream(mData / "attachment.bin") << "abc";
    // The old byte must be replaced, not added to. The failed read that follows must leave the
    // three new bytes as they are.
    std::vector<uint8_t> buffer{9};
    EXPECT_TRUE(mApp.ReadFileToBuffer(mData / "attachment.bin", buffer));
    EXPECT_EQ(buffer, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_FALSE(mApp.ReadFileToBuffer(mData / "missing.bin", buffer));
    EXPECT_EQ(buffer, (std::vector<uint8_t>{'a', 'b', 'c'}));
}

} // namespace
