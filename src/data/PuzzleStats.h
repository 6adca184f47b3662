#pragma once
// The levels of the two puzzle modes, read from puzzles.xml.
#include "data/Parser.h"

#include <array>
#include <string>
#include <vector>

// One level.
struct PUZZLE {
    int time = 0; // time allowance
    std::vector<std::vector<int>> layout; // layout[x][y]: cell codes by column, then row
    int flowers = 0;
    int rocks = 0;
    int oil = 0;
    int suns = 0;
};

// One list per GameMode (0 Box Mode, 1 3-Match), in file order.
extern std::array<std::vector<PUZZLE>, 2> gPuzzles;

class PuzzleStats : public Parser {
public:
    PuzzleStats();
    void StartElement(const std::string& name) override;
    void EndElement(const std::string& name) override;
    void ElementText(const std::string& text) override;

    int mMode = -1;
    PUZZLE* mPuzzle = nullptr;

private:
    // Decodes the collected layout into the current puzzle.
    void FinishPuzzle(bool report = true);

    std::string mLayoutText; // the current puzzle's text, collected whole
};

// The level of a mode. The mode is clamped to 0..1 and the index to the
// list; an empty list gives an empty puzzle (no cells), which callers must
// not start.
const PUZZLE& GetPuzzle(int mode, int index);

// The cell code of three layout characters.
int PackCellCode(char c0, char c1, char c2);
// Decodes a layout text: rows separated by blanks (or tabs and line ends),
// three characters a cell, row k giving entry k of each column. Returns an
// empty text when the layout is sound, otherwise what is wrong with it; a
// faulty layout is still decoded, its short columns padded with no-cells
// and an incomplete last cell dropped, so that it is always rectangular.
std::string DecodeLayout(const std::string& text, std::vector<std::vector<int>>& layout);
