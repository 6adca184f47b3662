/*
 * Settles a finished puzzle in the constructor, then lets a script present it. The pay and the
 * level advance are saved there, so the counting that follows cannot change them. A countdown tag
 * picks one shown figure by its live-integer handle, UpdateActive steps it towards its goal while
 * draining the matching screen counter, if it has one, and then resumes the script. A click
 * completes a running count at once. Both the script's end and an empty script lead to
 * ReturnToGarden, which acts once.
 */
#include "puzzle/PuzzleScore.h"

#include "anim/AnimationStats.h"
#include "anim/LiveIntegerTable.h"
#include "anim/OverlayAnimation.h"
#include "app/LogFile.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "data/ProfileState.h"
#include "data/PuzzleStats.h"
#include "platform/TextFormat.h"
#include "puzzle/Hud.h"
#include "puzzle/PlayPuzzleMenu.h"
#include "widgets/DynamicWidget.h"
#include "widgets/MenuHost.h"
#include "widgets/NumericalTextWidget.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

PuzzleScore::Figures PuzzleScore::ComputeFigures(int points, int cash, int timeLeft, int multiplier, int spadeBonus,
                                                 int shuffleBonus) {
    Figures f;
    f.mCash = cash;
    // The multiplier is in hundredths, and the 50 rounds to the nearest whole: 33 points at 50
    // give (1650 + 50) / 100 = 17.
    f.mScore = (points * multiplier + 50) / 100;
    // One unit for each 1000 left on the clock, rounded to the nearest: 2400 gives 2 and 2500
    // gives 3.
    f.mTimeBonus = (timeLeft + 500) / 1000;
    f.mSpadeBonus = spadeBonus;
    f.mShuffleBonus = shuffleBonus;
    f.mTotal = f.mCash + f.mScore + f.mTimeBonus + f.mShuffleBonus + f.mSpadeBonus;
    return f;
}

bool PuzzleScore::AdvanceLevel(ProfileState& profile, int mode, int level, int puzzleCount, int unlockLevel) {
    const int next = level + 1;
    // With 30 puzzles, finishing index 28 stores 29 and returns false; finishing index 29 goes on
    // to wrap the level to 0 and return true.
    if (next < puzzleCount) {
        profile.level[mode] = next;
        if (!profile.unlockMode && next >= unlockLevel) profile.unlockMode = true;
        return false;
    }
    profile.MarkTutorialsSeen(mode, AnimationExists);
    profile.level[mode] = 0;
    return true;
}

PuzzleScore::PuzzleScore(PlayPuzzleMenu* screen) : AnimationWidget("puzzle_score", 0, 0), mScreen(screen) {
    mHasAlpha = true;
    mHasTransparencies = true;
    if (WidgetApp* app = GetApp()) Resize(0, 0, app->GetAppWidth(), app->GetAppHeight());
    mScreen->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_ALLOW_MOUSE;
    SetClickListening(true);

    const int mode = mScreen->mMode;
    const int number = mScreen->mLevel + 1;
    mScoreMultiplier = mode == 0 ? gInts.Get("score-multiplier0") : gInts.Get("score-multiplier1");
    const bool spadeEarned = mScreen->IsPowerupBonusEarned(0);
    const bool shuffleEarned = mScreen->IsPowerupBonusEarned(1);
    Figures f = ComputeFigures(mScreen->mPoints, mScreen->mCash, mScreen->mClock.mTimeLeft, mScoreMultiplier,
                               spadeEarned ? gInts.Get("spade-bonus") : 0,
                               shuffleEarned ? gInts.Get("shuffle-bonus") : 0);
    mCashWon = f.mCash;
    mScore = f.mScore;
    mTimeBonus = f.mTimeBonus;
    mSpadeBonus = f.mSpadeBonus;
    mShuffleBonus = f.mShuffleBonus;
    mTotal = f.mTotal;

    ProfileState* profile = GetCurrentProfile();
    if (profile) {
        const int count = int(gPuzzles[mode].size());
        mModeBeaten = AdvanceLevel(*profile, mode, mScreen->mLevel, count, gInts.Get("unlock-mode-level"));
        // Paid after the level advance and before the save, so that both reach the profile file
        // together.
        profile->money += mTotal;
        SaveProfiles();
    }

    // The clock's ticks are read as 100 to the second: 7550 ticks are shown as 1:15.
    const int ticks = mScreen->mClock.mPlayTicks;
    WriteLog(plat::FormatString("%s Level %d: Cash = $%d, Time = %d:%02d", mode != 0 ? "3-Match" : "Box Mode",
                                number, mTotal, ticks / 6000, (ticks / 100) % 60),
             true);

    // CountedFor repeats this order, and the handle indexes used below depend on it, so the three
    // must change together.
    int* shown[5] = {&mShownCash, &mShownScore, &mShownTime, &mShownSpadeBonus, &mShownShuffleBonus};
    for (int i = 0; i < 5; ++i) mHandles[i] = gLiveIntegers.Publish(shown[i]);
    SetIntVariable("puzzle", number);
    SetIntVariable("cash", mHandles[0]);
    SetIntVariable("score", mHandles[1]);
    SetIntVariable("time", mHandles[2]);
    SetIntVariable("spade-bonus", mHandles[3]);
    SetIntVariable("shuffle-bonus", mHandles[4]);
    // The total goes to the script as a plain number rather than a handle, so no countdown can
    // pick it.
    SetIntVariable("total", mTotal);
    SetStringVariable("flower", profile ? profile->garden : std::string());
    SetIntVariable("level", number);
    SetIntVariable("use-coins", mode == 0 && number >= gInts.Get("coin-level0") ? 1 : 0);
    SetStringVariable("ground-image", mode == 0 ? "ground0" : "ground1");
    SetIntVariable("spade-enabled", spadeEarned ? 1 : 0);
    SetIntVariable("shuffle-enabled", shuffleEarned ? 1 : 0);
    const int seconds = ticks / 100;
    SetStringVariable("play-time", plat::FormatString("%d:%02d", seconds / 60, seconds % 60));
    const std::vector<int> colors = mScreen->GetColorSet();
    SetIntVariable("flowers", int(colors.size()));
    for (size_t i = 0; i < colors.size(); ++i)
        SetIntVariable(plat::FormatString("flower%d", int(i + 1)), colors[i]);

    // Without a tally script nothing would ever take the player back.
    const Script* script = GetFirstScript();
    mEmptyScript = !script || script->mSteps.empty();
}

// The published pointers aim at members of this object, so their handles are withdrawn before
// those members go away.
PuzzleScore::~PuzzleScore() {
    for (int handle : mHandles)
        if (handle) gLiveIntegers.Withdraw(handle);
}

// Maps a handle from the script back to the figure it was published for. Handle 0 stands for
// nothing published and must not match an unfilled entry of mHandles.
int* PuzzleScore::CountedFor(int handle) {
    int* shown[5] = {&mShownCash, &mShownScore, &mShownTime, &mShownSpadeBonus, &mShownShuffleBonus};
    for (int i = 0; i < 5; ++i)
        if (handle != 0 && handle == mHandles[i]) return shown[i];
    return nullptr;
}

// Returns true only when a count has been started and mWaitState set to match; the other paths
// return false and leave no count running.
bool PuzzleScore::HandleCustomTag(std::string& tag) {
    if (tag == "fade") {
        // Before a skip the fade tag is left untouched. After one, the fade is started here at
        // twice the scripted speed and the tag is cleared.
        if (!mSkip) return false;
        if (DynamicWidget* widget = GetWidgetAttribute("id"))
            widget->FadeTo(GetDoubleAttribute("opacity"), 2 * GetDoubleAttributeOr("speed", 0.02), false);
        tag.clear();
        return false;
    }
    if (tag != "countdown") return false;
    mIncrement = GetIntAttributeOr("increment", 1);
    int* counted = CountedFor(GetIntAttribute("value"));
    if (!counted) {
        std::fprintf(stderr, "puzzle_score: countdown of \"%s\", not one of the tally's values; skipped\n",
                     GetAttribute("value").c_str());
        mCounted = nullptr;
        return false;
    }
    mCounted = counted;
    mSource = nullptr;
    if (counted == &mShownCash) {
        mGoal = mCashWon;
        mSource = &mScreen->mCash;
        mSourceStep = mIncrement;
    } else if (counted == &mShownScore) {
        mGoal = mScore;
        mSource = &mScreen->mPoints;
        // Points drained per step, scaled so that points and score run out at about the same time:
        // at a multiplier of 150, a step of 3 in score takes 3 * 100 / 150 = 2 points. The
        // division truncates, and the end of the count clears what remains.
        mSourceStep = mScoreMultiplier > 0 ? mIncrement * 100 / mScoreMultiplier : 0;
    } else if (counted == &mShownTime) {
        mGoal = mTimeBonus;
        mSource = &mScreen->mClock.mTimeLeft;
        mSourceStep = mIncrement * 1000;
        // The duration is the number of whole steps the count needs: a bonus of 40 counted by 2
        // gives 20.
        if (mScreen->mHud && mIncrement > 0) mScreen->mHud->SetFillDuration((mTimeBonus - mShownTime) / mIncrement);
    } else if (counted == &mShownSpadeBonus) {
        mGoal = mSpadeBonus;
    } else {
        mGoal = mShuffleBonus;
    }
    // A count that could never reach its goal (no step, or no multiplier
    // to drain the points by) ends at once.
    const bool stalled = mIncrement <= 0 || (counted == &mShownScore && mScoreMultiplier <= 0);
    // Goal and source must be set by this point, since FinishCountdown jumps straight to them.
    if (mSkip || stalled) {
        if (stalled && mScreen->mHud && counted == &mShownTime) mScreen->mHud->SetFillDuration(0);
        FinishCountdown();
        return false;
    }
    // A figure already at its goal, such as a bonus of 0, has nothing to count, so no wait begins.
    if (*mCounted < mGoal) {
        mWaitState = WAIT_COUNTING;
        return true;
    }
    return false;
}

void PuzzleScore::UpdateActive() {
    AnimationWidget::UpdateActive();
    if (mEmptyScript) {
        ReturnToGarden();
        return;
    }
    if (mWaitState != WAIT_COUNTING || !mCounted) return;
    // The source may run dry before the count ends, because its step and the goal are rounded
    // separately, so it is held at 0.
    if (mSource) *mSource = std::max(0, *mSource - mSourceStep);
    *mCounted += mIncrement;
    // The last step may overshoot: counting by 3 to 10 reaches 12 and is cut back to 10.
    if (*mCounted >= mGoal) {
        *mCounted = mGoal;
        if (mSource) *mSource = 0;
        // Cleared before Run, because the resumed script may meet the next countdown tag and set
        // mCounted anew.
        mCounted = nullptr;
        Run(true);
    }
}

// Completes the current count in one step and snaps the number displays to their final values. It
// does not resume the script, which is left to the caller, and a second call does nothing because
// mCounted is null by then.
void PuzzleScore::FinishCountdown() {
    if (!mCounted) return;
    *mCounted = mGoal;
    if (mSource) *mSource = 0;
    if (mCounted == &mShownCash && mScreen->mCashText) mScreen->mCashText->SnapToValue();
    if (mCounted == &mShownScore && mScreen->mPointsText) mScreen->mPointsText->SnapToValue();
    if (auto* counter = dynamic_cast<NumericalTextWidget*>(GetWidgetAttribute("id"))) counter->SnapToValue();
    mCounted = nullptr;
}

void PuzzleScore::BeforeMouseDown(int clickCount) {
    if (mReturned) return;
    // A script that is waiting for a click gets it in the ordinary way, without switching to
    // skipping.
    if (mWaitState == WAIT_CLICK) {
        Animator::BeforeMouseDown(clickCount);
        return;
    }
    // Stays set for the rest of the tally, so later countdowns complete at once and later fades
    // run at double speed.
    mSkip = true;
    // The count must be completed before Run, since a countdown tag met there would replace
    // mCounted and leave this figure short.
    if (mWaitState == WAIT_COUNTING) FinishCountdown();
    if (!IsFinished()) Run(true);
}

void PuzzleScore::ScriptFinished() { ReturnToGarden(); }

void PuzzleScore::ReturnToGarden() {
    if (mReturned) return;
    mReturned = true;
    mEmptyScript = false;
    WidgetManager* manager = mWidgetManager;
    const int mode = mScreen->mMode;
    if (!gMenuHost) return;
    // Marking comes before the main screen is shown, so that the close that follows does not take
    // the new screen with it.
    gMenuHost->MarkMenusForClosing();
    gMenuHost->ShowMainScreen();
    gMenuHost->CloseMarkedMenus();
    if (mModeBeaten && manager)
        manager->AddWidget(new OverlayAnimation(mode == 0 ? "beat-mode-0" : "beat-mode-1"));
}
