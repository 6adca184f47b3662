#include "data/MyLocalization.h"
#include "data/NameTables.h"
#include "data/PuzzleStats.h"
#include "data/DataTestSupport.h"

#include <gtest/gtest.h>

TEST(MyLocalization, ElementForms) {
    TempGameFolder folder;
    folder.WriteProperty("localization.xml", R"(<strings>
  <id tag="a" value="x[br]y"/>
  <pair tag="help" text="t"/>
  <pair tag="quit" title="Quit?" text="Really quit?[br]Progress is saved."/>
  <food tag="apple" nom="N" acc="A"/>
  <intro>Hello[br]there</intro>
  <t>Fish &amp; Chips &#8364;5</t>
  <e></e>
  <id tag="twice" value="first"/><id tag="twice" value="second"/>
  <id tag="Case" value="upper"/>
</strings>)");
    MyLocalization reader;
    EXPECT_EQ(LookupString("a"), "x\ny");
    EXPECT_EQ(LookupString("help_title"), "");
    EXPECT_EQ(LookupString("help_text"), "t");
    EXPECT_EQ(LookupString("quit_title"), "Quit?");
    EXPECT_EQ(LookupString("quit_text"), "Really quit?\nProgress is saved.");
    EXPECT_EQ(LookupString("apple_nom"), "N");
    EXPECT_EQ(LookupString("apple_acc"), "A");
    EXPECT_EQ(LookupString("intro"), "Hello\nthere");
    EXPECT_EQ(LookupString("t"), "Fish & Chips \x80" "5"); // whole, in the single-byte encoding
    EXPECT_FALSE(gStrings.Contains("e")); // white space after it is no text of its own
    EXPECT_EQ(LookupString("twice"), "second");
    EXPECT_FALSE(gStrings.Contains("case"));
    EXPECT_FALSE(gStrings.Contains("strings"));
    gStrings.Clear();
}

TEST(PuzzleLayout, CellCodes) {
    struct Case { const char* cell; int code; };
    const Case cases[] = {{"AAA", 0}, {"AAB", 1}, {"ABA", 32}, {"BAA", 1024}, {"ABB", 33}, {"AE`", 159}};
    for (const auto& c : cases) EXPECT_EQ(PackCellCode(c.cell[0], c.cell[1], c.cell[2]), c.code) << c.cell;
    EXPECT_LT(PackCellCode('1', 'A', 'A'), 0);
    EXPECT_LT(PackCellCode('A', 'A', '.'), 0);
}

TEST(PuzzleLayout, DecodesRowsIntoColumns) {
    struct Case {
        const char* text;
        std::vector<std::vector<int>> layout;
        bool sound;
    };
    const Case cases[] = {
        {"AABABBACB AABAABAAB", {{1, 1}, {33, 1}, {65, 1}}, true},
        {"AAB  AAB", {{1, 1}}, true}, // two blanks make no empty row
        {"\n   AABABB\n\t  ABBAAB\r\n", {{1, 33}, {33, 1}}, true}, // line breaks and tabs separate rows
        {"", {}, false},
        {"AABAB", {{1}}, false}, // an incomplete cell is dropped
        {"AABAAB AAB AABAAB", {{1, 1, 1}, {1, 0, 1}}, false}, // a short row stays aligned
        {"AAB AABAAB", {{1, 1}, {0, 1}}, false},
        {"AAa", {{32}}, false}, // letters above '`' carry over into the next field
        {"A\xE9" "A", {{PackCellCode('A', '\xE9', 'A')}}, false},
        {"AOA", {{448}}, false}, // tile kind 14 is none
        {"AMB", {{385}}, true}, // the gold coin, kind 12
        {"1AA", {{PackCellCode('1', 'A', 'A')}}, true}, // a no-cell
    };
    for (const auto& c : cases) {
        std::vector<std::vector<int>> layout;
        std::string problem = DecodeLayout(c.text, layout);
        EXPECT_EQ(layout, c.layout) << c.text;
        EXPECT_EQ(problem.empty(), c.sound) << c.text << ": " << problem;
    }
}

TEST(PuzzleStats, ModesPuzzlesAndErrors) {
    TempGameFolder folder;
    folder.WriteProperty("puzzles.xml", R"(<puzzles>
  <puzzle time="5">AAB</puzzle>
  <mode/>
  <mode>
    <puzzle time="18000" flowers="4" rocks="2" oil="0x3" suns="1.5">
      AABABB
      ABBAAB
    </puzzle>
    <puzzle time="900">AAB<!-- a note -->ABB<x/>AABABB</puzzle>
    <puzzle flowers="5">AAB AABAAB</puzzle>
  </mode>
  <mode><puzzle time="1">AAB</puzzle></mode>
</puzzles>)");
    ErrorCapture errors;
    PuzzleStats reader;
    EXPECT_TRUE(gPuzzles[0].empty()); // a second mode before any puzzle leaves Box Mode empty
    ASSERT_EQ(gPuzzles[1].size(), 3u);
    const PUZZLE& first = gPuzzles[1][0];
    EXPECT_EQ(first.time, 18000);
    EXPECT_EQ(first.flowers, 4);
    EXPECT_EQ(first.rocks, 2);
    EXPECT_EQ(first.oil, 3);
    EXPECT_EQ(first.suns, 1);
    EXPECT_EQ(first.layout, (std::vector<std::vector<int>>{{1, 33}, {33, 1}}));
    // Text split by a comment is one row; text on both sides of a child element, two rows.
    EXPECT_EQ(gPuzzles[1][1].layout, (std::vector<std::vector<int>>{{1, 1}, {33, 33}}));
    ASSERT_EQ(errors.Messages().size(), 1u);
    EXPECT_EQ(errors.Messages()[0],
              "Bad layout in puzzle 3 of mode 1: row 2 is not as long as the first row in File "
              "'properties/puzzles.xml'");
    EXPECT_EQ(gPuzzles[1][2].layout, (std::vector<std::vector<int>>{{1, 1}, {0, 1}}));

    // Levels out of range are clamped; an empty list gives an empty puzzle.
    EXPECT_EQ(&GetPuzzle(1, 99), &gPuzzles[1][2]);
    EXPECT_EQ(&GetPuzzle(1, -4), &gPuzzles[1][0]);
    EXPECT_EQ(&GetPuzzle(7, 0), &gPuzzles[1][0]);
    EXPECT_TRUE(GetPuzzle(0, 0).layout.empty());
    for (auto& list : gPuzzles) list.clear();
}
