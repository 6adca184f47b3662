#pragma once
// The Box Mode tutorial board: while its script runs a box starts only where
// the script's wait allows, the hinted box is the only valid one, and the
// hinted rectangle is framed. Built by the puzzle screen.
#include "puzzle/FourMatchGrid.h"
#include "puzzle/TutorialGrid.h"

class TutorialFourMatchGrid : public TutorialGrid<FourMatchGrid> {
public:
    TutorialFourMatchGrid(int level, const PUZZLE& puzzle, const std::string& scriptName, PlayPuzzleMenu* screen);

    void DrawOverlay(Graphics* g) override;
    bool IsCellSelectable(int x, int y) override;
    void OnPlayerMove() override;
    void HighlightCorners(CellPos previousA, CellPos previousB) override;
    bool IsValidBox() override;
    bool CanStartBoxAt() override;
    void OnTileLeftIdle(int x, int y) override;
};
