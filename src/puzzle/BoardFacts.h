#pragma once
// Reads a board's cells and tiles into a CellFactsGrid for the mode rules
// (runs, hints, boxes, colour choice, obstacle placement).
#include "puzzle/CellFactsGrid.h"

class Grid;
class GridCell;

class BoardFacts {
public:
    static CellFactsGrid Read(const Grid& board);
    static CellFacts ReadCell(const GridCell& cell);
    // A 3-Match swap may move the cell's tile: present, a tile, neither the
    // cell nor the tile ice or boulder, no vines, the tile idle or landing.
    static bool CanSwap(const GridCell& cell);
};
