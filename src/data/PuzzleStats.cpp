/*
 * Turns puzzles.xml into the two lists of gPuzzles, one per mode. The constructor runs the whole
 * parse: a "mode" element moves on to the next list, a "puzzle" element appends an entry, and the
 * text inside it is collected and decoded into cell codes once the element ends. mPuzzle points
 * into the storage of a list, so the open puzzle has to be finished before another entry is
 * appended, since growing the list would leave the pointer dangling.
 */
#include "data/PuzzleStats.h"

#include <algorithm>
#include <cstdint>

std::array<std::vector<PUZZLE>, 2> gPuzzles;

namespace {

bool IsRowSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The wrap to a signed byte puts 'A' at 0, '`' at 31 and the characters below 'A' under zero, down
// to -32 for '!'.
int CellValue(char c) { return int(int8_t(uint8_t(c) - uint8_t('A'))); }

// What makes a cell code unreadable; empty when it is fine.
std::string CheckCell(const char* cell) {
    for (int i = 0; i < 3; ++i) {
        unsigned char c = static_cast<unsigned char>(cell[i]);
        if (c > '`' || c < '!') return std::string("character '") + char(c) + "' is not a layout letter";
    }
    int code = PackCellCode(cell[0], cell[1], cell[2]);
    // A character below 'A' makes the whole packed code negative, and such codes skip the kind
    // test. The kind sits in bits 5 to 8, taken from the middle character: "ANA" packs to 13 * 32
    // = 416, gives kind 13 and is refused.
    if (code > 0 && ((code >> 5) & 15) > 12) return "cell " + std::string(cell, 3) + " names no tile kind";
    return {};
}

} // namespace

int PackCellCode(char c0, char c1, char c2) { return (CellValue(c0) * 32 | CellValue(c1)) * 32 | CellValue(c2); }

std::string DecodeLayout(const std::string& text, std::vector<std::vector<int>>& layout) {
    std::string problem;
    size_t rows = 0;
    size_t firstWidth = 0;
    size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && IsRowSeparator(text[i])) ++i;
        size_t start = i;
        while (i < n && !IsRowSeparator(text[i])) ++i;
        if (i == start) break;
        std::string row = text.substr(start, i - start);
        size_t cells = row.size() / 3;
        if (problem.empty() && row.size() % 3 != 0)
            problem = "row " + std::to_string(rows + 1) + " ends in an incomplete cell";
        if (rows == 0) firstWidth = cells;
        if (problem.empty() && cells != firstWidth)
            problem = "row " + std::to_string(rows + 1) + " is not as long as the first row";
        // A row longer than those before it opens new columns, filled with 0 for the rows already
        // read, so that its cells land at the right row.
        if (layout.size() < cells) layout.resize(cells, std::vector<int>(rows, 0));
        for (size_t k = 0; k < cells; ++k) {
            if (problem.empty()) problem = CheckCell(row.data() + 3 * k);
            layout[k].push_back(PackCellCode(row[3 * k], row[3 * k + 1], row[3 * k + 2]));
        }
        ++rows;
        // A short row leaves no cells at its right, so later rows stay aligned.
        for (auto& column : layout) column.resize(rows, 0);
    }
    if (problem.empty() && layout.empty()) problem = "the layout has no cells";
    return problem;
}

PuzzleStats::PuzzleStats() {
    for (auto& list : gPuzzles) list.clear();
    // A puzzle cut off by a syntax error keeps what was read, unreported:
    // the syntax error was.
    ParseResult result = Load("puzzles.xml");
    bool whole = result != ParseResult::Failed && result != ParseResult::Stopped;
    FinishPuzzle(whole);
}

void PuzzleStats::StartElement(const std::string& name) {
    if (name == "mode") {
        // Finishing comes before the mode is advanced, because the error report names the puzzle
        // by the current mMode.
        FinishPuzzle();
        ++mMode;
    } else if (name == "puzzle") {
        FinishPuzzle();
        // Puzzles of a third or later mode are passed over; mPuzzle stays null, so their text is
        // ignored too.
        if (mMode < 0 || mMode > 1) return;
        PUZZLE puzzle;
        puzzle.time = GetIntAttribute("time");
        puzzle.flowers = GetIntAttribute("flowers");
        puzzle.rocks = GetIntAttribute("rocks");
        puzzle.oil = GetIntAttribute("oil");
        puzzle.suns = GetIntAttribute("suns");
        gPuzzles[size_t(mMode)].push_back(std::move(puzzle));
        mPuzzle = &gPuzzles[size_t(mMode)].back();
    }
}

void PuzzleStats::EndElement(const std::string& name) {
    if (name == "puzzle") FinishPuzzle();
}

void PuzzleStats::ElementText(const std::string& text) {
    // Only text inside a puzzle element is a layout.
    const std::string& section = mElement.mSection;
    bool inPuzzle = section == "puzzle" || section.ends_with("/puzzle");
    if (mPuzzle && inPuzzle) {
        // The joining space counts as a row break in DecodeLayout.
        if (!mLayoutText.empty()) mLayoutText += ' ';
        mLayoutText += text;
    }
}

// Does nothing without an open puzzle, so the end of the element, the next start and the
// constructor can each call it.
void PuzzleStats::FinishPuzzle(bool report) {
    if (!mPuzzle) return;
    std::string problem = DecodeLayout(mLayoutText, mPuzzle->layout);
    if (report && !problem.empty()) {
        int index = int(gPuzzles[size_t(mMode)].size());
        ReportDataError("Bad layout in puzzle " + std::to_string(index) + " of mode " + std::to_string(mMode) +
                        ": " + problem + " in File 'properties/puzzles.xml'");
    }
    mPuzzle = nullptr;
    mLayoutText.clear();
}

const PUZZLE& GetPuzzle(int mode, int index) {
    static const PUZZLE kEmpty;
    const auto& list = gPuzzles[size_t(std::clamp(mode, 0, 1))];
    if (list.empty()) return kEmpty;
    return list[size_t(std::clamp(index, 0, int(list.size()) - 1))];
}
