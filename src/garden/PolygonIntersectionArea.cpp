/*
 * Sums signed trapezoids along the outline of the overlap of two polygons. Both outlines are first
 * scaled from their joint box onto an integer grid, with low bits set so that the two share no
 * coordinate. Each crossing of two edges then adds a correction for the stretch beyond it and
 * notes the change of winding in the vertices' counters. Inness must run after all crossings,
 * since it reads those counters to decide how often each whole edge counts.
 */
#include "garden/PolygonIntersectionArea.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct GridPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct Range {
    int32_t lo = 0;
    int32_t hi = 0;
};

struct GridVertex {
    GridPoint p;
    Range rx;
    Range ry;
    int32_t in = 0;
};

struct Accumulator {
    int64_t sum = 0;
    // The box of the points themselves: a fixed starting box of +-100000
    // would stay in force for shapes lying wholly beyond it.
    double minX = std::numeric_limits<double>::infinity(), minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity(), maxY = -std::numeric_limits<double>::infinity();
    double scaleX = 0, scaleY = 0;
};

void Widen(Accumulator& acc, const PolygonPoints& points) {
    for (size_t c = points.size(); c-- > 0;) {
        acc.minX = std::min(acc.minX, points[c].first);
        acc.maxX = std::max(acc.maxX, points[c].first);
        acc.minY = std::min(acc.minY, points[c].second);
        acc.maxY = std::max(acc.maxY, points[c].second);
    }
}

Range MakeRange(int32_t a, int32_t b) { return a < b ? Range{a, b} : Range{b, a}; }

std::vector<GridVertex> Fit(const Accumulator& acc, const PolygonPoints& points, int32_t fudge) {
    // Centring the grid on 0 keeps coordinates within about 250 million either way, so the int64_t
    // products in Area and Contribute cannot overflow.
    const double mid = 250000000.0;
    const int count = static_cast<int>(points.size());
    std::vector<GridVertex> v(count + 1);
    for (int c = count; c-- > 0;) {
        int32_t gx = static_cast<int32_t>((points[c].first - acc.minX) * acc.scaleX - mid);
        int32_t gy = static_cast<int32_t>((points[c].second - acc.minY) * acc.scaleY - mid);
        // The low three bits are replaced: 1005 becomes 1000, or 1001 at an odd index, with fudge
        // 0, and 1002 or 1003 with fudge 2. Vertices of different polygons therefore never line up
        // exactly, and neighbours in one polygon differ in x.
        v[c].p.x = (gx & ~7) | fudge | (c & 1);
        v[c].p.y = (gy & ~7) | fudge;
    }
    // With an odd count the first and last vertex both have an even index, so this extra 1 in y
    // keeps the closing edge from shrinking to a point.
    v[0].p.y += count & 1;
    // The repeated first vertex lets edge c run from v[c] to v[c + 1] without wrapping; it is
    // copied after the adjustment so that the outline closes exactly.
    v[count] = v[0];
    for (int c = count; c-- > 0;) {
        v[c].rx = MakeRange(v[c].p.x, v[c + 1].p.x);
        v[c].ry = MakeRange(v[c].p.y, v[c + 1].p.y);
        v[c].in = 0;
    }
    return v;
}

// Twice the signed area of the triangle (t, p, q).
int64_t Area(GridPoint t, GridPoint p, GridPoint q) {
    return int64_t(p.x) * q.y - int64_t(p.y) * q.x + int64_t(t.x) * (int64_t(p.y) - q.y) +
           int64_t(t.y) * (int64_t(q.x) - p.x);
}

// The signed area between an edge and the x axis, w times: (0, 0) to (4, 6) gives 4 * 6 / 2 = 12,
// and the reverse direction gives -12.
void Contribute(Accumulator& acc, GridPoint f, GridPoint t, int64_t w) {
    acc.sum += w * (int64_t(t.x) - f.x) * (int64_t(t.y) + f.y) / 2;
}

// Strict on both sides, so ranges that only touch, such as 0..10 and 10..20, do not overlap.
bool Overlap(Range p, Range q) { return p.lo < q.hi && q.lo < p.hi; }

// The winding rises by 1 along the p edge and falls by 1 along the q edge. Inness counts a whole
// edge at the winding of its start, so the stretch past the crossing is corrected here: added for
// p, and taken off for q by passing its ends in reverse.
void Cross(Accumulator& acc, GridVertex& p0, const GridVertex& p1, GridVertex& q0, const GridVertex& q1, double a1,
           double a2, double a3, double a4) {
    // The areas are proportional to the ends' distances from the other line: a1 = 30 and a2 = 10
    // put the crossing at 0.75 of the way from p0.
    double r1 = a1 / (a1 + a2);
    double r2 = a3 / (a3 + a4);
    GridPoint onP{static_cast<int32_t>(p0.p.x + r1 * (double(p1.p.x) - p0.p.x)),
                  static_cast<int32_t>(p0.p.y + r1 * (double(p1.p.y) - p0.p.y))};
    Contribute(acc, onP, p1.p, 1);
    GridPoint onQ{static_cast<int32_t>(q0.p.x + r2 * (double(q1.p.x) - q0.p.x)),
                  static_cast<int32_t>(q0.p.y + r2 * (double(q1.p.y) - q0.p.y))};
    Contribute(acc, q1.p, onQ, 1);
    ++p0.in;
    --q0.in;
}

// The inside terms of P against Q.
void Inness(Accumulator& acc, const std::vector<GridVertex>& P, const std::vector<GridVertex>& Q) {
    const int countP = static_cast<int>(P.size()) - 1;
    const int countQ = static_cast<int>(Q.size()) - 1;
    int64_t s = 0;
    GridPoint p = P[0].p;
    for (int c = countQ; c-- > 0;) {
        // Finds the winding of Q around P's first vertex from the edges below it, with y pointing
        // up: a leftward edge adds 1 and a rightward one takes 1 off. Inside a clockwise Q, s thus
        // starts at 1.
        if (Q[c].rx.lo < p.x && p.x < Q[c].rx.hi) {
            bool sgn = Area(p, Q[c].p, Q[c + 1].p) > 0;
            if (sgn == (Q[c].p.x < Q[c + 1].p.x)) s += sgn ? -1 : 1;
        }
    }
    for (int j = 0; j < countP; ++j) {
        // The edge is counted before its own crossings change s, which is what the corrections in
        // Cross rely on.
        if (s != 0) Contribute(acc, P[j].p, P[j + 1].p, s);
        s += P[j].in;
    }
}

bool AllFinite(const PolygonPoints& points) {
    for (const auto& [x, y] : points)
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
    return true;
}

} // namespace

long long PolygonIntersectionSum(const PolygonPoints& a, const PolygonPoints& b) {
    if (a.size() < 3 || b.size() < 3) return 0;
    if (!AllFinite(a) || !AllFinite(b)) return 0;
    Accumulator acc;
    Widen(acc, a);
    Widen(acc, b);
    // Zero width or height would divide by zero below.
    if (!(acc.maxX > acc.minX) || !(acc.maxY > acc.minY)) return 0;
    acc.scaleX = 500000000.0 / (acc.maxX - acc.minX);
    acc.scaleY = 500000000.0 / (acc.maxY - acc.minY);
    if (!std::isfinite(acc.scaleX) || !std::isfinite(acc.scaleY)) return 0;
    std::vector<GridVertex> ga = Fit(acc, a, 0);
    std::vector<GridVertex> gb = Fit(acc, b, 2);
    const int na = static_cast<int>(a.size());
    const int nb = static_cast<int>(b.size());
    for (int j = 0; j < na; ++j)
        for (int k = 0; k < nb; ++k) {
            if (!Overlap(ga[j].rx, gb[k].rx) || !Overlap(ga[j].ry, gb[k].ry)) continue;
            // One area of each pair is negated so that equal signs mean a crossing: raw areas of
            // 30 and -10 have the ends on opposite sides and become -30 and -10.
            int64_t a1 = -Area(ga[j].p, gb[k].p, gb[k + 1].p);
            int64_t a2 = Area(ga[j + 1].p, gb[k].p, gb[k + 1].p);
            bool o = a1 < 0;
            if (o != (a2 < 0)) continue;
            int64_t a3 = Area(gb[k].p, ga[j].p, ga[j + 1].p);
            int64_t a4 = -Area(gb[k + 1].p, ga[j].p, ga[j + 1].p);
            if ((a3 < 0) != (a4 < 0)) continue;
            // Touching without crossing: no point to interpolate.
            if (a1 + a2 == 0 || a3 + a4 == 0) continue;
            // Cross expects the edge whose winding rises first. That is a's edge when o is true;
            // otherwise the edges and their area pairs swap places.
            if (o)
                Cross(acc, ga[j], ga[j + 1], gb[k], gb[k + 1], double(a1), double(a2), double(a3), double(a4));
            else
                Cross(acc, gb[k], gb[k + 1], ga[j], ga[j + 1], double(a3), double(a4), double(a1), double(a2));
        }
    Inness(acc, ga, gb);
    Inness(acc, gb, ga);
    return acc.sum;
}

bool PolygonIntersectionArea(const PolygonPoints& a, const PolygonPoints& b) {
    return PolygonIntersectionSum(a, b) > 0;
}
