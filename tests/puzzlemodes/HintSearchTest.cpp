// The 3-Match move search: one fixture per pattern in which exactly that
// pattern applies, and the cells that may or may not take part.
#include <gtest/gtest.h>

#include "puzzle/SwapHintSearch.h"
#include "puzzlemodes/FactsBoard.h"

namespace {

struct PatternCase {
    int pattern;
    std::vector<std::string> board;  // 'a' cells, 'r' the cell moved into
    Point from, to;
};

class HintPatterns : public ::testing::TestWithParam<PatternCase> {};

TEST_P(HintPatterns, ExactlyThatMoveIsListed) {
    const PatternCase& c = GetParam();
    std::vector<HintMove> moves = SwapHintSearch::FindMoves(FactsBoard(c.board));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].mPattern, c.pattern);
    EXPECT_EQ(moves[0].mFrom, c.from);
    EXPECT_EQ(moves[0].mTo, c.to);
}

// Base cell (1, 1) on a 5 x 5 board of empty cells.
INSTANTIATE_TEST_SUITE_P(
    Patterns, HintPatterns,
    ::testing::Values(
        PatternCase{1, {"_____", "araa_", "_____", "_____", "_____"}, {0, 1}, {1, 1}},
        PatternCase{2, {"_____", "_aara", "_____", "_____", "_____"}, {4, 1}, {3, 1}},
        PatternCase{3, {"_a___", "_raa_", "_____", "_____", "_____"}, {1, 0}, {1, 1}},
        PatternCase{4, {"__a__", "_ara_", "_____", "_____", "_____"}, {2, 0}, {2, 1}},
        PatternCase{5, {"___a_", "_aar_", "_____", "_____", "_____"}, {3, 0}, {3, 1}},
        PatternCase{6, {"_____", "_raa_", "_a___", "_____", "_____"}, {1, 2}, {1, 1}},
        PatternCase{7, {"_____", "_ara_", "__a__", "_____", "_____"}, {2, 2}, {2, 1}},
        PatternCase{8, {"_____", "_aar_", "___a_", "_____", "_____"}, {3, 2}, {3, 1}},
        PatternCase{9, {"_a___", "_r___", "_a___", "_a___", "_____"}, {1, 0}, {1, 1}},
        PatternCase{10, {"_____", "_a___", "_a___", "_r___", "_a___"}, {1, 4}, {1, 3}},
        PatternCase{11, {"_____", "ar___", "_a___", "_a___", "_____"}, {0, 1}, {1, 1}},
        PatternCase{12, {"_____", "_a___", "ar___", "_a___", "_____"}, {0, 2}, {1, 2}},
        PatternCase{13, {"_____", "_a___", "_a___", "ar___", "_____"}, {0, 3}, {1, 3}},
        PatternCase{14, {"_____", "_ra__", "_a___", "_a___", "_____"}, {2, 1}, {1, 1}},
        PatternCase{15, {"_____", "_a___", "_ra__", "_a___", "_____"}, {2, 2}, {1, 2}},
        PatternCase{16, {"_____", "_a___", "_a___", "_ra__", "_____"}, {2, 3}, {1, 3}}),
    [](const auto& info) { return "pattern" + std::to_string(info.param.pattern); });

TEST(HintSearch, SettledBoardWithoutMovesListsNothing) {
    EXPECT_TRUE(SwapHintSearch::FindMoves(FactsBoard({"abab", "cdcd", "abab", "cdcd"})).empty());
}

TEST(HintSearch, DiagonalTwoAwayDoesNotCount) {
    // Pattern 5 with the c flower above the third position; then the same
    // flower one column further right (diagonal two cells away): nothing.
    auto near = SwapHintSearch::FindMoves(FactsBoard({"__a_", "aac_"}));
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].mPattern, 5);
    EXPECT_TRUE(SwapHintSearch::FindMoves(FactsBoard({"___a", "aac_"})).empty());
}

TEST(HintSearch, VinesMayMatchButNeverMove) {
    // Vine-covered flowers complete the run...
    auto moves = SwapHintSearch::FindMoves(FactsBoard({"_____", "arAA_"}));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].mPattern, 1);
    // ...but neither the moving tile nor the cell it moves into may have vines.
    EXPECT_TRUE(SwapHintSearch::FindMoves(FactsBoard({"_____", "ArAA_"})).empty());
    EXPECT_TRUE(SwapHintSearch::FindMoves(FactsBoard({"_____", "aBaa_"})).empty());
    // Ice and boulders are never moved into.
    EXPECT_TRUE(SwapHintSearch::FindMoves(FactsBoard({"_____", "aiaa_"})).empty());
}

TEST(HintSearch, SwapThatCompletesTwoLinesIsListedTwice) {
    // Moving (1, 0) down into (1, 1) completes a row (pattern 4) and a
    // column (pattern 9).
    auto moves = SwapHintSearch::FindMoves(FactsBoard({"bac", "aba", "cac", "bab"}));
    int count = 0;
    for (const HintMove& m : moves)
        if (m.mFrom == Point(1, 0) && m.mTo == Point(1, 1)) ++count;
    EXPECT_EQ(count, 2);
}

}  // namespace
