#pragma once

// A rectangle given by its edges, in screen pixels (y grows downwards).
struct EdgeRect {
    int mLeft = 0;
    int mRight = 0;
    int mTop = 0;
    int mBottom = 0;
};
