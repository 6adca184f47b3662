/*
 * Tries each cell as a top-left corner and grows boxes rightward and downward from it, so a box is
 * listed once, with its smaller column and row first.
 */
#include "puzzle/BoxHintSearch.h"

std::vector<BoxMove> BoxHintSearch::FindBoxes(const CellFactsGrid& grid) {
    std::vector<BoxMove> boxes;
    const int columns = grid.Columns(), rows = grid.Rows();
    for (int x1 = 0; x1 <= columns - 2; ++x1) {
        for (int y1 = 0; y1 <= rows - 2; ++y1) {
            const CellFacts& first = grid.At(x1, y1);
            const int c = first.mColor;
            if (!first.mPresent || c < 0 || !first.mHasTile) continue;
            // First row below y1 that no later column may reach. An unusable cell at row 5 sets it
            // to 5, so wider boxes end at row 4 at the latest; the pass with x2 == x1 adds no box
            // and only measures the first column.
            int yLimit = rows;
            for (int x2 = x1; x2 < columns; ++x2) {
                if (!grid.At(x2, y1).BoxUsable()) break;
                for (int y2 = y1 + 1; y2 < yLimit; ++y2) {
                    if (!grid.At(x2, y2).BoxUsable()) {
                        yLimit = y2;
                        break;
                    }
                    if (x2 != x1 && grid.At(x1, y2).mColor == c && grid.At(x2, y1).mColor == c &&
                        grid.At(x2, y2).mColor == c)
                        boxes.push_back(BoxMove{Point(x1, y1), Point(x2, y2)});
                }
            }
        }
    }
    return boxes;
}

bool BoxHintSearch::CornersMatch(const CellFactsGrid& grid, const BoxMove& box) {
    const int x1 = box.mTopLeft.mX, y1 = box.mTopLeft.mY, x2 = box.mBottomRight.mX, y2 = box.mBottomRight.mY;
    const int c = grid.At(x1, y1).mColor;
    return c >= 0 && grid.At(x1, y2).mColor == c && grid.At(x2, y1).mColor == c && grid.At(x2, y2).mColor == c;
}
