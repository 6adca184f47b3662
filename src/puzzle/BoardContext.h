#pragma once
// The state shared by one board and its cells and tiles: the board, the
// flower picture of the garden, the tile counters (busy, rocks, oil, ice)
// and the random sources. Owned by the board; there is one per board.
#include "platform/Random.h"

#include <string>
#include <vector>

class Image;
class PlayGrid;
class PuzzleHost;

class BoardContext {
public:
    PlayGrid* mGrid = nullptr;
    PuzzleHost* mHost = nullptr;
    int mTileSize = 0;
    int mModeDigit = 0;
    std::string mFlowerImageName; // the garden's name
    Image* mFlowerImage = nullptr;
    std::vector<int> mGardenColors;
    bool mHighlightUnderVines = false;
    int mTileBusyCount = 0; // tiles in a state other than idle and leaving
    int mRockCount = 0;
    int mOilCount = 0;
    int mIceCount = 0;
    // The board's random source (the shared generator unless a test seeds one).
    plat::Random* mRandom = nullptr;
    // The second stream that orders the colour set.
    plat::Random mShuffleRandom;

    // The garden colour of a colour index; -1 outside the list.
    int GardenColor(int index) const;
    // Flower cel columns of the garden's picture (at least 1).
    int FlowerColumns() const;
};
