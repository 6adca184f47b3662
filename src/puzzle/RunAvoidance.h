#pragma once
// 3-Match colour choice for new flowers that should not complete a run:
// where a new tile will come to rest (landing-row prediction), the colours
// its column and row will show around it, and the colours that would make a
// run of three there. ThreeMatchGrid::ChooseFlowerColor uses it.
#include <vector>

#include "puzzle/CellFactsGrid.h"

class RunAvoidance {
public:
    // Present and vine-free, not the last row, the cell below present and
    // empty or holding a falling tile.
    static bool FallsThrough(const CellFactsGrid& grid, int x, int y);
    // The colour (x, y) will show once its column has settled; -1 none.
    static int PredictColor(const CellFactsGrid& grid, int x, int y);
    // The row a tile spawned at (x, y) will land in.
    static int LandingRow(const CellFactsGrid& grid, int x, int y);
    // Colours a new flower at (x, y) must not take; initial: the board is
    // being filled from its layout (neighbour colours read as they are).
    static std::vector<int> ForbiddenColors(const CellFactsGrid& grid, int x, int y, bool initial);
};
