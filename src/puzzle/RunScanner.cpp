/*
 * Collects the cells of all unblocked runs in one ordered set, columns first and rows second. That
 * order matters, because the row pass recognises a crossing by finding a cell already in the set.
 * Obstacles beside the runs are added last, and the set keeps a cell shared by several runs or
 * neighbours from being listed twice.
 */
#include "puzzle/RunScanner.h"

#include <set>

namespace {

// Decides both the order of mCells and which points count as the same cell, so it has to compare
// both coordinates.
struct RowThenColumn {
    bool operator()(const Point& a, const Point& b) const {
        return a.mY != b.mY ? a.mY < b.mY : a.mX < b.mX;
    }
};

using PointSet = std::set<Point, RowThenColumn>;

// The facts of position i along a line; i == length is a run breaker.
struct Line {
    const CellFactsGrid& grid;
    bool column;  // true: walking down column `index`; false: along row `index`
    int index;
    int length;
    Point PointAt(int i) const { return column ? Point(index, i) : Point(i, index); }
    const CellFacts& At(int i) const {
        Point p = PointAt(i);
        return grid.At(p.mX, p.mY);
    }
};

// Walks one line, calling onRun(start, end) for each unblocked run of three
// or more (end exclusive).
template <class OnRun>
void WalkLine(const Line& line, OnRun onRun) {
    int runStart = 0;
    int runColor = -1;
    bool blocked = false;
    // Goes one position past the end, so that a run touching the edge is closed by the same code
    // as the others.
    for (int i = 0; i <= line.length; ++i) {
        bool inside = i < line.length;
        const CellFacts& c = line.At(i);
        bool matchable = inside && c.mMatchable;
        if (matchable && runColor >= 0 && c.mColor == runColor) {
            // One cell with a falling match above it blocks the whole run, and later cells cannot
            // lift the block.
            if (!blocked) blocked = c.mFallingMatchAbove;
            continue;
        }
        // The end is exclusive: cells 2, 3 and 4 are reported as 2 and 5.
        if (i - runStart >= 3 && !blocked) onRun(runStart, i);
        runStart = i;
        runColor = matchable ? c.mColor : -1;
        blocked = inside ? c.mFallingMatchAbove : false;
    }
}

}  // namespace

RunScanResult RunScanner::Scan(const CellFactsGrid& grid) {
    RunScanResult result;
    PointSet set;
    const int columns = grid.Columns(), rows = grid.Rows();
    for (int x = 0; x < columns; ++x) {
        Line line{grid, true, x, rows};
        WalkLine(line, [&](int start, int end) {
            // The first long run found keeps the special cell. Cells 2 to 6 give (2 + 7) / 2 = 4,
            // the middle; with an even length it is the later of the two middle cells.
            if (!result.mHasSpecial && end - start >= 5) {
                result.mHasSpecial = true;
                result.mSpecial = Point(x, (start + end) / 2);
            }
            for (int i = start; i < end; ++i) set.insert(Point(x, i));
        });
    }
    for (int y = 0; y < rows; ++y) {
        Line line{grid, false, y, columns};
        WalkLine(line, [&](int start, int end) {
            if (!result.mHasSpecial && end - start >= 5) {
                result.mHasSpecial = true;
                result.mSpecial = Point((start + end) / 2, y);
            }
            for (int i = start; i < end; ++i) {
                Point p(i, y);
                // Runs within one row never overlap, so a cell already in the set came from a
                // column run. A special cell chosen earlier takes precedence over the crossing.
                if (!result.mHasSpecial && set.count(p)) {
                    result.mHasSpecial = true;
                    result.mSpecial = p;
                }
                set.insert(p);
            }
        });
    }
    if (set.empty()) return result;
    // Obstacles are gathered apart from the set, because inserting them during the walk could make
    // it visit them and spread to their neighbours too.
    std::vector<Point> obstacles;
    static const int kDx[4] = {-1, 1, 0, 0}, kDy[4] = {0, 0, -1, 1};
    for (const Point& p : set) {
        for (int k = 0; k < 4; ++k) {
            int nx = p.mX + kDx[k], ny = p.mY + kDy[k];
            if (!grid.OnBoard(nx, ny)) continue;
            const CellFacts& n = grid.At(nx, ny);
            if (n.mPresent && n.mObstacle) obstacles.push_back(Point(nx, ny));
        }
    }
    set.insert(obstacles.begin(), obstacles.end());
    result.mCells.assign(set.begin(), set.end());
    return result;
}
