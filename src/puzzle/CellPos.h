#pragma once
// A board position: column and row.
struct CellPos {
    int mX = 0;
    int mY = 0;
    bool operator==(const CellPos& other) const { return mX == other.mX && mY == other.mY; }
};
