/*
 * Flattens each board cell and the tile on it into plain flags, so rules can work on a grid of
 * facts. Read visits every position and stores what ReadCell returns, and ReadCell takes the swap
 * flag from CanSwap.
 */
#include "puzzle/BoardFacts.h"

#include "puzzle/Grid.h"
#include "puzzle/GridCell.h"
#include "puzzle/Tile.h"

bool BoardFacts::CanSwap(const GridCell& cell) {
    const Tile* tile = cell.mTile;
    // Cell and tile each carry a type, so both are tested; the null test must come before the tile
    // is read.
    return cell.mPresent && tile && !IsFixedTileType(cell.mTileType) && !IsFixedTileType(tile->mType) &&
           cell.mVines == 0 && (tile->mState == TILE_IDLE || tile->mState == TILE_LANDING);
}

CellFacts BoardFacts::ReadCell(const GridCell& cell) {
    CellFacts f;
    // An absent cell keeps the CellFacts defaults, even if it holds a tile.
    if (!cell.mPresent) return f;
    const Tile* tile = cell.mTile;
    f.mPresent = true;
    f.mHasTile = tile != nullptr;
    f.mColor = cell.mColor;
    f.mFlowerCell = cell.mTileType == flower;
    f.mFixedCell = IsFixedTileType(cell.mTileType);
    f.mVines = cell.mVines > 0;
    f.mMatchable = tile && f.mFlowerCell && tile->IsSettled() && !IsFixedTileType(tile->mType);
    f.mSwappable = CanSwap(cell);
    f.mObstacle = cell.mTileType == rock || cell.mTileType == oil || cell.mTileType == boulder;
    f.mFallingMatchAbove = cell.HasFallingMatchAbove();
    f.mTileFalling = tile && tile->IsFalling();
    f.mFlowerTile = tile && f.mFlowerCell;
    return f;
}

CellFactsGrid BoardFacts::Read(const Grid& board) {
    CellFactsGrid grid(board.mColumns, board.mRows);
    for (int x = 0; x < board.mColumns; ++x)
        for (int y = 0; y < board.mRows; ++y) grid.Set(x, y) = ReadCell(*board.GetCell(x, y));
    return grid;
}
