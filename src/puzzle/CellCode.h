#pragma once
// The packed int of one layout cell as the puzzle reader makes it: presence,
// ground stage, vines, tile type and layout colour. The board unpacks it
// into a GridCell and validates a layout before building a board from it.
#include <string>
#include <vector>

class CellCode {
public:
    explicit CellCode(int code) : mCode(code) {}

    bool IsPresent() const { return mCode > 0; }
    int GroundStage() const { return (mCode - 1) & 7; }
    int Vines() const { return (mCode >> 3) & 3; }
    int TileType() const { return (mCode >> 5) & 15; }
    // -1: chosen when the tile spawns; 0 and above: index into the colour set.
    int Color() const { return (mCode >> 9) - 1; }
    int Value() const { return mCode; }

    // What is wrong with a layout (layout[x][y]) for a puzzle of that many
    // colours: ragged or empty, undefined kinds, colours outside the set.
    // Empty when it is sound.
    static std::string Validate(const std::vector<std::vector<int>>& layout, int colorCount);

private:
    int mCode;
};
