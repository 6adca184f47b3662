#pragma once
// A puzzle board of either mode that runs the level's tutorial script when
// play starts: the script shows pictures and texts over the board, points
// at cells, fills the powerup meters and waits for exactly the move it asks
// for; everything else is refused until it ends, then the board plays as
// the plain one. Once per player the tile tutorial runs near the end of a
// puzzle. The puzzle screen builds it; the mode classes add their gates.
#include "anim/Animation.h"
#include "anim/AnimationStats.h"
#include "data/NameTables.h"
#include "data/ProfileManager.h"
#include "data/ProfileState.h"
#include "platform/TextFormat.h"
#include "puzzle/BoardTutorialWait.h"
#include "puzzle/PlayPuzzleMenu.h"
#include "puzzle/PowerupButton.h"
#include "widgets/PassiveWidget.h"
#include "widgets/WidgetApp.h"

#include <string>

template <class Base>
class TutorialGrid : public Animation<Base> {
public:
    bool mFreePlay = false;
    bool mHintForced = false;
    std::string mScriptName;
    PassiveWidget* mScriptLayer;
    bool mTileTutorialPending;
    PlayPuzzleMenu* mPuzzleScreen;
    bool mHoldBoardMouse = false;
    bool mBoardMouseDue = false;

    TutorialGrid(int level, const PUZZLE& puzzle, const std::string& scriptName, PlayPuzzleMenu* screen)
        : Animation<Base>(std::string(), level, puzzle, screen), mScriptName(scriptName), mPuzzleScreen(screen) {
        mScriptLayer = new PassiveWidget(0, 0, nullptr, false);
        if (WidgetApp* app = this->GetApp()) mScriptLayer->Resize(0, 0, app->GetAppWidth(), app->GetAppHeight());
        mScriptLayer->mZOrder = 10;
        mScriptLayer->mDrawLayer = 10;
        mScriptLayer->mPriority = 1;
        this->AddSibling(mScriptLayer);
        this->SetCurrentLayer(mScriptLayer);
        this->SetDisabled(true);
        ProfileState* profile = GetCurrentProfile();
        mTileTutorialPending = !profile || !profile->tutorials.count("tile-tutorial");
        this->mHintCountdown = -1;
    }

    int Wait() const { return this->GetWaitState(); }
    bool InWait(int wait) const { return !mFreePlay && Wait() == wait; }
    bool SpadeArmed() const { return mPuzzleScreen && mPuzzleScreen->mSpadeArmed; }
    // The cell of the current "click-tile" step.
    bool IsStepCell(int x, int y) const {
        return x == this->GetIntAttribute("x") && y == this->GetIntAttribute("y");
    }

    static void BlockMouse(Widget* widget, bool blocked) {
        if (!widget) return;
        if (blocked) widget->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_ALLOW_MOUSE;
        else widget->mFlagsMod.mRemoveFlags &= ~WIDGETFLAGS_ALLOW_MOUSE;
    }
    void BlockButtons(bool blocked) {
        if (!mPuzzleScreen) return;
        BlockMouse(mPuzzleScreen->mSpadeButton, blocked);
        BlockMouse(mPuzzleScreen->mShuffleButton, blocked);
    }
    // Ends a board wait: the script goes on.
    void Resume() { this->Run(true); }
    // The mouse back on the board, once the click that ended a click wait
    // has gone by.
    void AllowBoardMouse() {
        mBoardMouseDue = mHoldBoardMouse;
        if (!mHoldBoardMouse) BlockMouse(this, false);
    }

    // ---- Start and end

    void AddedToManager(WidgetManager* manager) override {
        BlockButtons(true);
        Animation<Base>::AddedToManager(manager);
    }

    void RemovedFromManager(WidgetManager* manager) override {
        if (mScriptLayer->mParent) mScriptLayer->mParent->RemoveWidget(mScriptLayer);
        Animation<Base>::RemovedFromManager(manager);
    }

    void StartPlay() override {
        Base::StartPlay();
        mFreePlay = false;
        this->SetDisabled(false);
        BlockMouse(this, true);
        // A level without a script plays freely at once (and no empty
        // script is left behind under its name).
        if (!AnimationExists(mScriptName)) {
            ScriptFinished();
            return;
        }
        // The script can leave out the lesson of a powerup the level lacks.
        this->SetIntVariable("spade-available", this->mMeters[Spade].IsAvailable() ? 1 : 0);
        this->SetIntVariable("shuffle-available", this->mMeters[Shuffle].IsAvailable() ? 1 : 0);
        this->StartScriptByName(mScriptName);
    }

    void EmptyScriptStarted() override { ScriptFinished(); }

    void ScriptFinished() override {
        mFreePlay = true;
        AllowBoardMouse();
        BlockButtons(false);
        if (IsInputAllowed()) this->IntroduceNextTile();
    }

    void PlayFinish() override {
        Base::PlayFinish();
        this->RemoveCreatedWidgets(true);
        this->Stop();
        ScriptFinished();
    }

    void SetClickListening(bool on) override {
        Animation<Base>::SetClickListening(on);
        if (!on) {
            // The click that ended the wait is still on its way to the widget
            // under the mouse: the board stays blocked for it.
            mHoldBoardMouse = true;
            return;
        }
        mBoardMouseDue = false;
        this->ClearSelection();
        BlockMouse(this, true);
    }

    void UpdateActive() override {
        // Updates come between mouse events: the awaited click has gone by.
        if (mHoldBoardMouse) {
            mHoldBoardMouse = false;
            if (mBoardMouseDue) AllowBoardMouse();
        }
        Animation<Base>::UpdateActive();
    }

    // ---- Script words

    bool HandleCustomTag(std::string& tag) override {
        if (tag == "match-hint" || tag == "swap-tiles" || tag == "click-tile") {
            AllowBoardMouse();
            // With no hinted move on the board nothing could end the wait.
            if (tag != "click-tile" && this->mHintCells[0] == this->mHintCells[1]) return false;
            this->mWaitState = tag == "match-hint" ? BOARD_WAIT_MATCH
                               : tag == "swap-tiles" ? BOARD_WAIT_SWAP
                                                     : BOARD_WAIT_CLICK_TILE;
            return true;
        }
        if (tag == "show-hint") {
            if (this->HasAttribute("x1")) {
                HideHint();
                this->mHintCells[0] = CellPos{this->GetIntAttribute("x1"), this->GetIntAttribute("y1")};
                this->mHintCells[1] = CellPos{this->GetIntAttribute("x2"), this->GetIntAttribute("y2")};
            } else if (this->mHintCells[0] == this->mHintCells[1]) {
                // The board's own hint, searched for when it has none yet.
                FindHint();
            }
            mHintForced = true;
            ShowHint();
            return false;
        }
        if (tag == "enable-spade" || tag == "enable-shuffle") {
            const bool spade = tag == "enable-spade";
            PowerupMeter& meter = this->mMeters[spade ? Spade : Shuffle];
            meter.mCharge = meter.mCount;
            meter.mFill = 1.0;
            if (mPuzzleScreen) {
                if (spade) mPuzzleScreen->SetSpadeMeter(1.0, false);
                else mPuzzleScreen->SetShuffleMeter(1.0, false);
            }
            return false;
        }
        if (tag == "use-spade") {
            // A powerup this board does not have can never be used.
            if (!this->mMeters[Spade].IsAvailable()) return false;
            AllowBoardMouse();
            if (mPuzzleScreen) BlockMouse(mPuzzleScreen->mSpadeButton, false);
            this->mWaitState = BOARD_WAIT_SPADE;
            return true;
        }
        if (tag == "use-shuffle") {
            if (!this->mMeters[Shuffle].IsAvailable()) return false;
            if (mPuzzleScreen) BlockMouse(mPuzzleScreen->mShuffleButton, false);
            this->mWaitState = BOARD_WAIT_SHUFFLE;
            return true;
        }
        if (tag == "highlight-tiles") {
            int min = this->GetIntAttributeOr("min", 0);
            int max = this->GetIntAttributeOr("max", this->mTopGroundStage);
            if (this->HasAttribute("value")) min = max = this->GetIntAttribute("value");
            this->ShowGroundHints(min, max);
            return false;
        }
        if (tag == "unhighlight-tiles") {
            this->HideGroundHints();
            return false;
        }
        return false;
    }

    // ---- Gates shared by both modes

    bool IsInputAllowed() override { return mFreePlay && Base::IsInputAllowed(); }

    void OnCellDoubleClick(int x, int y) override {
        if (InWait(BOARD_WAIT_CLICK_TILE) && IsStepCell(x, y)) {
            Base::OnCellDoubleClick(x, y);
            Resume();
        } else if (mFreePlay) {
            Base::OnCellDoubleClick(x, y);
        }
    }

    bool IsCellSelectable(int x, int y) override {
        if (InWait(BOARD_WAIT_CLICK_TILE) && !IsStepCell(x, y)) return false;
        if (InWait(BOARD_WAIT_SPADE) && !SpadeArmed()) return false;
        return Base::IsCellSelectable(x, y);
    }

    void OnSpadeUsed() override {
        Base::OnSpadeUsed();
        if (!InWait(BOARD_WAIT_SPADE)) return;
        if (mPuzzleScreen) BlockMouse(mPuzzleScreen->mSpadeButton, true);
        Resume();
    }

    void OnShuffleUsed() override {
        Base::OnShuffleUsed();
        if (!InWait(BOARD_WAIT_SHUFFLE)) return;
        if (mPuzzleScreen) BlockMouse(mPuzzleScreen->mShuffleButton, true);
        Resume();
    }

    void ShowHint() override {
        if (mFreePlay || mHintForced) Base::ShowHint();
    }
    void HideHint() override {
        if (mFreePlay || !mHintForced) Base::HideHint();
    }
    void FindHint() override {
        if (mFreePlay || !mHintForced) Base::FindHint();
    }

    // ---- The tile tutorial

    bool IsTileTutorialPending() override { return mTileTutorialPending; }

    void CheckTileTutorial(int stepsLeft) override {
        if (!IsInputAllowed() || !mTileTutorialPending || stepsLeft <= 0) return;
        const int count = this->mMode == BoxMode ? gInts.Get("tile-tutorial-count0") : gInts.Get("tile-tutorial-count1");
        if (stepsLeft >= count) return;
        this->ClearSelection();
        if (ProfileState* profile = GetCurrentProfile()) {
            profile->tutorials.insert("tile-tutorial");
            SaveProfiles();
        }
        mTileTutorialPending = false;
        mFreePlay = false;
        this->StartScriptByName("tile-tutorial");
    }
};
