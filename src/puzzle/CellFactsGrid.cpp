/*
 * Keeps the cells column after column in one vector; reads off the board get a shared default
 * entry.
 */
#include "puzzle/CellFactsGrid.h"

CellFactsGrid::CellFactsGrid(int columns, int rows)
    : mColumns(columns > 0 ? columns : 0),
      mRows(rows > 0 ? rows : 0),
      mCells(size_t(mColumns) * size_t(mRows)) {}

const CellFacts& CellFactsGrid::At(int x, int y) const {
    static const CellFacts kAbsent;
    if (!OnBoard(x, y)) return kAbsent;
    return mCells[size_t(x) * size_t(mRows) + size_t(y)];
}
