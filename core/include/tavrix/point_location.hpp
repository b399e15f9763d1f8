// Location of points in the corner triangles of a six-node mesh: the first element in element
// order whose straight corner triangle holds the point, by barycentric coordinates with a
// tolerance. Many queries over a large mesh go through a uniform grid of the elements; the
// grid only narrows the candidates, so the answer is always the one a scan of every element in
// element order gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/mesh.hpp"

namespace tavrix::stress {

// Barycentric coordinates of a point in one element's corner triangle: l0 weighs c0, l1 c1,
// l2 = (1 - l0) - l1 weighs c2.
struct Location {
    std::size_t element = 0;
    double l0 = 0.0;
    double l1 = 0.0;
    double l2 = 0.0;
};

// Elements whose |denom| (twice the signed corner area) is below this never hold a point, mm².
inline constexpr double kDegenerateDenominator = 1e-12;
// A barycentric coordinate down to -kBarycentricTolerance still counts as inside.
inline constexpr double kBarycentricTolerance = 1e-9;

// The containment test of one element for a point (u, w) in the coordinates of `nodes`:
// the barycentric coordinates when the corner triangle holds the point, nothing otherwise
// (also for a degenerate element or a NaN anywhere).
std::optional<Location> test_element(std::span<const Tri6> elements, std::span<const Point> nodes,
                                     std::size_t element, double u, double w);

class ElementLocator {
public:
    // `nodes` are the coordinates the queries are given in (both spans must outlive the
    // locator). `expected_queries` decides whether a grid is worth building: a few queries
    // scan the elements directly.
    ElementLocator(std::span<const Tri6> elements, std::span<const Point> nodes, std::size_t expected_queries);

    // The first element in element order that holds (u, w), or nothing.
    std::optional<Location> locate(double u, double w) const;

    // Whether the queries go through the grid (false: a scan of every element).
    bool indexed() const { return nx_ > 0; }

private:
    void build();
    std::size_t cell_x(double u) const;
    std::size_t cell_y(double w) const;

    std::span<const Tri6> elements_;
    std::span<const Point> nodes_;
    // The grid: cell (i, j) lists, in element order, cell_start_[c] .. cell_start_[c + 1] of
    // cell_elements_, c = j * nx_ + i, every element whose widened box covers it.
    std::size_t nx_ = 0;
    std::size_t ny_ = 0;
    double x0_ = 0.0;
    double y0_ = 0.0;
    double cell_w_ = 1.0;
    double cell_h_ = 1.0;
    double x1_ = 0.0;
    double y1_ = 0.0;
    std::vector<std::uint32_t> cell_start_;
    std::vector<std::uint32_t> cell_elements_;
    // Elements whose box cannot bound their test (slivers, non-finite corners): tested for
    // every query, merged into the cell's list in element order.
    std::vector<std::uint32_t> always_;
};

}  // namespace tavrix::stress
