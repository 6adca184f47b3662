/*
 * Runs one puzzle from its start overlay to the tally or the retry question. The constructor takes
 * mode and level from the current profile, then builds the garden, the board and the bar around
 * them. From then on mState is driven from two sides: the board calls in through PuzzleHost, and
 * overlay scripts send messages that OnSignal turns into the next step. The clock ticks only while
 * the state is playing and the board accepts input. An armed spade lives across clicks, settled by
 * ButtonPress, the two mouse-down hooks and the board's MarkSpadeUsed.
 */
#include "puzzle/PlayPuzzleMenu.h"

#include "anim/AnimationStats.h"
#include "anim/OverlayAnimation.h"
#include "app/GameApp.h"
#include "data/Assets.h"
#include "data/GameStats.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "data/ProfileState.h"
#include "data/PuzzleStats.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "garden/StaticGarden.h"
#include "platform/TextFormat.h"
#include "puzzle/FourMatchGrid.h"
#include "puzzle/Hud.h"
#include "puzzle/IntroAnimation.h"
#include "puzzle/PlayGrid.h"
#include "puzzle/PowerupButton.h"
#include "puzzle/PuzzleScore.h"
#include "puzzle/ThreeMatchGrid.h"
#include "puzzle/TutorialFourMatchGrid.h"
#include "puzzle/TutorialThreeMatchGrid.h"
#include "screens/HelpMenu.h"
#include "screens/OptionsMenu.h"
#include "screens/RetryMenu.h"
#include "widgets/ButtonWidget.h"
#include "widgets/NumericalTextWidget.h"
#include "widgets/PassiveWidget.h"
#include "widgets/WidgetApp.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

PlayPuzzleMenu* gPlayPuzzleMenu = nullptr;

namespace {

// The cursor kind that hides the system cursor.
constexpr int kNoCursor = 11;

} // namespace

std::string PlayPuzzleMenu::TutorialScriptName(int mode, int number) {
    return mode == BoxMode ? plat::FormatString("tutorial-%d", number)
                           : plat::FormatString("3match-tutorial-%d", number);
}

std::string PlayPuzzleMenu::GardenVariantName(const std::string& garden, int level) {
    return plat::FormatString("%s%d", garden.c_str(), level % 2 + 1);
}

// A level with no script, or one already seen, falls through to the second test, so until
// "tile-tutorial" is in the profile's set the answer is true for every level.
bool PlayPuzzleMenu::WantsTutorialBoard(const ProfileState& profile, const std::string& scriptName) {
    if (AnimationExists(scriptName) && !profile.tutorials.count(scriptName)) return true;
    return !profile.tutorials.count("tile-tutorial");
}

PlayPuzzleMenu::PlayPuzzleMenu() : Menu(nullptr, false, false) {
    const int warning1 = gInts.Get("warning-time1");
    const int warning2 = gInts.Get("warning-time2");
    mSpadeCursor = gImages.Get("spade");
    if (WidgetApp* app = GetApp()) Resize(0, 0, app->GetAppWidth(), app->GetAppHeight());

    ProfileState* profile = GetCurrentProfile();
    // Default values for when there is no current profile. It is a local, so the profile pointer
    // must not be kept beyond the constructor.
    ProfileState fallback;
    if (!profile) profile = &fallback;
    // Anything other than BoxMode becomes ThreeMatch, so the level lookup below sees one of two
    // indexes.
    mMode = profile->mode == BoxMode ? BoxMode : ThreeMatch;
    mLevel = profile->level[mMode];
    const PUZZLE& puzzle = GetPuzzle(mMode, mLevel);
    mTimed = profile->timed != 0;
    mClock = PuzzleClock(puzzle.time, mTimed, warning1, warning2);

    if (gGameApp) gGameApp->PlayMusicTrack(PickRandomMusic("track"));

    gPlayPuzzleMenu = this;
    SaveProfiles();

    mFlagsMod.mAddFlags |= WIDGETFLAGS_CACHED_BLIT;

    // A garden the game does not know stands in for none: the first one.
    std::string garden = profile->garden;
    // The emptiness test keeps front() from being called on an empty list; the name from the
    // profile is then used as it stands. Only the local copy changes, not the profile.
    if (std::find(gPlayableGardens.begin(), gPlayableGardens.end(), garden) == gPlayableGardens.end() &&
        !gPlayableGardens.empty())
        garden = gPlayableGardens.front();
    AddGarden(garden);
    AddBoard(puzzle);

    // The bar gets the address of mClock, so the clock has to be set up before this and stay in
    // place. Levels count from 0 inside and from 1 on screen.
    mHud = new Hud(&mClock, mLevel + 1, mTimed);
    AddWidget(mHud);

    mHelpButton = AddButton(0, 46, "Help", "", false);
    mHelpButton->Move(0, mHelpButton->mY);

    // Both counters are given the address of their number, which is why AddPoints and AddMoney
    // change nothing but the member.
    mPointsText = new NumericalTextWidget(258, 10, 1, "medium_light", "%d", &mPoints, 10);
    AddWidget(mPointsText);
    mCashText = new NumericalTextWidget(371, 10, 1, "medium_yellow", gStrings.Get("money_template_integer"), &mCash, 1);
    AddWidget(mCashText);

    mOptionsButton = AddButton(740, 0, "HudOptions", "Options", true);
    mOptionsButton->mLabelOffsetY = -9;
    mOptionsButton->mPressedLabelOffset = 0;
    mOptionsButton->SetFont(gFonts.Get("large"));
    mOptionsButton->SetStateFont(gFonts.Get("large"), 0);
    mOptionsButton->SetStateFont(gFonts.Get("large_over"), 1);
    mOptionsButton->SetStateFont(gFonts.Get("large_down"), 2);

    mSpadeButton = new PowerupButton(518, 0, "Spade");
    AddWidget(mSpadeButton);
    mShuffleButton = new PowerupButton(652, 0, "Shuffle");
    AddWidget(mShuffleButton);

    // Needs the board, so AddBoard has to come before it. A meter without an icon leaves its
    // button without one too.
    if (mGrid && mGrid->mMeters[Spade].mIcon) {
        AddWidget(new PassiveWidget(444, 5, mGrid->mMeters[Spade].mIcon, false));
        mSpadeButton->SetIcon(10, gImages.Get("spade_powerup"));
    }
    if (mGrid && mGrid->mMeters[Shuffle].mIcon) {
        AddWidget(new PassiveWidget(578, 5, mGrid->mMeters[Shuffle].mIcon, false));
        mShuffleButton->SetIcon(10, gImages.Get("shuffle_powerup"));
    }
}

PlayPuzzleMenu::~PlayPuzzleMenu() {
    // A newer screen may have registered itself before this one is destroyed; its pointer must
    // survive.
    if (gPlayPuzzleMenu == this) gPlayPuzzleMenu = nullptr;
}

void PlayPuzzleMenu::AddGarden(const std::string& garden) {
    auto* behind = new StaticGarden(GardenVariantName(garden, mLevel));
    behind->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_CACHED_BLIT;
    behind->mZOrder = -100000;
    AddWidget(behind);
}

void PlayPuzzleMenu::AddBoard(const PUZZLE& puzzle) {
    // Script numbers start at 1: index 0 gives "tutorial-1" in BoxMode and "3match-tutorial-1"
    // otherwise.
    const std::string script = TutorialScriptName(mMode, mLevel + 1);
    ProfileState* profile = GetCurrentProfile();
    const bool tutorial = profile && WantsTutorialBoard(*profile, script);
    if (mMode == BoxMode)
        mGrid = tutorial ? static_cast<PlayGrid*>(new TutorialFourMatchGrid(mLevel, puzzle, script, this))
                         : new FourMatchGrid(mLevel, puzzle, this);
    else
        mGrid = tutorial ? static_cast<PlayGrid*>(new TutorialThreeMatchGrid(mLevel, puzzle, script, this))
                         : new ThreeMatchGrid(mLevel, puzzle, this);
    AddWidget(mGrid);
}

// ---- The board's host

void PlayPuzzleMenu::SetSpadeMeter(double fraction, bool immediate) {
    // The board is created before the buttons, so a call arriving in between finds no button and
    // its value is dropped.
    if (mSpadeButton) mSpadeButton->SetMeter(fraction, immediate);
}

void PlayPuzzleMenu::SetShuffleMeter(double fraction, bool immediate) {
    if (mShuffleButton) mShuffleButton->SetMeter(fraction, immediate);
}

ProfileState* PlayPuzzleMenu::GetProfile() { return GetCurrentProfile(); }

void PlayPuzzleMenu::PlaySound(const std::string& name) {
    if (gGameApp) gGameApp->PlaySoundByName(name);
}

void PlayPuzzleMenu::PlayBoardSnapshot(PlayGrid* board, Image* snapshot, int x, int y, Image* mask, double from,
                                       double to, const std::string& signal) {
    auto* wipe = new IntroAnimation(snapshot, x, y, mask, from, to, board, signal);
    AddWidget(wipe);
    // The order can only be set against a board that is already a child of this screen.
    if (board && board->mParent == this) PutInFront(wipe, board);
}

OverlayAnimation* PlayPuzzleMenu::AddOverlay(const std::string& script) {
    auto* overlay = new OverlayAnimation(script);
    // Heard from its first step on, also a signal sent as it is added.
    overlay->SetListener(this);
    AddWidget(overlay);
    return overlay;
}

void PlayPuzzleMenu::ShowStartOverlay() {
    // Lets the overlay appear once; the state then waits for the script's "start" message.
    if (mState != PUZZLE_BUILT) return;
    mState = PUZZLE_START_SHOWN;
    AddOverlay("start");
}

void PlayPuzzleMenu::OnNoMoreMoves() {
    // While playing, the refill waits for the overlay's "no-more-moves" message. In any other
    // state the board refills at once, without an overlay.
    if (mState == PUZZLE_PLAYING)
        AddOverlay("no_more_moves");
    else if (mGrid)
        mGrid->RefillBoard();
}

void PlayPuzzleMenu::Finish() {
    // Over already (finished, or the clock ran out): nothing more to credit.
    if (mState == PUZZLE_OVER) return;
    // Set before the board is told, so IsInputAllowed already refuses and a Finish called from
    // inside PlayFinish returns at once.
    mState = PUZZLE_OVER;
    if (mGrid) mGrid->PlayFinish();
    AddOverlay("finished");
}

bool PlayPuzzleMenu::IsPowerupBonusEarned(int kind) const {
    // mMeters has two entries, so any other kind is answered with false rather than read out of
    // bounds.
    if (!mGrid || kind < 0 || kind > 1) return false;
    const PowerupMeter& meter = mGrid->mMeters[kind];
    return meter.IsAvailable() && !meter.mUsed;
}

std::vector<int> PlayPuzzleMenu::GetColorSet() const { return mGrid ? mGrid->mColorSet : std::vector<int>(); }

// ---- The clock and the signals

void PlayPuzzleMenu::UpdateActive() {
    Menu::UpdateActive();
    // Time stands still whenever this returns, for instance when the screen loses the focus.
    if (mState != PUZZLE_PLAYING || !mGrid || !mGrid->IsInputAllowed()) return;
    switch (mClock.Tick(mWarningOverlay != nullptr)) {
    case PuzzleClock::TIME_UP:
        // A board whose ground is complete is collecting its last coins: it
        // is won, whatever the clock says.
        if (mGrid->mStepsLeft <= 0) break;
        // Ends the board as Finish does, but the "time-up" message leads to the retry question and
        // no tally is made.
        mState = PUZZLE_OVER;
        mGrid->PlayFinish();
        AddOverlay("time_up");
        break;
    case PuzzleClock::WARNING1:
    case PuzzleClock::WARNING2: {
        // Both warnings share this branch and are told apart by the time left: with mWarningTime1
        // at 30, a time left of 30 picks "time_warning1" and any other value "time_warning2".
        const bool first = mClock.mTimeLeft == mClock.mWarningTime1;
        mWarningOverlay = AddOverlay(first ? "time_warning1" : "time_warning2");
        mGrid->ShowGroundHints(0, 2);
        break;
    }
    default:
        break;
    }
}

void PlayPuzzleMenu::AnimationSignal(int widgetId, const std::string& message) { OnSignal(widgetId, message); }

// The message alone selects the step, whichever widget sent it; an unknown message does nothing.
void PlayPuzzleMenu::OnSignal(int widgetId, const std::string& message) {
    (void)widgetId;
    if (message == "start") {
        // StartPlay runs while the state is not yet playing, so this screen's IsInputAllowed is
        // still false inside it.
        if (mGrid) mGrid->StartPlay();
        mState = PUZZLE_PLAYING;
    } else if (message == "finished") {
        // One tally a puzzle: a second "finished" would credit it twice.
        if (mScored) return;
        mScored = true;
        // Hidden but kept: GetColorSet and IsPowerupBonusEarned still read the board after this.
        if (mGrid) mGrid->SetVisible(false);
        if (mSpadeButton) mSpadeButton->StopIconAnimation();
        if (mShuffleButton) mShuffleButton->StopIconAnimation();
        if (mGrid) mGrid->SavePowerups();
        auto* score = new PuzzleScore(this);
        AddWidget(score);
        if (mGrid) PutInFront(score, mGrid);
    } else if (message == "no-more-moves") {
        if (mGrid) mGrid->RefillBoard();
    } else if (message == "time-up") {
        if (mGrid) mGrid->SetVisible(false);
        ShowMenu(new RetryMenu());
    } else if (message == "time-warning-done") {
        if (mWarningOverlay && mGrid) mGrid->HideGroundHints();
        // Cleared so that UpdateActive tells the clock that no warning is showing any more.
        mWarningOverlay = nullptr;
    }
}

// ---- The spade and the buttons

void PlayPuzzleMenu::ButtonPress(int id) {
    Menu::ButtonPress(id);
    if (mSpadeButton && id == mSpadeButton->mId) {
        if (mGrid && !mGrid->mDisabled) {
            // Keeps AfterMouseDown of this same click from disarming the spade straight away.
            mSpadeArmedThisClick = true;
            mSpadeArmed = true;
            // The meter shows empty while the spade is armed; AfterMouseDown fills it again if the
            // spade goes unused.
            SetSpadeMeter(0.0, true);
            mGrid->ResetSelection();
        }
    } else if (mShuffleButton && id == mShuffleButton->mId) {
        if (mGrid) mGrid->UseShuffle();
    }
}

void PlayPuzzleMenu::ButtonDepress(int id) {
    Menu::ButtonDepress(id);
    if (mOptionsButton && id == mOptionsButton->mId)
        ShowMenu(new OptionsMenu(true));
    else if (mHelpButton && id == mHelpButton->mId)
        ShowMenu(new HelpMenu(mMode != BoxMode ? "3match_help" : "puzzle_help"));
}

void PlayPuzzleMenu::BeforeMouseDown(int clickCount) {
    (void)clickCount;
    mSpadeArmedThisClick = false;
    mSpadeUsed = false;
}

// Settles an armed spade. The click that armed it leaves it armed. The next click disarms it: if
// the board called MarkSpadeUsed in between, the meter is left alone; otherwise the click missed,
// so the full meter comes back and the area preview goes.
void PlayPuzzleMenu::AfterMouseDown(int clickCount) {
    (void)clickCount;
    if (!mSpadeArmed || mSpadeArmedThisClick) return;
    mSpadeArmed = false;
    if (mSpadeUsed) return;
    SetSpadeMeter(1.0, true);
    if (mGrid) mGrid->DismissPreview();
}

void PlayPuzzleMenu::Draw(Graphics* g) {
    // Under the garden, so that no earlier screen shows where it draws nothing.
    g->SetColor(Color(170, 214, 238));
    g->FillRect(0, 0, mWidth, mHeight);
    Menu::Draw(g);
    WidgetApp* app = GetApp();
    if (mSpadeArmed) {
        if (app) app->SetCursorType(kNoCursor);
        // Asks for DrawOverlay, which paints the spade in place of the hidden cursor.
        DeferOverlay(1);
    } else if (app && app->GetCursorType() == kNoCursor) {
        app->SetCursorType(0);
    }
}

void PlayPuzzleMenu::DrawOverlay(Graphics* g) {
    if (!mSpadeCursor || !mWidgetManager) return;
    // The pointer sits 12 pixels in from the image's left edge and 5 above its bottom: with the
    // mouse at (300, 200) and a height of 40, the image starts at (288, 165).
    g->DrawImage(mSpadeCursor, mWidgetManager->mLastMouseX - 12,
                 mWidgetManager->mLastMouseY - mSpadeCursor->mHeight + 5);
}

void PlayPuzzleMenu::KeyChar(char ch) {
    Menu::KeyChar(ch);
    if (mTypedChars == "kentubar") {
        Finish();
    } else if (mTypedChars == "mirqoste") {
        if (mGrid) mGrid->UseShuffle();
    } else if (mTypedChars == "yalbrend") {
        if (mGrid && !mGrid->mDisabled) {
            // No click is under way here, so mSpadeArmedThisClick stays untouched and the next
            // click uses or cancels the spade.
            mSpadeArmed = true;
            SetSpadeMeter(0.0, true);
        }
    }
}

void PlayPuzzleMenu::AddedToManager(WidgetManager* manager) {
    Menu::AddedToManager(manager);
    // Without this registration the two mouse-down hooks would not run and an armed spade would
    // never be disarmed. RemovedFromManager undoes it in reverse order.
    manager->AddClickListener(this);
}

void PlayPuzzleMenu::RemovedFromManager(WidgetManager* manager) {
    manager->RemoveClickListener(this);
    Menu::RemovedFromManager(manager);
}
