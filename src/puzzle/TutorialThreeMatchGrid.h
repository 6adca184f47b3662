#pragma once
// The 3-Match tutorial board: while its script runs, clicks, drags and
// selections pass only where the script's wait allows them (the hinted
// pair, the named cell, the armed spade). Built by the puzzle screen.
#include "puzzle/ThreeMatchGrid.h"
#include "puzzle/TutorialGrid.h"

class TutorialThreeMatchGrid : public TutorialGrid<ThreeMatchGrid> {
public:
    TutorialThreeMatchGrid(int level, const PUZZLE& puzzle, const std::string& scriptName, PlayPuzzleMenu* screen);

    void MouseDown(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void CheckMatchesAfterSwap() override;
    bool IsCellSelectable(int x, int y) override;
    void OnPlayerMove() override;
    void HighlightSelection(CellPos previous) override;
    bool IsSelectionSettled() override;
    bool CanSelectFirst() override;
    bool CanSelectSecond() override;
    bool IsFirstSelectionSettled() override;
    void ScriptFinished() override;

private:
    // Waiting for the hinted move or any swap.
    bool InMoveWait() const { return InWait(BOARD_WAIT_MATCH) || InWait(BOARD_WAIT_SWAP); }
    bool IsHintCell(const CellPos& p) const { return p == mHintCells[0] || p == mHintCells[1]; }
};
