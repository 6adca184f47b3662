#pragma once
// A glint that sweeps diagonally over the board's tiles, top-left to
// bottom-right, again and again: each opaque tile's picture is drawn a second
// time, additively, through a cel of the "shimmer" mask chosen by how far the
// tile lies ahead of the sweep front. PlayGrid creates it as its child when
// the display can draw with two textures.
#include <memory>
#include <vector>

#include "widgets/PassiveWidget.h"

class GridCell;

class Shimmer : public PassiveWidget {
public:
    using CellTable = std::vector<std::vector<std::unique_ptr<GridCell>>>;

    const CellTable* mCells;
    int mPeriod;     // updates per sweep, at least 1
    int mTick;       // 0 .. period - 1
    double mSpeed;   // front advance per update, in pixels of x + y
    int mSpan;       // pixels of x + y per mask cel
    int mCelCount;   // cels of the mask

    explicit Shimmer(const CellTable* cells);

    void UpdateActive() override;
    void Draw(Graphics* g) override;

    // The mask cel for a tile d pixels (of x + y) ahead of the front; -1 for
    // no glint (behind the front, too far ahead, or cel 0).
    static int CelFor(double d, int celCount, int span);
};
