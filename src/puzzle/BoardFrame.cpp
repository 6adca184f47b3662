/*
 * Builds the frame in three steps: fetch the piece images for the mode, lay them out with
 * BoardFrameLayout, and paint the list into a new image. The images array is indexed by
 * FramePieceKind and serves both the sizes and the painting, so the two stay in step.
 */
#include "puzzle/BoardFrame.h"

#include "data/NameTables.h"
#include "display/Image.h"
#include "puzzle/BoardFrameLayout.h"
#include "puzzle/BoardFramePainter.h"
#include "puzzle/PlayGrid.h"

void BoardFrame::Compose(PlayGrid& board) {
    const bool threeMatch = board.mMode == ThreeMatch;
    // Box Mode fills three slots; the others stay null, keep a size of 0 and are skipped in
    // painting.
    Image* images[6] = {};
    if (threeMatch) {
        images[int(FramePieceKind::Side)] = gImages.Get("border1_side");
        images[int(FramePieceKind::Inner)] = gImages.Get("border1_inner");
        images[int(FramePieceKind::Outer)] = gImages.Get("border1_outer");
        images[int(FramePieceKind::Center)] = gImages.Get("border1_center");
        images[int(FramePieceKind::Diagonal)] = gImages.Get("border1_diagonal");
        images[int(FramePieceKind::Connect)] = gImages.Get("border1_connect");
    } else {
        images[int(FramePieceKind::Side)] = gImages.Get("border0_side");
        images[int(FramePieceKind::Inner)] = gImages.Get("border0_inner");
        images[int(FramePieceKind::Outer)] = gImages.Get("border0_outer");
    }
    BoardFrameLayout layout(board.mColumns, board.mRows, board.mTileSize,
                            [&board](int x, int y) { return board.GetCell(x, y)->mPresent; });
    for (int k = 0; k < 6; ++k)
        if (images[k]) layout.SetPieceSize(FramePieceKind(k), images[k]->mWidth, images[k]->mHeight);
    auto picture = std::make_unique<Image>();
    const BoardFramePainter painter(images);
    // The old frame is dropped even when painting fails, so no earlier picture stays on the board.
    if (painter.Paint(picture.get(), board.mColumns, board.mRows, board.mTileSize,
                      threeMatch ? layout.LayoutThreeMatch() : layout.LayoutBoxMode()))
        board.mBorderImage = std::move(picture);
    else
        board.mBorderImage.reset();
}
