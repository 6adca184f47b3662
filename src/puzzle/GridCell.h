#pragma once
// One position of a puzzle board: presence, kind, ground stage, vines,
// colour, the tile in it and its floating notice, with the small operations
// the board rules are written with. The board (PlayGrid) owns the cells.
#include "puzzle/TileType.h"

class AnimationWidget;
class NumericalTextWidget;
class PlayGrid;
class Tile;
class Vine;

class GridCell {
public:
    bool mPresent = false;
    TileType mTileType = flower;
    int mGroundStage = 0;
    int mVines = 0;
    Vine* mVine = nullptr;
    int mColor = -1;
    Tile* mTile = nullptr;
    AnimationWidget* mNotice = nullptr; // owned
    bool mNoticeIsMoney = false;
    int mNoticeAmount = 0;
    NumericalTextWidget* mNoticeText = nullptr; // the notice's counter "t"
    int mX = -1;
    int mY = -1;
    bool mSegmentTop = false;
    bool mSegmentBottom = false;
    bool mDraining = false;
    PlayGrid* mGrid = nullptr; // the board the cell belongs to

    GridCell() = default;
    ~GridCell();
    GridCell(const GridCell&) = delete;
    GridCell& operator=(const GridCell&) = delete;

    // Fills the cell from a layout code; an absent code changes nothing else.
    void Unpack(int code, int x, int y);
    void SetTile(Tile* tile);
    void DetachTile();
    void ReleaseTile();
    void Highlight();
    void Unhighlight();
    void Hint();
    void Unhint();
    void Shake();
    void Unshake();
    bool FireSpecial();
    void RemoveVineLayer();
    bool IsFallingFlowerOfColor(int color) const;
    bool HasFallingMatchAbove() const;
    bool IsSpecialReady() const;
    // Clears the cell's tile: a special fires, a clearable tile is
    // destroyed (a flower earns points), settled ice melts, a boulder cracks.
    void Clear();
    void ShowNotice(int amount, bool isMoney);
    void AddMoney(int amount);
    void AddPoints(int amount);
    void SetDraining(bool on);
};
