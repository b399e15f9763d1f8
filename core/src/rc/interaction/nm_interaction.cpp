#include "tavrix/rc/nm_interaction.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>

#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/ultimate.hpp"
#include "tavrix/user_count.hpp"

namespace tavrix::rc {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

namespace {

// The moment of a curve (forces ascending) at axial force `a`, interpolated linearly on the first
// segment that reaches it; nothing with fewer than 2 points or outside its range.
std::optional<double> on_curve(std::span<const double> n, std::span<const double> m, double a) {
    const std::size_t count = std::min(n.size(), m.size());
    if (count < 2 || a < n.front() || a > n[count - 1]) return std::nullopt;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (a > n[i + 1]) continue;
        const double t = n[i + 1] > n[i] ? (a - n[i]) / (n[i + 1] - n[i]) : 0.0;
        return m[i] + t * (m[i + 1] - m[i]);
    }
    return std::nullopt;  // not reached: a <= n_last
}

}  // namespace

double MomentInteraction::capacity(double a) const noexcept {
    if (std::isnan(a)) return std::numeric_limits<double>::quiet_NaN();
    return on_curve(n, m, a).value_or(0.0);
}

std::optional<MomentInteraction::Bounds> MomentInteraction::bounds(double a) const noexcept {
    const std::optional<double> hi = on_curve(n, m, a);
    if (!hi) return std::nullopt;
    // Beyond the opposite edge's range, where the two edges close on the uniform states, the far
    // edge alone.
    return Bounds{on_curve(n_opposite, m_opposite, a).value_or(*hi), *hi};
}

// A diagram without its opposite edge (one built by hand) is read by the magnitude of the moment
// against the far edge, as a diagram symmetric about its force axis.
double MomentInteraction::delta_m(double a, double moment) const noexcept {
    if (n_opposite.empty()) {
        const double c = capacity(a);
        if (c <= 0.0) return moment == 0.0 ? 0.0 : kInf;
        return std::fabs(moment) - c;
    }
    const auto b = bounds(a);
    if (!b) return moment == 0.0 ? 0.0 : kInf;
    if (moment == 0.0) return b->lo <= 0.0 && 0.0 <= b->hi ? -b->hi : kInf;
    if (moment > 0.0) return b->hi > 0.0 && moment >= b->lo ? moment - b->hi : kInf;
    return b->lo < 0.0 && moment <= b->hi ? b->lo - moment : kInf;
}

double MomentInteraction::utilization(double a, double moment) const noexcept {
    if (moment == 0.0 && !bounds(a)) return 0.0;
    if (n_opposite.empty()) {
        if (moment == 0.0) return 0.0;
        const double c = capacity(a);
        return c <= 0.0 ? kInf : std::fabs(moment) / c;
    }
    const auto b = bounds(a);
    if (!b) return kInf;
    if (moment == 0.0) return b->lo <= 0.0 && 0.0 <= b->hi ? 0.0 : kInf;
    if (moment > 0.0) return b->hi > 0.0 && moment >= b->lo ? moment / b->hi : kInf;
    return b->lo < 0.0 && moment <= b->hi ? moment / b->lo : kInf;
}

bool MomentInteraction::point_in_diagram(double a, double moment) const noexcept {
    double m_max = 0.0;
    for (double v : m) m_max = std::fmax(m_max, v);
    for (double v : m_opposite) m_max = std::fmax(m_max, -v);
    const double tol = 1e-9 * m_max;
    if (n_opposite.empty()) return capacity(a) + tol >= std::fabs(moment);
    const auto b = bounds(a);
    if (!b) return std::fabs(moment) <= tol;
    return b->lo - tol <= moment && moment <= b->hi + tol;
}

namespace interaction {
namespace {

// Points per pool task. A point is one section integration (a few microseconds on a column of
// forty bars) where the steel is symmetric about the plane, a few tens where the neutral axis
// must turn to bring the moment into it: eight of them outweigh the cost of handing a task to
// another worker, so the default 30-point diagram runs on a few workers and is never slower than a
// serial loop, while a diagram of a thousand points still spreads over every worker.
constexpr std::size_t kGrain = 8;
// How far off the diagram's line, relative to the moment's size and the force times the section's
// depth, a moment still lies on it: the rounding of a section symmetric about the plane.
constexpr double kOnLine = 1e-9;
constexpr double kOnLineForce = 1e-12;
// How far off the line a point of the family at theta itself may lie and still be taken as the
// far edge at its force, relative to its moment: the family's state there is the section's reach
// in the direction u, so the crossing of the line lies on the boundary beside it and falls short
// of it along u by the square of that offset over the boundary's radius, some 5e-7 of the moment
// at most: far below the sampling of the diagram. Bars drawn nearly but not exactly symmetric
// about the plane keep the family's points at the family's cost.
constexpr double kNearLine = 1e-3;
// The turns of the neutral axis tried on either side of theta before a point is given up: up to a
// quarter turn, in sixteenths of a half turn; then the crossing refined to 1e-13 rad.
constexpr int kTurnSteps = 8;
constexpr double kTurnTolerance = 1e-13;
constexpr int kRefinements = 80;

// The rotated heights y' = -x sin phi + y cos phi of the outer contour: (y_top, y_bot), the
// compressed side being that of the largest y'.
struct Extent {
    double top = -kInf;
    double bot = kInf;
};

// One orientation phi of a family: its direction, the contour's extent across it and the law's
// pivot strains.
struct Across {
    double s, c;
    Extent ext;
    double h;
    ultimate::PivotStrains strains;
    std::size_t pivot_c_count;
};

Across across_at(const ConcreteSection& section, double phi, ultimate::PivotStrains strains, std::size_t pivot_c_count) {
    Across a{std::sin(phi), std::cos(phi), Extent{}, 0.0, strains, pivot_c_count};
    for (const Point& p : section.outer) {
        const double y = -p.x * a.s + p.y * a.c;
        a.ext.top = std::fmax(a.ext.top, y);
        a.ext.bot = std::fmin(a.ext.bot, y);
    }
    a.h = a.ext.top - a.ext.bot;
    return a;
}

// What both diagrams share: the count of sweep points (refused first when absurd), the
// orientation and the law's pivot strains.
struct SweepSetup {
    std::size_t count;
    std::size_t pivot_c_count;  // the planes of domain C between the B/C boundary and -eps_c
    ultimate::PivotStrains strains;
};

Result<SweepSetup> sweep_setup(const ConcreteSection& section, std::uint64_t n_points, double theta) {
    if (auto ok = check_user_count("n_points", n_points); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = check_orientation(theta); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = section.check(); !ok) return std::unexpected(std::move(ok.error()));
    const auto count = static_cast<std::size_t>(std::max<std::uint64_t>(n_points, 8));
    return SweepSetup{count, std::max<std::size_t>(count / 6, 2), ultimate::law_pivot_strains(section.concrete)};
}

// The plane, in the section's own frame, of the strain eps0 + kappa y' across the orientation.
StrainPlane across(const Across& a, double eps0, double kappa) { return {eps0, -kappa * a.s, kappa * a.c}; }

// Pivot-C plane j of `a.pivot_c_count`: the planes about the height where every plane of
// domain C has the strain -eps_c, their curvatures evenly spaced between the B/C boundary
// (-eps_cu at the top, 0 at the bottom: the deepest plane of the other sweeps) and the uniform
// strain -eps_c (the compression point), both ends excluded.
StrainPlane pivot_c_plane(const Across& a, std::size_t j) {
    const auto [eps_c, eps_cu] = a.strains;
    const double y_c = a.ext.top - (1.0 - eps_c / eps_cu) * a.h;
    const double t = 1.0 - static_cast<double>(j + 1) / static_cast<double>(a.pivot_c_count + 1);
    const double kappa = -eps_cu / a.h * t * t;
    return across(a, -eps_c - kappa * y_c, kappa);
}

// A point of a diagram before it is read on the line: the axial force and the moment vector about
// the gross centroid.
struct VectorPoint {
    double n;
    double m_x;
    double m_y;
};

VectorPoint about_centroid(const SectionResponse& r, const SectionProperties& gross) {
    return {r.n, r.m_x - gross.cy * r.n, r.m_y - gross.cx * r.n};
}

// The diagram's line through the centre: u = (-cos theta, sin theta) and the scale of what lies on
// it.
struct Line {
    double u_x, u_y;
    double depth;  // of the section, for the tolerance of a moment near zero
    // The component of a point's moment across the line, and along it.
    double off(const VectorPoint& p) const { return u_x * p.m_y - u_y * p.m_x; }
    double along(const VectorPoint& p) const { return u_x * p.m_x + u_y * p.m_y; }
    bool on(const VectorPoint& p, double within = kOnLine) const {
        return std::fabs(off(p)) <= within * std::hypot(p.m_x, p.m_y) + kOnLineForce * std::fabs(p.n) * depth;
    }
};

Line line_of(double theta, double depth) { return {-std::cos(theta), std::sin(theta), depth}; }

// A state of a family tried at the parameter x (an orientation, or the family's own parameter)
// and the value g whose sign change is sought there.
struct Probe {
    double x;
    VectorPoint p;
    double g;
};

// Refines the bracket [a, b], whose values differ in sign, by the Illinois rule (regula falsi
// whose retained end has its value halved when it is kept twice): the first probe `found` takes,
// else, once the bracket is narrower than `width` or after kRefinements probes, the end nearer
// the root. `at(x)` probes, nothing where x has no state: then the end nearer the root where
// `nearest_on_failure`, else nothing.
template <class At, class Found>
std::optional<Probe> illinois(Probe a, Probe b, double width, const At& at, const Found& found,
                              bool nearest_on_failure) {
    if (found(a)) return a;
    if (found(b)) return b;
    int kept = 0;
    for (int r = 0; r < kRefinements && std::fabs(b.x - a.x) > width; ++r) {
        const std::optional<Probe> t = at(b.x - b.g * (b.x - a.x) / (b.g - a.g));
        if (!t) {
            if (!nearest_on_failure) return std::nullopt;
            break;
        }
        if (found(*t)) return t;
        if ((t->g > 0.0) != (b.g > 0.0)) {
            a = b;
            kept = 0;
        } else if (++kept >= 2) {
            a.g /= 2.0;
        }
        b = *t;
    }
    return std::fabs(a.g) < std::fabs(b.g) ? a : b;
}

// The far edge of the section's capacity along the line at the axial force n: the ultimate state
// at n, `edge_at(phi)` (nothing where the orientation phi has none), whose moment about the centroid
// lies on the line. At a fixed force the ultimate states over a turn of the neutral axis trace the
// boundary of the section's moments at that force, a convex curve whose outward normal at phi is
// the family's sense (-cos phi, sin phi): over the half turn phi in [theta - pi/2, theta + pi/2] they
// run along the side facing u, and the line crosses that side once, at its far edge, when it meets
// the section's moments at all. The crossing nearest theta is bracketed walking outwards on both
// sides in sixteenths of a half turn, then refined by the Illinois rule to 1e-13 rad. Nothing where
// the line misses them.
template <class EdgeAt>
std::optional<VectorPoint> far_edge_at_force(double theta, const VectorPoint& at_theta, const Line& line,
                                             const EdgeAt& edge_at) {
    const auto trial = [&](double phi) -> std::optional<Probe> {
        const std::optional<VectorPoint> p = edge_at(phi);
        if (!p) return std::nullopt;
        return Probe{phi, *p, line.off(*p)};
    };
    const double quarter = std::numbers::pi / 2;
    const Probe start{theta, at_theta, line.off(at_theta)};
    std::optional<std::pair<Probe, Probe>> bracket;
    // The state at theta lies off the line by g; turning the neutral axis by phi - theta moves it
    // across the line by about its radius times that turn (exactly so on a circle): the first
    // turn tried is g / |M|, then secant steps, each at least twice the last, up to a quarter
    // turn. A near-symmetric section is bracketed at once.
    {
        const double size = std::hypot(at_theta.m_x, at_theta.m_y);
        double step = size > 0.0 ? std::asin(std::fmax(-1.0, std::fmin(1.0, start.g / size))) : 0.0;
        Probe last = start;
        for (int i = 0; i < 6 && !bracket && std::fabs(step) > 0.0; ++i) {
            step = std::copysign(std::fmin(std::fabs(step), quarter), step);
            const std::optional<Probe> t = trial(theta + step);
            if (!t) break;
            if (line.on(t->p)) return t->p;
            if ((t->g > 0.0) != (start.g > 0.0)) {
                bracket = std::pair{last, *t};
                break;
            }
            if (std::fabs(step) >= quarter) break;
            // The secant through the last two trials, at least twice as far as this one.
            const double secant = t->g != last.g ? t->x - t->g * (t->x - last.x) / (t->g - last.g) - theta : 0.0;
            const double next = (secant > 0.0) == (step > 0.0) ? secant : 2.0 * step;
            last = *t;
            step = std::fabs(next) < 2.0 * std::fabs(step) ? 2.0 * step : next;
        }
    }
    // Else the crossing nearest theta, walking outwards on both sides in sixteenths of a half turn.
    if (!bracket) {
        std::optional<Probe> last[2] = {start, start};
        for (int i = 1; i <= kTurnSteps && !bracket; ++i) {
            for (int side = 0; side < 2 && !bracket; ++side) {
                const double phi = theta + (side == 0 ? 1.0 : -1.0) * quarter * i / kTurnSteps;
                const std::optional<Probe> t = trial(phi);
                if (!t) continue;
                if (line.on(t->p)) return t->p;
                if (last[side] && (t->g > 0.0) != (last[side]->g > 0.0)) bracket = std::pair{*last[side], *t};
                last[side] = t;
            }
        }
    }
    if (!bracket) return std::nullopt;
    // Refined to 1e-13 rad, the end nearer the line kept where a turn has no state.
    const std::optional<Probe> edge = illinois(bracket->first, bracket->second, kTurnTolerance, trial,
                                               [&](const Probe& t) { return line.on(t.p); }, true);
    return edge->p;
}

// Leaves out of `points`, the planes of domain C, those whose force lies beyond the forces of the
// family's two ends there, the B/C boundary plane and the uniform strain -eps_c. Near the uniform
// strain a confined bar above the pivot, still elastic, takes more compression as the plane turns
// than the concrete below gives up: a few planes carry more than the uniform strain, and ultimate
// bending, whose domain C runs between those two ends, reaches none of them. The diagram ends
// where ultimate bending does.
void keep_domain_c_within_its_ends(std::vector<std::optional<VectorPoint>>& points, double n_boundary,
                                   double n_uniform) {
    const double lo = std::fmin(n_boundary, n_uniform), hi = std::fmax(n_boundary, n_uniform);
    for (auto& p : points)
        if (p && (p->n < lo || p->n > hi)) p.reset();
}

// Runs point(k, ws) for every k in [0, count) on the pool, each task with its own integration
// workspace; the caller stores point k in slot k, so the order never depends on the split.
// False when `stop` cut the sweep short.
template <class PointFn>
bool sweep(std::size_t count, Stop stop, PointFn&& point) {
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, kGrain), [&](const tbb::blocked_range<std::size_t>& r) {
        monomial::Workspace ws;
        for (std::size_t k = r.begin(); k != r.end() && !stop.requested(); ++k) point(k, ws);
    });
    return !stop.stopped();
}

// The uniform strain of the plastic diagram's tension point, or nothing: the least room left to
// a steel of `limits` (those of the section, which ultimate bending keeps within their usable
// strain).
std::optional<double> plastic_tension_strain(const ConcreteSection& section,
                                             std::span<const ultimate::SteelLimit> limits) {
    double eps_t = kInf;
    for (const ultimate::SteelLimit& l : limits) eps_t = std::fmin(eps_t, l.eps_ud - l.pre);
    if (std::isfinite(eps_t)) return eps_t;
    if (section.bars.empty()) return std::nullopt;
    // No tensile limit anywhere: the steel is taken to its yield strain.
    double largest = 0.0;
    for (const Bar& b : section.bars) largest = std::fmax(largest, b.steel.eps_yd);
    return largest;
}

// The edge of a family along its line at the force n: the family's state at its own orientation
// phi0 at that force, where it lies on the line, else far_edge_at_force from it.
template <class EdgeAt>
std::optional<VectorPoint> edge_at_force(double n, double phi0, const Line& line, const EdgeAt& edge_at,
                                         monomial::Workspace& ws) {
    double hint = 0.0;
    const std::optional<VectorPoint> p = edge_at(phi0, n, hint, ws);
    if (!p || line.on(*p, kNearLine)) return p;
    return far_edge_at_force(phi0, *p, line, [&](double phi) { return edge_at(phi, n, hint, ws); });
}

// The state of a family at the axial force n at one orientation: the family's planes run on
// without a break over t in [-1, 1], from the uniform compression (t = -1) through domain C to the
// B/C boundary (t = 0) and on towards the tension end (t = 1), `plane_at(t)` giving each (nothing
// where the plane has none); the plane of force n is bracketed about `hint` (else between the
// ends) and refined by the Illinois rule to 1e-10 of the force scale, and `hint` becomes its
// parameter. `integrated` reads a plane's point. Nothing where n lies beyond the family's ends.
template <class PlaneAt, class Integrated>
std::optional<VectorPoint> family_at_force(double n, double force_scale, double& hint, const PlaneAt& plane_at,
                                           const Integrated& integrated) {
    const auto trial = [&](double t) -> std::optional<Probe> {
        const std::optional<StrainPlane> plane = plane_at(t);
        if (!plane) return std::nullopt;
        const VectorPoint p = integrated(*plane);
        return Probe{t, p, p.n - n};
    };
    const double tol = 1e-10 * (std::fabs(n) + force_scale);
    // The bracket grown from the hint (the parameter of the last state found, at a neighbouring
    // orientation: a few hundredths away), four times wider each try, out to the family's ends.
    std::optional<Probe> lo, hi;
    if (const std::optional<Probe> h = trial(std::fmax(-1.0, std::fmin(1.0, hint)))) {
        if (std::fabs(h->g) <= tol) return h->p;
        // The force falls towards t = -1 (compression): a force above n lies above it in t.
        const bool above = h->g > 0.0;
        for (double step = 0.02; step < 8.0 && !lo; step *= 4.0) {
            const double t = std::fmax(-1.0, std::fmin(1.0, h->x + (above ? -step : step)));
            const std::optional<Probe> o = trial(t);
            if (o && (o->g > 0.0) != above) lo = o, hi = h;
            if (t == -1.0 || t == 1.0) break;
        }
    }
    if (!lo) {
        lo = trial(-1.0), hi = trial(1.0);
        // The tension end may have no plane (a level above the contour without a bar to hold it):
        // the last one within it.
        if (!hi) hi = trial(0.8);
        if (!lo || !hi || !(lo->g * hi->g <= 0.0)) return std::nullopt;
    }
    const std::optional<Probe> found =
        illinois(*lo, *hi, 1e-15, trial, [&](const Probe& p) { return std::fabs(p.g) <= tol; }, false);
    if (!found) return std::nullopt;
    hint = found->x;
    return found->p;
}

// Domain C continued over t in [-1, 0]: the plane about pivot C whose curvature is kappa_BC (1 + t)^2,
// the uniform strain at t = -1 and the B/C boundary at t = 0 (pivot_c_plane samples the same).
StrainPlane domain_c_at(const Across& a, double t) {
    const auto [eps_c, eps_cu] = a.strains;
    const double y_c = a.ext.top - (1.0 - eps_c / eps_cu) * a.h;
    const double kappa = -eps_cu / a.h * (1.0 + t) * (1.0 + t);
    return across(a, -eps_c - kappa * y_c, kappa);
}

// The two families of a diagram, theta's and theta + pi's, each `per_family` sweep points, swept
// together on the pool (theta's alone, and theta + pi's made from it, when `turned_family`: the
// section is its own half turn): `point(k, a, ws)` the family's point of index k at the orientation `a`
// (nothing where the plane has none), `parameter_of(k)` its parameter t on the family continued
// (family_at_force), `edge_at(phi, n, hint, ws)` the family's ultimate state at the axial force n
// at the orientation phi, sought from the parameter `hint`. Each point at the family's own orientation that lies on
// its line is kept as it is (the steel symmetric about the plane: one integration, the point of
// old); else the far edge along the line at its force (far_edge_at_force). Returns the points
// slot by slot, nothing where a point is missing or the line misses the section at its force.
// Whether the section is its own turn by half a turn about its gross centroid c, as far as the
// diagrams read it: every vertex of the outer contour and of each hole at 2 c - v on the same ring
// (to 1e-9 of the section's size), no region, and every bar matched by one at 2 c - p with the same
// area, confinement and steel law; no tendon among those the diagram integrates. The family of
// theta + pi is then the family of theta turned: the same forces, the moments reversed.
bool turns_into_itself(const ConcreteSection& section, Point c, bool with_tendons) {
    if (!section.regions.empty() || (with_tendons && !section.tendons.empty())) return false;
    Bounds box = Bounds::none();
    box.widen(section.outer);
    const double tol = 1e-9 * std::fmax(box.xmax - box.xmin, box.ymax - box.ymin);
    if (!(tol >= 0.0)) return false;
    const auto same = [&](Point a, Point b) { return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol; };
    const auto turned = [&](Point p) { return Point{2.0 * c.x - p.x, 2.0 * c.y - p.y}; };
    // A ring turned by half a turn is the same ring read from another vertex.
    const auto ring_turns = [&](const std::vector<Point>& a, const std::vector<Point>& b) {
        if (a.size() != b.size() || a.empty()) return false;
        const Point first = turned(a.front());
        for (std::size_t j = 0; j < b.size(); ++j) {
            if (!same(first, b[j])) continue;
            bool all = true;
            for (std::size_t i = 1; i < a.size() && all; ++i) all = same(turned(a[i]), b[(i + j) % b.size()]);
            if (all) return true;
        }
        return false;
    };
    if (!ring_turns(section.outer, section.outer)) return false;
    for (const auto& hole : section.holes) {
        bool found = false;
        for (const auto& other : section.holes) found = found || ring_turns(hole, other);
        if (!found) return false;
    }
    const auto same_steel = [](const material::SteelMaterial& a, const material::SteelMaterial& b) {
        return a.e_s == b.e_s && a.eps_yd == b.eps_yd && a.f_yd == b.f_yd && a.hardening_slope == b.hardening_slope &&
               a.eps_ud == b.eps_ud && a.ultimate_strain_limit() == b.ultimate_strain_limit();
    };
    // Bars in the order of their position, each sought among those near its turned position.
    std::vector<std::size_t> order(section.bars.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto key = [&](std::size_t i) { return std::pair{section.bars[i].x, section.bars[i].y}; };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    for (const Bar& bar : section.bars) {
        const Point t = turned({bar.x, bar.y});
        auto it = std::lower_bound(order.begin(), order.end(), t.x - tol,
                                   [&](std::size_t i, double x) { return section.bars[i].x < x; });
        bool found = false;
        for (; it != order.end() && section.bars[*it].x <= t.x + tol && !found; ++it) {
            const Bar& other = section.bars[*it];
            found = same({other.x, other.y}, t) && other.area == bar.area && other.confined == bar.confined &&
                    same_steel(other.steel, bar.steel);
        }
        if (!found) return false;
    }
    return true;
}

// What the sweep of one family gives: its points slot by slot, and whether each had to be moved
// onto the line (or could not be: its slot empty though the family has a plane there).
struct FamilySweep {
    std::vector<std::optional<VectorPoint>> points;
    std::vector<char> moved;
};

template <class At, class PointAt, class Parameter, class EdgeAt>
std::optional<std::array<FamilySweep, 2>> sweep_both(std::size_t per_family, double theta,
                                                     const std::array<At, 2>& at_theta,
                                                     const std::array<Line, 2>& lines, const PointAt& point,
                                                     const Parameter& parameter_of, const EdgeAt& edge_at,
                                                     bool turned_family, Stop stop) {
    std::array<FamilySweep, 2> out;
    for (FamilySweep& f : out) f = {std::vector<std::optional<VectorPoint>>(per_family), std::vector<char>(per_family, 0)};
    const std::size_t families = turned_family ? 1 : 2;
    const bool swept = sweep(families * per_family, stop, [&](std::size_t i, monomial::Workspace& ws) {
        const std::size_t family = i / per_family, k = i % per_family;
        const std::optional<VectorPoint> p = point(k, at_theta[family], ws);
        if (!p || lines[family].on(*p, kNearLine) || std::isnan(p->n)) {
            out[family].points[k] = p;
            return;
        }
        const double phi0 = family == 0 ? theta : theta + std::numbers::pi;
        const double n = p->n;
        double hint = parameter_of(k);
        out[family].points[k] =
            far_edge_at_force(phi0, *p, lines[family], [&](double phi) { return edge_at(phi, n, hint, ws); });
        out[family].moved[k] = 1;
    });
    if (!swept) return std::nullopt;
    // A section that is its own half turn: the family of theta + pi is theta's turned.
    if (turned_family) {
        out[1].moved = out[0].moved;
        for (std::size_t k = 0; k < per_family; ++k)
            if (const auto& p = out[0].points[k]) out[1].points[k] = VectorPoint{p->n, -p->m_x, -p->m_y};
    }
    return out;
}

// How far from the chord between two neighbouring points of an edge, moved onto the line, the
// edge at the force midway may lie before that force is added, as a share of the edge's peak;
// and how many times a gap is halved at most. The family's own forces sample the line's edge
// evenly where the section is symmetric about the plane; where it is not, the forces at which
// the family reaches the line spread apart, and the chords between them would fall short.
constexpr double kChord = 2e-3;
constexpr int kHalvings = 6;

// The points of one edge with their moved flags, sorted by force, the gaps between neighbours of
// which one was moved (or a slot between them was lost) halved while the edge midway lies off
// their chord by more than kChord of the peak, down to a quarter of the sweep's mean spacing:
// `at_force(n, ws)` gives the edge at a force, nothing where the line misses the section there.
// Each moment is along the line in the family's own sense, negated when `opposite` (read in
// theta's sense); the uniform states that lie on the line follow the sweep's points. The forces
// added at one depth of halving are computed on the pool, polling `stop` once each.
template <class AtForce>
std::optional<std::vector<NmPoint>> edge(const FamilySweep& family, std::span<const VectorPoint> uniform,
                                         const Line& line, bool opposite, const AtForce& at_force, Stop stop) {
    struct Marked {
        double n, m;
        bool moved;
    };
    const double sign = opposite ? -1.0 : 1.0;
    std::vector<Marked> points;
    bool any_moved = false;
    for (std::size_t k = 0; k < family.points.size(); ++k) {
        const auto& p = family.points[k];
        if (!p) continue;
        // A neighbour of a slot the line missed spans the gap it leaves.
        const bool lost_beside = (k > 0 && family.moved[k - 1] && !family.points[k - 1]) ||
                                 (k + 1 < family.points.size() && family.moved[k + 1] && !family.points[k + 1]);
        const bool moved = family.moved[k] || lost_beside;
        any_moved = any_moved || moved;
        points.push_back({p->n, sign * line.along(*p), moved});
    }
    for (const VectorPoint& p : uniform)
        if (line.on(p, kNearLine)) points.push_back({p.n, sign * line.along(p), false});
    std::vector<NmPoint> out;
    out.reserve(points.size());
    if (any_moved) {
        std::vector<Marked> sorted = points;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Marked& a, const Marked& b) { return a.n < b.n; });
        double peak = 0.0;
        for (const Marked& p : sorted) peak = std::fmax(peak, std::fabs(p.m));
        // Gaps narrower than a quarter of the sweep's mean spacing are as fine as the family's own.
        const double finest = sorted.size() > 1 ? (sorted.back().n - sorted.front().n) /
                                                      (4.0 * static_cast<double>(family.points.size()))
                                                : 0.0;
        struct Gap {
            Marked a, b;
        };
        std::vector<Gap> gaps;
        for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
            if ((sorted[i].moved || sorted[i + 1].moved) && sorted[i + 1].n - sorted[i].n > finest)
                gaps.push_back({sorted[i], sorted[i + 1]});
        // A level of halvings at a time, its midpoints on the pool.
        for (int depth = 0; depth < kHalvings && !gaps.empty(); ++depth) {
            std::vector<std::optional<VectorPoint>> mids(gaps.size());
            const bool swept = sweep(gaps.size(), stop, [&](std::size_t i, monomial::Workspace& ws) {
                mids[i] = at_force(0.5 * (gaps[i].a.n + gaps[i].b.n), ws);
            });
            if (!swept) return std::nullopt;
            std::vector<Gap> next;
            for (std::size_t i = 0; i < gaps.size(); ++i) {
                if (!mids[i]) continue;
                const Gap& g = gaps[i];
                const Marked added{mids[i]->n, sign * line.along(*mids[i]), true};
                points.push_back(added);
                if (std::fabs(added.m - 0.5 * (g.a.m + g.b.m)) > kChord * peak && 0.5 * (g.b.n - g.a.n) > finest) {
                    next.push_back({g.a, added});
                    next.push_back({added, g.b});
                }
            }
            gaps = std::move(next);
        }
    }
    for (const Marked& p : points) out.push_back({p.n, p.m});
    return out;
}

// The diagram of the two edges' points.
Result<MomentInteraction> diagram_of(std::vector<NmPoint> far, std::vector<NmPoint> opposite, double theta) {
    auto d = sorted_diagram(std::move(far));
    if (!d) return d;
    auto o = sorted_diagram(std::move(opposite));
    if (!o) return std::unexpected(std::move(o.error()));
    d->n_opposite = std::move(o->n);
    d->m_opposite = std::move(o->m);
    d->direction = {-std::cos(theta), std::sin(theta)};
    return d;
}

// The diagram of the two families' sweeps (the planes of domain C after the first `count`): in
// each, the planes of domain C whose force lies beyond the family's ends there (its point of
// index `boundary`, the B/C boundary, and the uniform compression `n_compression`) left out, then
// its edge along its line with the uniform states `ends`, its gaps filled by `edge_at`.
template <class EdgeAt>
Result<MomentInteraction> diagram_of_sweeps(std::array<FamilySweep, 2>& sweeps, std::size_t count,
                                            std::size_t boundary, double n_compression,
                                            std::span<const VectorPoint> ends, const std::array<Line, 2>& lines,
                                            double theta, const EdgeAt& edge_at, Stop stop) {
    std::array<std::vector<NmPoint>, 2> edges;
    for (std::size_t f = 0; f < 2; ++f) {
        auto& family = sweeps[f].points;
        if (family[boundary]) {
            std::vector<std::optional<VectorPoint>> domain_c(family.begin() + static_cast<std::ptrdiff_t>(count),
                                                             family.end());
            keep_domain_c_within_its_ends(domain_c, family[boundary]->n, n_compression);
            std::copy(domain_c.begin(), domain_c.end(), family.begin() + static_cast<std::ptrdiff_t>(count));
        }
        const double phi0 = f == 0 ? theta : theta + std::numbers::pi;
        auto found = edge(
            sweeps[f], ends, lines[f], f == 1,
            [&](double n, monomial::Workspace& work) { return edge_at_force(n, phi0, lines[f], edge_at, work); }, stop);
        if (!found) return interrupted();
        edges[f] = std::move(*found);
    }
    return diagram_of(std::move(edges[0]), std::move(edges[1]), theta);
}

}  // namespace

Result<MomentInteraction> sorted_diagram(std::vector<NmPoint> points) {
    for (const NmPoint& p : points)
        if (std::isnan(p.n))
            return fail(ErrorKind::SingularWarpingSystem,
                        "interaction diagram point with an axial force that is not a number");
    std::stable_sort(points.begin(), points.end(), [](const NmPoint& a, const NmPoint& b) { return a.n < b.n; });
    MomentInteraction d;
    for (const NmPoint& p : points) {
        if (!d.n.empty()) {
            const double a = d.n.back();
            if ((std::fabs(a) + std::fabs(p.n) + 1.0) * 1e-6 > std::fabs(p.n - a)) continue;
        }
        d.n.push_back(p.n);
        d.m.push_back(p.m);
    }
    return d;
}

Result<MomentInteraction> moment_interaction_inner(const ConcreteSection& section, std::uint64_t n_points,
                                                   std::optional<std::span<const ResolvedTendon>> tendons,
                                                   double theta, Stop stop) {
    const auto set = sweep_setup(section, n_points, theta);
    if (!set) return std::unexpected(set.error());
    const std::size_t count = set->count;
    const double eps_c = set->strains.eps_c, eps_cu = set->strains.eps_cu;
    // Moments about the gross centroid, so that the diagram does not depend on where the section
    // is drawn.
    const SectionProperties gross = section.properties(false);

    // An orientation of the plastic family: its extent and the steel with a usable strain to keep
    // within, as ultimate bending holds it (on the horizontal branch alone every plane of the
    // sweep is an ultimate state as it stands).
    struct Plastic {
        Across a;
        std::vector<ultimate::SteelLimit> limits;
    };
    const auto plastic_at = [&](double phi) {
        const Across a = across_at(section, phi, set->strains, set->pivot_c_count);
        return Plastic{a, ultimate::steel_limits(section, tendons, a.s, a.c)};
    };
    // The plane of neutral-axis depth x: -eps_cu at y_top, zero at depth x, turned about the steel
    // that reaches its usable strain first where it would pass it.
    const auto plane_at_depth = [&](double x, const Plastic& p) -> StrainPlane {
        const Across& a = p.a;
        const double top = a.ext.top;
        const double o = eps_cu / x;
        // Across the orientation, strain eps0 + kappa y': -eps_cu at y_top, zero at depth x.
        double eps0 = o * (top - x), kappa = -o;
        // Every point is an ultimate state: where that plane strains a steel past its usable
        // strain, the plane turns about that steel at its limit (pivot A), the neutral axis
        // kept at depth x, as ultimate bending finds it at the same axial force.
        if (!p.limits.empty()) {
            const ultimate::GoverningSteel g = ultimate::governing_steel(p.limits, eps0, kappa);
            if (g.found && g.ratio > ultimate::kUsableStrainExceeded && g.y < top - x) {
                // The steel that reaches its limit first as the plane turns about the neutral
                // axis: the one that allows the least curvature. It is the one strained most
                // against its limit unless pre-strains differ.
                double strain = g.strain, y = g.y, least = g.strain / ((top - x) - g.y);
                for (const ultimate::SteelLimit& l : p.limits) {
                    const double room = l.eps_ud - l.pre;
                    if (!(l.y < top - x) || !(room > 0.0)) continue;
                    if (const double curvature = room / ((top - x) - l.y); curvature < least)
                        strain = room, y = l.y, least = curvature;
                }
                kappa = strain / (y - (top - x));
                eps0 = strain - kappa * y;
            }
        }
        return across(a, eps0, kappa);
    };
    // The plane of index k: the depths of domain B (and A) in geometric progression from 0.02 h
    // (exp(-ln 50)) to h, then the planes of domain C.
    const auto plane_of = [&](std::size_t k, const Plastic& p) -> StrainPlane {
        if (k >= count) return pivot_c_plane(p.a, k - count);
        return plane_at_depth(
            p.a.h * std::exp(-3.912023005428146 * (1.0 - static_cast<double>(k) / static_cast<double>(count - 1))), p);
    };
    const std::array<Plastic, 2> at_theta{plastic_at(theta), plastic_at(theta + std::numbers::pi)};
    const std::array<Line, 2> lines{line_of(theta, at_theta[0].a.h), line_of(theta + std::numbers::pi, at_theta[0].a.h)};
    const auto point = [&](std::size_t k, const Plastic& p, monomial::Workspace& ws) -> std::optional<VectorPoint> {
        return about_centroid(monomial::integrate_prestressed(section, plane_of(k, p), tendons, ws), gross);
    };
    // At a fixed force, the family's state at an orientation, the one ultimate bending finds there:
    // domain C, then the depths from h down to h / 50^3, far below the shallowest of the sweep.
    const double force_scale = std::fabs(gross.area) * section.concrete.f_cd;
    const auto parameter_of = [&](std::size_t k) {
        if (k >= count) return static_cast<double>(k - count + 1) / static_cast<double>(set->pivot_c_count + 1) - 1.0;
        return (1.0 - static_cast<double>(k) / static_cast<double>(count - 1)) / 3.0;
    };
    const auto edge_at = [&](double phi, double n, double& hint, monomial::Workspace& ws) -> std::optional<VectorPoint> {
        const Plastic p = plastic_at(phi);
        return family_at_force(
            n, force_scale, hint,
            [&](double t) -> std::optional<StrainPlane> {
                if (t < 0.0) return domain_c_at(p.a, t);
                return plane_at_depth(p.a.h * std::exp(-3.0 * 3.912023005428146 * t), p);
            },
            [&](const StrainPlane& plane) {
                return about_centroid(monomial::integrate_prestressed(section, plane, tendons, ws), gross);
            });
    };
    const std::size_t per = count + set->pivot_c_count;
    const bool turned = turns_into_itself(section, {gross.cx, gross.cy}, tendons.has_value());
    auto slots = sweep_both(per, theta, at_theta, lines, point, parameter_of, edge_at, turned, stop);
    if (!slots) return interrupted();

    // The two uniform states that end each family, each with its own moment: a section whose
    // steel is not symmetric bends even there; on the line only where it is.
    monomial::Workspace ws;
    const auto uniform = [&](double eps) {
        return about_centroid(monomial::integrate_prestressed(section, {eps, 0.0, 0.0}, tendons, ws), gross);
    };
    const VectorPoint compression = uniform(-eps_c);
    std::vector<VectorPoint> ends;
    if (const auto eps_t = plastic_tension_strain(section, at_theta[0].limits)) ends.push_back(uniform(*eps_t));
    ends.push_back(compression);
    // The deepest depth, x = h, is the B/C boundary.
    return diagram_of_sweeps(*slots, count, count - 1, compression.n, ends, lines, theta, edge_at, stop);
}

Result<MomentInteraction> bounded_strain_interaction(const ConcreteSection& section, std::uint64_t n_points,
                                                     double theta, Stop stop) {
    const auto set = sweep_setup(section, n_points, theta);
    if (!set) return std::unexpected(set.error());
    const std::size_t count = set->count;
    const double eps_c = set->strains.eps_c, eps_cu = set->strains.eps_cu;
    const SectionProperties gross = section.properties(false);

    // The plane of index k at an orientation: the levels from the least compressed contour vertex
    // to a quarter of the depth beyond the most compressed one, then the planes of domain C; a
    // level with unbounded curvature has no plane.
    const auto level_plane = [&](const Across& a, double level) -> std::optional<StrainPlane> {
        // A level that is not a number (an orientation or a contour that is not) is no unbounded
        // level to pass over: its point is not a number either, which the diagram reports.
        if (std::isnan(level)) return StrainPlane{level, level, level};
        // The largest curvature that keeps the top fibre within eps_cu and every bar, whatever its
        // flags, within its eps_ud, the bars on the level itself aside.
        double o = a.ext.top > level ? eps_cu / (a.ext.top - level) : kInf;
        for (const Bar& b : section.bars) {
            const double lever = std::fabs(level - (-b.x * a.s + b.y * a.c));
            if (lever > 1e-9) o = std::fmin(o, b.steel.eps_ud / lever);
        }
        if (!std::isfinite(o)) return std::nullopt;
        // Zero strain at y' = level, compression above it.
        return across(a, level * o, -o);
    };
    // The plane of index k at an orientation: the levels from the least compressed contour vertex
    // to a quarter of the depth beyond the most compressed one, then the planes of domain C; a
    // level with unbounded curvature has no plane.
    const auto plane_of = [&](std::size_t k, const Across& a) -> std::optional<StrainPlane> {
        if (k >= count) return pivot_c_plane(a, k - count);
        const double l_max = a.ext.top + 0.25 * a.h;
        return level_plane(a, static_cast<double>(k) * (l_max - a.ext.bot) / static_cast<double>(count - 1) + a.ext.bot);
    };
    const auto across_of = [&](double phi) { return across_at(section, phi, set->strains, set->pivot_c_count); };
    const std::array<Across, 2> at_theta{across_of(theta), across_of(theta + std::numbers::pi)};
    const std::array<Line, 2> lines{line_of(theta, at_theta[0].h), line_of(theta + std::numbers::pi, at_theta[0].h)};
    const auto integrated = [&](const StrainPlane& plane, monomial::Workspace& ws) {
        if (std::isnan(plane.eps0)) return VectorPoint{plane.eps0, plane.eps0, plane.eps0};
        return about_centroid(monomial::integrate(section, plane, ws), gross);
    };
    const auto point = [&](std::size_t k, const Across& a, monomial::Workspace& ws) -> std::optional<VectorPoint> {
        const std::optional<StrainPlane> plane = plane_of(k, a);
        if (!plane) return std::nullopt;
        return integrated(*plane, ws);
    };
    // At a fixed force, the family's state at an orientation: domain C, then the levels from the
    // least compressed vertex up to the highest.
    const double force_scale = std::fabs(gross.area) * section.concrete.f_cd;
    const auto parameter_of = [&](std::size_t k) {
        if (k >= count) return static_cast<double>(k - count + 1) / static_cast<double>(set->pivot_c_count + 1) - 1.0;
        return static_cast<double>(k) / static_cast<double>(count - 1);
    };
    const auto edge_at = [&](double phi, double n, double& hint, monomial::Workspace& ws) -> std::optional<VectorPoint> {
        const Across a = across_of(phi);
        return family_at_force(
            n, force_scale, hint,
            [&](double t) -> std::optional<StrainPlane> {
                if (t < 0.0) return domain_c_at(a, t);
                return level_plane(a, a.ext.bot + t * (a.ext.top + 0.25 * a.h - a.ext.bot));
            },
            [&](const StrainPlane& plane) { return integrated(plane, ws); });
    };
    const std::size_t per = count + set->pivot_c_count;
    const bool turned = turns_into_itself(section, {gross.cx, gross.cy}, false);
    auto slots = sweep_both(per, theta, at_theta, lines, point, parameter_of, edge_at, turned, stop);
    if (!slots) return interrupted();

    monomial::Workspace ws;
    const auto uniform = [&](double eps) { return about_centroid(monomial::integrate(section, {eps, 0.0, 0.0}, ws), gross); };
    const VectorPoint compression = uniform(-eps_c);
    std::vector<VectorPoint> ends{compression};
    if (!section.bars.empty()) {
        double eps_t = kInf;
        for (const Bar& b : section.bars) eps_t = std::fmin(eps_t, b.steel.eps_ud);
        if (std::isfinite(eps_t)) ends.push_back(uniform(eps_t));
    }
    // The lowest level, the least compressed vertex, is the B/C boundary.
    return diagram_of_sweeps(*slots, count, 0, compression.n, ends, lines, theta, edge_at, stop);
}

}  // namespace interaction
}  // namespace tavrix::rc
