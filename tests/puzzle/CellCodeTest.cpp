/*
 * Pins down the number format of a layout cell from both ends: three characters are packed into a
 * code, and GridCell unpacks a code into ground, vines, kind and colour. It also checks which
 * layouts are refused and which words name a kind. The tables are fixed data, so changing the
 * format means changing the expected values here too.
 */
#include "data/PuzzleStats.h"
#include "puzzle/CellCode.h"
#include "puzzle/GridCell.h"
#include "puzzle/TileType.h"

#include <gtest/gtest.h>

namespace {

struct UnpackCase {
    int code;
    bool present;
    int ground, vines, type, color;
};

// Codes of 0 or less mean no cell, and the position stays -1. Otherwise the ground is (code - 1) &
// 7, the vines are the two bits from 8 up, and the colour is code / 512 - 1. So 1545 = 3 * 512 + 9
// gives colour 2, one vine and ground 0.
TEST(CellCodeTest, UnpackTable) {
    const UnpackCase cases[] = {
        {0, false, 0, 0, flower, -1},  {-5, false, 0, 0, flower, -1}, {1, true, 0, 0, flower, -1},
        {8, true, 7, 1, flower, -1},   {9, true, 0, 1, flower, -1},   {131, true, 2, 0, ice, -1},
        {513, true, 0, 0, flower, 0},  {1025, true, 0, 0, flower, 1}, {1545, true, 0, 1, flower, 2},
        {33, true, 0, 0, rock, -1},    {25, true, 0, 3, flower, -1},  {1024, true, 7, 0, flower, 1},
    };
    for (const UnpackCase& c : cases) {
        SCOPED_TRACE(c.code);
        GridCell cell;
        cell.Unpack(c.code, 3, 4);
        EXPECT_EQ(cell.mPresent, c.present);
        EXPECT_EQ(cell.mGroundStage, c.ground);
        EXPECT_EQ(cell.mVines, c.vines);
        EXPECT_EQ(cell.mTileType, c.type);
        EXPECT_EQ(cell.mColor, c.color);
        EXPECT_EQ(cell.mX, c.present ? 3 : -1);
        EXPECT_EQ(cell.mY, c.present ? 4 : -1);
    }
}

// The letters are base-32 digits with A as 0: "BQJ" is 1 * 1024 + 16 * 32 + 9 = 1545. Dots give a
// negative code, which unpacks as a gap.
TEST(CellCodeTest, LayoutTextsPackAsTheCodesSay) {
    const std::pair<const char*, int> cases[] = {{"AAB", 1},    {"ABB", 33},   {"AEB", 129}, {"AED", 131},
                                                 {"AQB", 513},  {"BAB", 1025}, {"BQJ", 1545}, {"AAZ", 25},
                                                 {"AAI", 8},    {"AAA", 0},    {"ABA", 32}};
    for (auto [text, code] : cases) EXPECT_EQ(PackCellCode(text[0], text[1], text[2]), code) << text;
    EXPECT_LT(PackCellCode('.', '.', '.'), 0);
}

// An empty answer means the layout is accepted. The second argument is the number of colours, so
// colour 2 needs at least 3.
TEST(CellCodeTest, ValidateRefusesFaultyLayouts) {
    using Layout = std::vector<std::vector<int>>;
    EXPECT_EQ(CellCode::Validate(Layout{{1, 1}, {1, 513}}, 3), "");
    EXPECT_NE(CellCode::Validate(Layout{}, 3), "");
    EXPECT_NE(CellCode::Validate(Layout{{}}, 3), "");
    EXPECT_NE(CellCode::Validate(Layout{{1, 1}, {1}}, 3), "");                   // ragged
    EXPECT_NE(CellCode::Validate(Layout{{1 | (13 << 5)}}, 3), "");             // undefined kind
    EXPECT_NE(CellCode::Validate(Layout{{PackCellCode('B', 'Q', 'B')}}, 2), ""); // colour 2 of 2
    EXPECT_EQ(CellCode::Validate(Layout{{PackCellCode('B', 'Q', 'B')}}, 3), "");
}

// Flowers and undefined kinds have no kind word. Intro words drop the digit, and gold coins are
// introduced simply as "coin".
TEST(CellCodeTest, KindWordsCarryTheModeDigit) {
    EXPECT_EQ(GetTileKindWord(boulder, 1), "boulder1");
    EXPECT_EQ(GetTileKindWord(ice, 0), "ice0");
    EXPECT_EQ(GetTileKindWord(flower, 1), "");
    EXPECT_EQ(GetTileKindWord(14, 1), "");
    EXPECT_EQ(GetTileIntroWord(flower, 0), "flower");
    EXPECT_EQ(GetTileIntroWord(coin_gold, 0), "coin");
    EXPECT_EQ(GetTileIntroWord(water, 1), "water");
}

} // namespace
