// The section quantities of the shear formulas, and the effective prestress force.
#include <cmath>
#include <limits>
#include <span>

#include "tavrix/geometry.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/rc/ec2/shear.hpp"

namespace tavrix::rc::ec2 {
namespace {

// Horizontal slices of the outline whose smallest width is the web width.
constexpr int kWidthSlices = 256;
// A slice no wider than this lies wholly in a void (or beyond the outline) and is passed over.
constexpr double kSolidWidth = 1e-9;

// The smallest width of the solid slices of `outline` between y_min and y_max, each width the
// slice's area over its height; 0 when no slice is solid.
double smallest_slice_width(const Geometry& outline, double y_min, double y_max) {
    const double step = (y_max - y_min) / kWidthSlices;
    double narrowest = std::numeric_limits<double>::infinity();
    double below = outline.region_below_y(y_min).area;
    for (int j = 0; j < kWidthSlices; ++j) {
        const double next = outline.region_below_y(y_min + (j + 1) * step).area;
        const double width = (next - below) / step;
        if (width > kSolidWidth) narrowest = std::fmin(narrowest, width);
        below = next;
    }
    return std::isfinite(narrowest) ? narrowest : 0.0;
}

}  // namespace

Result<ShearGeometry> derive_geometry(const ConcreteSection& section, const ShearInput& input) {
    if (auto ok = section.check(); !ok) return std::unexpected(std::move(ok.error()));
    const SectionProperties gross = section.properties(false);
    const double y_c = gross.cy;

    auto outline = Geometry::from_contours(std::span<const Ring>(&section.outer, 1), section.holes);
    if (!outline) return std::unexpected(std::move(outline.error()));
    const Bounds box = outline->bounds();
    const double y_min = box.ymin, y_max = box.ymax;
    const double h = y_max - y_min;

    // The tension bars: strictly beyond the gross centroid on the tension side.
    double bar_area = 0.0, bar_moment = 0.0;
    for (const Bar& bar : section.bars) {
        if (input.top ? bar.y > y_c : bar.y < y_c) {
            bar_area += bar.area;
            bar_moment += bar.area * bar.y;
        }
    }

    ShearGeometry g;
    g.b_w = input.b_w ? *input.b_w : smallest_slice_width(*outline, y_min, y_max);
    g.a_sl = input.a_sl ? *input.a_sl : bar_area;
    if (input.d) {
        g.d = *input.d;
    } else if (bar_area != 0.0) {
        // Bars whose areas sum to nothing (placed, not yet sized) have no area centroid: they
        // count as no bars. Any other sum, a NaN one too, gives its centroid as it stands.
        const double y_s = bar_moment / bar_area;
        g.d = input.top ? y_s - y_min : y_max - y_s;
    } else {
        g.d = 0.9 * h;
    }
    g.z = input.z ? *input.z : 0.9 * g.d;
    g.a_c = gross.area;
    g.i_c = gross.i_xx;
    const RegionPart above = outline->region_above_y(y_c);
    g.s_c = above.area * (above.cy - y_c);
    g.y_t = input.top ? y_max - y_c : y_c - y_min;
    return g;
}

Result<double> effective_prestress(const ConcreteSection& section, const PrestressState& state) {
    if (auto ok = material::first_refusal({section.check(), state.check(section.tendons.size())}); !ok)
        return std::unexpected(std::move(ok.error()));
    return isostatic_action(section, resolve(section, state)).n;
}

}  // namespace tavrix::rc::ec2
