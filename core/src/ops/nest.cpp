#include "ops/nest.hpp"

#include <cmath>

#include "ops/box_index.hpp"

namespace tavrix::ops {
namespace {

// Whether ring `inner` lies inside the even-odd region of `outer`: at its first point that is not
// on `outer`, or, when all its points are, at the first midpoint of its edges that is not.
bool ring_inside(std::span<const IPoint> inner, std::span<const IPoint> outer) {
    for (const IPoint& p : inner) {
        const Where w = locate(p, outer);
        if (w != Where::OnBoundary) return w == Where::Inside;
    }
    const std::size_t n = inner.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Where w = locate_midpoint(inner[i], inner[(i + 1) % n], outer);
        if (w != Where::OnBoundary) return w == Where::Inside;
    }
    return false;
}

}  // namespace

std::vector<IPolygon> nest(std::vector<IRing> rings, Stop stop) {
    std::vector<std::uint32_t> exteriors, holes;
    std::vector<IBox> boxes;
    std::vector<double> sizes, hole_sizes;
    for (std::uint32_t i = 0; i < rings.size(); ++i) {
        if (stop.requested()) return {};
        const RingArea a = rings[i].size() >= 3 ? ring_area(rings[i]) : RingArea{};
        const int s = a.sign;
        if (s > 0) {
            exteriors.push_back(i);
            boxes.push_back(box_of(rings[i]));
            sizes.push_back(std::fabs(a.value));
        } else if (s < 0) {
            holes.push_back(i);
            hole_sizes.push_back(std::fabs(a.value));
        }
    }
    std::vector<IPolygon> out(exteriors.size());
    for (std::size_t k = 0; k < exteriors.size(); ++k) out[k].exterior = std::move(rings[exteriors[k]]);
    if (holes.empty()) return out;
    const BoxIndex index(boxes, sizes);
    for (std::size_t k = 0; k < holes.size(); ++k) {
        if ((k & 0xFF) == 0 && stop.requested()) return {};
        const std::uint32_t h = holes[k];
        const IRing& hole = rings[h];
        // A container has at least the hole's area; rounding of the sizes may put one just below.
        const double size = hole_sizes[k] * (1.0 - 1e-9);
        const std::int64_t parent = index.smallest(box_of(hole), size, [&](std::uint32_t k) {
            return ring_inside(hole, out[k].exterior);
        });
        if (parent >= 0) out[static_cast<std::size_t>(parent)].holes.push_back(std::move(rings[h]));
    }
    return out;
}

}  // namespace tavrix::ops
