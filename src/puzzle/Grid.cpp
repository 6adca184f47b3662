/*
 * Builds the cell table from a puzzle layout and maps pixels to cells. The constructor reads sizes
 * and frequencies first, then unpacks each code and replaces or corrects values outside their
 * range, so an uneven layout still gives a full table of mColumns by mRows cells. GetCell relies
 * on that table and does not check its indices.
 */
#include "puzzle/Grid.h"

#include "data/NameTables.h"
#include "data/PuzzleStats.h"
#include "display/Image.h"
#include "puzzle/ModeNames.h"

#include <algorithm>
#include <cstdio>
#include <string>


Grid::Grid(GameMode mode, int level, const PUZZLE& puzzle) : PassiveWidget(0, 0, nullptr, true) {
    mTileSize = gInts.Get("tile-size");
    mColumns = int(puzzle.layout.size());
    mRows = mColumns > 0 ? int(puzzle.layout[0].size()) : 0;
    mRockFrequency = puzzle.rocks;
    mOilFrequency = puzzle.oil;
    mSunFrequency = puzzle.suns;
    if (ModeNames::LevelReached(level, "water-level", mode)) mWaterFrequency = ModeNames::Int("water-frequency", mode);
    if (ModeNames::LevelReached(level, "wind-level", mode)) mWindFrequency = ModeNames::Int("wind-frequency", mode);
    mMode = mode;
    mGroundImage = ModeNames::Picture("ground", mode);
    // Stages count from 0: a picture of 2 by 4 cels gives 7. Without a picture the top is 0, and
    // higher stages clamp to it.
    mTopGroundStage = mGroundImage ? std::max(0, mGroundImage->mCelRows * mGroundImage->mCelCols - 1) : 0;

    mCells.resize(mColumns);
    for (int x = 0; x < mColumns; ++x) {
        const std::vector<int>& column = puzzle.layout[x];
        for (int y = 0; y < mRows; ++y) {
            auto cell = std::make_unique<GridCell>();
            // A short column has no cells where its codes are missing.
            cell->Unpack(y < int(column.size()) ? column[y] : 0, x, y);
            if (cell->mPresent && !IsKnownTileType(cell->mTileType)) {
                std::fprintf(stderr, "puzzle cell (%d, %d): undefined tile type %d; no cell there\n", x, y,
                             int(cell->mTileType));
                // A fresh cell is absent but still fills its slot, so row indices stay aligned.
                cell = std::make_unique<GridCell>();
            } else if (cell->mPresent) {
                if (cell->mGroundStage > mTopGroundStage) {
                    std::fprintf(stderr, "puzzle cell (%d, %d): ground %d above the top stage %d; clamped\n", x, y,
                                 cell->mGroundStage, mTopGroundStage);
                    cell->mGroundStage = mTopGroundStage;
                }
                if (cell->mColor >= puzzle.flowers) {
                    std::fprintf(stderr, "puzzle cell (%d, %d): colour %d outside the %d colours; chosen at spawn\n",
                                 x, y, cell->mColor, puzzle.flowers);
                    cell->mColor = -1;
                }
                // Runs after the range check, so a kind other than flower can still be reported
                // for its colour before losing it.
                if (cell->mTileType != flower) cell->mColor = -1;
            }
            mCells[x].push_back(std::move(cell));
        }
    }
    Resize(gInts.Get("grid-x"), gInts.Get("grid-y"), mTileSize * mColumns, mTileSize * mRows);
}

Grid::~Grid() = default;

GridCell* Grid::GetCell(int x, int y) const { return mCells[x][y].get(); }

void Grid::CellAtPixel(int px, int py, int& x, int& y) const {
    // Guards the division against a zero tile size. With 40-pixel tiles and 8 columns, px 130
    // gives column 3, -5 gives 0 and 1000 gives 7.
    int tile = mTileSize > 0 ? mTileSize : 1;
    // Integer division rounds toward zero; anything left of or above the
    // board clamps to the first column or row anyway.
    x = std::clamp(px / tile, 0, std::max(0, mColumns - 1));
    y = std::clamp(py / tile, 0, std::max(0, mRows - 1));
}
