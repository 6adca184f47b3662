#pragma once
// The pixel box of the straight lines of present cells around a cell, as
// PlayGrid::FindLineBounds gives it to an effect script.
struct LineBounds {
    int mX1 = 0, mY1 = 0, mX2 = 0, mY2 = 0;
};
