#pragma once
// The 3-Match move search: every swap of two neighbouring cells that would
// complete a run of three, by the sixteen patterns of a row or a column run,
// in search order and with a swap listed once for each pattern it meets.
// ThreeMatchGrid::FindHint picks its hint from the list.
#include <vector>

#include "display/Rect.h"
#include "puzzle/CellFactsGrid.h"

struct HintMove {
    Point mFrom;  // the tile that moves
    Point mTo;    // the cell it moves into
    int mPattern = 0;  // 1 to 16
    friend bool operator==(const HintMove& a, const HintMove& b) { return a.mFrom == b.mFrom && a.mTo == b.mTo; }
};

class SwapHintSearch {
public:
    static std::vector<HintMove> FindMoves(const CellFactsGrid& grid);
};
