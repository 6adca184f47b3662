#pragma once
// The Box Mode board: the player presses on a tile and drags out a box that
// is fitted to the mouse around holes and blocks; a box of at least 2 x 2
// whose four corners share a colour clears on release, charges its colour's
// powerup by its area and may leave a coin. The corner tiles of a possible
// box show the hint. Built by the puzzle screen over PlayGrid; the Box Mode
// tutorial board derives from it.
#include "puzzle/PlayGrid.h"

class CellFactsGrid;

class FourMatchGrid : public PlayGrid {
public:
    bool mBoxValid = false;

    FourMatchGrid(int level, const PUZZLE& puzzle, PuzzleHost* screen, plat::Random* random = nullptr);

    void UpdateActive() override;
    // The board's drawing, then the selection overlay requested for after
    // the board's children.
    void Draw(Graphics* g) override;
    void DrawOverlay(Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int clickCount) override;
    void MouseReleased(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void AddedToManager(WidgetManager* manager) override;

    void OnTileLeftIdle(int x, int y) override;
    bool CanSpawnObstacle(GridCell* cell) override;
    bool IsCellSelectable(int x, int y) override;
    void ClearSelection() override;
    void FindHint() override;
    void ShowHint() override;
    void HideHint() override;

    virtual void HighlightCorners(CellPos previousA, CellPos previousB);
    // Sets mBoxValid for the current box and returns it.
    virtual bool IsValidBox();
    virtual bool CanStartBoxAt();

    void FitBox(int x, int y);
    void ClearBox();

    bool HasHint() const { return !(mHintCells[0] == mHintCells[1]); }

    CellFactsGrid Facts() const;
private:
    CellPos CellUnder(int x, int y) const;
    // The hint box's four corners in the order (x1, y1), (x1, y2), (x2, y1), (x2, y2).
    void ForHintCorners(void (GridCell::*op)());
};
