/*
 * Integer points and rectangles as plain values, compared field by field.
 */
#pragma once

struct Point {
    int mX = 0;
    int mY = 0;
    Point() = default;
    Point(int x, int y) : mX(x), mY(y) {}
    friend bool operator==(const Point& a, const Point& b) { return a.mX == b.mX && a.mY == b.mY; }
};

// Integer rectangle: widget geometry.
struct Rect {
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    Rect() = default;
    Rect(int x, int y, int w, int h) : mX(x), mY(y), mWidth(w), mHeight(h) {}
    // The right and bottom edges are outside: with mX 10 and mWidth 5, x may be 10 to 14. A width
    // or height of 0 or less contains nothing.
    bool Contains(int x, int y) const { return x >= mX && y >= mY && x < mX + mWidth && y < mY + mHeight; }
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.mX == b.mX && a.mY == b.mY && a.mWidth == b.mWidth && a.mHeight == b.mHeight;
    }
    friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};
