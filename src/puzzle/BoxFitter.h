#pragma once
// Box Mode's rectangle rules: the largest box-usable rectangle from the
// anchor toward the mouse cell, whether a box would clear, and the cells of
// a box's bounds. FourMatchGrid calls them on every drag and release.
#include "display/Rect.h"
#include "puzzle/CellFactsGrid.h"

class BoxFitter {
public:
    // The corner B of the largest box-usable box from anchor toward target;
    // previousB when the anchor itself is not box-usable.
    static Point Fit(const CellFactsGrid& grid, Point anchor, Point target, Point previousB);
    // At least 2 x 2 and the four corners share the anchor's colour (>= 0).
    static bool IsValid(const CellFactsGrid& grid, Point a, Point b);
};
