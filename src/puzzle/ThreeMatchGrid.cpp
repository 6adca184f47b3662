/*
 * Turns hovers, presses and drags into a pair of selected cells, starts the swap of their tiles,
 * and clears the runs that follow. mSelectState decides which mSelection entry follows the mouse,
 * and the mouse handlers share that pair. TrySwap only sets two tiles moving: Tile::Switched calls
 * CheckMatchesAfterSwap once they arrive, Tile::Land calls CheckMatchesAfterLanding, and both lead
 * to FindMatches. Questions about runs, colours and hints go to helper classes, over facts that
 * Facts() reads afresh at each call. A hint passes from FindHint through a countdown to ShowHint,
 * and HideHint ends it.
 */
#include "puzzle/ThreeMatchGrid.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "anim/AnimationWidget.h"
#include "data/NameTables.h"
#include "display/Graphics.h"
#include "puzzle/BoardFacts.h"
#include "puzzle/BoardFrame.h"
#include "puzzle/ObstaclePlacement.h"
#include "puzzle/PuzzleHost.h"
#include "puzzle/RunAvoidance.h"
#include "puzzle/RunScanner.h"
#include "puzzle/SwapHintSearch.h"
#include "puzzle/Tile.h"
#include "widgets/ModalFlags.h"

ThreeMatchGrid::ThreeMatchGrid(int level, const PUZZLE& puzzle, PuzzleHost* screen, plat::Random* random)
    : PlayGrid(ThreeMatch, level, puzzle, screen, random),
      mHoverImage(gImages.Get("ground1_hover")),
      mSelectedImage(gImages.Get("ground1_highlight")) {
    mSunAnywhere = true;
}

CellFactsGrid ThreeMatchGrid::Facts() const { return BoardFacts::Read(*this); }

bool ThreeMatchGrid::CanSwapAt(const CellPos& p) const {
    // The board test must come first, as GetCell's result is dereferenced right after it.
    return IsOnBoard(p.mX, p.mY) && BoardFacts::CanSwap(*GetCell(p.mX, p.mY));
}

CellPos ThreeMatchGrid::CellUnder(int x, int y) const {
    CellPos p;
    CellAtPixel(x, y, p.mX, p.mY);
    return p;
}

// ---- Selection and swapping

bool ThreeMatchGrid::IsSelectionSettled() { return CanSwapAt(mSelectState == 0 ? mSelection[0] : mSelection[1]); }

bool ThreeMatchGrid::CanSelectFirst() {
    return mSelectState == 0 && mIsOver && !mDisabled && !(mScreen && mScreen->IsSpadeArmed()) &&
           CanSwapAt(mSelection[0]);
}

bool ThreeMatchGrid::CanSelectSecond() {
    return !(mSelection[1] == mSelection[0]) && !mDisabled && mIsOver && CanSwapAt(mSelection[1]);
}

bool ThreeMatchGrid::IsFirstSelectionSettled() {
    return mSelectState == 1 && !mDisabled && CanSwapAt(mSelection[0]);
}

bool ThreeMatchGrid::IsCellSelectable(int x, int y) {
    if (mSelectState == 0) return true;
    return mSelection[0] == CellPos{x, y};
}

void ThreeMatchGrid::ClearSelection() {
    // Takes away the highlights only. The selected cells and mSelectState stay as they were.
    for (const CellPos& p : mSelection)
        if (IsOnBoard(p.mX, p.mY)) GetCell(p.mX, p.mY)->Unhighlight();
}

void ThreeMatchGrid::ResetSelection() {
    if (mSelectState != 1) return;
    mSelection[0] = mHover;
    mSelectState = 0;
}

void ThreeMatchGrid::HighlightSelection(CellPos previous) {
    const CellPos& tracked = mSelectState == 0 ? mSelection[0] : mSelection[1];
    if (!mHighlightStale && previous == tracked) return;
    std::vector<CellPos> set = {mSelection[0]};
    if (mSelectState == 1 && !(mSelection[1] == mSelection[0])) set.push_back(mSelection[1]);
    // The old cell loses its highlight only if it is not part of the new selection. With (2,3)
    // selected and the mouse going from (3,3) to (4,3), only (3,3) is unhighlighted.
    if (std::find(set.begin(), set.end(), previous) == set.end() && IsOnBoard(previous.mX, previous.mY))
        GetCell(previous.mX, previous.mY)->Unhighlight();
    for (const CellPos& p : set)
        if (IsOnBoard(p.mX, p.mY)) GetCell(p.mX, p.mY)->Highlight();
    mHighlightStale = false;
    MarkDirty();
}

void ThreeMatchGrid::MouseMove(int x, int y) {
    PlayGrid::MouseMove(x, y);
    // Clamped like every other mouse point: a point just outside the board
    // never names a cell off it.
    mHover = CellUnder(x, y);
    CellPos& tracked = mSelectState == 0 ? mSelection[0] : mSelection[1];
    CellPos previous = tracked;
    tracked = mHover;
    HighlightSelection(previous);
}

void ThreeMatchGrid::MouseDown(int x, int y, int clickCount) {
    PlayGrid::MouseDown(x, y, clickCount);
    // The second press of a double click would otherwise count as a click on the selected tile and
    // deselect it at once.
    if (clickCount > 1) return;
    const CellPos cell = CellUnder(x, y);
    if (mSelectState == 0) {
        mSelection[0] = mSelection[1] = cell;
        if (mScreen && mScreen->IsSpadeArmed()) {
            UseSpade(cell.mX, cell.mY);
            return;
        }
        if (IsSelectionSettled()) {
            mSelectState = 1;
            mDragArmed = true;
        }
        return;
    }
    mSelection[1] = cell;
    if (!IsSelectionSettled()) return;
    // The same cell again deselects, and a neighbour swaps. A tile further away leaves the state
    // at 1 and becomes the new first selection below.
    if (mSelection[1] == mSelection[0])
        mSelectState = 0;
    else if (TrySwap())
        mSelectState = 0;
    CellPos previous = mSelection[0];
    mSelection[0] = mSelection[1];
    HighlightSelection(previous);
    ShowAreaPreview(mSelection[1].mX, mSelection[1].mY);
}

void ThreeMatchGrid::MouseDrag(int x, int y) {
    PassiveWidget::MouseDrag(x, y);
    mHover = CellUnder(x, y);
    if (!mDragArmed || mSelectState != 1) return;
    // One press allows one try at a drag swap, made when the mouse first reaches another cell. A
    // fast drag from (2,3) to (4,3) fails as too far and disarms the drag until a new first
    // selection.
    if (!(mHover == mSelection[0])) mDragArmed = false;
    const CellPos previousB = mSelection[1];
    mSelection[1] = mHover;
    if (IsSelectionSettled() && TrySwap()) {
        mSelectState = 0;
        mSelection[0] = mHover;
    } else {
        // A failed try puts the old second cell back, so a click can still finish the swap.
        mSelection[1] = previousB;
    }
}

void ThreeMatchGrid::MouseLeave() {
    PlayGrid::MouseLeave();
    ClearSelection();
}

bool ThreeMatchGrid::TrySwap() {
    const CellPos a = mSelection[0], b = mSelection[1];
    // The distances must add up to exactly 1, which rules out the same cell (0) and a diagonal
    // (2).
    if (std::abs(a.mX - b.mX) + std::abs(a.mY - b.mY) != 1) return false;
    ClearSelection();
    GridCell* cellA = GetCell(a.mX, a.mY);
    GridCell* cellB = GetCell(b.mX, b.mY);
    // Both tiles are read before either moves, because the first SwapTo already puts p into cellB.
    Tile* p = cellA->mTile;
    Tile* q = cellB->mTile;
    if (!p || !q) return false;
    // Only p is given a partner, so p alone settles the swap in Tile::Switched. q moves without
    // one and waits for p.
    p->SwapTo(cellB, q);
    q->SwapTo(cellA, nullptr);
    return true;
}

void ThreeMatchGrid::OnTileLeftIdle(int x, int y) {
    PlayGrid::OnTileLeftIdle(x, y);
    if (mDisabled) return;
    // The selected tile has started to move by itself or in a swap, so the selection is dropped
    // and the cell tracked as second becomes the hovered first one.
    if (mSelectState == 1 && mSelection[0] == CellPos{x, y}) {
        mSelectState = 0;
        CellPos previous = mSelection[0];
        mSelection[0] = mSelection[1];
        HighlightSelection(previous);
    }
    const CellPos p{x, y};
    // HideHint keeps mHintCells, so FindHint can start the countdown again if the same move is
    // still possible.
    if ((p == mHintCells[0] || p == mHintCells[1]) && (mHintCountdown >= 0 || mHintArrow)) HideHint();
}

void ThreeMatchGrid::DrawOverlay(Graphics* g) {
    const int t = mTileSize;
    if (CanSelectFirst()) {
        g->DrawImage(mHoverImage, mSelection[0].mX * t, mSelection[0].mY * t);
    } else if (IsFirstSelectionSettled()) {
        // This state does not need the mouse over the board, so the mark on the selected tile
        // stays when the mouse leaves.
        g->DrawImage(mSelectedImage, mSelection[0].mX * t, mSelection[0].mY * t);
        if (CanSelectSecond()) g->DrawImage(mHoverImage, mSelection[1].mX * t, mSelection[1].mY * t);
    }
}

void ThreeMatchGrid::AddedToManager(WidgetManager* manager) {
    BoardFrame::Compose(*this);
    PlayGrid::AddedToManager(manager);
}

// ---- Matching and cascades

bool ThreeMatchGrid::FindMatches(bool afterSwap) {
    RunScanResult scan = RunScanner::Scan(Facts());
    if (scan.mCells.empty()) return false;
    for (const Point& p : scan.mCells) {
        GridCell* cell = GetCell(p.mX, p.mY);
        // The type and colour are read before ClearAt, which may change the cell.
        if (cell->mTileType == flower) ChargeMeters(cell->mColor, 1);
        ClearAt(p.mX, p.mY);
    }
    if (mScreen) {
        mScreen->SetSpadeMeter(mMeters[Spade].mFill, false);
        mScreen->SetShuffleMeter(mMeters[Shuffle].mFill, false);
    }
    // Raised after the clears, so a PointsPerTile call made during the first match's clears still
    // sees 0.
    ++mCascade;
    static const char* const kCorrectSounds[] = {"correct1", "correct2", "correct3", "correct4"};
    // The first match plays entry 0, and the fourth and later ones play entry 3.
    if (mScreen) mScreen->PlaySound(kCorrectSounds[std::min(mCascade, 4) - 1]);
    if (scan.mHasSpecial) {
        GridCell* cell = GetCell(scan.mSpecial.mX, scan.mSpecial.mY);
        Tile* old = cell->mTile;
        // The old tile is detached so that it can finish its clearing while the new special tile
        // takes the cell.
        cell->DetachTile();
        // A flower that vines kept from clearing would stay behind the new
        // tile for good: it goes as a cleared one does.
        if (old && old->IsSettled()) old->Destroy();
        cell->mTileType = afterSwap ? earthquake : cloud;
        Spawn(cell, true, 0, false);
    }
    return true;
}

void ThreeMatchGrid::CheckMatchesAfterSwap() {
    // A swap without a run returns here, before the hint is hidden or a move is counted.
    if (!FindMatches(true)) return;
    HideHint();
    OnPlayerMove();
    TickMove();
}

void ThreeMatchGrid::CheckMatchesAfterLanding() { FindMatches(false); }

// Gives 10, 20 and 30 for a cascade count of 0, 1 and 2, and 40 from 3 on.
int ThreeMatchGrid::PointsPerTile() { return (std::min(mCascade, 3) * 5 + 5) * 2; }

void ThreeMatchGrid::OnAllTilesIdle() {
    mCascade = 0;
    PlayGrid::OnAllTilesIdle();
}

void ThreeMatchGrid::RefillBoard() {
    // Must be set before the refill starts, because ChooseFlowerColor reads it for new flowers.
    // OnRefillComplete clears it.
    mAvoidRuns = true;
    PlayGrid::RefillBoard();
}

void ThreeMatchGrid::OnRefillComplete() { mAvoidRuns = false; }

void ThreeMatchGrid::OnGroundComplete() {
    mAvoidRuns = true;
    SetDisabled(true);
}

bool ThreeMatchGrid::FallsThrough(int x, int y) const { return RunAvoidance::FallsThrough(Facts(), x, y); }

int ThreeMatchGrid::PredictColor(int x, int y) const { return RunAvoidance::PredictColor(Facts(), x, y); }

int ThreeMatchGrid::ChooseFlowerColor(GridCell* cell, bool initial) {
    // On the initial fill only a cell with no colour of its own (-1) avoids runs. Later mAvoidRuns
    // decides.
    const bool avoid = initial ? cell->mColor == -1 : mAvoidRuns;
    if (!avoid || mColorSet.empty()) return PlayGrid::ChooseFlowerColor(cell, initial);
    std::vector<int> forbidden = RunAvoidance::ForbiddenColors(Facts(), cell->mX, cell->mY, initial);
    // mColorSet may name a colour more than once; the set makes each remaining colour a single
    // candidate. With colours 0 to 3 and 1 forbidden, the draw is among 0, 2 and 3.
    std::set<int> distinct(mColorSet.begin(), mColorSet.end());
    std::vector<int> candidates;
    for (int c : distinct)
        if (std::find(forbidden.begin(), forbidden.end(), c) == forbidden.end()) candidates.push_back(c);
    if (candidates.empty() || candidates.size() == mColorSet.size()) return PlayGrid::ChooseFlowerColor(cell, initial);
    return candidates[size_t(mContext.mRandom->Int(int(candidates.size())))];
}

bool ThreeMatchGrid::CanSpawnObstacle(GridCell* cell) {
    return ObstaclePlacement::ThreeMatchAllows(Facts(), cell->mX, cell->mY);
}

// ---- Hints

void ThreeMatchGrid::UpdateActive() {
    PlayGrid::UpdateActive();
    // A countdown of 0 means the hint is due and -1 that none is running. On a disabled board a
    // due hint waits at 0.
    if (mHintCountdown == 0 && !mDisabled && HasHint()) ShowHint();
}

void ThreeMatchGrid::FindHint() {
    std::vector<HintMove> moves = SwapHintSearch::FindMoves(Facts());
    if (moves.empty()) {
        // Two equal cells are how HasHint knows there is no hint.
        mHintCells[0] = mHintCells[1];
        mHintCountdown = -1;
        SetDisabled(true);
        if (mScreen) mScreen->OnNoMoreMoves();
        return;
    }
    if (HasHint()) {
        for (const HintMove& m : moves) {
            if (m.mFrom.mX == mHintCells[0].mX && m.mFrom.mY == mHintCells[0].mY && m.mTo.mX == mHintCells[1].mX &&
                m.mTo.mY == mHintCells[1].mY) {
                // The current hint is still possible, so it is kept. Its countdown restarts only
                // if it is neither shown nor already counting.
                if (!mHintArrow && mHintCountdown < 0) mHintCountdown = mNewHintTime;
                return;
            }
        }
        HideHint();
    }
    // A swap that meets several patterns is in the list several times and is picked more often:
    // two entries out of five give it two chances in five.
    const HintMove& pick = moves[size_t(mContext.mRandom->Int(int(moves.size())))];
    mHintCells[0] = CellPos{pick.mFrom.mX, pick.mFrom.mY};
    mHintCells[1] = CellPos{pick.mTo.mX, pick.mTo.mY};
    mHintCountdown = mNewHintTime;
}

void ThreeMatchGrid::ShowHint() {
    mHintCountdown = -1;
    if (mHintArrow) return;
    const CellPos from = mHintCells[0], to = mHintCells[1];
    const int t = mTileSize;
    // Centres the arrow between the two cells. With 40-pixel tiles, columns 2 and 3 give x = 40 *
    // 6 / 2 = 120, their shared edge, and row 4 gives y = 40 * 9 / 2 = 180, the row's middle.
    const int x = t * (from.mX + to.mX + 1) / 2, y = t * (from.mY + to.mY + 1) / 2;
    AnimationWidget* arrow = from.mX == to.mX ? new AnimationWidget("hint_arrow_vert", x, y)
                                              : new AnimationWidget("hint_arrow_horiz", x, y);
    arrow->mFlagsMod.mRemoveFlags |= WIDGETFLAGS_BATCH_DRAW;
    arrow->mZOrder = 9;
    mHintArrow = arrow;
    AddWidget(arrow);
}

void ThreeMatchGrid::HideHint() {
    if (AnimationWidget* arrow = mHintArrow) {
        // Forgotten before its closing script runs, so a new hint can be shown while the old arrow
        // is still on its way out.
        mHintArrow = nullptr;
        arrow->StartScriptByName("hint_arrow_done");
    }
    mHintCountdown = -1;
}

void ThreeMatchGrid::RemoveWidget(Widget* widget) {
    // Keeps mHintArrow from pointing at an arrow that has left the board, however it was removed.
    if (widget == mHintArrow) mHintArrow = nullptr;
    PlayGrid::RemoveWidget(widget);
}
