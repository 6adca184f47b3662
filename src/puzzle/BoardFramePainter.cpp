/*
 * Creates a picture with a margin of one tile on each side and draws the listed pieces into it.
 * Shifting the origin by that tile lets pieces around the board, which can have negative
 * positions, fall inside the picture.
 */
#include "puzzle/BoardFramePainter.h"

#include "display/DrawTransform.h"
#include "display/Graphics.h"
#include "display/Image.h"
#include "display/RenderState.h"

BoardFramePainter::BoardFramePainter(Image* const images[6]) {
    for (int i = 0; i < 6; ++i) mImages[i] = images[i];
}

bool BoardFramePainter::Paint(Image* target, int columns, int rows, int tile,
                              const std::vector<FramePiece>& pieces) const {
    // 8 columns and 6 rows at 40 pixels give 400 by 320.
    if (!target || !target->Create((columns + 2) * tile, (rows + 2) * tile)) return false;
    Graphics g(target);
    g.Translate(tile, tile);
    g.SetDrawMode(DRAWMODE_COPY);
    for (const FramePiece& piece : pieces) DrawPiece(&g, piece);
    return true;
}

void BoardFramePainter::DrawPiece(Graphics* g, const FramePiece& piece) const {
    Image* image = mImages[int(piece.mKind)];
    if (!image) return;
    switch (piece.mPlacement) {
    case FramePlacement::TopLeft:
        // A fraction in the position is cut off here, while the other two placements pass it on.
        g->DrawImage(image, int(piece.mX), int(piece.mY));
        break;
    case FramePlacement::RotatedPi:
        g->DrawImageRotated(image, piece.mX, piece.mY, 3.14159265358979323846);
        break;
    case FramePlacement::Centred: {
        DrawTransform t;
        t.RotateDeg(piece.mDegrees);
        g->DrawImageTransform(image, t, piece.mX, piece.mY);
        break;
    }
    }
}
