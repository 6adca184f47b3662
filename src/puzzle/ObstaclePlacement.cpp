/*
 * Walks a cell's column down and then up with one running count, each walk ending at the first
 * unusable cell; the starting cell itself is not tested.
 */
#include "puzzle/ObstaclePlacement.h"

namespace {

bool Usable(const CellFacts& c) { return c.mPresent && !c.mFixedCell && !c.mVines; }

}  // namespace

bool ObstaclePlacement::ThreeMatchAllows(const CellFactsGrid& grid, int x, int y) {
    int count = 0;
    for (int r = y + 1; r < grid.Rows() && Usable(grid.At(x, r)); ++r)
        if (++count >= 2) return true;
    // The count carries over, so one usable cell below and one above are enough.
    for (int r = y - 1; r >= 0 && Usable(grid.At(x, r)); --r)
        if (++count >= 2) return true;
    return false;
}

bool ObstaclePlacement::BoxModeAllows(const CellFactsGrid& grid, int x, int y, int colorCount) {
    // For 4 colours this is 5 flower tiles.
    const int needed = colorCount + 1;
    int count = 0;
    for (int r = y + 1; r < grid.Rows() && Usable(grid.At(x, r)); ++r)
        if (grid.At(x, r).mFlowerTile && ++count >= needed) return true;
    for (int r = y - 1; r >= 0 && Usable(grid.At(x, r)); --r)
        if (grid.At(x, r).mFlowerTile && ++count >= needed) return true;
    return false;
}
