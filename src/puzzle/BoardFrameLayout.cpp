/*
 * Works out where the side and corner pieces go by visiting every hole, including a ring one cell
 * wide around the board, and looking at its neighbours. These pieces belong to the hole, not the
 * present cell, which is why their loops run from -1 to the column and row counts. Positions are
 * in pixels with the board's top-left cell at 0, so the ring gives negative ones. The sizes must
 * be set before a layout call, since the passes use them for offsets.
 */
#include "puzzle/BoardFrameLayout.h"

#include <utility>

BoardFrameLayout::BoardFrameLayout(int columns, int rows, int tile, std::function<bool(int, int)> present)
    : mColumns(columns), mRows(rows), mTile(tile), mPresent(std::move(present)) {}

void BoardFrameLayout::SetPieceSize(FramePieceKind kind, int width, int height) {
    mSizes[int(kind)] = PieceSize{width, height};
}

bool BoardFrameLayout::IsPresent(int x, int y) const {
    // Off-board positions count as holes, so the outer rim gets a frame like an inner hole, and
    // mPresent is never called for them.
    if (x < 0 || y < 0 || x >= mColumns || y >= mRows) return false;
    return mPresent && mPresent(x, y);
}

BoardFrameLayout::Neighbours BoardFrameLayout::NeighboursOf(int x, int y) const {
    Neighbours n;
    n.L = IsPresent(x - 1, y);
    n.R = IsPresent(x + 1, y);
    n.U = IsPresent(x, y - 1);
    n.D = IsPresent(x, y + 1);
    n.UL = IsPresent(x - 1, y - 1);
    n.UR = IsPresent(x + 1, y - 1);
    n.DL = IsPresent(x - 1, y + 1);
    n.DR = IsPresent(x + 1, y + 1);
    return n;
}

namespace {

FramePiece TopLeftPiece(FramePieceKind kind, int x, int y) {
    return FramePiece{kind, FramePlacement::TopLeft, float(x), float(y), 0};
}

FramePiece CentredPiece(FramePieceKind kind, float x, float y, float degrees) {
    return FramePiece{kind, FramePlacement::Centred, x, y, degrees};
}

}  // namespace

// Puts the side pieces inside the hole, along each edge it shares with a present cell. With tiles
// of 40 and a piece 10 high, the hole at (2, 3) gets its bottom piece at (80, 150), ending at the
// edge at 160, and its left piece centred at (85, 140). integerHalf matters for odd heights: 9
// gives 4 rather than 4.5.
void BoardFrameLayout::SidePass(std::vector<FramePiece>& out, bool integerHalf) const {
    const int t = mTile;
    const int h = Size(FramePieceKind::Side).mHeight;
    const float half = integerHalf ? float(h / 2) : float(h) * 0.5f;
    for (int x = -1; x <= mColumns; ++x) {
        for (int y = -1; y <= mRows; ++y) {
            if (IsPresent(x, y)) continue;
            Neighbours n = NeighboursOf(x, y);
            if (y > 0 && n.U)
                out.push_back(FramePiece{FramePieceKind::Side, FramePlacement::RotatedPi, float(x * t), float(y * t), 180});
            if (y < mRows - 1 && n.D) out.push_back(TopLeftPiece(FramePieceKind::Side, x * t, y * t + t - h));
            if (x > 0 && n.L)
                out.push_back(CentredPiece(FramePieceKind::Side, float(x * t) + half, float(y * t) + float(t) * 0.5f, -90));
            if (x < mColumns - 1 && n.R)
                out.push_back(
                    CentredPiece(FramePieceKind::Side, float(x * t + t) - half, float(y * t) + float(t) * 0.5f, 90));
        }
    }
}

// Unrotated corner images fit the bottom-left of a hole, and the other corners turn them. Two
// present neighbours beside the corner give an inner piece set inside the hole; a present diagonal
// alone gives an outer piece centred on the corner point. With just one of the two neighbours
// present there is no corner piece.
void BoardFrameLayout::BoxCorners(std::vector<FramePiece>& out) const {
    const int t = mTile;
    const float hi = float(Size(FramePieceKind::Inner).mHeight);
    const float wo = float(Size(FramePieceKind::Outer).mWidth);
    const float ho = float(Size(FramePieceKind::Outer).mHeight);
    const int hiInt = Size(FramePieceKind::Inner).mHeight;
    for (int x = -1; x <= mColumns; ++x) {
        for (int y = -1; y <= mRows; ++y) {
            if (IsPresent(x, y)) continue;
            Neighbours n = NeighboursOf(x, y);
            const float x0 = float(x * t), y0 = float(y * t), x1 = float((x + 1) * t), y1 = float((y + 1) * t);
            if (x > 0 && y > 0) {
                if (n.L && n.U)
                    out.push_back(CentredPiece(FramePieceKind::Inner, x0 + hi * 0.5f, y0 + hi * 0.5f, -90));
                else if (n.UL && !n.L && !n.U)
                    out.push_back(CentredPiece(FramePieceKind::Outer, x0, y0, -90));
            }
            if (x > 0 && y < mRows - 1) {
                if (n.L && n.D)
                    out.push_back(TopLeftPiece(FramePieceKind::Inner, x * t, y * t + t - hiInt));
                else if (n.DL && !n.L && !n.D)
                    out.push_back(TopLeftPiece(FramePieceKind::Outer, int(x0 - wo * 0.5f), int(y1 - ho * 0.5f)));
            }
            if (x < mColumns - 1 && y > 0) {
                if (n.R && n.U)
                    out.push_back(CentredPiece(FramePieceKind::Inner, x1 - hi * 0.5f, y0 + hi * 0.5f, 180));
                else if (n.UR && !n.R && !n.U)
                    out.push_back(CentredPiece(FramePieceKind::Outer, x1, y0, 180));
            }
            if (x < mColumns - 1 && y < mRows - 1) {
                if (n.R && n.D)
                    out.push_back(CentredPiece(FramePieceKind::Inner, x1 - hi * 0.5f, y1 - hi * 0.5f, 90));
                else if (n.DR && !n.R && !n.D)
                    out.push_back(CentredPiece(FramePieceKind::Outer, x1, y1, 90));
            }
        }
    }
}

void BoardFrameLayout::CenterPieces(std::vector<FramePiece>& out) const {
    const PieceSize& c = Size(FramePieceKind::Center);
    // Starts at 1 since a point on the board's rim has fewer than four cells around it.
    for (int x = 1; x <= mColumns - 1; ++x) {
        for (int y = 1; y <= mRows - 1; ++y) {
            if (IsPresent(x - 1, y - 1) && IsPresent(x, y - 1) && IsPresent(x - 1, y) && IsPresent(x, y))
                out.push_back(TopLeftPiece(FramePieceKind::Center, x * mTile - c.mWidth / 2, y * mTile - c.mHeight / 2));
        }
    }
}

void BoardFrameLayout::ThreeMatchCorners(std::vector<FramePiece>& out) const {
    using K = FramePieceKind;
    const int t = mTile;
    // The piece of one corner: both orthogonal neighbours, only the
    // diagonal, or the diagonal with the one orthogonal that connects.
    auto choose = [](bool a, bool b, bool diagonal, bool concaveMissing, bool connectSide, K* kind) {
        // Three present cells around a point leave one hole, which draws the inner piece. With
        // just two opposite cells present, both holes get past this test, and concaveMissing lets
        // one of them draw the diagonal piece.
        if (a && b) {
            if (diagonal) {
                *kind = K::Inner;
                return true;
            }
            if (!concaveMissing) return false;
            *kind = K::Diagonal;
            return true;
        }
        if (diagonal && !a && !b) {
            *kind = K::Outer;
            return true;
        }
        // A straight edge passes two holes at the point, and the four connectSide conditions
        // differ so that one of them draws: with both upper cells present, the lower-left hole
        // does and the lower-right does not.
        if (diagonal && connectSide) {
            *kind = K::Connect;
            return true;
        }
        return false;
    };
    for (int x = -1; x <= mColumns; ++x) {
        for (int y = -1; y <= mRows; ++y) {
            if (IsPresent(x, y)) continue;
            Neighbours n = NeighboursOf(x, y);
            const float x0 = float(x * t), y0 = float(y * t), x1 = float((x + 1) * t), y1 = float((y + 1) * t);
            // Has a value only when choose returns true, so it must be read after that test.
            K kind;
            // Top-left: diagonal piece when UL is missing; connect when L and not U.
            if (x > 0 && y > 0 && choose(n.L, n.U, n.UL, true, n.L && !n.U, &kind))
                out.push_back(CentredPiece(kind, x0, y0, -90));
            // Bottom-left: diagonal when DL is missing; connect when D and not L.
            if (x > 0 && y < mRows - 1 && choose(n.L, n.D, n.DL, true, n.D && !n.L, &kind)) {
                const PieceSize& s = Size(kind);
                out.push_back(TopLeftPiece(kind, int(x0 - float(s.mWidth) * 0.5f), int(y1 - float(s.mHeight) * 0.5f)));
            }
            // Top-right: nothing when UR is missing; connect when U and not R.
            if (x < mColumns - 1 && y > 0 && choose(n.R, n.U, n.UR, false, n.U && !n.R, &kind))
                out.push_back(CentredPiece(kind, x1, y0, 180));
            // Bottom-right: nothing when DR is missing; connect when R and not D.
            if (x < mColumns - 1 && y < mRows - 1 && choose(n.R, n.D, n.DR, false, n.R && !n.D, &kind))
                out.push_back(CentredPiece(kind, x1, y1, 90));
        }
    }
}

std::vector<FramePiece> BoardFrameLayout::LayoutBoxMode() const {
    std::vector<FramePiece> out;
    SidePass(out, true);
    BoxCorners(out);
    return out;
}

// List order is paint order, and a later piece replaces what it overlaps, so corners come last to
// cover the ends of the sides.
std::vector<FramePiece> BoardFrameLayout::LayoutThreeMatch() const {
    std::vector<FramePiece> out;
    CenterPieces(out);
    SidePass(out, false);
    ThreeMatchCorners(out);
    return out;
}
