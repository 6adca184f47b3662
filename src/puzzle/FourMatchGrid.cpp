/*
 * Turns mouse presses, drags and releases into box selections, clears the valid ones and keeps a
 * hint ready. mSelection[0] is the anchor and mSelection[1] the opposite corner: a press sets
 * both, a drag refits the second through FitBox, which also refreshes mBoxValid, and a release
 * clears the box or drops it. ClearBox also charges the meters, counts the move and may leave a
 * coin. For hints, mHintCells holds two corners, equal cells mean no hint, and mHintCountdown is 0
 * when a hint is due and -1 when none is waiting to be shown.
 */
#include "puzzle/FourMatchGrid.h"

#include <algorithm>
#include <cstdlib>

#include "anim/DrawTextBox.h"
#include "puzzle/BoardFacts.h"
#include "puzzle/BoardFrame.h"
#include "puzzle/BoxFitter.h"
#include "puzzle/BoxHintSearch.h"
#include "puzzle/ObstaclePlacement.h"
#include "puzzle/PuzzleHost.h"

FourMatchGrid::FourMatchGrid(int level, const PUZZLE& puzzle, PuzzleHost* screen, plat::Random* random)
    : PlayGrid(BoxMode, level, puzzle, screen, random) {}

CellFactsGrid FourMatchGrid::Facts() const { return BoardFacts::Read(*this); }

CellPos FourMatchGrid::CellUnder(int x, int y) const {
    CellPos p;
    CellAtPixel(x, y, p.mX, p.mY);
    return p;
}

// ---- Selection

bool FourMatchGrid::CanStartBoxAt() {
    const CellPos& a = mSelection[0];
    return !mDisabled && IsOnBoard(a.mX, a.mY) && BoardFacts::ReadCell(*GetCell(a.mX, a.mY)).BoxUsable();
}

bool FourMatchGrid::IsValidBox() {
    const CellPos& a = mSelection[0];
    const CellPos& b = mSelection[1];
    mBoxValid = BoxFitter::IsValid(Facts(), Point(a.mX, a.mY), Point(b.mX, b.mY));
    return mBoxValid;
}

bool FourMatchGrid::IsCellSelectable(int x, int y) { return !mIsDown || mSelection[1] == CellPos{x, y}; }

void FourMatchGrid::ClearSelection() {
    const CellPos a = mSelection[0], b = mSelection[1];
    const CellPos corners[4] = {a, {a.mX, b.mY}, {b.mX, a.mY}, b};
    for (const CellPos& p : corners)
        if (IsOnBoard(p.mX, p.mY)) GetCell(p.mX, p.mY)->Unhighlight();
}

// Unlights only the cells that stop being corners. With a at (2, 3) and b moving from (4, 5) to
// (5, 5), (4, 3) and (4, 5) go dark while (2, 3) and (2, 5) are left lit. A box one cell wide or
// high has repeated corners, which the set drops.
void FourMatchGrid::HighlightCorners(CellPos previousA, CellPos previousB) {
    const CellPos a = mSelection[0], b = mSelection[1];
    if (previousA == a && previousB == b && !mHighlightStale) return;
    std::vector<CellPos> set;
    for (const CellPos& p : {a, b, CellPos{a.mX, b.mY}, CellPos{b.mX, a.mY}})
        if (std::find(set.begin(), set.end(), p) == set.end()) set.push_back(p);
    const CellPos previous[4] = {previousA, previousB, {previousA.mX, previousB.mY}, {previousB.mX, previousA.mY}};
    for (const CellPos& p : previous)
        if (std::find(set.begin(), set.end(), p) == set.end() && IsOnBoard(p.mX, p.mY))
            GetCell(p.mX, p.mY)->Unhighlight();
    std::sort(set.begin(), set.end(),
              [](const CellPos& l, const CellPos& r) { return l.mY != r.mY ? l.mY < r.mY : l.mX < r.mX; });
    for (const CellPos& p : set)
        if (IsOnBoard(p.mX, p.mY)) GetCell(p.mX, p.mY)->Highlight();
    mHighlightStale = false;
    MarkDirty();
}

void FourMatchGrid::MouseEnter() {
    PlayGrid::MouseEnter();
    // MouseLeave can darken the corners without touching mSelection; without this flag, coming
    // back over the same cell would look unchanged and light nothing.
    mHighlightStale = true;
}

void FourMatchGrid::MouseLeave() {
    PlayGrid::MouseLeave();
    if (!mIsDown) ClearSelection();
}

void FourMatchGrid::MouseMove(int x, int y) {
    PlayGrid::MouseMove(x, y);
    const CellPos previous = mSelection[0];
    // Clamped: a point just outside the board names its edge cell.
    mSelection[0] = mSelection[1] = CellUnder(x, y);
    HighlightCorners(previous, previous);
}

void FourMatchGrid::MouseDown(int x, int y, int clickCount) {
    PlayGrid::MouseDown(x, y, clickCount);
    if (clickCount > 1) return;
    const CellPos cell = CellUnder(x, y);
    mSelection[0] = mSelection[1] = cell;
    // A press alone is no box: FitBox sets the validity during a drag, so a release without one
    // clears nothing.
    mBoxValid = false;
    if (!GetCell(cell.mX, cell.mY)->mPresent) return;
    HideHint();
    if (mScreen && mScreen->IsSpadeArmed()) UseSpade(cell.mX, cell.mY);
}

void FourMatchGrid::MouseDrag(int x, int y) {
    PassiveWidget::MouseDrag(x, y);
    const CellPos cell = CellUnder(x, y);
    ShowAreaPreview(cell.mX, cell.mY);
    FitBox(x, y);
}

void FourMatchGrid::FitBox(int x, int y) {
    const CellPos previousB = mSelection[1];
    const CellPos t = CellUnder(x, y);
    const CellPos a = mSelection[0];
    Point b = BoxFitter::Fit(Facts(), Point(a.mX, a.mY), Point(t.mX, t.mY), Point(previousB.mX, previousB.mY));
    mSelection[1] = CellPos{b.mX, b.mY};
    IsValidBox();
    HighlightCorners(a, previousB);
}

void FourMatchGrid::MouseReleased(int x, int y) {
    PassiveWidget::MouseReleased(x, y);
    if (mBoxValid) {
        // Comes before ClearBox because Unhighlight does nothing once a cell has lost its tile.
        ClearSelection();
        ClearBox();
    } else {
        // Forces the HighlightCorners call below, which darkens the rejected box's corners as the
        // selection shrinks to one cell.
        mHighlightStale = true;
        ShowAreaPreview(mSelection[1].mX, mSelection[1].mY);
    }
    const CellPos previousA = mSelection[0], previousB = mSelection[1];
    mSelection[0] = mSelection[1] = CellUnder(x, y);
    mBoxValid = false;
    if (mHighlightStale) HighlightCorners(previousA, previousB);
    MarkDirty();
    RaiseHintDelay();
}

void FourMatchGrid::OnTileLeftIdle(int x, int y) {
    PlayGrid::OnTileLeftIdle(x, y);
    if (mDisabled) return;
    const CellPos h1 = mHintCells[0], h2 = mHintCells[1];
    // Hint corners are stored top-left first, so a plain range test works. HideHint must run while
    // they still name the box, and the -1 must follow it because HideHint raises a negative
    // countdown to 0.
    if (HasHint() && x >= h1.mX && x <= h2.mX && y >= h1.mY && y <= h2.mY) {
        HideHint();
        mHintCountdown = -1;
        mHintCells[0] = mHintCells[1];
    }
    const CellPos a = mSelection[0], b = mSelection[1];
    if (mIsDown && x >= std::min(a.mX, b.mX) && x <= std::max(a.mX, b.mX) && y >= std::min(a.mY, b.mY) &&
        y <= std::max(a.mY, b.mY)) {
        mSelection[0] = mSelection[1];
        MarkDirty();
    }
}

void FourMatchGrid::DrawOverlay(Graphics* g) {
    if (!CanStartBoxAt()) return;
    const int t = mTileSize;
    const CellPos a = mSelection[0], b = mSelection[1];
    // Corners are inclusive and may come in either order: for (4, 5) and (2, 3) with 40-pixel
    // tiles the rectangle starts at (80, 120) and is 120 by 120.
    const int x = t * std::min(a.mX, b.mX), y = t * std::min(a.mY, b.mY);
    const int w = t * (std::abs(a.mX - b.mX) + 1), h = t * (std::abs(a.mY - b.mY) + 1);
    if (mBoxValid)
        DrawTextBox(g, "highlight", x, y, w, h, -1, -1, "", -1, 0);
    else
        DrawTextBox(g, "invalid", x, y, w, h, -1, -1, "", -1, 0);
}

void FourMatchGrid::AddedToManager(WidgetManager* manager) {
    BoardFrame::Compose(*this);
    PlayGrid::AddedToManager(manager);
}

// ---- Clearing

void FourMatchGrid::ClearBox() {
    const CellPos a = mSelection[0], b = mSelection[1];
    const int color = GetCell(a.mX, a.mY)->mColor;
    const int minX = std::min(a.mX, b.mX), maxX = std::max(a.mX, b.mX);
    const int minY = std::min(a.mY, b.mY), maxY = std::max(a.mY, b.mY);
    const int area = (maxX - minX + 1) * (maxY - minY + 1);
    // Drops the hint when the columns overlap and the cleared box reaches the hint's top row or
    // lower, since tiles above a gap fall. For a hint on rows 2 to 3, a box on rows 5 to 6 drops
    // it and one on rows 0 to 1 does not.
    if (HasHint() && minX <= mHintCells[1].mX && maxX >= mHintCells[0].mX && maxY >= mHintCells[0].mY)
        mHintCells[0] = mHintCells[1];
    std::vector<GridCell*> cleared;
    for (int x = minX; x <= maxX; ++x)
        for (int y = maxY; y >= minY; --y)
            if (ClearAt(x, y)) cleared.push_back(GetCell(x, y));
    ChargeMeters(color, area);
    TickMove();
    int digit = 1;
    const int n = int(std::min(mCoinThresholds.size(), mCoinKinds.size()));
    // The first threshold met wins, so a larger one must stand before a smaller one to count. With
    // three pairs, j = 0, 1, 2 give digit 4, 3, 2; without a coin it stays 1.
    for (int j = 0; j < n; ++j) {
        if (area >= mCoinThresholds[size_t(j)] && !cleared.empty()) {
            GridCell* cell = cleared[size_t(mContext.mRandom->Int(int(cleared.size())))];
            cell->DetachTile();
            cell->mTileType = mCoinKinds[size_t(j)];
            Spawn(cell, true, 0, false);
            digit = n - j + 1;
            break;
        }
    }
    static const char* const kCorrectSounds[] = {"correct1", "correct2", "correct3", "correct4"};
    if (mScreen) mScreen->PlaySound(kCorrectSounds[std::clamp(digit, 1, 4) - 1]);
    OnPlayerMove();
}

bool FourMatchGrid::CanSpawnObstacle(GridCell* cell) {
    return ObstaclePlacement::BoxModeAllows(Facts(), cell->mX, cell->mY, int(mColorSet.size()));
}

// ---- Hints

void FourMatchGrid::UpdateActive() {
    PlayGrid::UpdateActive();
    if (mHintCountdown == 0 && !mIsDown && !mDisabled && HasHint()) ShowHint();
}

void FourMatchGrid::FindHint() {
    mHintCountdown = mNewHintTime;
    CellFactsGrid facts = Facts();
    const BoxMove current{Point(mHintCells[0].mX, mHintCells[0].mY), Point(mHintCells[1].mX, mHintCells[1].mY)};
    // Only corners are compared here; OnTileLeftIdle drops the hint when a tile inside the box
    // leaves idle.
    if (HasHint() && BoxHintSearch::CornersMatch(facts, current)) return;
    std::vector<BoxMove> boxes = BoxHintSearch::FindBoxes(facts);
    // No box is left: equal hint cells and -1 keep UpdateActive from showing a hint, and the host
    // is told after the board is disabled.
    if (boxes.empty()) {
        mHintCells[0] = mHintCells[1];
        mHintCountdown = -1;
        SetDisabled(true);
        if (mScreen) mScreen->OnNoMoreMoves();
        return;
    }
    const BoxMove& pick = boxes[size_t(mContext.mRandom->Int(int(boxes.size())))];
    mHintCells[0] = CellPos{pick.mTopLeft.mX, pick.mTopLeft.mY};
    mHintCells[1] = CellPos{pick.mBottomRight.mX, pick.mBottomRight.mY};
}

void FourMatchGrid::ForHintCorners(void (GridCell::*op)()) {
    const CellPos h1 = mHintCells[0], h2 = mHintCells[1];
    const CellPos corners[4] = {h1, {h1.mX, h2.mY}, {h2.mX, h1.mY}, h2};
    for (const CellPos& p : corners)
        if (IsOnBoard(p.mX, p.mY)) (GetCell(p.mX, p.mY)->*op)();
}

void FourMatchGrid::ShowHint() {
    mHintCountdown = -1;
    ForHintCorners(&GridCell::Hint);
}

// Keeps mHintCells, so a hint already shown becomes due again and UpdateActive can show it once
// the mouse is up. A caller that discards the hint must also make the two cells equal.
void FourMatchGrid::HideHint() {
    if (mHintCountdown < 0) mHintCountdown = 0;
    ForHintCorners(&GridCell::Unhint);
}
