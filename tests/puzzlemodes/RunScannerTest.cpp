// The 3-Match run scan on small boards: runs of 3, 4, 5 and 6, crossings,
// where the special tile lands, obstacles that join, the blocked rule.
#include <gtest/gtest.h>

#include "puzzle/RunScanner.h"
#include "puzzlemodes/FactsBoard.h"

namespace {

struct ScanCase {
    const char* name;
    std::vector<std::string> board;
    size_t cleared;
    bool special;
    Point at;
};

class RunShapes : public ::testing::TestWithParam<ScanCase> {};

TEST_P(RunShapes, ClearedCellsAndSpecial) {
    const ScanCase& c = GetParam();
    RunScanResult r = RunScanner::Scan(FactsBoard(c.board));
    EXPECT_EQ(r.mCells.size(), c.cleared);
    EXPECT_EQ(r.mHasSpecial, c.special);
    if (c.special && r.mHasSpecial) {
        EXPECT_EQ(r.mSpecial.mX, c.at.mX);
        EXPECT_EQ(r.mSpecial.mY, c.at.mY);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RunShapes,
    ::testing::Values(
        ScanCase{"nothing", {"abab", "baba", "abab"}, 0, false, {}},
        ScanCase{"row3", {"aaab", "bcbc"}, 3, false, {}},
        ScanCase{"row4", {"aaaab", "bcbcb"}, 4, false, {}},
        ScanCase{"row5", {"aaaaa", "bcbcb"}, 5, true, {2, 0}},
        ScanCase{"column5", {"ab", "ac", "ab", "ac", "ab", "cb"}, 5, true, {0, 2}},
        ScanCase{"column6", {"ab", "ac", "ab", "ac", "ab", "ac"}, 6, true, {0, 3}},
        ScanCase{"column5LowerDown", {"cb", "ab", "ac", "ab", "ac", "ab"}, 5, true, {0, 3}},
        ScanCase{"lShape", {"abc", "acb", "aaa"}, 5, true, {0, 2}},
        ScanCase{"tShape", {"aaa", "bac", "cab"}, 5, true, {1, 0}},
        ScanCase{"plusShape", {"bab", "aaa", "bab"}, 5, true, {1, 1}},
        // Two five-runs: only the first column in scan order makes the special.
        ScanCase{"twoFives", {"aba", "aca", "aba", "aca", "aba"}, 10, true, {0, 2}},
        // A row five before a crossing further down: the row pass meets the five first.
        ScanCase{"rowFiveThenCross", {"bbbbb", "acdcd", "acdcd", "aaaec"}, 10, true, {2, 0}},
        // Vine-covered flowers match; specials, rocks and empty cells break runs.
        ScanCase{"vinesMatch", {"aAa", "bcb"}, 3, false, {}},
        ScanCase{"specialBreaks", {"aasa", "bcbc"}, 0, false, {}},
        ScanCase{"emptyBreaks", {"aa_a", "bcbc"}, 0, false, {}},
        ScanCase{"absentBreaks", {"aa.a", "bcbc"}, 0, false, {}},
        // Rocks, oil and boulders next to a run join it; ice does not.
        ScanCase{"rockJoins", {"aaar", "bcbc"}, 4, false, {}},
        ScanCase{"obstaclesAround", {"roxa", "aaai", "bcbc"}, 3 + 3, false, {}},
        ScanCase{"iceStays", {"iaaa", "bcbc"}, 3, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunScanner, ClearOrderIsByRowThenColumn) {
    // A column run at x = 2 and a row run at y = 1 crossing at (2, 1).
    RunScanResult r = RunScanner::Scan(FactsBoard({"bcac", "aaad", "cbac", "dbcb"}));
    std::vector<std::pair<int, int>> order;
    for (const Point& p : r.mCells) order.push_back({p.mX, p.mY});
    std::vector<std::pair<int, int>> expected = {{2, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 2}};
    EXPECT_EQ(order, expected);
    ASSERT_TRUE(r.mHasSpecial);
    EXPECT_EQ(r.mSpecial, Point(2, 1));
}

TEST(RunScanner, FallingFlowerAboveBlocksTheRun) {
    // A row of three whose middle flower has a same-coloured flower falling onto it.
    CellFactsGrid grid = FactsBoard({"___", "aaa", "bcb"});
    grid.Set(1, 1).mFallingMatchAbove = true;
    EXPECT_TRUE(RunScanner::Scan(grid).mCells.empty());
    // Landed: the run clears.
    grid.Set(1, 1).mFallingMatchAbove = false;
    EXPECT_EQ(RunScanner::Scan(grid).mCells.size(), 3u);
}

TEST(RunScanner, BlockedColumnWaitsOnItsFirstCellToo) {
    // Column run whose top cell waits for a falling flower of its colour.
    CellFactsGrid grid = FactsBoard({"_b", "ac", "ab", "ac", "cb"});
    grid.Set(0, 1).mFallingMatchAbove = true;
    EXPECT_TRUE(RunScanner::Scan(grid).mCells.empty());
    grid.Set(0, 1).mFallingMatchAbove = false;
    EXPECT_EQ(RunScanner::Scan(grid).mCells.size(), 3u);
}

}  // namespace
