// The queue, the waits, chaining, notices and re-entry.
#include "AnimatorFixture.h"

#include "anim/ScriptAudio.h"
#include "data/NameTables.h"

namespace {

using AnimatorRuntimeTest = AnimatorTest;
using Strings = std::vector<std::string>;

// A name without a script reports an empty start and not a finish, yet the animator counts as
// finished.
TEST_F(AnimatorRuntimeTest, UnknownScriptStartsEmpty) {
    Start("undefined");
    EXPECT_EQ(mAnimator.mEmptyStarted, 1);
    EXPECT_EQ(mAnimator.mFinished, 0);
    EXPECT_TRUE(mAnimator.IsFinished());
    // Nothing was loaded here, and the name is still expected in the table after the start.
    EXPECT_TRUE(AnimationExists("undefined"));
}

TEST_F(AnimatorRuntimeTest, ScriptWaitsForTheOwnerToBeAdded) {
    LoadScripts(R"(<animation name="t"><signal message="a"/></animation>)");
    mAnimator.mAdded = false;
    Start("t");
    EXPECT_TRUE(Signals().empty());
    mAnimator.mAdded = true;
    // The script held back at Start is picked up by this call and runs through to its end, where
    // false is returned.
    EXPECT_FALSE(mAnimator.Run(false));
    EXPECT_EQ(Signals(), Strings{"a"});
}

TEST_F(AnimatorRuntimeTest, QueuedScriptsRunInOrderAndFinishOnce) {
    LoadScripts(R"(<animation name="a"><signal message="a"/><pause time="2"/></animation>
        <animation name="b"><signal message="b"/></animation>
        <animation name="empty"/>
        <animation name="c"><signal message="c"/></animation>)");
    Start("a");
    mAnimator.QueueScriptByName("b");
    mAnimator.QueueScriptByName("empty");
    mAnimator.QueueScriptByName("c");
    EXPECT_EQ(Signals(), Strings{"a"});
    // The second update ends the pause, and b, the empty script and c all run within it. The
    // finish is reported once, when the queue has run dry, and not once per script.
    Tick(2);
    EXPECT_EQ(Signals(), (Strings{"a", "b", "c"}));
    EXPECT_EQ(mAnimator.mFinished, 1);
    // Queued after the end: starts at once.
    mAnimator.QueueScriptByName("b");
    EXPECT_EQ(Signals().back(), "b");
    EXPECT_EQ(mAnimator.mFinished, 2);
}

// A pause of zero, a missing time and a negative time hold nothing, so "a" comes out within Start.
// The pause of 3 lets "b" through on the third update; the pause of 1 begins only then, which puts
// "c" on the fourth.
TEST_F(AnimatorRuntimeTest, PauseCountsUpdates) {
    LoadScripts(R"(<animation name="t"><pause time="0"/><pause/><pause time="-3"/><signal message="a"/>
        <pause time="3"/><signal message="b"/><pause time="1"/><signal message="c"/></animation>)");
    Start("t");
    EXPECT_EQ(Signals(), Strings{"a"});
    Tick(2);
    EXPECT_EQ(Signals(), Strings{"a"});
    Tick();
    EXPECT_EQ(Signals(), (Strings{"a", "b"}));
    Tick();
    EXPECT_EQ(Signals(), (Strings{"a", "b", "c"}));
}

// A persisting script is parked, not finished: neither 50 updates nor a queued script move it on.
// PlayNextScriptByName ends the parking and drops the queued "q" in favour of "n". The single
// finish is the one of "n".
TEST_F(AnimatorRuntimeTest, PersistParksUntilPlayNext) {
    LoadScripts(R"(<animation name="t"><persist/><signal message="never"/></animation>
        <animation name="q"><signal message="queued"/></animation>
        <animation name="n"><signal message="next"/></animation>)");
    Start("t");
    EXPECT_EQ(mListener.mPersisted, 1);
    mAnimator.QueueScriptByName("q");
    Tick(50);
    EXPECT_TRUE(Signals().empty());
    mAnimator.PlayNextScriptByName("n");
    EXPECT_EQ(Signals(), Strings{"next"});
    EXPECT_EQ(mAnimator.mFinished, 1);
}

// Unlike a persisting script, a pausing one is not cut short: its own signal still comes, and "n"
// follows in the same update.
TEST_F(AnimatorRuntimeTest, PlayNextDuringAPauseOnlyQueues) {
    LoadScripts(R"(<animation name="t"><pause time="2"/><signal message="t"/></animation>
        <animation name="n"><signal message="next"/></animation>)");
    Start("t");
    mAnimator.PlayNextScriptByName("n");
    EXPECT_TRUE(Signals().empty());
    Tick(2);
    EXPECT_EQ(Signals(), (Strings{"t", "next"}));
}

TEST_F(AnimatorRuntimeTest, ClickWaits) {
    LoadScripts(R"(<animation name="timed"><click time="5"/><signal message="go"/></animation>
        <animation name="forever"><click/><signal message="go"/></animation>)");
    Start("timed");
    EXPECT_TRUE(mAnimator.mClickListening);
    // One update short of the five, so the click is still awaited; the next one times out and also
    // switches the listening off.
    Tick(4);
    EXPECT_TRUE(Signals().empty());
    Tick();
    EXPECT_EQ(Signals(), Strings{"go"});
    EXPECT_FALSE(mAnimator.mClickListening);

    Start("timed");
    Tick(2);
    // The click arrives after two of the five updates and resumes the script at once, without a
    // Tick. The second signal is this run's, the first came from the timed-out run.
    mAnimator.BeforeMouseDown(1);
    EXPECT_EQ(Signals().size(), 2u);
    EXPECT_FALSE(mAnimator.mClickListening);
    Tick(10); // the time-out is dropped
    // Nothing waits for a click any more, so this one must not resume or repeat anything.
    mAnimator.BeforeMouseDown(1);
    EXPECT_EQ(Signals().size(), 2u);

    // Without a time there is no time-out, and only the click lets the script go on.
    Start("forever");
    Tick(1000);
    EXPECT_EQ(Signals().size(), 2u);
    mAnimator.BeforeMouseDown(1);
    EXPECT_EQ(Signals().size(), 3u);
}

TEST_F(AnimatorRuntimeTest, WaitForBusyWidgets) {
    LoadScripts(R"(<animation name="t"><wait/><signal message="a"/><wait-for id="x"/><signal message="c"/>
        <wait-for-animations/><signal message="d"/></animation>)");
    FakeWidget* x = AddWidget("x");
    Start("t"); // nothing busy: both waits go on in the same pass
    EXPECT_EQ(Signals(), (Strings{"a", "c"}));
    EXPECT_EQ(mAnimator.GetWaitState(), WAIT_ANIMATIONS);
    Tick(); // always at least one update
    EXPECT_EQ(Signals().back(), "d");

    mListener.mSignals.clear();
    // The widget stays busy through the ticks, because Tick updates the animator and not the
    // widgets.
    x->SetBusy(true);
    Start("t");
    EXPECT_EQ(mAnimator.GetWaitState(), WAIT_WIDGETS);
    Tick(3);
    EXPECT_TRUE(Signals().empty());
    x->SetBusy(false);
    // This update ends the first wait, and the wait for x passes in the same run as x is idle. The
    // script then stops at the wait for animations, which is why "d" is not in the list yet.
    Tick();
    EXPECT_EQ(Signals(), (Strings{"a", "c"}));

}

TEST_F(AnimatorRuntimeTest, WaitForAnimationsUntilTheyAreGone) {
    LoadScripts(R"(<animation name="t"><wait-for-animations/><signal message="d"/></animation>)");
    // Set by hand, so the wait depends on this count alone and no real animation has to play.
    // Three updates do not end it while the count is 1; the first one after it drops to 0 does.
    mAnimator.mRunningAnimations = 1;
    Start("t");
    Tick(3);
    EXPECT_TRUE(Signals().empty());
    mAnimator.mRunningAnimations = 0;
    Tick();
    EXPECT_EQ(Signals(), Strings{"d"});
}

TEST_F(AnimatorRuntimeTest, WaitForResumesAtTheRemoval) {
    LoadScripts(R"(<animation name="t"><wait-for id="x"/><signal message="resumed"/></animation>)");
    FakeWidget* x = AddWidget("x", true);
    Start("t");
    EXPECT_EQ(mAnimator.GetWaitWidget(), x);
    // The removal itself resumes the script: the signal is there when Close returns, with no Tick
    // in between. The waited-for widget and the registry entry must be gone too, or the animator
    // would keep pointing at a closed widget.
    x->Close();
    EXPECT_EQ(Signals(), Strings{"resumed"});
    EXPECT_EQ(mAnimator.GetWaitWidget(), nullptr);
    EXPECT_TRUE(mAnimator.mWidgetsById.empty());
    EXPECT_EQ(mAnimator.mFinished, 1);
}

// Once a wait has ended, its widget must be forgotten before the next steps run. Otherwise closing
// x in the middle of the run would count as the awaited removal and enter the script a second time
// from within itself.
TEST_F(AnimatorRuntimeTest, RemovingTheWidgetAWaitEndedOnDoesNotReenter) {
    // wait-for x; x closed by a word; pause 10; signal.
    LoadScripts(R"(<animation name="t"><wait-for id="x"/><drop/><pause time="10"/><signal message="end"/></animation>)");
    FakeWidget* x = AddWidget("x", true);
    mAnimator.mCustom = [&](std::string& tag) {
        if (tag == "drop") x->Close();
        return false;
    };
    Start("t");
    x->SetBusy(false);
    // This update ends the wait, closes x and begins the pause of 10, so nine more updates stay
    // silent and the tenth signals. A second entry would cut the pause short or report two
    // finishes.
    Tick();
    EXPECT_EQ(mAnimator.GetWaitState(), WAIT_FRAMES);
    Tick(9);
    EXPECT_TRUE(Signals().empty());
    Tick();
    EXPECT_EQ(Signals(), Strings{"end"});
    EXPECT_EQ(mAnimator.mFinished, 1);
}

// The listener starts "b" from inside the signal of "a", so "b" runs up to its pause before the
// outer run gets control back. That outer run must then give up: it may neither send "after-a" nor
// carry out steps of "b" again. The replaced script reports no finish, which leaves one for "b".
TEST_F(AnimatorRuntimeTest, ListenerRestartingDuringSignalRunsTheScriptOnce) {
    LoadScripts(R"(<animation name="a"><signal message="a"/><signal message="after-a"/></animation>
        <animation name="b"><signal message="b"/><pause time="2"/><signal message="b-end"/></animation>)");
    mListener.mOnSignal = [&](const std::string& message) {
        if (message == "a") mAnimator.StartScriptByName("b");
    };
    Start("a");
    EXPECT_EQ(Signals(), (Strings{"a", "b"}));
    Tick(2);
    EXPECT_EQ(Signals(), (Strings{"a", "b", "b-end"}));
    EXPECT_EQ(mAnimator.mFinished, 1);
}

// A stop leaves the animator finished but does not call ScriptFinished. The count of 1 at the end
// belongs to "q"; neither run of "t" adds to it.
TEST_F(AnimatorRuntimeTest, StopEndsWithoutFinishing) {
    LoadScripts(R"(<animation name="t"><stop/><signal message="never"/></animation>
        <animation name="q"><signal message="q"/></animation>)");
    Start("t");
    mAnimator.QueueScriptByName("q"); // finished: starts at once
    EXPECT_EQ(Signals(), Strings{"q"});
    Start("t");
    EXPECT_TRUE(mAnimator.IsFinished());
    EXPECT_EQ(mAnimator.mFinished, 1);
}

TEST_F(AnimatorRuntimeTest, SignalWithStopParksUntilTheOwnerResumes) {
    LoadScripts(R"(<animation name="t"><wait/><signal message="s" stop="true"/><signal message="after"/></animation>)");
    Start("t");
    // The signal is delivered first and the script parked after it, so updates alone do not bring
    // "after".
    Tick(10); // the ended wait leaves no stale resume behind
    EXPECT_EQ(Signals(), Strings{"s"});
    // Passing true resumes the parked script at the step behind the signal.
    mAnimator.Run(true);
    EXPECT_EQ(Signals(), (Strings{"s", "after"}));

    // With no listener to take the signal the script does not park, and it is over when Start
    // returns.
    mAnimator.SetListener(nullptr);
    Start("t");
    EXPECT_TRUE(mAnimator.IsFinished());
}

// On a busy widget the word only sets the flag for later, so x stays visible for now. On an idle
// one it acts at once: y is closed and leaves the registry during Start. Both "true" and "1"
// switch an attribute on.
TEST_F(AnimatorRuntimeTest, WhenDoneSwitches) {
    LoadScripts(R"(<animation name="t"><when-done id="x" hide="true"/><when-done id="y" remove="1"/></animation>)");
    FakeWidget* x = AddWidget("x", true);
    FakeWidget* y = AddWidget("y");
    Start("t");
    EXPECT_TRUE(x->mHideWhenDone);
    EXPECT_FALSE(x->mRemoveWhenDone);
    EXPECT_TRUE(x->mVisible);
    EXPECT_EQ(y->mCloses, 1);
    EXPECT_EQ(mAnimator.mWidgetsById.count("y"), 0u);
}

TEST_F(AnimatorRuntimeTest, LoadExpandsTheStoredScriptOnce) {
    LoadScripts(R"(<animation name="t"><signal message="1"/><load animation="part"/><signal message="4"/></animation>
        <animation name="part"><signal message="2"/><signal message="3"/></animation>
        <animation name="empty-load"><load animation="nothing"/><signal message="x"/></animation>
        <animation name="after"><load-after animation="part"/><signal message="0"/></animation>)");
    Start("t");
    EXPECT_EQ(Signals(), (Strings{"1", "2", "3", "4"}));
    // The load step is replaced in the stored script by the two steps of "part", so three steps
    // become four. The next start finds no load left and plays the same four signals, eight in
    // total, instead of inserting "part" again.
    ASSERT_EQ(FindScript("t").mSteps.size(), 4u);
    for (const ScriptStep& step : FindScript("t").mSteps) EXPECT_NE(step.at("tag"), "load");
    Start("t");
    EXPECT_EQ(Signals().size(), 8u);
    mListener.mSignals.clear();
    // Loading a name that has no steps inserts nothing, and the script goes on behind it.
    Start("empty-load");
    EXPECT_EQ(Signals(), Strings{"x"});
    mListener.mSignals.clear();
    // The steps of load-after go to the end of the script, not to the place of the word, so "0"
    // comes first.
    Start("after");
    EXPECT_EQ(Signals(), (Strings{"0", "2", "3"}));
}

TEST_F(AnimatorRuntimeTest, SelfLoadDoesNotCopyItsOwnInsertion) {
    LoadScripts(R"(<animation name="self"><add name="n" value="1"/><load animation="self" if="again"/></animation>)");
    mAnimator.SetStringVariable("again", "1");
    // The callback sees each add before it is carried out. When n is 3 it clears "again", and the
    // add under way still raises n to 4.
    mAnimator.mCustom = [&](std::string& tag) {
        if (tag == "add" && mAnimator.GetVariable("n") == "3.000000") mAnimator.SetStringVariable("again", "0");
        return false;
    };
    // The first load turns add, load into add, add, load. The second add makes n 2, and the next
    // load puts two more adds and a load in its place. These adds make n 3 and 4, and the last
    // load is skipped because "again" is now 0. Copying while inserting would instead read steps
    // just added and might not end.
    Start("self");
    // The second load copies the script as it stands then: two adds and itself.
    EXPECT_EQ(Var("n"), "4.000000");
    EXPECT_TRUE(mAnimator.IsFinished());
}

TEST_F(AnimatorRuntimeTest, EndlessSelfLoadStopsGrowing) {
    // Each load replaces itself with a copy of the whole script, so the steps grow from 3 to 5, 9,
    // 17 and so on, until a load would pass the limit and is refused.
    LoadScripts(R"(<animation name="grow"><pause time="1"/><load animation="grow"/><signal message="end"/></animation>)");
    testing::internal::CaptureStderr();
    Start("grow");
    // Each pause takes one update and there are fewer pauses than steps, so twice the limit is
    // enough. The bound keeps a script that never ends from hanging the test.
    for (int i = 0; i < 2 * int(Animator::kMaxScriptSteps) && !mAnimator.IsFinished(); ++i) Tick();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(mAnimator.IsFinished());
    EXPECT_LE(FindScript("grow").mSteps.size(), Animator::kMaxScriptSteps);
    EXPECT_FALSE(Signals().empty()); // the refused load is passed over
    // The message about the refused load is expected to name the script.
    EXPECT_NE(log.find("\"grow\""), std::string::npos);
}

TEST_F(AnimatorRuntimeTest, RegistryAndRestart) {
    LoadScripts(R"(<animation name="t"><signal message="run"/><persist/></animation>)");
    FakeWidget* old = AddWidget("a");
    FakeWidget* fresh = AddWidget("a");
    EXPECT_EQ(mAnimator.mWidgetsById.at("a"), fresh);
    // The id already belongs to the newer widget, so the removal of the old one must leave that
    // entry alone.
    old->Close();
    EXPECT_EQ(mAnimator.mWidgetsById.at("a"), fresh);

    Start("t");
    mAnimator.SetStringVariable("kept", "1");
    EXPECT_FALSE(mAnimator.RestartIfCurrent("other"));
    // The restart closes the registered widgets and empties the registry but keeps the variables.
    // For another name the call above does nothing and returns false.
    EXPECT_TRUE(mAnimator.RestartIfCurrent("t"));
    EXPECT_EQ(Signals(), (Strings{"run", "run"}));
    EXPECT_TRUE(mAnimator.mWidgetsById.empty());
    EXPECT_EQ(fresh->mCloses, 1);
    EXPECT_EQ(Var("kept"), "1");

    FakeWidget* loose = AddWidget("loose");
    // Outside any container: closing leaves it where it is.
    loose->mRemovalListener = nullptr;
    mLayer.RemoveWidget(loose);
    loose->mRemovalListener = &mAnimator;
    // No removal notice comes from a widget without a parent, so the call has to empty the
    // registry and clear the widget's listener itself; a listener left set would point at the
    // animator after it is gone. With true the variables are dropped as well.
    mAnimator.RemoveCreatedWidgets(true);
    EXPECT_TRUE(mAnimator.mWidgetsById.empty());
    EXPECT_EQ(loose->mRemovalListener, nullptr);
    EXPECT_FALSE(mAnimator.HasVariable("kept"));
}

TEST_F(AnimatorRuntimeTest, RestartDoesNotResumeTheRunItReplaces) {
    LoadScripts(R"(<animation name="t"><signal message="start"/><wait-for id="x"/><signal message="old"/></animation>)");
    AddWidget("x", true);
    Start("t");
    // Closing x must not resume the waiting run that is being replaced. If it did, that run would
    // send its own "old" before the second "start", and there would be two finishes instead of
    // one.
    mAnimator.Restart(); // x closes; the new run finds no x and goes on
    EXPECT_EQ(Signals(), (Strings{"start", "start", "old"}));
    EXPECT_EQ(mAnimator.mFinished, 1);
}

// Writes each call as one line of text, so a single comparison checks the calls, their arguments
// and their order.
class RecordingAudio : public ScriptAudio {
public:
    void PlaySoundEx(int id, int delay) override { mCalls.push_back("play " + std::to_string(id) + " " + std::to_string(delay)); }
    void PauseAllMusic() override { mCalls.push_back("pause"); }
    void ResumeAllMusic() override { mCalls.push_back("resume"); }
    void StartSoundLoop(int id) override { mCalls.push_back("loop " + std::to_string(id)); }
    void StopSoundLoop(int id) override { mCalls.push_back("unloop " + std::to_string(id)); }
    std::vector<std::string> mCalls;
};

TEST_F(AnimatorRuntimeTest, SoundWords) {
    RecordingAudio audio;
    SetScriptAudio(&audio);
    // The table is global and the entry stays in it after the test, hence a name no real sound is
    // likely to have.
    gSounds.Set("anim_test_ding", 12);
    AddWidget("w");
    LoadScripts(R"(<animation name="t"><sound name="anim_test_ding" delay="10"/><sound name="anim_test_none"/>
        <sound id="w" name="anim_test_ding"/><pause-music/><resume-music/>
        <start-soundloop name="anim_test_ding"/><stop-soundloop name="anim_test_ding"/></animation>)");
    Start("t");
    // The audio object is local while the pointer to it is global, so it is taken back before the
    // object goes out of scope.
    SetScriptAudio(nullptr);
    // An unknown name is played as id 0, and a missing delay counts as 0. The sound with an id
    // makes no call here: "play 0 0" is followed directly by "pause".
    EXPECT_EQ(audio.mCalls, (Strings{"play 12 10", "play 0 0", "pause", "resume", "loop 12", "unloop 12"}));
}

} // namespace

namespace {

// The same rule as for a widget closed by a custom word, now with the animator's own remove: the
// step runs right after the wait on x has ended and must not resume the script from within.
TEST_F(AnimatorRuntimeTest, RemoveWordOnTheWidgetAWaitEndedOn) {
    LoadScripts(R"(<animation name="t"><wait-for id="x"/><remove id="x" speed="0"/><pause time="10"/>
        <signal message="end"/></animation>)");
    FakeWidget* x = AddWidget("x", true);
    Start("t");
    x->SetBusy(false);
    // One update ends the wait, closes x and begins the pause. With a speed of 0 the widget is
    // closed at once, so mCloses is already 1 here.
    Tick();
    EXPECT_EQ(x->mCloses, 1);
    EXPECT_EQ(mAnimator.GetWaitState(), WAIT_FRAMES);
    Tick(9);
    EXPECT_TRUE(Signals().empty());
    Tick();
    EXPECT_EQ(Signals(), std::vector<std::string>{"end"});
    EXPECT_EQ(mAnimator.mFinished, 1);
}

} // namespace
