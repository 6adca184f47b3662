/*
 * Filters mouse input and selection through the script's current wait, then leaves the actual work
 * to the plain board. A move wait admits only the two hinted cells, and the script resumes from
 * the swap check or the player move, depending on which wait is active. Free play lifts these
 * gates.
 */
#include "puzzle/TutorialThreeMatchGrid.h"

TutorialThreeMatchGrid::TutorialThreeMatchGrid(int level, const PUZZLE& puzzle, const std::string& scriptName,
                                               PlayPuzzleMenu* screen)
    : TutorialGrid<ThreeMatchGrid>(level, puzzle, scriptName, screen) {
    // No flower dropped in while the script runs makes a run by chance.
    mAvoidRuns = true;
}

void TutorialThreeMatchGrid::MouseDown(int x, int y, int clickCount) {
    if (!mFreePlay) {
        if (clickCount < 0) return;
        // While the script runs, a single press needs a move wait or an armed spade, and a double
        // press needs the click-tile wait.
        if (clickCount == 1 && !(InMoveWait() || (InWait(BOARD_WAIT_SPADE) && SpadeArmed()))) return;
        if (clickCount >= 2 && !InWait(BOARD_WAIT_CLICK_TILE)) return;
    }
    ThreeMatchGrid::MouseDown(x, y, clickCount);
}

void TutorialThreeMatchGrid::MouseDrag(int x, int y) {
    if (mFreePlay || InMoveWait()) ThreeMatchGrid::MouseDrag(x, y);
}

void TutorialThreeMatchGrid::CheckMatchesAfterSwap() {
    // The base check runs while the wait is still in force; resuming first could let the script
    // change the board state under it.
    ThreeMatchGrid::CheckMatchesAfterSwap();
    if (!InWait(BOARD_WAIT_SWAP)) return;
    mHintForced = false;
    Resume();
}

bool TutorialThreeMatchGrid::IsCellSelectable(int x, int y) {
    if (InMoveWait() && !IsHintCell(CellPos{x, y})) return false;
    return TutorialGrid<ThreeMatchGrid>::IsCellSelectable(x, y);
}

void TutorialThreeMatchGrid::OnPlayerMove() {
    ThreeMatchGrid::OnPlayerMove();
    if (!InWait(BOARD_WAIT_MATCH)) return;
    mHintForced = false;
    Resume();
}

void TutorialThreeMatchGrid::HighlightSelection(CellPos previous) {
    if (mFreePlay) ThreeMatchGrid::HighlightSelection(previous);
    else mHighlightStale = false;
}

bool TutorialThreeMatchGrid::IsSelectionSettled() {
    if (!InMoveWait()) return ThreeMatchGrid::IsSelectionSettled();
    // In state 0 only the first cell is judged; afterwards the second decides. With hints (3,2)
    // and (4,2), choosing both in turn releases the forced hint, while (3,2) twice counts as
    // settled but keeps it, as no pair has been chosen yet.
    if (mSelectState == 0) return IsHintCell(mSelection[0]);
    if (!IsHintCell(mSelection[1])) return false;
    if (!(mSelection[1] == mSelection[0])) mHintForced = false;
    return true;
}

bool TutorialThreeMatchGrid::CanSelectFirst() {
    if (!(mFreePlay || InMoveWait() || InWait(BOARD_WAIT_CLICK_TILE) || (InWait(BOARD_WAIT_SPADE) && SpadeArmed())))
        return false;
    return ThreeMatchGrid::CanSelectFirst();
}

bool TutorialThreeMatchGrid::CanSelectSecond() {
    return (mFreePlay || InMoveWait()) && ThreeMatchGrid::CanSelectSecond();
}

bool TutorialThreeMatchGrid::IsFirstSelectionSettled() {
    return (mFreePlay || InMoveWait()) && ThreeMatchGrid::IsFirstSelectionSettled();
}

void TutorialThreeMatchGrid::ScriptFinished() {
    // Runs stay avoided if a refill is still counting down or mRefilled is set when the script
    // ends.
    if (mRefillCountdown == 0 && !mRefilled) mAvoidRuns = false;
    TutorialGrid<ThreeMatchGrid>::ScriptFinished();
}
