#pragma once
// The kind of a tile and of the cell that holds it, with the kind words the
// tile scripts and pictures are named after.
#include <string>

enum TileType {
    flower = 0,
    rock = 1,
    boulder = 2,
    oil = 3,
    ice = 4,
    sun = 5,
    water = 6,
    wind = 7,
    earthquake = 8,
    cloud = 9,
    coin_bronze = 10,
    coin_silver = 11,
    coin_gold = 12,
};

// Values 13 to 15 fit the layout field but name no kind.
constexpr int kTileTypeCount = 13;

inline bool IsKnownTileType(int type) { return type >= 0 && type < kTileTypeCount; }
// Ice and boulders never fall and block the tiles above them.
inline bool IsFixedTileType(int type) { return type == ice || type == boulder; }
inline bool IsCoinTileType(int type) { return type >= coin_bronze && type <= coin_gold; }
// Sun, water, wind, earthquake and cloud.
inline bool IsSpecialTileType(int type) { return type >= sun && type <= cloud; }

// "rock", "boulder1", "coin_gold"...; empty for flowers and unknown values.
std::string GetTileKindWord(int type, int modeDigit);
// "flower", "coin" for every coin, otherwise the kind word.
std::string GetTileIntroWord(int type, int modeDigit);
