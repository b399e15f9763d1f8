// Multi-zone sizing: the preparation of the problem about the gross centroid, the equilibrium
// of every target by damped Newton steps, the feasible start, and the dispatch to the search
// for the least total (over the zone shares for one or two zones, by a sequential linear
// programme for more) and to the reading of the layout by the justification.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>

#include "tavrix/linalg.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/ultimate.hpp"
#include "tavrix/user_count.hpp"
#include "zones_detail.hpp"

namespace tavrix::rc::ec2 {
namespace zones_detail {
namespace {

// The scaled residual a Newton run aims for, and the most it accepts: the strains read at an
// equilibrium are checked against limits to 1e-9 and sought to a relative 1e-8 inside them, and
// a force residual of 1e-11 A f_cd moves them by far less than that.
constexpr double kNewtonTarget = 1e-13;
constexpr double kNewtonAccept = 1e-11;
// The most a residual that no step can lower is accepted at.
constexpr double kRoundingAccept = 1e-7;
constexpr int kNewtonTries = 12;         // damping increases per step
constexpr int kNewtonSteps = 200;
constexpr double kFirstDamping = 1e-3;   // diagonal added to the scaled tangent, units of the scaled residual
constexpr double kLeastDamping = 1e-9;
constexpr double kShortestFraction = 0.25;  // of the Newton step, before damping
constexpr int kStagnantSteps = 12;
constexpr double kStagnantRatio = 0.8;
constexpr double kStepClamp = 4.0;       // largest step component, in units of 0.001 (0.001 / L)
constexpr int kFeasibleCalls = 31;       // zone areas doubled up to 2^30 S0
// The dense tableau of the programme, (m + 1) (n + m + 1) entries, is the size the sizing
// promises to handle; its sparse storage holds far fewer.
constexpr std::uint64_t kMaxTableauEntries = std::uint64_t{1} << 27;
// Each iteration costs equilibria of every target and a linear programme, and an iteration
// that alternates between two sets of areas, or a tolerance of 0, runs until max_iter: a count
// beyond this would keep the call (and the borrowed section) busy for hours.
constexpr std::uint64_t kMaxIterations = 1000;

// The scaled residual of a target at an integrated plane, in the order of the Newton system's
// rows (n, m_y, m_x, which pair with eps0, chi_x, chi_y), and its norm.
struct Residual {
    std::array<double, 3> r;
    double norm;
};

Residual residual(const Effort& target, const SectionResponse& s, double n_s, double m_s) {
    const std::array<double, 3> r{(target.n - s.n) / n_s, (target.m_y - s.m_y) / m_s, (target.m_x - s.m_x) / m_s};
    return {r, std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2])};
}

bool finite(const StrainPlane& p) { return std::isfinite(p.eps0) && std::isfinite(p.chi_x) && std::isfinite(p.chi_y); }

// A list of points that drops every point within 1e-6 mm in both coordinates of a point it
// already holds, in time linear in the number of points: the points held are filed by cells of
// 2^-20 mm (a scaling by a power of two, so exact), and a point within the tolerance of a held
// one lies at most two cells away on each axis. A cell holds at most one point. Beyond
// 2^42 mm neighbouring doubles are further apart than the tolerance, so only equal values
// meet and the value itself is the key; a point with a coordinate that is not finite meets no
// other and is simply added.
class DistinctPoints {
public:
    // The index of the point held for `p`: an earlier one within the tolerance, or `p` itself.
    std::size_t add(Point p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            points_.push_back(p);
            return points_.size() - 1;
        }
        const Cell cx = cell(p.x), cy = cell(p.y);
        const int rx = cx.exact ? 0 : 2, ry = cy.exact ? 0 : 2;
        for (int i = -rx; i <= rx; ++i)
            for (int j = -ry; j <= ry; ++j) {
                const auto it = held_.find(key(cx, i, cy, j));
                if (it == held_.end()) continue;
                const Point& q = points_[it->second];
                if (std::fabs(q.x - p.x) <= kTolerance && std::fabs(q.y - p.y) <= kTolerance) return it->second;
            }
        held_.emplace(key(cx, 0, cy, 0), points_.size());
        points_.push_back(p);
        return points_.size() - 1;
    }
    std::vector<Point> take() && { return std::move(points_); }

private:
    static constexpr double kTolerance = 1e-6;
    struct Cell {
        bool exact;
        std::int64_t index;
    };
    struct Key {
        std::int64_t x, y;
        std::uint8_t exact;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& k) const noexcept {
            std::uint64_t h = static_cast<std::uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<std::uint64_t>(k.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
            return static_cast<std::size_t>(h ^ k.exact);
        }
    };
    static Cell cell(double v) {
        if (std::fabs(v) < 0x1p42) return {false, static_cast<std::int64_t>(std::floor(v * 0x1p20))};
        return {true, std::bit_cast<std::int64_t>(v)};
    }
    static Key key(Cell cx, int i, Cell cy, int j) {
        return {cx.index + i, cy.index + j, static_cast<std::uint8_t>((cx.exact ? 1 : 0) | (cy.exact ? 2 : 0))};
    }

    std::vector<Point> points_;
    std::unordered_map<Key, std::size_t, Hash> held_;
};

}  // namespace

// Control points: each zone's own points, or its bars' positions; every vertex of the outer
// contour; the gross centroid. A point within 1e-6 mm of an earlier one in both coordinates is
// dropped. A strain plane is linear, so over the concrete its extremes lie at vertices of the
// outer contour (never inside it, nor on a hole), but at any of them: a square bent about both
// axes is most compressed at whichever corner the moments point to. The vertices go in the
// order of their coordinates (x, then y; those with a coordinate that is not finite last, as
// listed), so that the programme is the same wherever the contour starts and whichever way it
// runs. `outline` lists, once each, the points that stand for the vertices: the concrete's
// extreme fibres are among them.
ControlPoints control_points(const ConcreteSection& section, std::span<const ReinfZone* const> zones,
                             const SectionProperties& gross) {
    DistinctPoints points;
    const auto add = [&](Point p) { return points.add(p); };
    for (const ReinfZone* z : zones) {
        if (!z->control_points.empty()) {
            for (const Point& p : z->control_points) add(p);
        } else {
            for (const std::size_t i : z->bars) add({section.bars[i].x, section.bars[i].y});
        }
    }
    std::vector<Point> vertices = section.outer;
    const auto finite_end = std::stable_partition(vertices.begin(), vertices.end(), [](const Point& p) {
        return std::isfinite(p.x) && std::isfinite(p.y);
    });
    std::sort(vertices.begin(), finite_end,
              [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<std::size_t> outline;
    std::vector<bool> listed;
    for (const Point& p : vertices) {
        const std::size_t i = add(p);
        if (i >= listed.size()) listed.resize(i + 1, false);
        if (!listed[i]) listed[i] = true, outline.push_back(i);
    }
    add({gross.cx, gross.cy});
    return {std::move(points).take(), std::move(outline)};
}

namespace {

// max(width, height, 1) of the outer contour's bounding box, mm.
double length_scale(const ConcreteSection& section) {
    Bounds box = Bounds::none();
    box.widen(section.outer);
    return std::fmax(planar::extent(box), 1.0);
}

std::string programme_size_message(std::size_t targets, std::size_t points) {
    return "size_reinforcement_zones: " + std::to_string(targets) + " targets x " + std::to_string(points) +
           " control points exceed the supported programme size";
}

// Whether the programme of T targets, P points and Z zones fits: 2 T P + T + Z rows,
// 2 T P + T + 2 Z structural columns and a dense tableau of at most kMaxTableauEntries entries.
bool programme_fits(std::uint64_t targets, std::uint64_t points, std::uint64_t zones) {
    std::uint64_t band = 0, rows = 0, width = 0, entries = 0;
    if (__builtin_mul_overflow(targets, points, &band) || __builtin_mul_overflow(band, std::uint64_t{2}, &band) ||
        __builtin_add_overflow(band, targets, &band) || __builtin_add_overflow(band, zones, &rows))
        return false;
    // n + m + 1 = (2 T P + T + 2 Z) + (2 T P + T + Z) + 1 columns, m + 1 rows; zones is far
    // below 2^62.
    if (__builtin_mul_overflow(band, std::uint64_t{2}, &width) || __builtin_add_overflow(width, 3 * zones + 1, &width))
        return false;
    if (__builtin_mul_overflow(rows + 1, width, &entries)) return false;
    return entries <= kMaxTableauEntries;
}

// The share of its zone's area that each bar takes, in the zone's bar order: A_i / sum A, or
// equal shares when the zone's declared areas do not sum above 0. A zone is sized by one
// number, so these fractions keep the pattern of areas the section was drawn with.
std::vector<std::vector<double>> zone_weights(const ConcreteSection& section, std::span<const ReinfZone* const> zones) {
    std::vector<std::vector<double>> weights(zones.size());
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const auto& list = zones[z]->bars;
        double sum = 0.0;
        for (const std::size_t i : list) sum += section.bars[i].area;
        for (const std::size_t i : list)
            weights[z].push_back(sum > 0.0 ? section.bars[i].area / sum : 1.0 / static_cast<double>(list.size()));
    }
    return weights;
}

// The area unit of the programme and the first zone area, from the largest target force
// F = max(|n| L + hypot(m_y, m_x), 1) over the targets (a value that is not a number is passed
// over) and the first chosen bar's f_yd: A_ref = max(F / (L f_yd), 1), the area whose yield
// force times the length L is F, and S0 = max(F / (L f_yd / 4), 1), four times as much.
AreaScales area_scales(const ConcreteSection& section, std::span<const SizingTarget> targets,
                       std::span<const ReinfZone* const> zones, double length) {
    const double f_yd = section.bars[zones[0]->bars[0]].steel.f_yd;
    double force = 0.0;
    for (const SizingTarget& t : targets) {
        const double f = std::fabs(t.target.n) * length + std::hypot(t.target.m_y, t.target.m_x);
        force = std::fmax(force, f);  // a value that is not a number is passed over
    }
    force = std::fmax(force, 1.0);
    return {std::fmax(force / (length * f_yd), 1.0), std::fmax(force / (0.25 * length * f_yd), 1.0)};
}

// The modulus of the gross elastic estimates below: E_cm, at least 1 MPa.
double gross_modulus(const ConcreteSection& section) { return std::fmax(section.concrete.e_cm, 1.0); }

// The gross elastic plane of each target, its first warm start: n / (E A), m_y / (E I_yy) and
// m_x / (E I_xx) with the gross section's area and second moments (a curvature of 0 where the
// second moment is 0 or not a number). The damped Newton starts closer than from the zero
// plane, on the side of the answer.
std::vector<StrainPlane> gross_elastic_planes(const ConcreteSection& section, std::span<const SizingTarget> targets,
                                              const SectionProperties& gross) {
    const double e = gross_modulus(section);
    const auto curvature = [&](double moment, double inertia) {
        return inertia == 0.0 || std::isnan(inertia) ? 0.0 : moment / (e * inertia);
    };
    std::vector<StrainPlane> warm(targets.size());
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const Effort& target = targets[t].target;
        warm[t] = {target.n / (e * std::fmax(std::fabs(gross.area), 1.0)), curvature(target.m_y, gross.i_yy),
                   curvature(target.m_x, gross.i_xx)};
    }
    return warm;
}

// The diagonal added to the tangent stiffness before the sensitivities are solved: 1e-7 of
// the gross elastic stiffness E A, E I_yy, E I_xx (each at least 1). Where every bar has
// yielded and the concrete carries little, the tangent is singular; the ridge keeps it
// solvable without moving the sensitivities of a sound tangent.
std::array<double, 3> stiffness_ridge(const ConcreteSection& section, const SectionProperties& gross) {
    const double e = gross_modulus(section);
    return {1e-7 * std::fmax(e * std::fabs(gross.area), 1.0), 1e-7 * std::fmax(e * std::fabs(gross.i_yy), 1.0),
            1e-7 * std::fmax(e * std::fabs(gross.i_xx), 1.0)};
}

}  // namespace

PivotC PivotC::of(const ConcreteSection& section) {
    const auto [eps_c, eps_cu] = ultimate::pivot_strains(section);
    return {eps_c / eps_cu, -eps_c};
}

Problem Problem::of(const ConcreteSection& section, std::span<const SizingTarget> targets,
                    const SizingOptions& options, std::optional<std::span<const ResolvedTendon>> tendons,
                    ZoneSizingStats* stats, Stop stop) {
    std::vector<const ReinfZone*> zones = chosen_zones(section);
    std::vector<std::vector<double>> weights = zone_weights(section, zones);
    const SectionProperties gross = section.properties(false);
    ControlPoints control = control_points(section, zones, gross);
    const double length = length_scale(section);
    const AreaScales scales = area_scales(section, targets, zones, length);
    return Problem{section,         targets, options,        tendons, std::move(zones), std::move(weights), gross,
                   std::move(control), PivotC::of(section), length, scales, stiffness_ridge(section, gross), stats,
                   stop};
}

std::vector<StrainPlane> Problem::elastic_planes() const { return gross_elastic_planes(section, targets, gross); }

NewtonScales NewtonScales::of(const ConcreteSection& section, double area, double length) {
    const double n_s = std::fmax(std::fabs(area) * section.concrete.f_cd, 1.0);
    return {n_s, std::fmax(length * n_s, 1.0), length};
}

std::optional<Settled> equilibrate(const ConcreteSection& section, const Effort& target, const StrainPlane& start,
                                   const NewtonScales& scales, std::optional<std::span<const ResolvedTendon>> tendons,
                                   monomial::Workspace& ws, ZoneSizingStats* stats) {
    const double n_s = scales.n_s, m_s = scales.m_s;
    const double unit = 0.001, curvature_unit = 0.001 / scales.length;
    StrainPlane plane = start;
    SectionResponse s = monomial::integrate_prestressed(section, plane, tendons, ws);
    Residual res = residual(target, s, n_s, m_s);
    // Each step tries the Newton step, then half and a quarter of it (a step across a kink of a
    // material law overshoots), then damped steps: the damping persists between steps (halved
    // after a damped step that is taken), so that a run that needed it does not search for it
    // again. A run whose residual has not fallen by a fifth over kStagnantSteps steps is heading
    // for no equilibrium (the areas carry less than the target asks).
    double mu = kFirstDamping;
    std::array<double, kStagnantSteps> history{};
    history[0] = res.norm;
    for (int steps = 1; res.norm > kNewtonTarget; ++steps) {
        const double rows[3][3] = {{s.k00 / n_s, s.k01 / n_s, s.k02 / n_s},
                                   {s.k01 / m_s, s.k11 / m_s, s.k12 / m_s},
                                   {s.k02 / m_s, s.k12 / m_s, s.k22 / m_s}};
        const double scale[3] = {unit, curvature_unit, curvature_unit};
        bool accepted = false;
        const auto take = [&](const std::vector<double>& x, double fraction) {
            // NaN stays NaN, and the plane test below refuses it.
            const auto clamp = [](double v) { return v < -kStepClamp ? -kStepClamp : v > kStepClamp ? kStepClamp : v; };
            const StrainPlane trial{plane.eps0 + unit * fraction * clamp(x[0]),
                                    plane.chi_x + curvature_unit * fraction * clamp(x[1]),
                                    plane.chi_y + curvature_unit * fraction * clamp(x[2])};
            if (!finite(trial)) return false;
            const SectionResponse s_trial = monomial::integrate_prestressed(section, trial, tendons, ws);
            const Residual r_trial = residual(target, s_trial, n_s, m_s);
            if (!(r_trial.norm < res.norm)) return false;
            plane = trial;
            s = s_trial;
            res = r_trial;
            return true;
        };
        const auto solve = [&](double damping) {
            std::vector<double> a(9);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) a[3 * i + j] = rows[i][j] * scale[j] + (i == j ? damping : 0.0);
            return linalg::solve_dense(std::move(a), {res.r[0], res.r[1], res.r[2]}, 3);
        };
        // The Newton step, then its fractions down to kShortestFraction, then damped steps.
        if (const auto x = solve(0.0))
            for (double fraction = 1.0; fraction >= kShortestFraction && !accepted; fraction /= 2.0)
                accepted = take(*x, fraction);
        for (int attempt = 0; attempt < kNewtonTries && !accepted; ++attempt) {
            if (const auto x = solve(mu); x && take(*x, 1.0)) {
                mu = std::fmax(mu / 2.0, kLeastDamping);
                accepted = true;
            } else {
                mu *= 3.0;
            }
        }
        if (!accepted) {
            // No step lowers the residual: at the level of the rounding of the forces (a layout
            // of huge areas), a plane whose residual is that small is the equilibrium.
            if (res.norm <= kRoundingAccept) return Settled{plane, s};
            break;
        }
        if (stats) ++stats->newton_steps;
        if (steps == kNewtonSteps) break;
        double& before = history[static_cast<std::size_t>(steps % kStagnantSteps)];
        if (steps >= kStagnantSteps && res.norm > kStagnantRatio * before) break;
        before = res.norm;
    }
    if (!(res.norm <= kNewtonAccept)) return std::nullopt;
    return Settled{plane, s};
}

// The most that a strain of a control point passes the band, or the concrete's extreme strains
// the pivot-C limit, at the planes of the targets: 0 when every one is inside, +inf for a strain
// that is not a number.
double strain_excess(std::span<const StrainPlane> planes, const ControlPoints& control, const SizingOptions& options,
                     const PivotC& pivot) {
    double excess = 0.0;
    for (const StrainPlane& plane : planes) {
        for (const Point& p : control.points) {
            const double strain = plane.at(p.x, p.y);
            if (std::isnan(strain)) return std::numeric_limits<double>::infinity();
            excess = std::fmax(excess, std::fmax(strain - options.eps_max, options.eps_min - strain));
        }
        double e_min = std::numeric_limits<double>::infinity(), e_max = -e_min;
        for (const std::size_t i : control.outline) {
            const double strain = plane.at(control.points[i].x, control.points[i].y);
            e_min = std::fmin(e_min, strain), e_max = std::fmax(e_max, strain);
        }
        if (!control.outline.empty())
            excess = std::fmax(excess, pivot.limit - (pivot.c * e_min + (1.0 - pivot.c) * e_max));
    }
    return excess;
}

Result<void> feasible_start(const Problem& problem, std::vector<double>& areas, std::vector<StrainPlane>& warm) {
    ConcreteSection work = problem.section.clone();
    for (int failures = 0;;) {
        apply_zone_areas(work.bars, problem.zones, problem.weights, areas);
        const auto planes = equilibrate_all(work, problem.targets, warm, problem.gross.area, problem.length,
                                            problem.tendons, problem.stats, problem.stop);
        if (problem.stop.stopped()) return interrupted();
        const double excess =
            planes ? strain_excess(*planes, problem.control, problem.options, problem.pivot)
                   : std::numeric_limits<double>::infinity();
        if (excess <= kStrainSlack) return {};
        if (++failures == kFeasibleCalls)
            return fail(ErrorKind::UnsupportedOperation,
                        !planes ? "section non-dimensionnable: target action exceeds the concrete-limited capacity"
                                : "section non-dimensionnable: no reinforcement keeps the strains within limits");
        for (double& s : areas) s *= 2.0;
    }
}

namespace {

// The targets with their moments about `centroid` along the section's axes: each one's moments
// turned out of its frame (placed on the section) and carried from the frame's origin to the
// centroid in one step, so that a target given about the gross centroid ("brut") keeps its
// digits however far from the origin the section is drawn.
std::vector<SizingTarget> about_centroid(const ConcreteSection& section, std::span<const SizingTarget> targets,
                                         Point centroid) {
    std::vector<SizingTarget> out(targets.begin(), targets.end());
    for (SizingTarget& t : out) {
        const ResolvedFrame frame = resolve(t.frame, section);
        t.target = ResolvedFrame{frame.x0 - centroid.x, frame.y0 - centroid.y, frame.angle}.to_analysis(t.target);
        t.frame = EffortFrame{};
    }
    return out;
}

// The reported areas: each zone's, floored by the crack-control minimum when one above 0 is set.
ZoneSizingResult zone_result(std::span<const ReinfZone* const> zones, std::span<const double> areas, double floor,
                             std::uint64_t iterations) {
    ZoneSizingResult out;
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const double area = std::fmax(areas[z], floor);
        out.per_zone.emplace_back(zones[z]->name, area);
        out.total += area;
    }
    out.iterations = iterations;
    return out;
}

}  // namespace
}  // namespace zones_detail

using namespace zones_detail;

SizingOptions SizingOptions::eurocode(const ConcreteSection& section) {
    SizingOptions o;
    o.eps_min = -section.concrete.eps_cu2;
    double eps_max = -std::numeric_limits<double>::infinity();
    for (const Bar& b : section.bars) eps_max = std::fmax(eps_max, b.steel.eps_ud);
    o.eps_max = std::isfinite(eps_max) ? eps_max : SizingOptions{}.eps_max;
    return o;
}

SizingOptions SizingOptions::with_crack_control_min(double as_min) const {
    SizingOptions o = *this;
    o.crack_control_min_area = as_min;
    return o;
}

Result<void> SizingOptions::check() const {
    if (auto ok = check_finite(ErrorKind::UnsupportedOperation,
                               {{"strain limit eps_min", eps_min}, {"strain limit eps_max", eps_max}});
        !ok)
        return ok;
    if (auto ok = material::require_finite_non_negative("tolerance tol", tol); !ok) return ok;
    if (!crack_control_min_area) return {};
    return material::require_finite("crack-control area crack_control_min_area", *crack_control_min_area);
}

std::vector<const ReinfZone*> chosen_zones(const ConcreteSection& section) {
    std::vector<const ReinfZone*> out;
    for (const ReinfZone& z : section.zones)
        if (z.dimensionable && !z.bars.empty()) out.push_back(&z);
    return out;
}

void apply_zone_areas(std::vector<Bar>& bars, std::span<const ReinfZone* const> zones,
                      std::span<const std::vector<double>> weights, std::span<const double> areas) {
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const auto& list = zones[z]->bars;
        for (std::size_t k = 0; k < list.size(); ++k) bars[list[k]].area = weights[z][k] * areas[z];
    }
}

std::optional<std::vector<StrainPlane>> equilibrate_all(const ConcreteSection& section,
                                                        std::span<const SizingTarget> targets,
                                                        std::span<StrainPlane> warm, double area, double length,
                                                        std::optional<std::span<const ResolvedTendon>> tendons,
                                                        ZoneSizingStats* stats, Stop stop) {
    Stopwatch watch(timer(stats, &ZoneSizingStats::seconds_equilibrium));
    if (stats) ++stats->equilibrium_calls;
    const NewtonScales scales = NewtonScales::of(section, area, length);
    monomial::Workspace ws;
    std::vector<StrainPlane> out;
    out.reserve(targets.size());
    for (std::size_t t = 0; t < targets.size(); ++t) {
        if (stop.requested()) return std::nullopt;
        const auto settled = equilibrate(section, targets[t].target, warm[t], scales, tendons, ws, stats);
        if (!settled) return std::nullopt;
        warm[t] = settled->plane;
        out.push_back(settled->plane);
    }
    return out;
}

// The equilibria of the sizing are damped Newton steps, not the plane solver
// (equilibrium::solve_plane_inner). The sizing asks for equilibrium at areas that may carry no
// target at all: the feasible start doubles the areas until they do, the searches try areas on
// either side of the least that does. There a failure is an answer, wanted quickly and without
// an error, and the tangent can be singular (every bar yielded, the concrete cracked through):
// the Levenberg-style diagonal keeps each step solvable, the clamp keeps it within a few permil
// of strain, and only a step that lowers the scaled residual is taken. The plane solver's plain
// Newton, and the descent along the section's energy that the justification falls back on where
// Newton fails inside its diagram (equilibrium::solve_plane_damped), serve one target on a given
// section, from the zero plane, with no warm start and no cheap failure: the justification that
// reads the layout returned uses them.
Result<ZoneSizingResult> size_zones_inner(const ConcreteSection& section, std::span<const SizingTarget> targets,
                                          const SizingOptions& options,
                                          std::optional<std::span<const ResolvedTendon>> tendons,
                                          ZoneSizingStats* stats, Stop stop) {
    Stopwatch total_watch(timer(stats, &ZoneSizingStats::seconds_total));
    if (targets.empty())
        return fail(ErrorKind::UnsupportedOperation, "size_reinforcement_zones needs at least one sollicitation");
    const std::vector<const ReinfZone*> zones = chosen_zones(section);
    if (zones.empty())
        return fail(ErrorKind::UnsupportedOperation, "size_reinforcement_zones needs at least one dimensionable zone");
    for (const ReinfZone* z : zones)
        if (auto checked = check_bar_indices(section, z->bars); !checked) return std::unexpected(checked.error());

    const SectionProperties drawn = section.properties(false);
    if (const std::size_t count = control_points(section, zones, drawn).points.size();
        !programme_fits(targets.size(), count, zones.size()))
        return fail(ErrorKind::UnsupportedOperation, programme_size_message(targets.size(), count));
    if (auto ok = check_user_count("max_iter", options.max_iter, kMaxIterations); !ok)
        return std::unexpected(ok.error());
    // What no equilibrium can carry, before the first one is sought.
    for (const SizingTarget& t : targets)
        if (auto ok = check_effort(t.target, "target '" + t.name + "'"); !ok)
            return std::unexpected(std::move(ok.error()));
    if (auto ok = material::first_refusal({section.check(), options.check()}); !ok)
        return std::unexpected(std::move(ok.error()));

    // The search runs on a copy drawn about the gross centroid, its targets measured from there:
    // the scales, the first planes and every residual then depend on the section and its targets
    // alone, never on where they were drawn.
    const ConcreteSection centred = section.translated(-drawn.cx, -drawn.cy);
    const std::vector<SizingTarget> about = about_centroid(section, targets, {drawn.cx, drawn.cy});
    const Problem problem = Problem::of(centred, about, options, tendons, stats, stop);
    std::vector<double> areas(zones.size(), problem.scales.s0);
    std::vector<StrainPlane> warm = problem.elastic_planes();
    if (auto ok = feasible_start(problem, areas, warm); !ok) return std::unexpected(std::move(ok.error()));
    std::uint64_t steps = 0;
    if (options.max_iter > 0) {
        auto least = zones.size() <= 2 ? search_shares(problem, std::move(areas), std::move(warm), steps)
                                       : search_programme(problem, std::move(areas), std::move(warm), steps);
        if (!least) return std::unexpected(std::move(least.error()));
        areas = std::move(*least);
    }

    // The layout as the justification reads it, on the section as drawn with its targets in its
    // own axes.
    const double floor =
        options.crack_control_min_area && *options.crack_control_min_area > 0.0 ? *options.crack_control_min_area : 0.0;
    std::vector<Effort> in_axes;
    in_axes.reserve(targets.size());
    for (const SizingTarget& t : targets) in_axes.push_back(resolve(t.frame, section).to_analysis(t.target));
    auto carried = carried_areas(section, in_axes, zones, problem.weights, std::move(areas), floor,
                                 problem.scales.a_ref, tendons, stats, stop);
    if (!carried) return std::unexpected(std::move(carried.error()));
    return zone_result(zones, *carried, floor, steps);
}

}  // namespace tavrix::rc::ec2
