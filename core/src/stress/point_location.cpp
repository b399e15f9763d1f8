// Point location in the corner triangles of a mesh, with a uniform grid for many queries.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tavrix/point_location.hpp"

namespace tavrix::stress {
namespace {

// Fewer queries than this scan the elements: building the grid costs about as much as a few
// scans of every element.
constexpr std::size_t kGridMinQueries = 4;
// Smaller meshes are scanned: a scan is cheap and the grid would hardly narrow it.
constexpr std::size_t kGridMinElements = 64;
// Grid cells per element.
constexpr double kCellsPerElement = 2.0;
// A grid whose element entries exceed this many per element (elements of very different
// sizes, overlapping imported elements) is dropped in favour of the scan.
constexpr std::size_t kMaxEntriesPerElement = 64;
// Corner triangles flatter than this (twice the area over the square of the box diagonal)
// are tested for every query instead of being bounded by a box.
constexpr double kSliverRatio = 1e-6;
// Box widening, relative: see `widening`.
constexpr double kWidening = 1e-6;

// The corner coordinates of an element and the denominator of its barycentric coordinates.
struct Corners {
    double x0, y0, x1, y1, x2, y2;
    double denom;
};

Corners corners(const Tri6& el, std::span<const Point> nodes) {
    const Point a = nodes[el.c0], b = nodes[el.c1], c = nodes[el.c2];
    Corners k{a.x, a.y, b.x, b.y, c.x, c.y, 0.0};
    k.denom = (k.y1 - k.y2) * (k.x0 - k.x2) + (k.x2 - k.x1) * (k.y0 - k.y2);
    return k;
}

}  // namespace

std::optional<Location> test_element(std::span<const Tri6> elements, std::span<const Point> nodes,
                                     std::size_t element, double u, double w) {
    const Corners k = corners(elements[element], nodes);
    if (std::fabs(k.denom) < kDegenerateDenominator) return std::nullopt;
    const double l0 = ((k.y1 - k.y2) * (u - k.x2) + (k.x2 - k.x1) * (w - k.y2)) / k.denom;
    const double l1 = ((k.y2 - k.y0) * (u - k.x2) + (k.x0 - k.x2) * (w - k.y2)) / k.denom;
    const double l2 = (1.0 - l0) - l1;
    // Written so that a NaN fails.
    if (l0 >= -kBarycentricTolerance && l1 >= -kBarycentricTolerance && l2 >= -kBarycentricTolerance) {
        return Location{element, l0, l1, l2};
    }
    return std::nullopt;
}

ElementLocator::ElementLocator(std::span<const Tri6> elements, std::span<const Point> nodes,
                               std::size_t expected_queries)
    : elements_(elements), nodes_(nodes) {
    if (expected_queries >= kGridMinQueries && elements.size() >= kGridMinElements &&
        elements.size() < std::numeric_limits<std::uint32_t>::max()) {
        build();
    }
}

// Why a widened box bounds the test. A point at distance d outside a triangle has a
// barycentric coordinate of at most -d sin(a/2) / h, where a is the angle of the nearest
// corner (or pi for an edge) and h <= the box diagonal D the altitude; sin(a/2) >= sin(a)/2
// >= |denom| / (2 D²). Widening the box by kWidening D³ / |denom| therefore puts every point
// outside it at a coordinate below -kWidening / 2, far beyond the tolerance of 1e-9 and the
// rounding of the test (of relative order 1e-16 D² / |denom| <= 1e-10 for a non-sliver).
void ElementLocator::build() {
    const std::size_t n = elements_.size();
    struct Box {
        double x0, y0, x1, y1;
    };
    std::vector<Box> boxes(n);
    std::vector<std::uint8_t> regular(n, 0);
    double gx0 = std::numeric_limits<double>::infinity(), gy0 = gx0;
    double gx1 = -gx0, gy1 = -gx0;
    std::size_t n_regular = 0;
    for (std::size_t e = 0; e < n; ++e) {
        const Corners k = corners(elements_[e], nodes_);
        // The test skips such an element for every point: it is never a candidate.
        if (std::fabs(k.denom) < kDegenerateDenominator) continue;
        const double xmin = std::fmin(k.x0, std::fmin(k.x1, k.x2)), xmax = std::fmax(k.x0, std::fmax(k.x1, k.x2));
        const double ymin = std::fmin(k.y0, std::fmin(k.y1, k.y2)), ymax = std::fmax(k.y0, std::fmax(k.y1, k.y2));
        const double diag = std::hypot(xmax - xmin, ymax - ymin);
        const double margin = kWidening * diag * (diag * diag / std::fabs(k.denom));
        const bool bounded = std::isfinite(k.x0) && std::isfinite(k.y0) && std::isfinite(k.x1) &&
                             std::isfinite(k.y1) && std::isfinite(k.x2) && std::isfinite(k.y2) &&
                             std::fabs(k.denom) >= kSliverRatio * diag * diag && std::isfinite(margin);
        if (!bounded) {
            always_.push_back(static_cast<std::uint32_t>(e));
            continue;
        }
        const Box b{xmin - margin, ymin - margin, xmax + margin, ymax + margin};
        boxes[e] = b;
        regular[e] = 1;
        ++n_regular;
        gx0 = std::fmin(gx0, b.x0);
        gy0 = std::fmin(gy0, b.y0);
        gx1 = std::fmax(gx1, b.x1);
        gy1 = std::fmax(gy1, b.y1);
    }
    const double width = gx1 - gx0, height = gy1 - gy0;
    if (n_regular == 0 || !(width > 0.0) || !(height > 0.0) || !std::isfinite(width * height)) {
        always_.clear();
        return;  // scan
    }

    // Cells about square, kCellsPerElement per element over the grid's box.
    const double cells = kCellsPerElement * static_cast<double>(n_regular);
    const double side = std::sqrt(width * height / cells);
    const double cap = 2.0 * cells;
    nx_ = static_cast<std::size_t>(std::clamp(std::ceil(width / side), 1.0, cap));
    ny_ = static_cast<std::size_t>(std::clamp(std::ceil(height / side), 1.0, cap));
    while (static_cast<double>(nx_) * static_cast<double>(ny_) > 2.0 * cells + 4.0) {
        nx_ = std::max<std::size_t>(1, nx_ / 2 + nx_ % 2);
        ny_ = std::max<std::size_t>(1, ny_ / 2 + ny_ % 2);
    }
    x0_ = gx0;
    y0_ = gy0;
    x1_ = gx1;
    y1_ = gy1;
    cell_w_ = width / static_cast<double>(nx_);
    cell_h_ = height / static_cast<double>(ny_);

    // Count, bound the entries, then fill in element order so that every cell lists its
    // elements ascending.
    const std::size_t n_cells = nx_ * ny_;
    std::vector<std::uint64_t> count(n_cells + 1, 0);
    std::uint64_t entries = 0;
    const std::uint64_t budget = static_cast<std::uint64_t>(kMaxEntriesPerElement) * n + n_cells;
    for (std::size_t e = 0; e < n; ++e) {
        if (!regular[e]) continue;
        const Box& b = boxes[e];
        const std::size_t i0 = cell_x(b.x0), i1 = cell_x(b.x1), j0 = cell_y(b.y0), j1 = cell_y(b.y1);
        entries += static_cast<std::uint64_t>(i1 - i0 + 1) * (j1 - j0 + 1);
        if (entries > budget || entries >= std::numeric_limits<std::uint32_t>::max()) {
            nx_ = ny_ = 0;
            always_.clear();
            return;  // scan
        }
        for (std::size_t j = j0; j <= j1; ++j)
            for (std::size_t i = i0; i <= i1; ++i) ++count[j * nx_ + i + 1];
    }
    cell_start_.resize(n_cells + 1);
    for (std::size_t c = 0; c < n_cells; ++c) count[c + 1] += count[c];
    for (std::size_t c = 0; c <= n_cells; ++c) cell_start_[c] = static_cast<std::uint32_t>(count[c]);
    cell_elements_.resize(entries);
    for (std::size_t e = 0; e < n; ++e) {
        if (!regular[e]) continue;
        const Box& b = boxes[e];
        const std::size_t i0 = cell_x(b.x0), i1 = cell_x(b.x1), j0 = cell_y(b.y0), j1 = cell_y(b.y1);
        for (std::size_t j = j0; j <= j1; ++j)
            for (std::size_t i = i0; i <= i1; ++i) cell_elements_[count[j * nx_ + i]++] = static_cast<std::uint32_t>(e);
    }
}

// The cell column of u; monotone in u, so a point inside a box falls in a cell of the box.
std::size_t ElementLocator::cell_x(double u) const {
    const double t = (u - x0_) / cell_w_;
    if (!(t >= 0.0)) return 0;
    if (t >= static_cast<double>(nx_)) return nx_ - 1;
    return static_cast<std::size_t>(t);
}

std::size_t ElementLocator::cell_y(double w) const {
    const double t = (w - y0_) / cell_h_;
    if (!(t >= 0.0)) return 0;
    if (t >= static_cast<double>(ny_)) return ny_ - 1;
    return static_cast<std::size_t>(t);
}

std::optional<Location> ElementLocator::locate(double u, double w) const {
    if (!indexed()) {
        for (std::size_t e = 0; e < elements_.size(); ++e) {
            if (auto at = test_element(elements_, nodes_, e, u, w)) return at;
        }
        return std::nullopt;
    }
    // Outside the grid's box (or NaN) only the unbounded elements can hold the point.
    std::span<const std::uint32_t> cell;
    if (u >= x0_ && u <= x1_ && w >= y0_ && w <= y1_) {
        const std::size_t c = cell_y(w) * nx_ + cell_x(u);
        cell = std::span<const std::uint32_t>(cell_elements_).subspan(cell_start_[c], cell_start_[c + 1] - cell_start_[c]);
    }
    // Both lists ascend: merge them so that candidates come in element order.
    std::size_t i = 0, j = 0;
    while (i < cell.size() || j < always_.size()) {
        std::uint32_t e;
        if (j == always_.size() || (i < cell.size() && cell[i] < always_[j])) e = cell[i++];
        else e = always_[j++];
        if (auto at = test_element(elements_, nodes_, e, u, w)) return at;
    }
    return std::nullopt;
}

}  // namespace tavrix::stress
