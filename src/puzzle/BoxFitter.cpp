/*
 * Finds the largest box of usable cells that starts at a and reaches toward t, and tests whether a
 * box has four corners of one colour.
 */
#include "puzzle/BoxFitter.h"

#include <cstdlib>

Point BoxFitter::Fit(const CellFactsGrid& grid, Point a, Point t, Point previousB) {
    const int dx = t.mX > a.mX ? 1 : -1;
    const int dy = t.mY > a.mY ? 1 : -1;
    int yLimit = t.mY;
    Point best = previousB;
    int bestArea = 0;
    auto dist2 = [&](Point p) { return (t.mX - p.mX) * (t.mX - p.mX) + (t.mY - p.mY) * (t.mY - p.mY); };
    // Inclusive walks from a start toward a limit in steps of +1 or -1.
    auto within = [](int v, int limit, int step) { return step > 0 ? v <= limit : v >= limit; };
    for (int cx = a.mX; within(cx, t.mX, dx); cx += dx) {
        for (int cy = a.mY; within(cy, yLimit, dy); cy += dy) {
            if (!grid.At(cx, cy).BoxUsable()) {
                // A blocked cell limits later columns too, so each candidate's whole box is
                // usable. When a itself is blocked, no candidate arises and previousB is returned.
                yLimit = cy - dy;
                break;
            }
            int area = (std::abs(cx - a.mX) + 1) * (std::abs(cy - a.mY) + 1);
            Point candidate(cx, cy);
            if (area > bestArea || (area == bestArea && dist2(candidate) < dist2(best))) {
                best = candidate;
                bestArea = area;
            }
        }
    }
    return best;
}

bool BoxFitter::IsValid(const CellFactsGrid& grid, Point a, Point b) {
    if (a.mX == b.mX || a.mY == b.mY) return false;
    const int c = grid.At(a.mX, a.mY).mColor;
    // Four equal negative colours would otherwise count as a match.
    if (c < 0) return false;
    return grid.At(a.mX, b.mY).mColor == c && grid.At(b.mX, a.mY).mColor == c && grid.At(b.mX, b.mY).mColor == c;
}
