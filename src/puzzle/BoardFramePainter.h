#pragma once
// Paints a frame placement list (BoardFrameLayout) into a board's frame
// picture: (columns + 2) x (rows + 2) tiles, drawn one tile in, with no
// blending so that each piece replaces what lies under it.
#include <vector>

#include "puzzle/FramePiece.h"

class Graphics;
class Image;

class BoardFramePainter {
public:
    // images[kind] for every FramePieceKind; a missing image draws nothing.
    explicit BoardFramePainter(Image* const images[6]);

    // Creates the target at the frame size and paints the pieces in order.
    // False when the target could not be created.
    bool Paint(Image* target, int columns, int rows, int tile, const std::vector<FramePiece>& pieces) const;

    // Draws one piece on a graphics already translated and in copy mode.
    void DrawPiece(Graphics* g, const FramePiece& piece) const;

private:
    Image* mImages[6];
};
