// The screensaver host: which messages end the saver, which are kept from
// the game, and the error log.
#include "ShellTestSupport.h"

#include "app/ScreensaverFilter.h"
#include "platform/FakeClock.h"
#include "platform/Folders.h"
#include "platform/KeyCodes.h"

#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using plat::Message;
using plat::MessageKind;

// Button messages get a click count of 1, since the fake widget tree reads zero or less as a
// different button. Other kinds carry none.
Message Make(MessageKind kind, int key = 0, int x = 0, int y = 0) {
    Message m;
    m.kind = kind;
    m.key = key;
    m.x = x;
    m.y = y;
    m.clicks = kind == MessageKind::MouseDown || kind == MessageKind::MouseUp ? 1 : 0;
    return m;
}

Message Command(plat::SysCommandKind command) {
    Message m = Make(MessageKind::SysCommand);
    m.command = command;
    return m;
}

Message Activation(bool active) {
    Message m = Make(MessageKind::Activate);
    m.active = active;
    return m;
}

class ScreensaverFilterTest : public ::testing::Test {
protected:
    ScreensaverFilterTest() {
        // The saver's state is held in globals that outlive a fixture, so it is cleared before
        // each test. The mouse position starts at 0,0, which is the position later moves are
        // compared with.
        gSaverStarted = gSaverEnding = false;
        gSaverMouseX = gSaverMouseY = gSaverMouseMoves = 0;
        gLastMonitorPowerTick = 0;
        mApp.mScreensaverMode = true;
        // The port takes over the manager, so mWm is kept for access and must not be deleted here.
        // The member initialisers have run by now, so the pointer is already set although it is
        // declared after mApp.
        mApp.mWidgetPort.reset(mWm);
        mApp.mInMainLoop = true;
    }
    ~ScreensaverFilterTest() override {
        gSaverStarted = gSaverEnding = false;
        gLastMonitorPowerTick = 0;
    }

    // The two results are independent: an ending key is both queued for the game and answered with
    // a close, while an early mouse move gives neither.
    struct Outcome {
        bool reachedGame;
        bool ended;
    };
    // Passes one message through the window procedure; reports whether it
    // was queued for the game and whether the saver posted its close.
    Outcome Send(const Message& m) {
        // Growth of the deferred queue is the sign that the filter let the message through. A
        // message it takes leaves the size unchanged.
        size_t before = mApp.mDeferredMessages.size();
        mApp.WindowProc(m);
        Outcome out{mApp.mDeferredMessages.size() > before, false};
        Message posted;
        // The queue is polled until it is empty, so a close posted for this message can't be
        // counted for the next one.
        mApp.mMessageQueue.Pump();
        while (mApp.mMessageQueue.Poll(posted))
            if (posted.kind == MessageKind::Close) out.ended = true;
        // The deferred messages are dropped without being processed. The app therefore never acts
        // on them, and one fixture can send many messages in a row.
        mApp.mDeferredMessages.clear();
        return out;
    }

    // The order of these members matters: the clock must exist before the scope that installs it,
    // and the app is built and destroyed while the fake time is in force. The start at 50000 lies
    // well over a second after tick 0, the value the constructor gives gLastMonitorPowerTick.
    plat::FakeClock mClock{50000};
    plat::ScopedClock mUseClock{mClock};
    TestApp mApp;
    FakeWidgetManager* mWm = new FakeWidgetManager;
};

// One row of the table. The ends field is checked twice, against the posted close and against
// gSaverEnding, so the flag and the message can't drift apart.
struct FilterCase {
    const char* name;
    Message message;
    bool preview;
    bool reachesGame;
    bool ends;
};

TEST_F(ScreensaverFilterTest, EachMessageIsPassedTakenOrEndsTheSaver) {
    // The monitor power row has to stay last. It stamps gLastMonitorPowerTick and the clock never
    // moves in this test, so a close or deactivation in a later row would fall into the second
    // after it and no longer end the saver.
    const FilterCase cases[] = {
        {"key", Make(MessageKind::KeyDown, 'A'), false, true, true},
        {"system key", Make(MessageKind::SysKeyDown, plat::kKeyAlt), false, true, true},
        {"button", Make(MessageKind::MouseDown, 0, 5, 5), false, true, true},
        {"deactivation", Activation(false), false, true, true},
        {"activation", Activation(true), false, true, false},
        {"close", Make(MessageKind::Close), false, true, true},
        {"key release", Make(MessageKind::KeyUp, 'A'), false, true, false},
        {"typed character", Make(MessageKind::Char), false, true, false},
        {"timer", Make(MessageKind::Timer), false, true, false},
        {"first mouse move", Make(MessageKind::MouseMove, 0, 7, 9), false, false, false},
        {"preview key", Make(MessageKind::KeyDown, 'A'), true, false, false},
        {"preview system key", Make(MessageKind::SysKeyDown, plat::kKeyAlt), true, false, false},
        {"preview button", Make(MessageKind::MouseDown, 0, 5, 5), true, false, false},
        {"preview mouse move", Make(MessageKind::MouseMove, 0, 7, 9), true, false, false},
        {"preview close", Make(MessageKind::Close), true, true, true},
        // The desktop's system commands: window switching and its own
        // screensaver are kept away; only a preview closes when asked.
        {"next window", Command(plat::SysCommandKind::NextWindow), false, false, false},
        {"previous window", Command(plat::SysCommandKind::PrevWindow), false, false, false},
        {"desktop screensaver", Command(plat::SysCommandKind::ScreenSave), false, false, false},
        {"close command", Command(plat::SysCommandKind::Close), false, false, false},
        {"preview next window", Command(plat::SysCommandKind::NextWindow), true, false, false},
        {"preview close command", Command(plat::SysCommandKind::Close), true, true, true},
        {"monitor power", Command(plat::SysCommandKind::MonitorPower), false, false, false},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An ending saver lets everything pass and posts no further close, so a flag left over
        // from the row before would spoil the next one.
        gSaverEnding = false;
        gSaverMouseMoves = 0;
        // A non-zero parent is what turns the row into a preview; the number itself has no meaning
        // here.
        mApp.mPreviewParent = c.preview ? 42 : 0;
        Outcome out = Send(c.message);
        EXPECT_EQ(out.reachedGame, c.reachesGame);
        EXPECT_EQ(out.ended, c.ends);
        EXPECT_EQ(gSaverEnding, c.ends);
    }
}

// Changes are counted against the last position seen. From 0,0 the moves to x = 1, 2 and 3 bring
// the count to 3 and are swallowed, and the move to x = 4 ends the saver.
TEST_F(ScreensaverFilterTest, TheFourthChangedMousePositionEndsTheSaver) {
    // The same position again and again never counts.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(Send(Make(MessageKind::MouseMove, 0, 0, 0)).ended);
    EXPECT_EQ(gSaverMouseMoves, 0);
    for (int x = 1; x <= 3; ++x) {
        Outcome out = Send(Make(MessageKind::MouseMove, 0, x, 0));
        EXPECT_FALSE(out.ended);
        EXPECT_FALSE(out.reachedGame);
        // Each position is sent twice: the first is a change and counts, the second equals the
        // remembered position and doesn't.
        EXPECT_FALSE(Send(Make(MessageKind::MouseMove, 0, x, 0)).ended);
    }
    EXPECT_EQ(gSaverMouseMoves, 3);
    // Unlike the three moves before it, the ending move is also handed on to the game.
    Outcome fourth = Send(Make(MessageKind::MouseMove, 0, 4, 0));
    EXPECT_TRUE(fourth.ended);
    EXPECT_TRUE(fourth.reachedGame);
    // Once ending, everything passes and no second close is posted.
    Outcome after = Send(Make(MessageKind::KeyDown, 'A'));
    EXPECT_TRUE(after.reachedGame);
    EXPECT_FALSE(after.ended);
}

TEST_F(ScreensaverFilterTest, ForASecondAfterAMonitorPowerCommandOnlyKeysAndButtonsEndTheSaver) {
    struct Case {
        const char* name;
        Message message;
        bool endsWithinTheSecond;
    };
    const Case cases[] = {
        {"mouse move", Make(MessageKind::MouseMove, 0, 9, 9), false},
        {"deactivation", Activation(false), false},
        {"close", Make(MessageKind::Close), false},
        {"key", Make(MessageKind::KeyDown, 'A'), true},
        {"button", Make(MessageKind::MouseDown, 0, 5, 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row leaves the saver ending, either at once or through the second send below, so
        // the flag is cleared for the next.
        gSaverEnding = false;
        // Three changed positions seen already: the next move would end it.
        gSaverMouseMoves = kSaverMovesAllowed;
        EXPECT_FALSE(Send(Command(plat::SysCommandKind::MonitorPower)).ended);
        EXPECT_EQ(gLastMonitorPowerTick, 50000u);
        // The limit is tried from both sides. The command comes at 50000, so at 50999 the message
        // is 999 ms behind it and still covered, and at 51000 the full second is over.
        mClock.Advance(999);
        Outcome within = Send(c.message);
        EXPECT_EQ(within.ended, c.endsWithinTheSecond);
        // Within the second messages go through to the game, even a mouse move that would
        // otherwise be swallowed.
        EXPECT_TRUE(within.reachedGame);
        mClock.Advance(1);
        // A key or button has already ended the saver and a second close is never posted, so only
        // the other rows are sent again. The repeated mouse move has the same 9,9 and must still
        // end the saver, so the covered one must not use up the change of position.
        if (!c.endsWithinTheSecond) {
            EXPECT_TRUE(Send(c.message).ended);
        }
        // The clock goes back so that the tick expected after the command is 50000 in each row.
        mClock.SetTicks(50000);
    }
}

// A saver may create more than one window. The first call sets gSaverStarted; the values planted
// after it must survive the second call, and a move to exactly 300,200 then counts as no change.
TEST_F(ScreensaverFilterTest, OnlyTheFirstWindowRemembersTheStartPosition) {
    mApp.OnScreensaverWindowCreated();
    EXPECT_TRUE(gSaverStarted);
    gSaverMouseX = 300;
    gSaverMouseY = 200;
    mApp.OnScreensaverWindowCreated();
    EXPECT_EQ(gSaverMouseX, 300);
    EXPECT_EQ(gSaverMouseY, 200);
    EXPECT_FALSE(Send(Make(MessageKind::MouseMove, 0, 300, 200)).ended);
    EXPECT_EQ(gSaverMouseMoves, 0);
}

TEST_F(ScreensaverFilterTest, OutsideScreensaverModeNothingIsFiltered) {
    mApp.mScreensaverMode = false;
    // Six changed positions are more than the four that would end a saver, yet all of them reach
    // the game and the count stays 0.
    for (int x = 1; x <= 6; ++x) EXPECT_TRUE(Send(Make(MessageKind::MouseMove, 0, x, x)).reachedGame);
    EXPECT_FALSE(Send(Make(MessageKind::KeyDown, 'A')).ended);
    EXPECT_EQ(gSaverMouseMoves, 0);
}

TEST_F(ScreensaverFilterTest, TheEndingKeyShutsTheProgramDownThroughTheDeferredClose) {
    // Send would throw the deferred messages away, so the path is walked by hand: the key posts a
    // close, the polled close goes back into WindowProc and is deferred, and processing the
    // deferred messages sets mShutdown.
    mApp.WindowProc(Make(MessageKind::KeyDown, 'A'));
    Message posted;
    mApp.mMessageQueue.Pump();
    while (mApp.mMessageQueue.Poll(posted)) mApp.WindowProc(posted);
    mApp.ProcessDeferredMessages(false);
    EXPECT_TRUE(mApp.mShutdown);
}

class ScreensaverLogTest : public ::testing::Test {
protected:
    // The current folder is saved before the body redirects it to the temporary one, and the
    // destructor puts it back for later tests.
    ScreensaverLogTest() : mPrevious(plat::GetDataFolder()) {
        plat::SetDataFolder(mData.Path());
        // With this flag set the next error starts the log file anew, as at the start of a run;
        // later errors append to it.
        gScrErrorFirstWrite = true;
    }
    ~ScreensaverLogTest() override { plat::SetDataFolder(mPrevious); }
    // A file that can't be opened gives an empty list, because the first getline already fails.
    std::vector<std::string> Lines(const std::string& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempFolder mData;
    std::string mPrevious;
    TestApp mApp;
};

TEST_F(ScreensaverLogTest, ARunAppendsItsLinesAndTheNextRunStartsAnew) {
    mApp.LogScreensaverError("first");
    mApp.LogScreensaverError("second");
    std::vector<std::string> lines = Lines(mData / "ScrError.txt");
    ASSERT_EQ(lines.size(), 2u);
    // The text, the time as HH:MM:SS and the tick count.
    EXPECT_EQ(lines[0].rfind("first ", 0), 0u);
    // "first " takes 6 characters and the time 8, then follow a separator and at least one digit
    // of the tick count: 16 in all. The colons stand at 6 + 2 = 8 and 6 + 5 = 11.
    ASSERT_GE(lines[0].size(), 16u);
    EXPECT_EQ(lines[0][8], ':');
    EXPECT_EQ(lines[0][11], ':');
    EXPECT_EQ(lines[1].rfind("second ", 0), 0u);

    // Setting the flag again plays the part of a new program start: the two earlier lines go and
    // just the new one is left.
    gScrErrorFirstWrite = true;
    mApp.LogScreensaverError("next run");
    lines = Lines(mData / "ScrError.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("next run ", 0), 0u);
}

TEST_F(ScreensaverLogTest, APlantedLinkIsNeverWrittenThrough) {
    std::string victim = mData / "victim";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // link is made.
    std::ofstream(victim) << "keep";
    std::filesystem::create_symlink(victim, mData / "ScrError.txt");
    mApp.LogScreensaverError("first");
    // The second error takes the appending path, the first the one that starts the file. Neither
    // may follow the link, and the link itself must stay in place.
    mApp.LogScreensaverError("second");
    EXPECT_EQ(Lines(victim), std::vector<std::string>{"keep"});
    EXPECT_TRUE(std::filesystem::is_symlink(mData / "ScrError.txt"));
}

TEST_F(ScreensaverLogTest, WithoutADataFolderNothingLandsInTheWorkingFolder) {
    TempFolder work;
    std::string previous = std::filesystem::current_path().string();
    // The test moves into a folder of its own, where a log opened by its bare name would show up.
    ASSERT_EQ(chdir(work.Path().c_str()), 0);
    plat::SetDataFolder("");
    mApp.LogScreensaverError("nowhere");
    EXPECT_FALSE(std::filesystem::exists(work / "ScrError.txt"));
    // The old working folder is restored before the temporary one is destroyed. The check above is
    // an EXPECT, so this line is reached even when it fails.
    ASSERT_EQ(chdir(previous.c_str()), 0);
}

TEST_F(ScreensaverLogTest, ErrorsFromTwoThreadsAreAllKept) {
    // The loading thread reports beside the main thread: the first write of
    // the run starts the file once, and no line is lost or torn.
    constexpr int kThreads = 4, kLines = 50;
    std::vector<std::thread> threads;
    // Each thread gets its own copy of t, since the loop goes on changing it while earlier threads
    // run.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i) mApp.LogScreensaverError("thread" + std::to_string(t));
        });
    // All threads must be joined before the file is read, or lines still being written would be
    // missing.
    for (std::thread& thread : threads) thread.join();
    std::vector<std::string> lines = Lines(mData / "ScrError.txt");
    // 4 threads with 50 lines each must leave 200. The prefix check below catches lines that were
    // cut or started in the middle.
    ASSERT_EQ(lines.size(), size_t(kThreads * kLines));
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("thread", 0), 0u) << line;
}

} // namespace
