#pragma once
// The placement list of a board's frame picture: a piece on every edge
// between a present cell and a hole and on the corner points where such
// edges meet. Pure rules over a presence grid; the mode boards hand the
// list to BoardFramePainter when they are added to the screen.
#include <functional>
#include <vector>

#include "puzzle/FramePiece.h"

class BoardFrameLayout {
public:
    // Widths and heights of the piece images (0 for a missing piece).
    struct PieceSize {
        int mWidth = 0;
        int mHeight = 0;
    };

    // present(x, y) is asked only for positions on the board.
    BoardFrameLayout(int columns, int rows, int tile, std::function<bool(int, int)> present);

    void SetPieceSize(FramePieceKind kind, int width, int height);

    // Box Mode: side pass, then inner and outer corners.
    std::vector<FramePiece> LayoutBoxMode() const;
    // 3-Match: centre pieces on inner grid points, side pass, then one
    // corner piece at most per grid point.
    std::vector<FramePiece> LayoutThreeMatch() const;

    // Present when on the board and the cell is present.
    bool IsPresent(int x, int y) const;

private:
    struct Neighbours {
        bool L, R, U, D, UL, UR, DL, DR;
    };
    Neighbours NeighboursOf(int x, int y) const;
    void SidePass(std::vector<FramePiece>& out, bool integerHalf) const;
    void BoxCorners(std::vector<FramePiece>& out) const;
    void CenterPieces(std::vector<FramePiece>& out) const;
    void ThreeMatchCorners(std::vector<FramePiece>& out) const;
    const PieceSize& Size(FramePieceKind kind) const { return mSizes[int(kind)]; }

    int mColumns;
    int mRows;
    int mTile;
    std::function<bool(int, int)> mPresent;
    PieceSize mSizes[6];
};
