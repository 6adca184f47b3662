#pragma once
// The Box Mode move search: every box of at least 2 x 2 whose cells are all
// box-usable and whose four corners share one colour, as top-left and
// bottom-right corners in search order. FourMatchGrid::FindHint picks one.
#include <vector>

#include "display/Rect.h"
#include "puzzle/CellFactsGrid.h"

struct BoxMove {
    Point mTopLeft;
    Point mBottomRight;
    friend bool operator==(const BoxMove& a, const BoxMove& b) {
        return a.mTopLeft == b.mTopLeft && a.mBottomRight == b.mBottomRight;
    }
};

class BoxHintSearch {
public:
    static std::vector<BoxMove> FindBoxes(const CellFactsGrid& grid);
    // The four corners of the box still share one colour >= 0.
    static bool CornersMatch(const CellFactsGrid& grid, const BoxMove& box);
};
