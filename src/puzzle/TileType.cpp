/*
 * Maps a tile kind to the word its scripts are named after, with the intro word resting on the
 * kind word for anything but flowers and coins.
 */
#include "puzzle/TileType.h"

std::string GetTileKindWord(int type, int modeDigit) {
    switch (type) {
    case rock: return "rock";
    // Only boulders and ice carry the digit: modeDigit 1 gives "boulder1".
    case boulder: return "boulder" + std::to_string(modeDigit);
    case oil: return "oil";
    case ice: return "ice" + std::to_string(modeDigit);
    case sun: return "sun";
    case water: return "water";
    case wind: return "wind";
    case earthquake: return "earthquake";
    case cloud: return "cloud";
    case coin_bronze: return "coin_bronze";
    case coin_silver: return "coin_silver";
    case coin_gold: return "coin_gold";
    default: return "";
    }
}

std::string GetTileIntroWord(int type, int modeDigit) {
    // Flowers need their own case, since the kind word for them is empty.
    if (type == flower) return "flower";
    if (IsCoinTileType(type)) return "coin";
    return GetTileKindWord(type, modeDigit);
}
