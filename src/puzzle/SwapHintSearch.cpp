#include "puzzle/SwapHintSearch.h"

namespace {

struct Pattern {
    // Bounds: x >= minX, x <= W - maxXFromRight, y >= minY, y <= H - maxYFromBottom.
    int minX, rightMargin, minY, bottomMargin;
    int fromDx, fromDy, toDx, toDy;
    int aDx, aDy, bDx, bDy;  // the two cells that must match
};

// Margins: a bound "x <= W - k" is k; no bound is 1 (x <= W - 1 always holds).
const Pattern kPatterns[16] = {
    // Row run at (x .. x + 2, y).
    {1, 3, 0, 1, -1, 0, 0, 0, 1, 0, 2, 0},    // 1: from the left end
    {0, 4, 0, 1, 3, 0, 2, 0, 0, 0, 1, 0},     // 2: from the right end
    {0, 3, 1, 1, 0, -1, 0, 0, 1, 0, 2, 0},    // 3: from above, first
    {0, 3, 1, 1, 1, -1, 1, 0, 0, 0, 2, 0},    // 4: from above, middle
    {0, 3, 1, 1, 2, -1, 2, 0, 0, 0, 1, 0},    // 5: from above, last
    {0, 3, 0, 2, 0, 1, 0, 0, 1, 0, 2, 0},     // 6: from below, first
    {0, 3, 0, 2, 1, 1, 1, 0, 0, 0, 2, 0},     // 7: from below, middle
    {0, 3, 0, 2, 2, 1, 2, 0, 0, 0, 1, 0},     // 8: from below, last
    // Column run at (x, y .. y + 2).
    {0, 1, 1, 3, 0, -1, 0, 0, 0, 1, 0, 2},    // 9: from above
    {0, 1, 0, 4, 0, 3, 0, 2, 0, 0, 0, 1},     // 10: from below
    {1, 1, 0, 3, -1, 0, 0, 0, 0, 1, 0, 2},    // 11: from the left, top
    {1, 1, 0, 3, -1, 1, 0, 1, 0, 0, 0, 2},    // 12: from the left, middle
    {1, 1, 0, 3, -1, 2, 0, 2, 0, 0, 0, 1},    // 13: from the left, bottom
    {0, 2, 0, 3, 1, 0, 0, 0, 0, 1, 0, 2},     // 14: from the right, top
    {0, 2, 0, 3, 1, 1, 0, 1, 0, 0, 0, 2},     // 15: from the right, middle
    {0, 2, 0, 3, 1, 2, 0, 2, 0, 0, 0, 1},     // 16: from the right, bottom
};

}  // namespace

std::vector<HintMove> SwapHintSearch::FindMoves(const CellFactsGrid& grid) {
    std::vector<HintMove> moves;
    const int W = grid.Columns(), H = grid.Rows();
    for (int x = 0; x < W; ++x) {
        for (int y = 0; y < H; ++y) {
            for (int k = 0; k < 16; ++k) {
                const Pattern& p = kPatterns[k];
                if (x < p.minX || x > W - p.rightMargin || y < p.minY || y > H - p.bottomMargin) continue;
                const CellFacts& from = grid.At(x + p.fromDx, y + p.fromDy);
                const CellFacts& to = grid.At(x + p.toDx, y + p.toDy);
                const CellFacts& a = grid.At(x + p.aDx, y + p.aDy);
                const CellFacts& b = grid.At(x + p.bDx, y + p.bDy);
                if (!from.mSwappable || !to.mSwappable || !a.mMatchable || !b.mMatchable) continue;
                const int c = from.mColor;
                if (c < 0 || a.mColor != c || b.mColor != c) continue;
                moves.push_back(HintMove{Point(x + p.fromDx, y + p.fromDy), Point(x + p.toDx, y + p.toDy), k + 1});
            }
        }
    }
    return moves;
}
