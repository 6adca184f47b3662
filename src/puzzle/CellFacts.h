#pragma once
// What the mode rules need to know of one board position, read from its
// cell and tile at one moment. The mode boards fill a CellFactsGrid from
// their cells; the run scan, the hint searches and the box fitting read it.

struct CellFacts {
    bool mPresent = false;
    bool mHasTile = false;
    int mColor = -1;               // the cell's flower colour, -1 none
    bool mFlowerCell = false;      // the cell's kind is flower
    bool mFixedCell = false;       // the cell's kind is ice or boulder
    bool mVines = false;           // vines cover the cell
    bool mMatchable = false;       // flower cell with a settled tile that is neither ice nor boulder
    bool mSwappable = false;       // may be swapped (no vines, tile idle or landing, not fixed)
    bool mObstacle = false;        // rock, oil or boulder cell
    bool mFallingMatchAbove = false;  // a flower of the same colour is falling into the cell above
    bool mTileFalling = false;     // the tile is about to fall or falling
    bool mFlowerTile = false;      // the cell holds a tile and the cell's kind is flower

    // Present, holds a tile, and its kind is neither ice nor boulder.
    bool BoxUsable() const { return mPresent && mHasTile && !mFixedCell; }
};
