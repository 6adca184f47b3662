#pragma once
// One piece on a board: a flower, an obstacle, a special tile or a coin. Its
// scripts play every look and move and report back through custom words; the
// tile keeps the state the board reads (what may fall, be selected, when the
// board is at rest) and reports to its PlayGrid. Created by PlayGrid::Spawn.
#include "anim/AnimationWidget.h"
#include "puzzle/TileDestruction.h"
#include "puzzle/TileState.h"
#include "puzzle/TileType.h"

#include <list>
#include <string>

class BoardContext;
class DynamicWidget;
class GridCell;
class PlayGrid;

class Tile : public AnimationWidget {
public:
    PlayGrid* mGrid;
    BoardContext* mContext;
    GridCell* mCell;
    TileType mType;
    int mColor;
    bool mHighlighted = false;
    bool mHinted = false;
    DynamicWidget* mSprite = nullptr;
    int mFallCountdown = 0;
    int mFallDelay = 0;
    TileState mState = TILE_IDLE;
    // The other tile of the current swap; each clears the other's link
    // when it leaves the board, so it never dangles.
    Tile* mPartner = nullptr;
    int mCountdown = 0; // boulder: hits left; oil: moves left
    int mCountdownHandle = 0; // the live-integer handle of mCountdown (oil)
    std::string mKindWord;
    int mSavedX = -1, mSavedY = -1;
    std::list<TileDestruction> mDestructions;

    Tile(GridCell* cell, int rowOffset, bool initial);
    ~Tile() override;

    int GetX() const;
    int GetY() const;
    void Detach();
    void SetState(TileState state);
    std::string GetIntroWord() const;

    bool IsSettled() const { return mState == TILE_IDLE || mState == TILE_LANDING || mState == TILE_SWAPPED; }
    bool IsMovable() const { return IsSettled() && !IsFixedTileType(mType); }
    bool IsFalling() const { return mState == TILE_ABOUT_TO_FALL || mState == TILE_FALLING; }
    bool IsClearable() const { return IsMovable() || IsFalling(); }
    bool IsBusy() const { return IsBusyTileState(mState); }

    // Look.
    void Highlight();
    void Unhighlight();
    void Hint();
    void Unhint();
    void Shake();
    void Unshake();

    // Motion.
    bool TryFall();
    bool StopFalling();
    void FallOffscreen();
    void SwapTo(GridCell* cell, Tile* partner);
    void SwapBack(GridCell* cell);
    void CompleteSwap();
    void EndSwap();

    // Effects.
    void Destroy();
    void Hit();
    void Melt();
    void Crack();
    bool FireSpecial();
    void SetSunTarget();
    void OilTick();
    void BecomeIntangible();
    void BeginEffect();
    void SetEffectBounds(int reach);
    void PayCoin();
    void Shine();
    void SpillOil();
    void Rain();
    void BlowWind();
    void Quake();
    void Storm();
    void CollectCoin();
    void ReleaseDestruction(const TileDestruction& record);

    void UpdateActive() override;
    void UpdateActiveF(float fraction) override;
    bool HandleCustomTag(std::string& tag) override;
    void ScriptFinished() override;
    void WidgetRemoved(int widgetId) override;
    void RemovedFromParent(WidgetContainer* parent) override;

private:
    // The tile whose swap partner this tile is (the partner link's other end).
    Tile* mSwapOwner = nullptr;
    // The partner left the board during the swap.
    bool mPartnerLost = false;

    void Switched();
    void AddDestruction();
    void Land();
    void LeaveBoard();
};
