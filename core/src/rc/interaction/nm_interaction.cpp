#include "tavrix/rc/nm_interaction.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/ultimate.hpp"
#include "tavrix/user_count.hpp"

namespace tavrix::rc {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

double MomentInteraction::capacity(double a) const noexcept {
    const std::size_t count = std::min(n.size(), m.size());
    if (std::isnan(a)) return std::numeric_limits<double>::quiet_NaN();
    if (count < 2 || a < n.front() || a > n[count - 1]) return 0.0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (a > n[i + 1]) continue;
        const double t = n[i + 1] > n[i] ? (a - n[i]) / (n[i + 1] - n[i]) : 0.0;
        return m[i] + t * (m[i + 1] - m[i]);
    }
    return 0.0;  // not reached: a <= n_last
}

double MomentInteraction::delta_m(double a, double moment) const noexcept {
    const double c = capacity(a);
    if (c <= 0.0) return moment == 0.0 ? 0.0 : kInf;
    return std::fabs(moment) - c;
}

double MomentInteraction::utilization(double a, double moment) const noexcept {
    if (moment == 0.0) return 0.0;
    const double c = capacity(a);
    if (c <= 0.0) return kInf;
    return std::fabs(moment) / c;
}

bool MomentInteraction::point_in_diagram(double a, double moment) const noexcept {
    double m_max = 0.0;
    for (double v : m) m_max = std::fmax(m_max, v);
    return capacity(a) + 1e-9 * m_max >= std::fabs(moment);
}

namespace interaction {
namespace {

// Points per pool task. A point is one section integration (a few microseconds on a column of
// forty bars): eight of them outweigh the cost of handing a task to another worker, so the
// default 30-point diagram runs on four workers at most and is never slower than a serial loop,
// while a diagram of a thousand points still spreads over every worker.
constexpr std::size_t kGrain = 8;

// The rotated heights y' = -x sin theta + y cos theta of the outer contour: (y_top, y_bot), the
// compressed side being that of the largest y'.
struct Extent {
    double top = -kInf;
    double bot = kInf;
};

// What both diagrams share: the count of sweep points (refused first when absurd), the
// orientation, the contour's extent across it and the law's pivot strains.
struct SweepSetup {
    std::size_t count;
    double s, c;
    Extent ext;
    double h;
    ultimate::PivotStrains strains;
    // The planes of domain C between the B/C boundary and the uniform strain -eps_c.
    std::size_t pivot_c_count;
};

Result<SweepSetup> sweep_setup(const ConcreteSection& section, std::uint64_t n_points, double theta) {
    if (auto ok = check_user_count("n_points", n_points); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = check_orientation(theta); !ok) return std::unexpected(std::move(ok.error()));
    if (auto ok = section.check(); !ok) return std::unexpected(std::move(ok.error()));
    SweepSetup set{static_cast<std::size_t>(std::max<std::uint64_t>(n_points, 8)), std::sin(theta), std::cos(theta),
                   Extent{}, 0.0, ultimate::law_pivot_strains(section.concrete), 0};
    for (const Point& p : section.outer) {
        const double y = -p.x * set.s + p.y * set.c;
        set.ext.top = std::fmax(set.ext.top, y);
        set.ext.bot = std::fmin(set.ext.bot, y);
    }
    set.h = set.ext.top - set.ext.bot;
    set.pivot_c_count = std::max<std::size_t>(set.count / 6, 2);
    return set;
}

// The plane, in the section's own frame, of the strain eps0 + kappa y' across the orientation.
StrainPlane across(const SweepSetup& set, double eps0, double kappa) {
    return {eps0, -kappa * set.s, kappa * set.c};
}

// Pivot-C plane j of `set.pivot_c_count`: the planes about the height where every plane of
// domain C has the strain -eps_c, their curvatures evenly spaced between the B/C boundary
// (-eps_cu at the top, 0 at the bottom: the deepest plane of the other sweeps) and the uniform
// strain -eps_c (the compression point), both ends excluded.
StrainPlane pivot_c_plane(const SweepSetup& set, std::size_t j) {
    const auto [eps_c, eps_cu] = set.strains;
    const double y_c = set.ext.top - (1.0 - eps_c / eps_cu) * set.h;
    const double t = 1.0 - static_cast<double>(j + 1) / static_cast<double>(set.pivot_c_count + 1);
    const double kappa = -eps_cu / set.h * t * t;
    return across(set, -eps_c - kappa * y_c, kappa);
}

// A point of a diagram before its moment is signed: the axial force and the moment vector about
// the gross centroid.
struct VectorPoint {
    double n;
    double m_x;
    double m_y;
};

VectorPoint about_centroid(const SectionResponse& r, const SectionProperties& gross) {
    return {r.n, r.m_x - gross.cy * r.n, r.m_y - gross.cx * r.n};
}

// Leaves out of `points[from, from + pivot_c_count)`, the planes of domain C, those whose force
// lies beyond the forces of the family's two ends there, the B/C boundary plane and the uniform
// strain -eps_c. Near the uniform strain a confined bar above the pivot, still elastic, takes
// more compression as the plane turns than the concrete below gives up: a few planes carry more
// than the uniform strain, and ultimate bending, whose domain C runs between those two ends,
// reaches none of them. The diagram ends where ultimate bending does.
void keep_domain_c_within_its_ends(std::vector<VectorPoint>& points, std::size_t from, std::size_t pivot_c_count,
                                   double n_boundary, double n_uniform) {
    const double lo = std::fmin(n_boundary, n_uniform), hi = std::fmax(n_boundary, n_uniform);
    const auto first = points.begin() + static_cast<std::ptrdiff_t>(from);
    const auto last = first + static_cast<std::ptrdiff_t>(pivot_c_count);
    points.erase(std::remove_if(first, last, [&](const VectorPoint& p) { return p.n < lo || p.n > hi; }), last);
}

// The diagram of the points, each moment signed in the family's own sense: the sense of its
// largest moment. A point whose moment has the other sense (a section with more steel on one
// side bends the other way near the ends of the axial range) gets a negative moment, so that
// the diagram never reads it as capacity for a moment of the family's sense.
Result<MomentInteraction> signed_diagram(std::span<const VectorPoint> points) {
    double largest = -1.0, u_x = 0.0, u_y = 0.0;
    for (const VectorPoint& p : points) {
        const double m = std::hypot(p.m_x, p.m_y);
        if (m > largest) largest = m, u_x = p.m_x, u_y = p.m_y;
    }
    std::vector<NmPoint> signed_points;
    signed_points.reserve(points.size());
    for (const VectorPoint& p : points) {
        const double m = std::hypot(p.m_x, p.m_y);
        signed_points.push_back({p.n, p.m_x * u_x + p.m_y * u_y < 0.0 ? -m : m});
    }
    return sorted_diagram(std::move(signed_points));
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
    const double h = set->h, top = set->ext.top;
    const double eps_c = set->strains.eps_c, eps_cu = set->strains.eps_cu;

    // Moments about the gross centroid, so that the diagram does not depend on where the
    // section is drawn.
    const SectionProperties gross = section.properties(false);
    // The steel with a usable strain to keep within, as ultimate bending holds it; on the
    // horizontal branch alone every plane of the sweep is an ultimate state as it stands.
    const std::vector<ultimate::SteelLimit> limits = ultimate::steel_limits(section, tendons, set->s, set->c);
    // The depths of domain B (and A), then the planes of domain C.
    std::vector<VectorPoint> points(count + set->pivot_c_count);
    const bool swept = sweep(points.size(), stop, [&](std::size_t k, monomial::Workspace& ws) {
        const auto point = [&](const StrainPlane& plane) {
            points[k] = about_centroid(monomial::integrate_prestressed(section, plane, tendons, ws), gross);
        };
        if (k >= count) return point(pivot_c_plane(*set, k - count));
        // Depths in geometric progression from 0.02 h (exp(-ln 50)) to h.
        const double x = h * std::exp(-3.912023005428146 *
                                      (1.0 - static_cast<double>(k) / static_cast<double>(count - 1)));
        const double o = eps_cu / x;
        // Across the orientation, strain eps0 + kappa y': -eps_cu at y_top, zero at depth x.
        double eps0 = o * (top - x), kappa = -o;
        // Every point is an ultimate state: where that plane strains a steel past its usable
        // strain, the plane turns about that steel at its limit (pivot A), the neutral axis
        // kept at depth x, as ultimate bending finds it at the same axial force.
        if (!limits.empty()) {
            const ultimate::GoverningSteel g = ultimate::governing_steel(limits, eps0, kappa);
            if (g.found && g.ratio > ultimate::kUsableStrainExceeded && g.y < top - x) {
                // The steel that reaches its limit first as the plane turns about the neutral
                // axis: the one that allows the least curvature. It is the one strained most
                // against its limit unless pre-strains differ.
                double strain = g.strain, y = g.y, least = g.strain / ((top - x) - g.y);
                for (const ultimate::SteelLimit& l : limits) {
                    const double room = l.eps_ud - l.pre;
                    if (!(l.y < top - x) || !(room > 0.0)) continue;
                    if (const double curvature = room / ((top - x) - l.y); curvature < least)
                        strain = room, y = l.y, least = curvature;
                }
                kappa = strain / (y - (top - x));
                eps0 = strain - kappa * y;
            }
        }
        point(across(*set, eps0, kappa));
    });
    if (!swept) return interrupted();

    // The two uniform states that end the family, each with its own moment: a section whose
    // steel is not symmetric bends even there.
    monomial::Workspace ws;
    const auto uniform = [&](double eps) {
        return about_centroid(monomial::integrate_prestressed(section, {eps, 0.0, 0.0}, tendons, ws), gross);
    };
    const VectorPoint compression = uniform(-eps_c);
    // The deepest depth, x = h, is the B/C boundary.
    keep_domain_c_within_its_ends(points, count, set->pivot_c_count, points[count - 1].n, compression.n);
    if (const auto eps_t = plastic_tension_strain(section, limits)) points.push_back(uniform(*eps_t));
    points.push_back(compression);
    return signed_diagram(points);
}

Result<MomentInteraction> bounded_strain_interaction(const ConcreteSection& section, std::uint64_t n_points,
                                                     double theta, Stop stop) {
    const auto set = sweep_setup(section, n_points, theta);
    if (!set) return std::unexpected(set.error());
    const std::size_t count = set->count;
    const Extent ext = set->ext;
    const double eps_c = set->strains.eps_c, eps_cu = set->strains.eps_cu;
    const SectionProperties gross = section.properties(false);

    // Every bar's rotated height and usable strain, whatever its flags.
    struct BarLimit {
        double y;
        double eps_ud;
    };
    std::vector<BarLimit> limits;
    limits.reserve(section.bars.size());
    for (const Bar& b : section.bars) limits.push_back({-b.x * set->s + b.y * set->c, b.steel.eps_ud});

    const double l_max = ext.top + 0.25 * set->h;
    // The levels, then the planes of domain C; a level with unbounded curvature has no point.
    std::vector<std::optional<VectorPoint>> slots(count + set->pivot_c_count);
    const bool swept = sweep(slots.size(), stop, [&](std::size_t k, monomial::Workspace& ws) {
        const auto point = [&](const StrainPlane& plane) {
            slots[k] = about_centroid(monomial::integrate(section, plane, ws), gross);
        };
        if (k >= count) return point(pivot_c_plane(*set, k - count));
        const double level = static_cast<double>(k) * (l_max - ext.bot) / static_cast<double>(count - 1) + ext.bot;
        // A level that is not a number (an orientation or a contour that is not) is no unbounded
        // level to pass over: its point is not a number either, which the diagram reports.
        if (std::isnan(level)) {
            slots[k] = VectorPoint{level, level, level};
            return;
        }
        // The largest curvature that keeps the top fibre within eps_cu and every bar within its
        // eps_ud, the bars on the level itself aside.
        double o = ext.top > level ? eps_cu / (ext.top - level) : kInf;
        for (const BarLimit& b : limits) {
            const double lever = std::fabs(level - b.y);
            if (lever > 1e-9) o = std::fmin(o, b.eps_ud / lever);
        }
        if (!std::isfinite(o)) return;
        // Zero strain at y' = level, compression above it.
        point(across(*set, level * o, -o));
    });
    if (!swept) return interrupted();

    std::vector<VectorPoint> points;
    points.reserve(slots.size() + 2);
    for (const auto& p : slots)
        if (p) points.push_back(*p);
    monomial::Workspace ws;
    const auto uniform = [&](double eps) { return about_centroid(monomial::integrate(section, {eps, 0.0, 0.0}, ws), gross); };
    const VectorPoint compression = uniform(-eps_c);
    // The lowest level, the least compressed vertex, is the B/C boundary; every plane of domain C
    // has its point, so they are the last pivot_c_count points.
    if (slots.front())
        keep_domain_c_within_its_ends(points, points.size() - set->pivot_c_count, set->pivot_c_count,
                                      slots.front()->n, compression.n);
    points.push_back(compression);
    if (!section.bars.empty()) {
        double eps_t = kInf;
        for (const Bar& b : section.bars) eps_t = std::fmin(eps_t, b.steel.eps_ud);
        if (std::isfinite(eps_t)) points.push_back(uniform(eps_t));
    }
    return signed_diagram(points);
}

}  // namespace interaction
}  // namespace tavrix::rc
