// The frame placement lists of both modes: the pieces at every kind of grid
// point, whole outlines, holes, diagonal touches and straight edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "puzzle/BoardFrameLayout.h"

namespace {

constexpr int kTile = 20;

// Piece sizes, all different so a placement tells its piece.
BoardFrameLayout MakeLayout(int columns, int rows, const std::set<std::pair<int, int>>& present) {
    BoardFrameLayout layout(columns, rows, kTile, [present](int x, int y) { return present.count({x, y}) != 0; });
    layout.SetPieceSize(FramePieceKind::Side, 20, 4);
    layout.SetPieceSize(FramePieceKind::Inner, 6, 6);
    layout.SetPieceSize(FramePieceKind::Outer, 8, 8);
    layout.SetPieceSize(FramePieceKind::Center, 10, 10);
    layout.SetPieceSize(FramePieceKind::Diagonal, 12, 12);
    layout.SetPieceSize(FramePieceKind::Connect, 14, 14);
    return layout;
}

std::set<std::pair<int, int>> FullBoard(int columns, int rows) {
    std::set<std::pair<int, int>> s;
    for (int x = 0; x < columns; ++x)
        for (int y = 0; y < rows; ++y) s.insert({x, y});
    return s;
}

int SizeOf(FramePieceKind kind) {
    switch (kind) {
    case FramePieceKind::Side: return 20;
    case FramePieceKind::Inner: return 6;
    case FramePieceKind::Outer: return 8;
    case FramePieceKind::Center: return 10;
    case FramePieceKind::Diagonal: return 12;
    case FramePieceKind::Connect: return 14;
    }
    return 0;
}

// The grid point nearest a corner piece's centre.
std::pair<int, int> PointOf(const FramePiece& p) {
    float cx = p.mX, cy = p.mY;
    if (p.mPlacement == FramePlacement::TopLeft) {
        cx += SizeOf(p.mKind) * 0.5f;
        cy += SizeOf(p.mKind) * 0.5f;
    }
    return {int(std::lround(cx / kTile)), int(std::lround(cy / kTile))};
}

std::map<FramePieceKind, int> PiecesAt(const std::vector<FramePiece>& pieces, std::pair<int, int> point) {
    std::map<FramePieceKind, int> count;
    for (const FramePiece& p : pieces)
        if (p.mKind != FramePieceKind::Side && PointOf(p) == point) ++count[p.mKind];
    return count;
}

std::map<FramePieceKind, int> CountKinds(const std::vector<FramePiece>& pieces) {
    std::map<FramePieceKind, int> count;
    for (const FramePiece& p : pieces) ++count[p.mKind];
    return count;
}

using K = FramePieceKind;

// All 16 patterns of the four cells around the grid point (2, 2) of a 4 x 4
// board whose other cells are absent. Bits: 1 top-left, 2 top-right,
// 4 bottom-left, 8 bottom-right cell present.
TEST(FrameLayout, EveryGridPointPattern) {
    for (int mask = 0; mask < 16; ++mask) {
        std::set<std::pair<int, int>> present;
        if (mask & 1) present.insert({1, 1});
        if (mask & 2) present.insert({2, 1});
        if (mask & 4) present.insert({1, 2});
        if (mask & 8) present.insert({2, 2});
        BoardFrameLayout layout = MakeLayout(4, 4, present);
        const int n = __builtin_popcount(unsigned(mask));
        const bool diagonal = mask == (1 | 8) || mask == (2 | 4);
        SCOPED_TRACE("mask " + std::to_string(mask));

        std::map<K, int> three = PiecesAt(layout.LayoutThreeMatch(), {2, 2});
        std::map<K, int> expectThree;
        if (n == 1) expectThree[K::Outer] = 1;
        if (n == 2) expectThree[diagonal ? K::Diagonal : K::Connect] = 1;
        if (n == 3) expectThree[K::Inner] = 1;
        if (n == 4) expectThree[K::Center] = 1;
        EXPECT_EQ(three, expectThree);

        std::map<K, int> box = PiecesAt(layout.LayoutBoxMode(), {2, 2});
        std::map<K, int> expectBox;
        if (n == 1) expectBox[K::Outer] = 1;
        if (n == 2 && diagonal) expectBox[K::Inner] = 2;
        if (n == 3) expectBox[K::Inner] = 1;
        EXPECT_EQ(box, expectBox);
    }
}

TEST(FrameLayout, FullRectangle) {
    BoardFrameLayout layout = MakeLayout(3, 2, FullBoard(3, 2));
    std::map<K, int> three = CountKinds(layout.LayoutThreeMatch());
    EXPECT_EQ(three, (std::map<K, int>{{K::Side, 10}, {K::Outer, 4}, {K::Center, 2}, {K::Connect, 6}}));
    std::map<K, int> box = CountKinds(layout.LayoutBoxMode());
    EXPECT_EQ(box, (std::map<K, int>{{K::Side, 10}, {K::Outer, 4}}));
    // 3-Match draws the centre pieces first, then the sides, then the corners.
    std::vector<FramePiece> pieces = layout.LayoutThreeMatch();
    EXPECT_EQ(pieces[0].mKind, K::Center);
    EXPECT_EQ(pieces[0], (FramePiece{K::Center, FramePlacement::TopLeft, 15, 15, 0}));
    EXPECT_EQ(pieces[2].mKind, K::Side);
    EXPECT_EQ(pieces.back().mKind, K::Outer);
}

TEST(FrameLayout, SidePlacementsAroundOneCell) {
    BoardFrameLayout layout = MakeLayout(1, 1, {{0, 0}});
    std::vector<FramePiece> box = layout.LayoutBoxMode();
    std::vector<FramePiece> sides(box.begin(), box.begin() + 4);
    // Holes in x-major order: (-1, 0) right side, (0, -1) bottom side,
    // (0, 1) top side, (1, 0) left side.
    std::vector<FramePiece> expected = {
        {K::Side, FramePlacement::Centred, -2, 10, 90},
        {K::Side, FramePlacement::TopLeft, 0, -4, 0},
        {K::Side, FramePlacement::RotatedPi, 0, 20, 180},
        {K::Side, FramePlacement::Centred, 22, 10, -90},
    };
    EXPECT_EQ(sides, expected);
    // Box Mode halves the side height with integer division; 3-Match does not.
    BoardFrameLayout odd(1, 1, kTile, [](int, int) { return true; });
    odd.SetPieceSize(K::Side, 20, 5);
    EXPECT_EQ(odd.LayoutBoxMode()[0].mX, -2.0f);
    EXPECT_EQ(odd.LayoutThreeMatch()[0].mX, -2.5f);
}

TEST(FrameLayout, InteriorHoleOfThreeMatch) {
    std::set<std::pair<int, int>> present = FullBoard(3, 3);
    present.erase({1, 1});
    BoardFrameLayout layout = MakeLayout(3, 3, present);
    std::map<K, int> kinds = CountKinds(layout.LayoutThreeMatch());
    EXPECT_EQ(kinds[K::Side], 12 + 4);
    EXPECT_EQ(kinds[K::Inner], 4);
    EXPECT_EQ(kinds[K::Center], 0);
    EXPECT_EQ(kinds[K::Outer], 4);
    EXPECT_EQ(kinds[K::Connect], 8);  // two on each outer edge
    EXPECT_EQ(kinds.count(K::Diagonal), 0u);
}

TEST(FrameLayout, DiagonalTouch) {
    BoardFrameLayout layout = MakeLayout(2, 2, {{0, 0}, {1, 1}});
    std::map<K, int> three = PiecesAt(layout.LayoutThreeMatch(), {1, 1});
    EXPECT_EQ(three, (std::map<K, int>{{K::Diagonal, 1}}));
    std::map<K, int> box = PiecesAt(layout.LayoutBoxMode(), {1, 1});
    EXPECT_EQ(box, (std::map<K, int>{{K::Inner, 2}}));
}

TEST(FrameLayout, StraightEdgesGetOneConnectFromTheNamedHole) {
    BoardFrameLayout layout = MakeLayout(2, 2, FullBoard(2, 2));
    std::vector<FramePiece> pieces = layout.LayoutThreeMatch();
    std::vector<FramePiece> connects;
    for (const FramePiece& p : pieces)
        if (p.mKind == K::Connect) connects.push_back(p);
    // Top edge: the right-hand hole (1, -1), bottom-left rule, unrotated with
    // its top-left at the point less half the piece. Left edge: the upper
    // hole (-1, 0), bottom-right rule, centred at (0, 20) turned by 90.
    // Then the bottom and right edges.
    ASSERT_EQ(connects.size(), 4u);
    EXPECT_TRUE(std::find(connects.begin(), connects.end(),
                          FramePiece{K::Connect, FramePlacement::TopLeft, 13, -7, 0}) != connects.end());
    EXPECT_TRUE(std::find(connects.begin(), connects.end(),
                          FramePiece{K::Connect, FramePlacement::Centred, 0, 20, 90}) != connects.end());
}

}  // namespace
