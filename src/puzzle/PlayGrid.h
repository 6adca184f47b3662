#pragma once
// The board with the rules both modes share: clearing and ground progress,
// rewards, falling, spawning and refills, special tiles and powerups, hint
// and warning timers, the intro and the finish. ThreeMatchGrid and
// FourMatchGrid derive from it; the puzzle screen creates it and is reached
// through PuzzleHost. Tiles report back through the virtual notices.
#include "puzzle/BoardContext.h"
#include "puzzle/CellPos.h"
#include "puzzle/Grid.h"
#include "puzzle/LineBounds.h"
#include "puzzle/PowerupKind.h"
#include "puzzle/PowerupMeter.h"


#include <list>
#include <memory>
#include <string>
#include <vector>

class DynamicWidget;
struct GardenDef;
class PuzzleHost;
class Tile;

class PlayGrid : public Grid {
public:
    CellPos mSelection[2]; // anchor, current
    std::vector<int> mColorSet; // garden colour indices of this puzzle
    int mRefillCountdown = 0;
    bool mRefilled = false;
    int mStepsLeft = 0;
    int mWarningTime = 0;
    int mWarningCountdown = 0;
    std::vector<std::vector<DynamicWidget*>> mTransitions; // [x][y], owned
    bool mHadIce = false;
    int mMaxRock = 0;
    int mMaxOil = 0;
    std::list<Tile*> mOilTiles;
    std::list<Tile*> mNewTiles;
    std::vector<int> mCoinThresholds; // gold, silver, bronze
    std::vector<TileType> mCoinKinds;
    bool mSpawnSpecials = true;
    bool mSunAnywhere = false;
    PowerupMeter mMeters[2]; // by PowerupKind
    std::list<DynamicWidget*> mGroundHints;
    int mPreviewX = 0, mPreviewY = 0;
    DynamicWidget* mPreview = nullptr;
    double mPreviewFade = 0.0;
    bool mHighlightStale = false;
    int mHintCountdown = -1;
    int mNewHintTime = 0;
    int mHintDelay = 0;
    CellPos mHintCells[2];
    std::unique_ptr<Image> mBorderImage; // built by the mode when added
    PuzzleHost* mScreen;
    // Set when the board cannot be played (no colour set for the puzzle);
    // such a board has no tiles and reports the reason here.
    std::string mError;

    // random: the board's generator; null uses the process-wide one.
    PlayGrid(GameMode mode, int level, const PUZZLE& puzzle, PuzzleHost* screen, plat::Random* random = nullptr);
    ~PlayGrid() override;

    BoardContext& GetContext() { return mContext; }
    // A tile made the busy count reach 0. OnAllTilesIdle runs at the end of
    // the next update when the count is still 0, after every tile has seen
    // the change (a cell freed by a dying tile has its column falling first).
    void NoteAllTilesIdle();
    int GetBusyCount() const { return mContext.mTileBusyCount; }
    bool IsInBoard(int x, int y) const { return IsOnBoard(x, y) && GetCell(x, y)->mPresent; }

    // Flow.
    void AddedToManager(WidgetManager* manager) override;
    void PlaySnapshot(Image* mask, double from, double to, const std::string& signal);
    void AnimationSignal(int widgetId, const std::string& message) override;
    void UpdateActive() override;
    void UpdateActiveF(float fraction) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseMove(int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void Draw(Graphics* g) override;
    void ShowGroundHints(int min, int max);
    void HideGroundHints();
    void IntroduceNextTile();
    void RaiseHintDelay();
    void SavePowerups();

    // Clearing and rewards.
    bool ClearAt(int x, int y);
    bool RaiseGround(int x, int y);
    void PayCoinAt(int px, int py, int cash);

    // Falling, refill and spawning.
    void Spawn(GridCell* cell, bool keepKind, int rowOffset, bool initial);
    bool CanFallFrom(int x, int y) const;
    void TickMove();
    void InitialFill();
    void AddWidget(Widget* widget) override;
    void RemoveWidget(Widget* widget) override;

    // Special tiles and powerups.
    bool ShineOnIceBelow(int x, int y);
    void StartSunshine(int x, int y);
    void EndSunshine(int x, int y);
    void ShakeQuakeArea(int x, int y);
    void QuakeArea(int x, int y);
    void StormArea(int x, int y);
    void SpillOilAround(int x, int y);
    LineBounds FindLineBounds(int x, int y, int reach) const;
    void UseSpade(int x, int y);
    void UseShuffle();
    // Charges the meter of a cleared colour (spade first, then shuffle).
    void ChargeMeters(int color, int amount);
    void ShowAreaPreview(int x, int y);
    void DismissPreview();
    bool HasSettledTile(int x, int y) const;

    // Operations the modes and the tutorial boards override.
    virtual void RefillBoard();
    virtual void OnRefillComplete() {}
    virtual void OnAllTilesIdle();
    virtual void CheckMatchesAfterLanding() {}
    virtual void CheckMatchesAfterSwap() {}
    virtual void OnTileLeftIdle(int x, int y);
    virtual void StartPlay();
    virtual void PlayFinish();
    virtual void ResetSelection() {}
    virtual void DismissNotice() { DismissPreview(); }
    virtual bool IsInputAllowed();
    virtual int PointsPerTile() { return 10; }
    virtual void OnCellDoubleClick(int x, int y);
    virtual bool CanSpawnObstacle(GridCell* cell) = 0;
    virtual void OnSpadeUsed() {}
    virtual void OnShuffleUsed() {}
    virtual bool IsCellSelectable(int x, int y) { (void)x; (void)y; return true; }
    virtual int ChooseFlowerColor(GridCell* cell, bool initial);
    virtual void OnPlayerMove() {}
    virtual void OnGroundComplete();
    virtual void ClearSelection() = 0;
    virtual void FindHint() = 0;
    virtual void ShowHint() = 0;
    virtual void HideHint() = 0;
    virtual bool IsTileTutorialPending() { return false; }
    virtual void CheckTileTutorial(int stepsLeft) { (void)stepsLeft; }

protected:
    BoardContext mContext;

private:
    bool SunColumnQualifies(const GridCell* cell) const;
    void SetupMeter(PowerupKind kind, int color, int count, int charge);
    void SetupColorSet(int flowers, const GardenDef& garden);
    void UpdateRefillTimer();
    void UpdateWarningTimer();
    bool mAddedOnce = false;
    int mUpdates = 0; // board updates so far
    int mIdleNotedAt = -1; // the update in which the busy count reached 0; -1 none
    bool mStartOverlayShown = false;
    bool mFinishReported = false;
};
