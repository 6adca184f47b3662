#pragma once
// Where a new rock or oil may appear: each mode's test over the cell's
// column (ThreeMatchGrid and FourMatchGrid::CanSpawnObstacle).
#include "puzzle/CellFactsGrid.h"

class ObstaclePlacement {
public:
    // 3-Match: two usable cells directly below the cell, else counting on
    // above it (usable: present, neither ice nor boulder, no vines).
    static bool ThreeMatchAllows(const CellFactsGrid& grid, int x, int y);
    // Box Mode: through usable cells below and above, at least colours + 1
    // flower tiles.
    static bool BoxModeAllows(const CellFactsGrid& grid, int x, int y, int colorCount);
};
