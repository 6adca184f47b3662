#pragma once
// One piece of a board's frame picture: which piece image, how it is placed
// and where. BoardFrameLayout makes the list, BoardFramePainter draws it.

// The piece images of the two modes' frames.
enum class FramePieceKind { Side, Inner, Outer, Center, Diagonal, Connect };

// How a piece is put down: at an integer top-left, turned by pi about its
// own centre with its top-left at the point, or centred on the point through
// a transform turned by mDegrees.
enum class FramePlacement { TopLeft, RotatedPi, Centred };

struct FramePiece {
    FramePieceKind mKind = FramePieceKind::Side;
    FramePlacement mPlacement = FramePlacement::TopLeft;
    float mX = 0;
    float mY = 0;
    float mDegrees = 0;

    bool operator==(const FramePiece&) const = default;
};
