#pragma once
// A moving effect widget of a water or wind tile that clears every cell its
// centre enters until it reaches its target cell.
class DynamicWidget;

struct TileDestruction {
    DynamicWidget* mWidget = nullptr;
    int mX = 0, mY = 0; // the cell under the widget now
    int mTargetX = 0, mTargetY = 0;
    double mFadeSpeed = 0.02;
};
