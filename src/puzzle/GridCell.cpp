/*
 * Carries out the per-cell steps of the board rules, passing many of them on to the tile or vine
 * in the cell. SetTile copies the tile's kind and colour into the cell, where they stay after the
 * tile goes, so a test of mTileType alone does not prove that a tile is there. Clearing a flower
 * leads to AddPoints, which tells the host and then shows a floating notice that the cell owns and
 * reuses.
 */
#include "puzzle/GridCell.h"

#include "anim/AnimationWidget.h"
#include "data/NameTables.h"
#include "puzzle/CellCode.h"
#include "puzzle/PlayGrid.h"
#include "puzzle/PuzzleHost.h"
#include "puzzle/Tile.h"
#include "puzzle/Vine.h"
#include "widgets/NumericalTextWidget.h"

namespace {
const char* kMoneyFont = "medium_boldyellow";
const char* kPointsFont = "medium_boldblue";
const char* kPointsTemplate = "+%d";

std::string NoticeTemplate(bool isMoney) { return isMoney ? LookupString("money_template_integer") : kPointsTemplate; }
} // namespace

GridCell::~GridCell() {
    // ShowNotice turns off deletion on removal, so the cell deletes the notice itself, closing it
    // first while it still has a parent.
    if (mNotice) {
        if (mNotice->mParent) mNotice->Close();
        delete mNotice;
    }
}

void GridCell::Unpack(int code, int x, int y) {
    CellCode cell(code);
    mPresent = cell.IsPresent();
    if (!mPresent) return;
    mGroundStage = cell.GroundStage();
    mVines = cell.Vines();
    mTileType = static_cast<TileType>(cell.TileType());
    mColor = cell.Color();
    mX = x;
    mY = y;
}

void GridCell::SetTile(Tile* tile) {
    mTile = tile;
    if (!tile) return;
    mTileType = tile->mType;
    mColor = tile->mColor;
}

void GridCell::DetachTile() {
    if (!mTile) return;
    mTile->Detach();
    mTile = nullptr;
}

// Forgets the tile without calling Detach on it. An empty segment top refills at once, except
// while draining, when SetDraining(false) later makes up for it.
void GridCell::ReleaseTile() {
    mTile = nullptr;
    if (mSegmentTop && !mDraining && mGrid) mGrid->Spawn(this, false, 1, false);
}

void GridCell::Highlight() {
    if (!mPresent || mTileType != flower || !mTile) return;
    if (mVines > 0 && !(mGrid && mGrid->GetContext().mHighlightUnderVines)) return;
    mTile->Highlight();
}

void GridCell::Unhighlight() {
    if (!mPresent || mTileType != flower || !mTile) return;
    mTile->Unhighlight();
}

void GridCell::Hint() {
    if (mTile) mTile->Hint();
}

void GridCell::Unhint() {
    if (mTile) mTile->Unhint();
}

void GridCell::Shake() {
    if (mVine) mVine->Shake();
    else if (mTile && mTile->IsSettled()) mTile->Shake();
}

void GridCell::Unshake() {
    if (mVine) mVine->Unshake();
    else if (mTile) mTile->Unshake();
}

bool GridCell::FireSpecial() { return mTile && mTile->FireSpecial(); }

void GridCell::RemoveVineLayer() {
    if (mVine) {
        mVine->Wither();
        mVines = mVine->mValue;
        if (mVines == 0) mVine = nullptr;
    } else if (mVines > 0) {
        // With no vine object the count steps from 3 to 1 to 0; a count of 2 goes straight to 0.
        mVines = mVines == 3 ? 1 : 0;
    }
}

bool GridCell::IsFallingFlowerOfColor(int color) const {
    return mPresent && mTileType == flower && mTile && mTile->IsFalling() && mColor == color;
}

bool GridCell::HasFallingMatchAbove() const {
    // The mY test keeps the lookup of the cell above from leaving the board at the top row.
    if (!mPresent || mTileType != flower || !mTile || !mTile->IsMovable() || mY <= 0 || !mGrid) return false;
    return mGrid->GetCell(mX, mY - 1)->IsFallingFlowerOfColor(mColor);
}

bool GridCell::IsSpecialReady() const {
    return mPresent && mTile && IsSpecialTileType(mTile->mType) && mTile->mState == TILE_IDLE;
}

void GridCell::Clear() {
    if (!mTile) return;
    Tile* tile = mTile;
    // The order matters: a special that fires is not destroyed here as well, and ice or a boulder
    // is melted or cracked only when its tile is not clearable.
    if (tile->FireSpecial()) return;
    if (tile->IsClearable()) {
        bool isFlower = mTileType == flower;
        tile->Destroy();
        if (isFlower && mGrid) AddPoints(mGrid->PointsPerTile());
    } else if (tile->IsSettled()) {
        if (mTileType == ice) tile->Melt();
        else if (mTileType == boulder) tile->Crack();
    }
}

void GridCell::ShowNotice(int amount, bool isMoney) {
    if (!mGrid) return;
    if (mNotice && mNotice->mParent) {
        // While a notice is up, an amount of the same kind adds to it: 50 points and 25 more make
        // 75 in mNoticeAmount, whose address the text widget was given. An amount of the other
        // kind is left out of the notice, though AddMoney or AddPoints has already told the host.
        if (mNoticeIsMoney == isMoney) mNoticeAmount += amount;
        return;
    }
    mNoticeAmount = amount;
    const char* font = isMoney ? kMoneyFont : kPointsFont;
    if (mNotice) {
        // A finished notice is reused: it must not carry a close request over.
        mNotice->mCloseRequested = false;
        mNotice->StartScriptByName("reset_bonus_notice");
        if (isMoney != mNoticeIsMoney) {
            if (mNoticeText && mNotice->HasWidget(mNoticeText)) {
                mNoticeText->SetTemplate(NoticeTemplate(isMoney));
                mNoticeText->SetFontName(font);
            }
        }
    } else {
        int tile = mGrid->mTileSize;
        mNotice = new AnimationWidget("bonus_notice", mX * tile + tile / 2, mY * tile + tile / 2);
        mNotice->mZOrder = 10;
        mNotice->mDrawLayer = 10;
        mNotice->mDeleteWhenRemoved = false;
        mNotice->mMouseVisible = false;
        mNotice->mClip = false;
        auto* text = new NumericalTextWidget(0, 0, 0, font, NoticeTemplate(isMoney), &mNoticeAmount, 0);
        text->mMouseVisible = false;
        mNotice->RegisterWidget("t", text);
        mNoticeText = text;
    }
    // Set last because the reuse branch above compares the old kind with the new one.
    mNoticeIsMoney = isMoney;
    mGrid->AddWidget(mNotice);
}

void GridCell::AddMoney(int amount) {
    if (mGrid && mGrid->mScreen) mGrid->mScreen->AddMoney(amount);
    ShowNotice(amount, true);
}

void GridCell::AddPoints(int amount) {
    if (mGrid && mGrid->mScreen) mGrid->mScreen->AddPoints(amount);
    ShowNotice(amount, false);
}

void GridCell::SetDraining(bool on) {
    if (on == mDraining || !mPresent) return;
    mDraining = on;
    if (on) {
        if (!mTile || IsFixedTileType(mTile->mType)) return;
        bool belowFixed = false;
        if (mGrid && mGrid->IsOnBoard(mX, mY + 1)) {
            GridCell* below = mGrid->GetCell(mX, mY + 1);
            belowFixed = below->mPresent && IsFixedTileType(below->mTileType);
        }
        // Only a tile with no free way down its segment is dropped here: one at the segment's
        // bottom, under vines or above a fixed cell. On the board's last row belowFixed stays
        // false.
        if (mSegmentBottom || mVines > 0 || belowFixed) mTile->FallOffscreen();
    } else if (mSegmentTop && !mTile && mGrid) {
        mGrid->Spawn(this, false, 1, false);
    }
}
