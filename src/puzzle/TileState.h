#pragma once
// The states of a tile. Every state but TILE_IDLE and TILE_LEAVING counts as
// busy; the board is at rest when no tile is busy.
enum TileState {
    TILE_INIT = 0,
    TILE_IDLE = 1,
    TILE_LANDING = 2,
    TILE_ENTERING = 3,
    TILE_ABOUT_TO_FALL = 4,
    TILE_FALLING = 5,
    TILE_DONE = 6,
    TILE_INTANGIBLE = 7,
    TILE_LEAVING = 8,
    TILE_SHAKING = 9,
    TILE_FIRING = 10,
    TILE_SUN_TARGET = 11,
    TILE_SWAPPING = 12,
    TILE_SWAPPED = 13,
    TILE_SWAPPING_BACK = 14,
};

inline bool IsBusyTileState(int state) { return state != TILE_IDLE && state != TILE_LEAVING; }
