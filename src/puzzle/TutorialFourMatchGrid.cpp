/*
 * Restricts box selection to what the tutorial script is waiting for and hands each gate back to
 * the plain board in free play. During a match wait a box may start, but it is valid only when it
 * spans the hinted rectangle; the resulting player move then resumes the script. The hinted pair
 * is restored and framed while the script needs it.
 */
#include "puzzle/TutorialFourMatchGrid.h"

#include "anim/DrawTextBox.h"

#include <algorithm>

TutorialFourMatchGrid::TutorialFourMatchGrid(int level, const PUZZLE& puzzle, const std::string& scriptName,
                                             PlayPuzzleMenu* screen)
    : TutorialGrid<FourMatchGrid>(level, puzzle, scriptName, screen) {}

bool TutorialFourMatchGrid::CanStartBoxAt() {
    if (mFreePlay || InWait(BOARD_WAIT_MATCH) || (InWait(BOARD_WAIT_SPADE) && SpadeArmed()))
        return FourMatchGrid::CanStartBoxAt();
    if (InWait(BOARD_WAIT_CLICK_TILE)) return IsStepCell(mSelection[0].mX, mSelection[0].mY);
    return false;
}

bool TutorialFourMatchGrid::IsValidBox() {
    if (InWait(BOARD_WAIT_MATCH)) {
        // The box may be dragged from any corner, so its extremes are compared. With hints (2,3)
        // and (4,5), selecting (4,3) then (2,5) gives the same extremes and passes. This needs
        // mHintCells[0] to hold the smaller coordinates; a pair stored the other way round would
        // match no box.
        const CellPos& a = mSelection[0];
        const CellPos& b = mSelection[1];
        mBoxValid = std::min(a.mX, b.mX) == mHintCells[0].mX && std::min(a.mY, b.mY) == mHintCells[0].mY &&
                    std::max(a.mX, b.mX) == mHintCells[1].mX && std::max(a.mY, b.mY) == mHintCells[1].mY;
        return mBoxValid;
    }
    // Outside free play the flag stays as the press left it.
    if (mFreePlay) return FourMatchGrid::IsValidBox();
    return mBoxValid;
}

void TutorialFourMatchGrid::HighlightCorners(CellPos previousA, CellPos previousB) {
    if (mFreePlay) FourMatchGrid::HighlightCorners(previousA, previousB);
    else mHighlightStale = false;
}

bool TutorialFourMatchGrid::IsCellSelectable(int x, int y) {
    if (InWait(BOARD_WAIT_MATCH)) return false;
    return TutorialGrid<FourMatchGrid>::IsCellSelectable(x, y);
}

void TutorialFourMatchGrid::OnPlayerMove() {
    FourMatchGrid::OnPlayerMove();
    if (!InWait(BOARD_WAIT_MATCH)) return;
    // Cleared before the script goes on, because a later "show-hint" sets it again.
    mHintForced = false;
    Resume();
}

void TutorialFourMatchGrid::DrawOverlay(Graphics* g) {
    const CellPos& a = mHintCells[0];
    const CellPos& b = mHintCells[1];
    if (!mFreePlay && !(a == b) && mHintCountdown < 0) {
        const int tile = mTileSize;
        // Both corner cells belong to the frame, hence the + 1: columns 2 to 4 are three tiles
        // wide.
        DrawTextBox(g, "hintbox", a.mX * tile, a.mY * tile, (b.mX - a.mX + 1) * tile, (b.mY - a.mY + 1) * tile, -1,
                    -1, std::string(), -1, 0);
    }
    FourMatchGrid::DrawOverlay(g);
}

void TutorialFourMatchGrid::OnTileLeftIdle(int x, int y) {
    // Copies, not references, so that they survive any change the base call makes to the pair.
    const CellPos first = mHintCells[0], second = mHintCells[1];
    TutorialGrid<FourMatchGrid>::OnTileLeftIdle(x, y);
    // The script's box is the only move its wait takes: it stays hinted.
    if (!mFreePlay && mHintForced) {
        mHintCells[0] = first;
        mHintCells[1] = second;
    }
}
