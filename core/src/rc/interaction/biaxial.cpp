#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "tavrix/format.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/ultimate.hpp"
#include "tavrix/user_count.hpp"
#include "tavrix/words.hpp"

namespace tavrix::rc {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Calls fn(j, i) for every edge from point j to point i of the closed polygon, the closing
// edge (last, 0) first.
template <class Fn>
void for_each_edge(std::size_t count, Fn&& fn) {
    for (std::size_t i = 0; i < count; ++i) fn(i == 0 ? count - 1 : i - 1, i);
}

}  // namespace

std::optional<double> BiaxialDiagram::ray_boundary(double d_x, double d_y) const {
    const std::size_t count = m_x.size();
    const double len = std::hypot(d_x, d_y);
    if (count < 3 || len == 0.0) return std::nullopt;
    const double ux = d_x / len, uy = d_y / len;
    std::optional<double> nearest;
    for_each_edge(count, [&](std::size_t j, std::size_t i) {
        const double dx = m_x[i] - m_x[j], dy = m_y[i] - m_y[j];
        const double det = uy * dx - ux * dy;
        if (std::fabs(det) < 1e-12) return;  // parallel to the ray
        // The edge's start as seen from the centre.
        const double xj = m_x[j] - centre_m_x, yj = m_y[j] - centre_m_y;
        const double t = (yj * dx - xj * dy) / det;
        if (t <= 0.0) return;  // behind or at the centre
        const double s = (yj * ux - xj * uy) / det;
        if (!(-1e-9 <= s && s <= 1.000000001)) return;
        if (!nearest || t < *nearest) nearest = t;
    });
    return nearest;
}

std::optional<BiaxialDiagram::AxisBound> BiaxialDiagram::axis_boundary(bool held_is_m_x, double held,
                                                                        double other) const {
    const std::size_t count = m_x.size();
    if (count < 3) return std::nullopt;
    const std::vector<double>& h = held_is_m_x ? m_x : m_y;
    const std::vector<double>& o = held_is_m_x ? m_y : m_x;
    double lo = kInf, hi = -kInf;
    bool crossed = false;
    for_each_edge(count, [&](std::size_t j, std::size_t i) {
        if (!((h[i] - held) * (h[j] - held) <= 0.0 && std::fabs(h[i] - h[j]) > 1e-12)) return;
        const double c = o[j] + (o[i] - o[j]) * (held - h[j]) / (h[i] - h[j]);
        lo = std::fmin(lo, c);
        hi = std::fmax(hi, c);
        crossed = true;
    });
    if (!crossed) return std::nullopt;
    const bool inside = lo - 1e-9 <= other && other <= hi + 1e-9;
    const double centre = held_is_m_x ? centre_m_y : centre_m_x;
    return AxisBound{inside, other - centre >= 0.0 ? hi - centre : centre - lo};
}

namespace {

// Whether a point the diagram does not contain would be measured within it: a measure below
// 1 - 1e-9 of the boundary's. From a centre inside a diagram that the rays from it cross once,
// that never happens but for the rounding of a point on its edge; it happens when the centre
// itself lies outside (the axial force at the gross centroid beyond the section, as a tension
// that asymmetric bars carry only with a moment). Such a point cannot be measured from there:
// its ratio and margin are +inf.
bool measured_within_from_outside(bool inside, double measure, double boundary) {
    return !inside && measure < (1.0 - 1e-9) * boundary;
}

}  // namespace

double BiaxialDiagram::utilization(double mx, double my) const {
    const double d_x = mx - centre_m_x, d_y = my - centre_m_y;
    const double len = std::hypot(d_x, d_y);
    if (len == 0.0) return m_x.size() < 3 || point_in_diagram(mx, my) ? 0.0 : kInf;
    const auto t = ray_boundary(d_x, d_y);
    if (!t || !(*t > 0.0)) return kInf;
    const bool inside = point_in_diagram(mx, my);
    if (measured_within_from_outside(inside, len, *t)) return kInf;
    // A point the diagram contains never reads more than 1: past a crossing nearer the centre
    // (the centre outside, or a boundary that turns back), the ray has entered it again.
    return inside ? std::fmin(len / *t, 1.0) : len / *t;
}

double BiaxialDiagram::delta_m(double mx, double my) const {
    const double d_x = mx - centre_m_x, d_y = my - centre_m_y;
    const double len = std::hypot(d_x, d_y);
    const auto t = ray_boundary(d_x, d_y);
    if (t) {
        if (!(*t > 0.0) || measured_within_from_outside(point_in_diagram(mx, my), len, *t)) return kInf;
        return len - *t;
    }
    if (len != 0.0) return kInf;
    // The centre's margin, measured along +m_x; none from a centre outside the diagram.
    if (m_x.size() >= 3 && !point_in_diagram(mx, my)) return kInf;
    const auto reach = ray_boundary(1.0, 0.0);
    return reach ? -*reach : -0.0;
}

double BiaxialDiagram::utilization_fixed(double mx, double my, Fixer fixer) const {
    if (fixer == Fixer::N) return utilization(mx, my);
    const bool held_mx = fixer == Fixer::Mx;
    const double free = held_mx ? my : mx;
    const auto b = axis_boundary(held_mx, held_mx ? mx : my, free);
    if (!b || b->bound <= 0.0) return kInf;
    // Within the range never more than 1, outside never less (the max and min ignore NaN).
    const double measure = std::fabs(free - (held_mx ? centre_m_y : centre_m_x));
    if (measured_within_from_outside(b->inside, measure, b->bound)) return kInf;
    const double r = measure / b->bound;
    return b->inside ? std::fmin(r, 1.0) : std::fmax(r, 1.0);
}

double BiaxialDiagram::delta_m_fixed(double mx, double my, Fixer fixer) const {
    if (fixer == Fixer::N) return delta_m(mx, my);
    const bool held_mx = fixer == Fixer::Mx;
    const double free = held_mx ? my : mx;
    const auto b = axis_boundary(held_mx, held_mx ? mx : my, free);
    if (!b || !(b->bound > 0.0)) return kInf;
    const double measure = std::fabs(free - (held_mx ? centre_m_y : centre_m_x));
    return measured_within_from_outside(b->inside, measure, b->bound) ? kInf : measure - b->bound;
}

bool BiaxialDiagram::point_in_diagram(double mx, double my) const {
    const std::size_t count = m_x.size();
    if (count < 3) return false;
    bool inside = false;
    for_each_edge(count, [&](std::size_t j, std::size_t i) {
        if ((my < m_y[i]) == (my < m_y[j])) return;
        const double xc = m_x[i] + (m_x[j] - m_x[i]) * (my - m_y[i]) / (m_y[j] - m_y[i]);
        if (mx < xc) inside = !inside;
    });
    return inside;
}

std::optional<Fixer> parse_fixer(std::string_view word) {
    static constexpr Word<Fixer> kFixers[] = {
        {"n", Fixer::N}, {"mx", Fixer::Mx}, {"m_x", Fixer::Mx}, {"my", Fixer::My}, {"m_y", Fixer::My},
    };
    return find_word(ascii_lower(word), kFixers);
}

std::string unknown_fixer_message(std::string_view word) {
    return "unknown fixed component '" + ascii_lower(word) + "' (expected 'n', 'mx', or 'my')";
}

std::optional<bool> parse_deformation(std::string_view word) {
    static constexpr Word<bool> kModes[] = {
        {"bornees", false}, {"bounded", false}, {"non_bornees", true}, {"nonbornees", true}, {"unbounded", true},
    };
    return find_word(ascii_lower(word), kModes);
}

std::string unknown_deformation_message(std::string_view word) {
    return "unknown deformation mode '" + ascii_lower(word) + "' (expected 'bornees' or 'non_bornees')";
}

namespace interaction {

std::size_t orientation_count(std::uint64_t n_points) noexcept {
    return static_cast<std::size_t>(std::max<std::uint64_t>(n_points, 8));
}

double orientation(std::size_t k, std::size_t count) noexcept {
    return (static_cast<double>(k) * 2.0 * std::numbers::pi) / static_cast<double>(count) - std::numbers::pi;
}

DiagramPoint diagram_point(const ConcreteSection& section, std::optional<std::span<const ResolvedTendon>> tendons,
                           double n, std::size_t k, std::size_t count, monomial::Workspace& ws) {
    return diagram_point_at(section, tendons, n, orientation(k, count), ws);
}

DiagramPoint diagram_point_at(const ConcreteSection& section, std::optional<std::span<const ResolvedTendon>> tendons,
                              double n, double theta, monomial::Workspace& ws) {
    const auto u = ultimate::ultimate_bending_inner(inputs_checked, section, tendons, theta, n, &ws);
    if (!u) return std::nullopt;
    const Point o = section.local_origin();
    if (o.x == 0.0 && o.y == 0.0) return std::pair{u->m_x, u->m_y};
    const double residual = u->n - n;
    return std::pair{u->m_x - residual * o.y, u->m_y - residual * o.x};
}

std::optional<double> ray_edge(const ConcreteSection& section, std::optional<std::span<const ResolvedTendon>> tendons,
                               double n, Point centroid, std::size_t count, double u_x, double u_y,
                               monomial::Workspace& ws) {
    const double c_x = n * centroid.y, c_y = n * centroid.x;
    const auto orientations = static_cast<long>(count);
    const double at = (std::atan2(u_y, -u_x) + std::numbers::pi) * static_cast<double>(count) / (2.0 * std::numbers::pi);
    std::vector<std::optional<DiagramPoint>> points(count);
    const auto point = [&](long k) -> DiagramPoint {
        const auto wrapped = static_cast<std::size_t>((k % orientations + orientations) % orientations);
        if (!points[wrapped]) points[wrapped] = diagram_point(section, tendons, n, wrapped, count, ws);
        return *points[wrapped];
    };
    long j = static_cast<long>(std::floor(at));
    int moved = 0;  // the direction of the last move
    for (long steps = 0; steps < orientations; ++steps) {
        const DiagramPoint p_j = point(j), p_i = point(j + 1);
        if (!p_j || !p_i) return std::nullopt;
        // The edge from point j to point i, as ray_boundary reads it.
        const double dx = p_i->first - p_j->first, dy = p_i->second - p_j->second;
        const double det = u_y * dx - u_x * dy;
        if (std::fabs(det) < 1e-12) return std::nullopt;
        const double xj = p_j->first - c_x, yj = p_j->second - c_y;
        const double t = (yj * dx - xj * dy) / det;
        const double s = (yj * u_x - xj * u_y) / det;
        if (-1e-9 <= s && s <= 1.000000001) return t > 0.0 ? std::optional<double>(t) : std::nullopt;
        const int move = s < 0.0 ? -1 : 1;
        if (moved == -move) return std::nullopt;
        moved = move;
        j += move;
    }
    return std::nullopt;
}

BiaxialDiagram assemble(double n, Point centroid, std::span<const DiagramPoint> points) {
    BiaxialDiagram d;
    d.n = n;
    d.centre_m_x = n * centroid.y;
    d.centre_m_y = n * centroid.x;
    for (const auto& p : points) {
        if (!p) continue;
        d.m_x.push_back(p->first);
        d.m_y.push_back(p->second);
    }
    return d;
}

Result<BiaxialDiagram> biaxial_inner(const ConcreteSection& section, std::uint64_t n_points,
                                     std::optional<std::span<const ResolvedTendon>> tendons, double n, Stop stop) {
    if (auto ok = check_user_count("n_points", n_points); !ok) return std::unexpected(std::move(ok.error()));
    // Every orientation would fail alike and be left out: refused once, before the sweep.
    if (auto ok = check_axial(n); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = section.check(); !ok) return std::unexpected(std::move(ok.error()));
    const std::size_t count = orientation_count(n_points);
    // One slot per orientation: each worker fills its own, and the points are read back in
    // orientation order, so the diagram is the same for any number of workers.
    std::vector<DiagramPoint> slots(count);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t>& r) {
        monomial::Workspace ws;
        for (std::size_t k = r.begin(); k != r.end() && !stop.requested(); ++k)
            slots[k] = diagram_point(section, tendons, n, k, count, ws);
    });
    if (stop.stopped()) return interrupted();
    const SectionProperties gross = section.properties(false);
    return assemble(n, {gross.cx, gross.cy}, slots);
}

}  // namespace interaction
}  // namespace tavrix::rc
