// Planar functions on single rings: signed area, centroid, orientation, point position.
#pragma once

#include <optional>
#include <span>

#include "tavrix/geometry.hpp"

namespace tavrix::planar {

// Signed shoelace area; positive for a counter-clockwise ring. A closing point repeated
// at the end contributes nothing, so open and closed rings give the same value.
double signed_area(std::span<const Point> ring);

// First moments (integrals of x and y) with the sign of `signed_area`.
Point first_moments(std::span<const Point> ring);

// Reverse `ring` in place when its orientation differs from the wanted one.
void orient(Ring& ring, bool counter_clockwise);

// Exterior counter-clockwise and holes clockwise.
void orient(Polygon& polygon);

enum class Position { Outside, OnBoundary, Inside };

// Where `p` lies with respect to the closed ring (exact orientation tests).
Position locate(Point p, std::span<const Point> ring);

// Distance from `p` to the segment a-b (to `a` when the segment has zero length).
double distance_to_segment(Point p, Point a, Point b);

// The ring without its closing point when that point equals the first exactly.
std::span<const Point> open_view(std::span<const Point> ring);

}  // namespace tavrix::planar
