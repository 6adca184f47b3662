// The 3-Match run-avoiding colour choice (landing-row prediction and the
// forbidden colours) and both modes' placement tests for rocks and oil.
#include <gtest/gtest.h>

#include <algorithm>

#include "puzzle/ObstaclePlacement.h"
#include "puzzle/RunAvoidance.h"
#include "puzzlemodes/FactsBoard.h"

namespace {

bool Has(const std::vector<int>& v, int c) { return std::find(v.begin(), v.end(), c) != v.end(); }

TEST(RunAvoidance, InitialFillReadsNeighboursAsTheyAre) {
    // New flower at (2, 2): a a on its left, b b below it.
    CellFactsGrid grid = FactsBoard({"ccccc", "ccccc", "aa_cd", "ccbcd", "ccbcd"});
    std::vector<int> f = RunAvoidance::ForbiddenColors(grid, 2, 2, true);
    EXPECT_TRUE(Has(f, 0));
    EXPECT_TRUE(Has(f, 1));
    EXPECT_FALSE(Has(f, 3));  // c d on the right are not a pair
    EXPECT_TRUE(Has(f, 2));   // c c above
    // The pair straddling the new tile counts too.
    std::vector<int> g = RunAvoidance::ForbiddenColors(FactsBoard({"a_a"}), 1, 0, true);
    EXPECT_EQ(g, std::vector<int>{0});
    EXPECT_TRUE(RunAvoidance::ForbiddenColors(FactsBoard({"a_b"}), 1, 0, true).empty());
}

// A column: the spawn cell, an empty cell, a falling b, an empty cell, a
// settled flower at the bottom.
CellFactsGrid FallingColumn(char bottom) {
    CellFactsGrid grid = FactsBoard({"_a", "_a", "ba", "_a", std::string(1, bottom) + "a"});
    grid.Set(0, 2).mTileFalling = true;
    grid.Set(0, 2).mMatchable = grid.Set(0, 2).mSwappable = false;
    return grid;
}

TEST(RunAvoidance, LandingRowAndPredictedColours) {
    CellFactsGrid grid = FallingColumn('a');
    EXPECT_TRUE(RunAvoidance::FallsThrough(grid, 0, 0));
    EXPECT_TRUE(RunAvoidance::FallsThrough(grid, 0, 1));  // the tile below is falling
    EXPECT_TRUE(RunAvoidance::FallsThrough(grid, 0, 2));
    EXPECT_FALSE(RunAvoidance::FallsThrough(grid, 0, 3));  // settled below
    EXPECT_FALSE(RunAvoidance::FallsThrough(grid, 0, 4));  // last row
    // The falling b comes to rest in row 3, the new tile above it in row 2.
    EXPECT_EQ(RunAvoidance::LandingRow(grid, 0, 0), 2);
    EXPECT_EQ(RunAvoidance::PredictColor(grid, 0, 3), 1);
    EXPECT_EQ(RunAvoidance::PredictColor(grid, 0, 4), 0);
    EXPECT_EQ(RunAvoidance::PredictColor(grid, 0, 2), -1);  // nothing left above to fall there
    EXPECT_EQ(RunAvoidance::PredictColor(grid, 1, 2), 0);
}

TEST(RunAvoidance, RefillLooksAtThePredictedLandingPlace) {
    // Below the landing row the column will read b b: b is forbidden.
    EXPECT_EQ(RunAvoidance::ForbiddenColors(FallingColumn('b'), 0, 0, false), std::vector<int>{1});
    EXPECT_TRUE(RunAvoidance::ForbiddenColors(FallingColumn('a'), 0, 0, false).empty());
    // The cells above count only when the tile stays where it spawns.
    CellFactsGrid stay = FactsBoard({"a", "a", "_", "b"});
    EXPECT_EQ(RunAvoidance::LandingRow(stay, 0, 2), 2);
    EXPECT_EQ(RunAvoidance::ForbiddenColors(stay, 0, 2, false), std::vector<int>{0});
}

TEST(RunAvoidance, GapsAndVinesStopTheFall) {
    CellFactsGrid grid = FactsBoard({"_", ".", "a"});
    EXPECT_FALSE(RunAvoidance::FallsThrough(grid, 0, 0));
    EXPECT_EQ(RunAvoidance::PredictColor(grid, 0, 2), 0);
    EXPECT_EQ(RunAvoidance::PredictColor(FactsBoard({"a", ".", "_"}), 0, 2), -1);  // a gap above
    CellFactsGrid vines = FactsBoard({"A", "_"});
    EXPECT_FALSE(RunAvoidance::FallsThrough(vines, 0, 0));
}

struct PlacementCase {
    const char* name;
    std::vector<std::string> column;  // one character per row
    int row;
    bool threeMatch;
    bool boxMode;  // with two colours: three flower tiles needed
};

class ObstaclePlacements : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ObstaclePlacements, ByMode) {
    const PlacementCase& c = GetParam();
    CellFactsGrid grid = FactsBoard(c.column);
    EXPECT_EQ(ObstaclePlacement::ThreeMatchAllows(grid, 0, c.row), c.threeMatch);
    EXPECT_EQ(ObstaclePlacement::BoxModeAllows(grid, 0, c.row, 2), c.boxMode);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ObstaclePlacements,
    ::testing::Values(PlacementCase{"twoBelow", {"_", "a", "b"}, 0, true, false},
                      PlacementCase{"oneBelowOneAbove", {"a", "_", "b", "i"}, 1, true, false},
                      PlacementCase{"iceCutsBelow", {"_", "i", "a", "b"}, 0, false, false},
                      PlacementCase{"vinesCut", {"_", "A", "a"}, 0, false, false},
                      PlacementCase{"gapCuts", {"_", ".", "a", "a"}, 0, false, false},
                      PlacementCase{"threeFlowersBothSides", {"a", "_", "b", "a"}, 1, true, true},
                      PlacementCase{"rocksDoNotCountForBox", {"_", "r", "a", "b", "o"}, 0, true, false},
                      PlacementCase{"emptyCellsPassForBox", {"_", "_", "a", "b", "a"}, 0, true, true},
                      PlacementCase{"cellItselfNotCounted", {"a", "a", "a"}, 2, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
