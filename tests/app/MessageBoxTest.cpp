// Message boxes: the popup bracket around them, the screensaver's log in
// their place, and boxes asked for by another thread.
#include "ShellTestSupport.h"

#include "platform/Cursors.h"
#include "platform/Folders.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"

#include <fstream>
#include <thread>

namespace {

// The two fakes are declared below mApp but have their values before the constructor body runs, as
// the body comes after all member initializers. mWidgetPort takes over mWm, and the raw pointer
// stays for the checks.
class MessageBoxTest : public ::testing::Test {
protected:
    MessageBoxTest() {
        mApp.mDisplay = mDisplay;
        mApp.mWidgetPort.reset(mWm);
        mApp.mMouseInWindow = true;
        mApp.mCursors = std::make_unique<plat::Cursors>();
    }
    TestApp mApp;
    FakeDisplay* mDisplay = new FakeDisplay;
    FakeWidgetManager* mWm = new FakeWidgetManager;
};

TEST_F(MessageBoxTest, FullScreenTurnsCustomCursorsOffForTheBoxOnly) {
    mApp.mPhysicallyWindowed = false;
    mApp.mCustomCursorsEnabled = true;
    mApp.mCursorType = CURSOR_NONE;
    // Neither start value matches what BeginPopup should store, so the checks prove that both
    // references were written.
    int cursor = -5;
    bool custom = false;
    mApp.BeginPopup(cursor, custom);
    EXPECT_TRUE(mApp.mPopupOpen);
    EXPECT_EQ(cursor, CURSOR_NONE);
    EXPECT_TRUE(custom);
    EXPECT_FALSE(mApp.mCustomCursorsEnabled);
    EXPECT_EQ(mApp.GetCursorType(), CURSOR_POINTER);  // the hidden cursor shows
    // A mouse button is held when the box closes; EndPopup must release it, as the widgets would
    // otherwise still take it as pressed.
    mWm->mButtons = 1;
    // Stands for time gathered while the box was open. EndPopup drops it, so the game does not
    // rush through 12 updates of 10 ms afterwards.
    mApp.mUpdateTimeAcc = 120;
    mApp.EndPopup(cursor, custom);
    EXPECT_FALSE(mApp.mPopupOpen);
    EXPECT_TRUE(mApp.mCustomCursorsEnabled);
    EXPECT_EQ(mApp.GetCursorType(), CURSOR_NONE);
    EXPECT_EQ(mApp.mUpdateTimeAcc, 0);
    EXPECT_EQ(mWm->mReleasedPressed, 1);
    EXPECT_EQ(mWm->mInput.back(), "clearkeys");
}

TEST_F(MessageBoxTest, AWindowLeavesTheCursorsAsTheyAre) {
    mApp.mCustomCursorsEnabled = true;
    EXPECT_EQ(mApp.ShowMessageBoxA("text", "caption", plat::kBoxYesNo), plat::DefaultMessageBoxAnswer(plat::kBoxYesNo));
    EXPECT_TRUE(mApp.mCustomCursorsEnabled);
    EXPECT_FALSE(mApp.mPopupOpen);
    EXPECT_EQ(mWm->mReleasedPressed, 0);
}

TEST_F(MessageBoxTest, ScreensaverBoxesGoToTheErrorLogAndAnswerOk) {
    TempFolder data;
    // The data folder is a global setting. It is kept here and put back before the log is read, so
    // later tests do not write into this temporary folder.
    std::string previous = plat::GetDataFolder();
    plat::SetDataFolder(data.Path());
    mApp.mScreensaverMode = true;
    // The answer is OK even for a box that offers only Yes and No.
    EXPECT_EQ(mApp.ShowMessageBoxA("first", "c", plat::kBoxYesNo), plat::kAnswerOk);
    EXPECT_EQ(mApp.ShowMessageBoxW(L"second \u00e9", L"c", plat::kBoxOk), plat::kAnswerOk);
    // The qualified call skips any override in TestApp and runs the base class's own code.
    mApp.AppBase::ShowErrorBoxA("third");
    plat::SetDataFolder(previous);
    std::ifstream log(data / "ScrError.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("first ", 0), 0u);
    // The accented letter is stored as the single byte E9, not as the two bytes C3 A9 that UTF-8
    // would give. A match at position 0 means the line starts with the text; what follows is not
    // compared.
    EXPECT_EQ(lines[1].rfind("second \xe9 ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("third ", 0), 0u);
}

TEST_F(MessageBoxTest, ABoxFromAnotherThreadIsShownByTheMainThread) {
    // Makes the test's own thread the main one, so a box asked for by loader has to be handed over
    // to it.
    plat::MainThread::Set();
    std::atomic<bool> done{false};
    int answer = 0;
    struct ThreadApp : TestApp {
        // Records which thread runs the popup bracket; it must be the one that pumps the messages,
        // not the one that asked.
        std::thread::id mBracketThread;
        void BeginPopup(int& cursor, bool& custom) override {
            mBracketThread = std::this_thread::get_id();
            TestApp::BeginPopup(cursor, custom);
        }
    } app;
    app.mDisplay = new FakeDisplay;
    app.mPhysicallyWindowed = false;
    std::thread loader([&] {
        answer = app.ShowMessageBoxA("Parse error", "Error", plat::kBoxOk);
        // Set after answer is written; the atomic flag and the join below make the plain int
        // readable on the main thread.
        done = true;
    });
    // The main thread serves the call while it pumps its messages.
    while (!done) {
        app.mMessageQueue.Pump();
        std::this_thread::yield();
    }
    loader.join();
    plat::MainThread::Clear();
    EXPECT_EQ(answer, plat::kAnswerOk);
    EXPECT_EQ(app.mBracketThread, std::this_thread::get_id());
    EXPECT_FALSE(app.mPopupOpen);
}

TEST_F(MessageBoxTest, ErrorBoxesAreNotShownAfterShutdownButTheBracketRuns) {
    mApp.Shutdown();
    // The count falling to zero shows that the end of the bracket ran, although no box is shown
    // any more.
    mApp.mUpdateTimeAcc = 50;
    mApp.AppBase::ShowErrorBoxA("too late");
    EXPECT_EQ(mApp.mUpdateTimeAcc, 0);
}

// Button 1000 becomes 2000 plus the dialog's id and button 1001 becomes 3000 plus the id, so
// dialog 7 gives 2007 and 3007. Any other button, such as 1002, is not passed on.
TEST_F(MessageBoxTest, DialogButtonsBecomeApplicationButtons) {
    struct ButtonApp : TestApp {
        std::vector<std::pair<char, int>> mButtons;
        void ButtonPress(int id) override { mButtons.emplace_back('p', id); }
        void ButtonDepress(int id) override { mButtons.emplace_back('d', id); }
    } app;
    app.DialogButtonPress(7, 1001);
    app.DialogButtonDepress(7, 1000);
    app.DialogButtonPress(7, 1002);
    EXPECT_EQ(app.mButtons, (std::vector<std::pair<char, int>>{{'p', 3007}, {'d', 2007}}));
}

} // namespace
