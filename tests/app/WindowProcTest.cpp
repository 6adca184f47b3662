// Window messages: what is answered at once, what is deferred, and how the
// deferred messages reach the widgets.
#include "ShellTestSupport.h"

#include "platform/AudioMixer.h"
#include "platform/KeyCodes.h"
#include "platform/MusicPlayer.h"
#include "platform/SoundManager.h"
#include "platform/Window.h"

namespace {

using plat::Message;
using plat::MessageKind;

// Feeds hand-built window messages to the app and checks them at two stages: WindowProc, which
// answers a message at once or puts it in mDeferredMessages, and ProcessDeferredMessages, which
// handles what was queued. Tests of the queue call WindowProc alone and compare the queued kinds.
// Most others go through Send, which runs both stages, and read the strings the fake widget
// manager has recorded. The last test repeats this after OnFatalException, when these messages
// must no longer have an effect.
Message Make(MessageKind kind) {
    Message m;
    m.kind = kind;
    return m;
}

Message Key(MessageKind kind, int key) {
    Message m = Make(kind);
    m.key = key;
    return m;
}

// The sign of clicks tells the buttons apart: 1 is the left one and -1 the right one.
Message Mouse(MessageKind kind, int x, int y, int clicks = 0) {
    Message m = Make(kind);
    m.x = x;
    m.y = y;
    m.clicks = clicks;
    return m;
}

// A steady tone of one group.
class Tone : public plat::MixSource {
public:
    explicit Tone(plat::MixGroup group) : MixSource(group) {}
    bool Render(float* accum, size_t frames, float gain) override {
        // Two samples per frame, added to what is there so that sources mix. The tone is constant,
        // so a zero in the output can only mean that its gain was zero or it was not rendered.
        for (size_t i = 0; i < frames * 2; ++i) accum[i] += 1000.0f * gain;
        return true;
    }
};

class RecordingApp : public TestApp {
public:
    std::vector<int> mDebugKeys;
    int mNotices = 0;
    int mCloseRequests = 0;
    int mShutdowns = 0;
    bool HandleDebugKey(int key) override {
        mDebugKeys.push_back(key);
        // Only F1 counts as handled. Other keys are recorded too, but the answer false leaves them
        // to the app.
        return key == plat::kKeyF1;
    }
    void OnInstanceNotify(intptr_t p1, intptr_t p2) override {
        ++mNotices;
        // The base class still does its own work here, whereas the two overrides below only count
        // their calls.
        AppBase::OnInstanceNotify(p1, p2);
    }
    void OnCloseRequested() override { ++mCloseRequests; }
    void BeforeShutdown() override { ++mShutdowns; }
};

class WindowProcTest : public ::testing::Test {
protected:
    WindowProcTest() {
        mApp.mWidgetPort.reset(mWm);
        mApp.mDisplay = mDisplay;
        // Timer messages have no effect on the run ticks outside the main loop, so the flag is set
        // for all tests and cleared where that rule is tested.
        mApp.mInMainLoop = true;
    }
    void Send(const Message& m) {
        mApp.WindowProc(m);
        // One message may queue two, as Alt+F4 does; true would limit the call to a single
        // deferred message.
        mApp.ProcessDeferredMessages(false);
    }
    std::vector<MessageKind> Queued() {
        std::vector<MessageKind> kinds;
        for (const Message& m : mApp.mDeferredMessages) kinds.push_back(m.kind);
        return kinds;
    }

    RecordingApp mApp;
    FakeWidgetManager* mWm = new FakeWidgetManager;
    FakeDisplay* mDisplay = new FakeDisplay;
};

struct QueueCase {
    std::vector<MessageKind> sent;
    std::vector<MessageKind> queued;
};

class QueueRuleTest : public WindowProcTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueRuleTest, DeferredMessagesFollowTheQueueRules) {
    for (MessageKind kind : GetParam().sent) mApp.WindowProc(Make(kind));
    EXPECT_EQ(Queued(), GetParam().queued);
}

const MessageKind kTimer = MessageKind::Timer, kKey = MessageKind::KeyDown, kClose = MessageKind::Close,
                  kDisplay = MessageKind::DisplayChange, kMove = MessageKind::MouseMove;

// The rows show one rule each. A timer is dropped only when the last queued message is a timer
// too, so one after a key is kept. A display change is dropped if one waits anywhere in the queue.
// After a close nothing more is queued. Paint and instance notices never enter the queue.
INSTANTIATE_TEST_SUITE_P(Rules, QueueRuleTest,
                         ::testing::Values(QueueCase{{kTimer, kTimer}, {kTimer}},
                                           QueueCase{{kTimer, kKey, kTimer}, {kTimer, kKey, kTimer}},
                                           QueueCase{{kDisplay, kMove, kDisplay}, {kDisplay, kMove}},
                                           QueueCase{{kKey, kClose, kKey, kClose}, {kKey, kClose}},
                                           QueueCase{{MessageKind::Paint, MessageKind::InstanceNotify}, {}}));

TEST_F(WindowProcTest, NothingIsQueuedWhileASystemBoxIsOpen) {
    mApp.mPopupOpen = true;
    mApp.WindowProc(Key(kKey, 'A'));
    mApp.WindowProc(Make(kTimer));
    EXPECT_TRUE(mApp.mDeferredMessages.empty());
}

TEST_F(WindowProcTest, ACloseShutsDownOnceWhenProcessed) {
    mApp.WindowProc(Make(kClose));
    // The request is reported as soon as the message arrives, but the shutdown waits for the queue
    // to be processed. The second close is not queued, so BeforeShutdown runs once.
    EXPECT_EQ(mApp.mCloseRequests, 1);
    EXPECT_FALSE(mApp.mShutdown);
    mApp.WindowProc(Make(kClose));
    mApp.ProcessDeferredMessages(false);
    EXPECT_TRUE(mApp.mShutdown);
    EXPECT_EQ(mApp.mShutdowns, 1);
}

TEST_F(WindowProcTest, TheCloseCommandAndAltF4CloseTheWindowOtherCommandsDoNothing) {
    struct Case {
        const char* name;
        Message message;
        std::vector<MessageKind> queued;
    };
    // The command field keeps its default here, and the first case relies on that default meaning
    // close.
    Message command = Make(MessageKind::SysCommand);
    Message next = command, saver = command, power = command;
    next.command = plat::SysCommandKind::NextWindow;
    saver.command = plat::SysCommandKind::ScreenSave;
    power.command = plat::SysCommandKind::MonitorPower;
    const Case cases[] = {
        {"close command", command, {kClose}},
        {"alt+F4", Key(MessageKind::SysKeyDown, plat::kKeyF4), {MessageKind::SysKeyDown, kClose}},
        {"alt+F3", Key(MessageKind::SysKeyDown, plat::kKeyF1 + 2), {MessageKind::SysKeyDown}},
        {"next window", next, {}},
        {"desktop screensaver", saver, {}},
        {"monitor power", power, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A close left in the queue would keep out the messages of all later cases.
        mApp.mDeferredMessages.clear();
        mApp.mCloseRequests = 0;
        mApp.WindowProc(c.message);
        EXPECT_EQ(Queued(), c.queued);
        // The expected count follows from the queue: 1 if its last entry is a close, else 0. The
        // test for empty has to come first, since back() needs an element.
        EXPECT_EQ(mApp.mCloseRequests, c.queued.empty() || c.queued.back() != kClose ? 0 : 1);
    }
    // The monitor power case may set this global, which would otherwise carry over into later
    // tests.
    gLastMonitorPowerTick = 0;
}

TEST_F(WindowProcTest, OneDeferredMessageAtATime) {
    mApp.WindowProc(Key(kKey, 'A'));
    mApp.WindowProc(Key(MessageKind::KeyUp, 'A'));
    // Two messages wait. The first call passes on only the key press and returns true because the
    // release is still queued; after the second call nothing is left, hence false.
    EXPECT_TRUE(mApp.ProcessDeferredMessages(true));
    EXPECT_EQ(mWm->mInput, (std::vector<std::string>{"keydown 65"}));
    EXPECT_FALSE(mApp.ProcessDeferredMessages(true));
}

TEST_F(WindowProcTest, WheelStepsAreWholeNotches) {
    // A notch is 120 units and the division drops the rest: 120 gives 1, -240 gives -2 and 60
    // gives 0.
    for (int wheel : {120, -240, 60}) {
        Message m = Make(MessageKind::MouseWheel);
        m.wheel = wheel;
        Send(m);
    }
    EXPECT_EQ(mWm->mInput, (std::vector<std::string>{"wheel 1", "wheel -2", "wheel 0"}));
}

TEST_F(WindowProcTest, MouseButtonsAreRemappedMovedToAndCaptured) {
    mApp.CreateMainWindow();
    Send(Mouse(MessageKind::MouseDown, 50, 60, 1));
    EXPECT_TRUE(mApp.mMouseInWindow);
    Send(Mouse(MessageKind::MouseDown, 50, 60, -1));
    EXPECT_TRUE(mApp.mMainWindow->HasMouseCapture());
    Send(Mouse(MessageKind::MouseUp, 51, 61, 1));
    EXPECT_TRUE(mApp.mMainWindow->HasMouseCapture());  // the right button is still held
    Send(Mouse(MessageKind::MouseUp, 52, 62, -1));
    EXPECT_FALSE(mApp.mMainWindow->HasMouseCapture());
    // Each button message is preceded by a move to the same place, so the widgets know the
    // position before the click. The coordinates are shifted by 10 and 20 on the way: 50,60 in the
    // window arrives as 40,40.
    EXPECT_EQ(mWm->mInput, (std::vector<std::string>{"move 40,40", "down 40,40 1", "move 40,40", "down 40,40 -1",
                                                     "move 41,41", "up 41,41 1", "move 42,42", "up 42,42 -1"}));
    Send(Mouse(MessageKind::MouseLeave, 70, 80));
    EXPECT_FALSE(mApp.mMouseInWindow);
    EXPECT_EQ(mWm->mInput.back(), "exit 60,60");
}

TEST_F(WindowProcTest, AltEnterSwitchesModeUnlessFullScreenIsForcedOrFailed) {
    mApp.CreateMainWindow();
    Send(Key(MessageKind::SysKeyDown, plat::kKeyEnter));
    EXPECT_FALSE(mApp.mWindowed);
    // A switch of mode consumes the key: the widgets get clearkeys in place of a key press. Once
    // full screen has failed, the same keys switch nothing and arrive as an ordinary keydown 13.
    EXPECT_EQ(mWm->mInput.back(), "clearkeys");
    Send(Key(MessageKind::SysKeyDown, plat::kKeyEnter));
    EXPECT_TRUE(mApp.mWindowed);
    mApp.mFullScreenFailed = true;
    Send(Key(MessageKind::SysKeyDown, plat::kKeyEnter));
    EXPECT_TRUE(mApp.mWindowed);
    EXPECT_EQ(mWm->mInput.back(), "keydown 13");
}

TEST_F(WindowProcTest, MaximisingGoesFullScreen) {
    mApp.CreateMainWindow();
    Message m = Make(MessageKind::Size);
    m.size = plat::SizeState::Maximized;
    Send(m);
    EXPECT_FALSE(mApp.mWindowed);
    EXPECT_FALSE(mApp.mPhysicallyWindowed);
}

TEST_F(WindowProcTest, ControlAltDSwitchesTheDebugKeys) {
    Send(Key(kKey, plat::kKeyF1));
    EXPECT_TRUE(mApp.mDebugKeys.empty());
    EXPECT_EQ(mWm->mInput.back(), "keydown 112");
    // No release is ever sent, so Control and Alt count as held from here on. That is why a plain
    // D further down switches the debug keys off again.
    Send(Key(kKey, plat::kKeyControl));
    Send(Key(kKey, plat::kKeyAlt));
    Send(Key(kKey, 'D'));
    EXPECT_TRUE(mApp.mDebugKeysEnabled);
    Send(Key(kKey, plat::kKeyF1));
    EXPECT_EQ(mApp.mDebugKeys.back(), plat::kKeyF1);
    EXPECT_EQ(mWm->mInput.back(), "keydown 68");  // taken by the debug keys
    Send(Key(kKey, 'D'));
    EXPECT_FALSE(mApp.mDebugKeysEnabled);
}

TEST_F(WindowProcTest, CharactersAndKeyReleasesReachTheWidgets) {
    mApp.mRunStartTick = 4242;
    Message ch = Make(MessageKind::Char);
    ch.ch = 0xE9;
    Send(ch);
    Send(Key(MessageKind::SysKeyUp, plat::kKeyAlt));
    EXPECT_EQ(mWm->mInput, (std::vector<std::string>{"char 233", "keyup 18"}));
    // Input is stamped with the start tick of the current run, not with the time at which the
    // message is handled.
    EXPECT_EQ(mApp.mLastInputTick, 4242u);
}

TEST_F(WindowProcTest, TimerMessagesTrackRunsAndNeedTheMainLoop) {
    plat::FakeClock clock(10000);
    plat::ScopedClock scoped(clock);
    mApp.mRunStartTick = 10000;
    clock.Advance(600);
    Send(Make(kTimer));
    // The gap of 600 since the last run starts a new timer run, so both ticks become 10600. The
    // next timer comes only 10 later: it moves mRunStartTick to 10610 and leaves the timer run at
    // 10600. Outside the main loop the third, at 10620, changes neither.
    EXPECT_EQ(mApp.mTimerRunStartTick, 10600u);
    EXPECT_EQ(mApp.mRunStartTick, 10600u);
    clock.Advance(10);
    Send(Make(kTimer));
    EXPECT_EQ(mApp.mTimerRunStartTick, 10600u);
    mApp.mInMainLoop = false;
    clock.Advance(10);
    Send(Make(kTimer));
    EXPECT_EQ(mApp.mRunStartTick, 10610u);
}

TEST_F(WindowProcTest, MovesStoreThePositionOfAFramedWindow) {
    mApp.CreateMainWindow();
    Message m = Make(MessageKind::Move);
    m.x = 140;
    m.y = 90;
    Send(m);
    EXPECT_EQ(mApp.mPreferredX, 140);
    EXPECT_EQ(mApp.mPreferredY, 90);
}

TEST_F(WindowProcTest, ASecondCopysNoticeIsAnsweredAtOnce) {
    mApp.CreateMainWindow();
    Message m = Make(MessageKind::InstanceNotify);
    mApp.WindowProc(m);
    // Only WindowProc has run, so a count of 1 shows that the notice did not wait for the queue.
    EXPECT_EQ(mApp.mNotices, 1);
    EXPECT_TRUE(mApp.mDeferredMessages.empty());
}

} // namespace

namespace {

TEST_F(WindowProcTest, AfterAFatalExceptionTheMusicStopsAndTheWindowHearsNothing) {
    mApp.mSoundManager = new plat::SoundManager(plat::AudioOutputKind::None);
    mApp.mMusicInterface = new plat::MusicPlayer(mApp.mSoundManager->GetMixer());
    mApp.SetMusicVolume(0.7);
    plat::AudioMixer& mixer = *mApp.mSoundManager->GetMixer();
    mixer.AddSource(std::make_shared<Tone>(plat::MixGroup::Music));
    mApp.mMuteOnLostFocus = false;
    mApp.CreateMainWindow();
    mApp.mMainWindow->Show();
    Send(Mouse(MessageKind::MouseMove, 50, 60));
    ASSERT_TRUE(mApp.mMouseInWindow);
    // Empties the record and notes the number of presents, so that whatever is seen later must
    // have come after the crash.
    mWm->mInput.clear();
    int presents = mDisplay->mPresents;

    // What the crash handler calls: music silent at once, from any thread.
    mApp.OnFatalException();
    EXPECT_TRUE(mApp.mCrashed);
    // The buffer starts with ones so that the zeros must come from Mix: 4 frames of 2 samples make
    // 8.
    int16_t out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    mixer.Mix(out, 4);
    EXPECT_EQ(std::count(std::begin(out), std::end(out), 0), 8);
    mixer.AddSource(std::make_shared<Tone>(plat::MixGroup::Effects));
    mixer.Mix(out, 4);
    EXPECT_NE(out[0], 0);  // only the music

    // No painting, timers, mouse or pointer watch reach anything now.
    uint32_t runStart = mApp.mRunStartTick = 5;
    for (Message m : {Make(MessageKind::Paint), Make(kTimer), Mouse(MessageKind::MouseMove, 10, 10),
                      Mouse(MessageKind::MouseDown, 10, 10, 1), Mouse(MessageKind::MouseUp, 10, 10, 1),
                      Mouse(MessageKind::MouseLeave, 10, 10)})
        Send(m);
    EXPECT_EQ(mDisplay->mPresents, presents);
    EXPECT_EQ(mApp.mRunStartTick, runStart);
    EXPECT_TRUE(mWm->mInput.empty());
    // Still true because the leave message was ignored as well.
    EXPECT_TRUE(mApp.mMouseInWindow);
    int focusChanges = mWm->mGotFocus + mWm->mLostFocus;
    Message lost = Make(MessageKind::Activate);
    Send(lost);
    EXPECT_EQ(mWm->mGotFocus + mWm->mLostFocus, focusChanges);

    // The main thread's next step hides the window and shows the arrow; the
    // player's stored music volume stays.
    ASSERT_TRUE(mApp.mMainWindow->IsVisible());
    // No Image exists here; the app's own address merely serves as a non-null pointer. It is taken
    // out again at the end, before the app is destroyed.
    mApp.mCursorImages[CURSOR_POINTER] = reinterpret_cast<Image*>(&mApp);
    mApp.SetCustomCursorsEnabled(true);
    EXPECT_EQ(mDisplay->mCursorImage, nullptr);
    mApp.StepApp();
    EXPECT_FALSE(mApp.mMainWindow->IsVisible());
    EXPECT_EQ(mApp.mMusicInterface->GetMusicVolume(), 0.0);
    EXPECT_DOUBLE_EQ(mApp.GetMusicVolume(), 0.7);
    mApp.mCursorImages[CURSOR_POINTER] = nullptr;
}

} // namespace
