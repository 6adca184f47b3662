#pragma once
// A columns x rows table of CellFacts (column outer, row inner, row 0 at the
// top), as the board's cells showed them when it was filled.
#include <cstddef>
#include <vector>

#include "puzzle/CellFacts.h"

class CellFactsGrid {
public:
    CellFactsGrid() = default;
    CellFactsGrid(int columns, int rows);

    int Columns() const { return mColumns; }
    int Rows() const { return mRows; }
    bool OnBoard(int x, int y) const { return x >= 0 && y >= 0 && x < mColumns && y < mRows; }
    // The facts of a position; off the board an absent position.
    const CellFacts& At(int x, int y) const;
    CellFacts& Set(int x, int y) { return mCells[size_t(x) * size_t(mRows) + size_t(y)]; }

private:
    int mColumns = 0;
    int mRows = 0;
    std::vector<CellFacts> mCells;
};
