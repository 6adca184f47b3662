// The polygon overlap test: a table of shapes, coordinates far beyond 32
// bits, and a comparison with exact clipping of random convex shapes.
#include "garden/PolygonIntersectionArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// Screen-clockwise (y down): left-top, right-top, right-bottom, left-bottom.
PolygonPoints Box(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

// Takes its own copy, so the caller's shape stays as it is. The same outline walked the other way
// has the opposite orientation, and the overlap test answers false for such a pair.
PolygonPoints Reversed(PolygonPoints p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// The offset is added to x and taken from y, so the two coordinates end up far apart with opposite
// signs. With scale 1e6 and offset 5e9 the point (10, 0) becomes (5010000000, -5000000000). A
// positive scale keeps the orientation, so the expected answer holds.
PolygonPoints Transformed(const PolygonPoints& p, double scale, double offset) {
    PolygonPoints out;
    for (auto [x, y] : p) out.push_back({x * scale + offset, y * scale - offset});
    return out;
}

struct Case {
    std::string name;
    PolygonPoints a, b;
    bool expected;
};

std::vector<Case> Cases() {
    const PolygonPoints square = Box(0, 0, 10, 10);
    // The rules in the table: shapes overlap when they share some area and run the same way round.
    // Touching along an edge or at a corner is no overlap, and fewer than three points, no height
    // or a coordinate that is not a number give false.
    return {
        {"inside same orientation", Box(2, 2, 4, 4), square, true},
        {"containing", Box(-5, -5, 20, 20), Box(2, 2, 4, 4), true},
        {"quarter overlap", square, Box(5, 5, 15, 15), true},
        {"quarter overlap, reversed", square, Reversed(Box(5, 5, 15, 15)), false},
        {"inside, reversed", Box(2, 2, 4, 4), Reversed(square), false},
        {"crossing bars", Box(0, 4, 10, 6), Box(4, 0, 6, 10), true},
        {"disjoint", square, Box(20, 20, 30, 30), false},
        {"shared edge", square, Box(10, 0, 20, 10), false},
        {"shared corner", square, Box(10, 10, 20, 20), false},
        {"identical", square, square, true},
        {"triangle over corner", square, {{8, -5}, {20, 8}, {8, 8}}, true},
        {"two points", {{0, 0}, {10, 10}}, square, false},
        {"no points", {}, square, false},
        {"flat pair spans no height", {{0, 0}, {5, 0}, {10, 0}}, {{1, 0}, {4, 0}, {8, 0}}, false},
        {"not finite", {{0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {10, 10}}, square, false},
    };
}

TEST(PolygonIntersection, TableOfShapes) {
    for (const Case& c : Cases()) EXPECT_EQ(PolygonIntersectionArea(c.a, c.b), c.expected) << c.name;
}

TEST(PolygonIntersection, CoordinatesBeyond32Bits) {
    // The grid is fitted to the shapes, so far-away and huge shapes answer
    // as small ones do; every product is taken in 64 bits.
    for (const Case& c : Cases()) {
        // Matched by its text, so renaming the case in the table needs the same change here.
        if (c.name == "not finite") continue;
        for (double scale : {1.0, 1e6}) {
            // Doubles hold whole numbers exactly up to about 9e15, so at these offsets the small
            // shapes keep their corners.
            for (double offset : {5e9, -3e12}) {
                EXPECT_EQ(PolygonIntersectionArea(Transformed(c.a, scale, offset), Transformed(c.b, scale, offset)),
                          c.expected)
                    << c.name << " scale " << scale << " offset " << offset;
            }
        }
    }
}

TEST(PolygonIntersection, SumGrowsWithTheOverlap) {
    const PolygonPoints square = Box(0, 0, 100, 100);
    // Starting from zero makes the first and smallest overlap prove a positive sum as well.
    long long previous = 0;
    // The overlap is a square of side 100 - inset, so its area runs from 10 x 10 = 100 up to 90 x
    // 90 = 8100. Growth is required, not a certain value.
    for (double inset : {90.0, 70.0, 50.0, 30.0, 10.0}) {
        long long sum = PolygonIntersectionSum(square, Box(inset, inset, inset + 100, inset + 100));
        EXPECT_GT(sum, previous) << inset;
        previous = sum;
    }
}

// ---- An independent check: exact area of a convex polygon clipped by a box.

double SignedArea(const PolygonPoints& p) {
    // The shoelace sum. Box(0, 0, 10, 10) gives 0 + 100 + 100 + 0 = 200, halved to 100; the
    // reversed box gives -100. The sign therefore tells the orientation.
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& [x0, y0] = p[i];
        const auto& [x1, y1] = p[(i + 1) % p.size()];
        s += x0 * y1 - x1 * y0;
    }
    return s / 2;
}

PolygonPoints ClipToBox(PolygonPoints poly, double l, double t, double r, double b) {
    // Cuts the shape by one side of the box and stores the result back in poly, so the four calls
    // below work on what the earlier ones left. A shape that lies wholly outside becomes empty and
    // stays empty.
    auto clip = [&](auto inside, auto cross) {
        PolygonPoints out;
        for (size_t i = 0; i < poly.size(); ++i) {
            auto p = poly[i], q = poly[(i + 1) % poly.size()];
            bool pi = inside(p), qi = inside(q);
            // A start point inside is kept, and an edge with one end on each side adds its
            // crossing point. The points come out in walking order, so the orientation survives
            // the cut.
            if (pi) out.push_back(p);
            if (pi != qi) out.push_back(cross(p, q));
        }
        poly = out;
    };
    auto atX = [](auto p, auto q, double x) {
        // Reached for edges whose ends lie on different sides of the line, so the ends differ in x
        // and the divisor is not zero. From x = 0 to x = 10 with the line at 4, k is 0.4.
        double k = (x - p.first) / (q.first - p.first);
        return std::pair<double, double>{x, p.second + k * (q.second - p.second)};
    };
    auto atY = [](auto p, auto q, double y) {
        double k = (y - p.second) / (q.second - p.second);
        return std::pair<double, double>{p.first + k * (q.first - p.first), y};
    };
    clip([&](auto p) { return p.first >= l; }, [&](auto p, auto q) { return atX(p, q, l); });
    clip([&](auto p) { return p.first <= r; }, [&](auto p, auto q) { return atX(p, q, r); });
    clip([&](auto p) { return p.second >= t; }, [&](auto p, auto q) { return atY(p, q, t); });
    clip([&](auto p) { return p.second <= b; }, [&](auto p, auto q) { return atY(p, q, b); });
    return poly;
}

TEST(PolygonIntersection, AgreesWithExactClippingOfRandomTriangles) {
    // A fixed seed, so a failing n can be run again with the same shapes.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(0, 400);
    int positives = 0, negatives = 0;
    for (int n = 0; n < 3000; ++n) {
        double l = coord(rng), t = coord(rng);
        // The sides of the box are between 5 and 105 long.
        double r = l + 5 + coord(rng) / 4, b = t + 5 + coord(rng) / 4;
        PolygonPoints tri = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
        // Leaves out thin slivers, which have next to no inside to overlap with.
        if (std::fabs(SignedArea(tri)) < 50) continue;
        if (SignedArea(tri) < 0) tri = Reversed(tri); // screen-clockwise, like the box
        const PolygonPoints clipped = ClipToBox(tri, l, t, r, b);
        const double area = clipped.size() >= 3 ? SignedArea(clipped) : 0;
        const PolygonPoints box = Box(l, t, r, b);
        // Clear overlaps and clear misses are checked. A tiny area, or a shape that touches the
        // box without area, falls between the branches, because rounding to a grid may decide it
        // either way.
        if (area > 0.5) {
            ++positives;
            EXPECT_TRUE(PolygonIntersectionArea(box, tri)) << n << " area " << area;
            EXPECT_FALSE(PolygonIntersectionArea(box, Reversed(tri))) << n << " area " << area;
        } else if (clipped.empty()) {
            ++negatives;
            EXPECT_FALSE(PolygonIntersectionArea(box, tri)) << n;
        }
    }
    // Guards the loop itself: without these counts it could skip nearly every shape and still
    // pass.
    EXPECT_GT(positives, 300);
    EXPECT_GT(negatives, 300);
}

} // namespace
