#pragma once
// Whether two polygons overlap with a positive signed area: Norman Hardy's
// intersection-area algorithm on an integer grid, used by garden placement
// to refuse a footprint that reaches into a forbidden area. The sign follows
// the orientation: polygons turning the same way give a positive area.
#include <utility>
#include <vector>

using PolygonPoints = std::vector<std::pair<double, double>>;

// False at once when either polygon has fewer than 3 points, when the two
// together span no width or no height, or when a coordinate is not finite.
bool PolygonIntersectionArea(const PolygonPoints& a, const PolygonPoints& b);

// The signed sum the test compares with 0 (the doubled, scaled area).
long long PolygonIntersectionSum(const PolygonPoints& a, const PolygonPoints& b);
