#pragma once
// The widget base of every puzzle board: the cells built from a puzzle's
// layout, the spawn frequencies, the ground picture of the mode and the
// board's place and size. PlayGrid adds the rules.
#include "puzzle/GameMode.h"
#include "puzzle/GridCell.h"
#include "widgets/PassiveWidget.h"

#include <memory>
#include <vector>

class Image;
struct PUZZLE;

class Grid : public PassiveWidget {
public:
    std::vector<std::vector<std::unique_ptr<GridCell>>> mCells; // [x][y]
    Image* mGroundImage = nullptr;
    int mTileSize = 0;
    int mColumns = 0;
    int mRows = 0;
    int mRockFrequency = 0;
    int mOilFrequency = 0;
    int mSunFrequency = 0;
    int mWaterFrequency = 0;
    int mWindFrequency = 0;
    int mRockCounter = 0;
    int mOilCounter = 0;
    int mSunCounter = 0;
    int mWaterCounter = 0;
    int mWindCounter = 0;
    int mTopGroundStage = 0;
    GameMode mMode = BoxMode;

    Grid(GameMode mode, int level, const PUZZLE& puzzle);
    ~Grid() override;

    bool IsOnBoard(int x, int y) const { return x >= 0 && y >= 0 && x < mColumns && y < mRows; }
    // Both indices must be on the board.
    GridCell* GetCell(int x, int y) const;
    // The cell position under a point in board pixels, clamped to the board.
    void CellAtPixel(int px, int py, int& x, int& y) const;
};
