/*
 * Works out where a new tile will land and which colours will lie around it, then lists the
 * colours that would make three in line. LandingRow and PredictColor both follow FallsThrough down
 * a column, and ForbiddenColors combines their answers. The grid is only read.
 */
#include "puzzle/RunAvoidance.h"

#include <algorithm>

bool RunAvoidance::FallsThrough(const CellFactsGrid& grid, int x, int y) {
    if (!grid.OnBoard(x, y)) return false;
    const CellFacts& c = grid.At(x, y);
    if (!c.mPresent || c.mVines || y >= grid.Rows() - 1) return false;
    const CellFacts& below = grid.At(x, y + 1);
    return below.mPresent && (!below.mHasTile || below.mTileFalling);
}

int RunAvoidance::PredictColor(const CellFactsGrid& grid, int x, int y) {
    if (!grid.OnBoard(x, y)) return -1;
    // Each row fallen through adds one to n, and the answer is the nth loose tile counted upwards
    // from the lowest row reached. If rows 3 and 4 are empty above a settled tile, row 2 gets n =
    // 3 and so shows the tile now in row 0.
    int n = 1, r = y;
    while (FallsThrough(grid, x, r)) {
        ++r;
        ++n;
    }
    for (; r >= 0; --r) {
        const CellFacts& c = grid.At(x, r);
        // No tile is expected from above a gap in the column.
        if (!c.mPresent) return -1;
        if (c.mHasTile && !c.mFixedCell && --n == 0) return c.mFlowerCell ? c.mColor : -1;
    }
    return -1;
}

int RunAvoidance::LandingRow(const CellFactsGrid& grid, int x, int y) {
    int count = 0, r = y;
    for (;;) {
        const CellFacts& c = grid.At(x, r);
        if (c.mPresent && c.mHasTile && !c.mFixedCell) ++count;
        if (!FallsThrough(grid, x, r)) break;
        ++r;
    }
    // Loose tiles on the way settle first and take the lowest places. From row 0 of four open rows
    // with one falling tile in row 2, r is 3 and count 1, so the tile lands in row 2.
    return r - count;
}

std::vector<int> RunAvoidance::ForbiddenColors(const CellFactsGrid& grid, int x, int y, bool initial) {
    // V[-2], V[-1], V[+1], V[+2] and H[...] at indexes 0, 1, 2, 3.
    int v[4] = {-1, -1, -1, -1}, h[4] = {-1, -1, -1, -1};
    static const int kOffsets[4] = {-2, -1, 1, 2};
    if (initial) {
        for (int k = 0; k < 4; ++k) {
            int d = kOffsets[k];
            if (grid.OnBoard(x, y + d)) v[k] = grid.At(x, y + d).mColor;
            if (grid.OnBoard(x + d, y)) h[k] = grid.At(x + d, y).mColor;
        }
    } else {
        const int t = LandingRow(grid, x, y);
        for (int k = 0; k < 4; ++k) {
            int d = kOffsets[k];
            // Cells above the landing row are considered only when the tile does not fall at all.
            if ((d > 0 || t == y) && grid.OnBoard(x, t + d)) v[k] = PredictColor(grid, x, t + d);
            if (grid.OnBoard(x + d, t)) h[k] = PredictColor(grid, x + d, t);
        }
    }
    std::vector<int> forbidden;
    auto pair = [&](int a, int b) {
        if (a == b && a >= 0 && std::find(forbidden.begin(), forbidden.end(), a) == forbidden.end())
            forbidden.push_back(a);
    };
    // The three pairs cover the new tile as the last, middle and first of a run.
    for (const int* line : {v, h}) {
        pair(line[0], line[1]);
        pair(line[1], line[2]);
        pair(line[2], line[3]);
    }
    return forbidden;
}
