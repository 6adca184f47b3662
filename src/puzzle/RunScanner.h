#pragma once
// The 3-Match run scan: every run of three or more matchable flowers of one
// colour in a column or a row, the rocks, oil and boulders next to them, and
// the one cell (if any) where a long run or a crossing leaves a special
// tile. ThreeMatchGrid::FindMatches clears what it returns.
#include <vector>

#include "display/Rect.h"
#include "puzzle/CellFactsGrid.h"

struct RunScanResult {
    std::vector<Point> mCells;  // by row, then column
    bool mHasSpecial = false;
    Point mSpecial;
};

class RunScanner {
public:
    static RunScanResult Scan(const CellFactsGrid& grid);
};
