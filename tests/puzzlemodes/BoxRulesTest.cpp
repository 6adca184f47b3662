// Box Mode rules on small boards: fitting the box to the mouse, validity,
// and the hint search for any valid box.
#include <gtest/gtest.h>

#include "puzzle/BoxFitter.h"
#include "puzzle/BoxHintSearch.h"
#include "puzzlemodes/FactsBoard.h"

namespace {

struct FitCase {
    const char* name;
    std::vector<std::string> board;
    Point anchor, target, previous, expected;
};

class BoxFitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(BoxFitting, CornerFollowsTheMouse) {
    const FitCase& c = GetParam();
    Point b = BoxFitter::Fit(FactsBoard(c.board), c.anchor, c.target, c.previous);
    EXPECT_EQ(b.mX, c.expected.mX);
    EXPECT_EQ(b.mY, c.expected.mY);
}

INSTANTIATE_TEST_SUITE_P(
    Fits, BoxFitting,
    ::testing::Values(
        FitCase{"free2x2", {"aaa", "aaa", "aaa"}, {0, 0}, {1, 1}, {0, 0}, {1, 1}},
        FitCase{"upLeft", {"aaa", "aaa", "aaa"}, {2, 2}, {0, 1}, {2, 2}, {0, 1}},
        FitCase{"holeInPath", {"aa.a", "aaaa", "aaaa"}, {0, 0}, {3, 2}, {0, 0}, {1, 2}},
        FitCase{"holeLimitsLaterColumns", {"aaaa", "aaaa", "a.aa", "aaaa"}, {0, 0}, {3, 3}, {0, 0}, {3, 1}},
        FitCase{"iceInPath", {"aaa", "aia", "aaa"}, {0, 0}, {2, 2}, {0, 0}, {0, 2}},
        FitCase{"rocksAndVinesAreUsable", {"arA", "oaa"}, {0, 0}, {2, 1}, {0, 0}, {2, 1}},
        FitCase{"emptyCellStops", {"aa", "_a"}, {0, 0}, {1, 1}, {0, 0}, {1, 0}},
        FitCase{"tieNearerWins", {"aa.", "ai."}, {0, 0}, {2, 1}, {0, 0}, {1, 0}},
        FitCase{"tieEqualDistanceFirstMet", {"aa", "ai"}, {0, 0}, {1, 1}, {0, 0}, {0, 1}},
        FitCase{"anchorUnusable", {"ia", "aa"}, {0, 0}, {1, 1}, {1, 0}, {1, 0}},
        FitCase{"anchorAbsent", {".a", "aa"}, {0, 0}, {1, 1}, {0, 1}, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoxValidity, FourCornersOfTheAnchorsColour) {
    CellFactsGrid grid = FactsBoard({"abab", "bbaa", "acaa"});
    EXPECT_TRUE(BoxFitter::IsValid(grid, Point(0, 0), Point(2, 2)));
    EXPECT_TRUE(BoxFitter::IsValid(grid, Point(2, 2), Point(0, 0)));  // either way round
    EXPECT_TRUE(BoxFitter::IsValid(grid, Point(2, 1), Point(3, 2)));
    EXPECT_FALSE(BoxFitter::IsValid(grid, Point(0, 0), Point(1, 1)));  // corners differ
    // A straight line is never a box, whatever the colours.
    EXPECT_FALSE(BoxFitter::IsValid(grid, Point(2, 1), Point(3, 1)));
    EXPECT_FALSE(BoxFitter::IsValid(grid, Point(0, 0), Point(0, 2)));
    // An anchor without a colour never makes a box.
    CellFactsGrid rocks = FactsBoard({"rr", "rr"});
    EXPECT_FALSE(BoxFitter::IsValid(rocks, Point(0, 0), Point(1, 1)));
}

TEST(BoxHints, EveryUsableBoxWithMatchingCorners) {
    std::vector<BoxMove> boxes = BoxHintSearch::FindBoxes(FactsBoard({"aba", "bcb", "aba"}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].mTopLeft, Point(0, 0));
    EXPECT_EQ(boxes[0].mBottomRight, Point(2, 2));
    // A uniform 2 x 3 board: every box of at least 2 x 2 in search order.
    boxes = BoxHintSearch::FindBoxes(FactsBoard({"aaa", "aaa"}));
    std::vector<BoxMove> expected = {
        {{0, 0}, {1, 1}}, {{0, 0}, {2, 1}}, {{1, 0}, {2, 1}}};
    EXPECT_EQ(boxes, expected);
}

TEST(BoxHints, BlockedOrMismatchedBoardsHaveNone) {
    EXPECT_TRUE(BoxHintSearch::FindBoxes(FactsBoard({"aba", "bib", "aba"})).empty());
    EXPECT_TRUE(BoxHintSearch::FindBoxes(FactsBoard({"ab", "ba"})).empty());
    EXPECT_TRUE(BoxHintSearch::FindBoxes(FactsBoard({"a.a", "a.a"})).empty());
    // Inside a box only the corners must match: rocks, oil and specials are fine.
    EXPECT_EQ(BoxHintSearch::FindBoxes(FactsBoard({"ara", "osb", "aca"})).size(), 1u);
}

TEST(BoxHints, CornersMatchSeesOnlyCorners) {
    CellFactsGrid grid = FactsBoard({"aba", "bib", "aba"});
    EXPECT_TRUE(BoxHintSearch::CornersMatch(grid, BoxMove{{0, 0}, {2, 2}}));
    EXPECT_FALSE(BoxHintSearch::CornersMatch(grid, BoxMove{{0, 0}, {1, 1}}));
}

}  // namespace
