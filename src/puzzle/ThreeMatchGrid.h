#pragma once
// The 3-Match board: the player selects a tile and swaps it with an
// orthogonal neighbour by a click or a drag; runs of three or more flowers
// clear, long runs and crossings leave earthquake or cloud tiles, cascades
// pay more; a hint arrow points at a possible swap. Built by the puzzle
// screen over PlayGrid; the 3-Match tutorial board derives from it.
#include "puzzle/CellPos.h"
#include "puzzle/PlayGrid.h"

class AnimationWidget;
class CellFactsGrid;

class ThreeMatchGrid : public PlayGrid {
public:
    CellPos mHover;  // last cell under the mouse
    int mCascade = 0;
    Image* mHoverImage;
    Image* mSelectedImage;
    // The shown hint arrow, a child of the board; forgotten when it leaves.
    AnimationWidget* mHintArrow = nullptr;
    bool mAvoidRuns = false;
    bool mDragArmed = false;
    int mSelectState = 0;  // 0 nothing selected, 1 a first tile selected

    ThreeMatchGrid(int level, const PUZZLE& puzzle, PuzzleHost* screen, plat::Random* random = nullptr);

    void UpdateActive() override;
    // The board's drawing, then the selection overlay requested for after
    // the board's children.
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void AddedToManager(WidgetManager* manager) override;
    void RemoveWidget(Widget* widget) override;

    void RefillBoard() override;
    void OnRefillComplete() override;
    void OnAllTilesIdle() override;
    void CheckMatchesAfterLanding() override;
    void CheckMatchesAfterSwap() override;
    void OnTileLeftIdle(int x, int y) override;
    void ResetSelection() override;
    int PointsPerTile() override;
    bool CanSpawnObstacle(GridCell* cell) override;
    bool IsCellSelectable(int x, int y) override;
    int ChooseFlowerColor(GridCell* cell, bool initial) override;
    void OnGroundComplete() override;
    void ClearSelection() override;
    void FindHint() override;
    void ShowHint() override;
    void HideHint() override;

    virtual void HighlightSelection(CellPos previous);
    virtual bool IsSelectionSettled();
    virtual bool CanSelectFirst();
    virtual bool CanSelectSecond();
    virtual bool IsFirstSelectionSettled();

    bool TrySwap();
    bool FindMatches(bool afterSwap);
    bool FallsThrough(int x, int y) const;
    int PredictColor(int x, int y) const;

    bool HasHint() const { return !(mHintCells[0] == mHintCells[1]); }

    CellFactsGrid Facts() const;
private:
    bool CanSwapAt(const CellPos& p) const;
    CellPos CellUnder(int x, int y) const;
};
