// Multi-zone sizing: Newton equilibrium of every target at the current zone areas, the strains
// of the control points linearised in the zone areas, and a linear programme for the least total
// area, inside a trust region and a backtracking line search.
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cmath>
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

namespace tavrix::rc::ec2 {
namespace {

constexpr double kNewtonTarget = 1e-7;   // scaled residual norm a Newton run aims for
constexpr double kNewtonAccept = 1e-4;   // ... and the most it accepts
constexpr int kNewtonTries = 40;         // damping increases per step
constexpr int kNewtonSteps = 200;
constexpr double kStepClamp = 4.0;       // largest step component, in units of 0.001 (0.001 / L)
constexpr int kFeasibleCalls = 31;       // zone areas doubled up to 2^30 S0
constexpr double kSmallestFraction = 0.001;  // line search down to 1/512
// A strain this far beyond a limit of the band still counts as within it: the last Newton
// steps of the iteration reach a binding limit from either side by about the square of their
// step, and this is a few millionths of any ultimate strain.
constexpr double kStrainSlack = 1e-8;
constexpr double kReach = 2.0;      // widest trust region: a zone area doubles or halves at most
constexpr int kRestoreSteps = 30;   // bisections back to admissible areas
// The dense tableau of the programme, (m + 1) (n + m + 1) entries, is the size the sizing
// promises to handle; its sparse storage holds far fewer.
constexpr std::uint64_t kMaxTableauEntries = std::uint64_t{1} << 27;
// Each iteration costs equilibria of every target and a linear programme, and an iteration
// that alternates between two sets of areas, or a tolerance of 0, runs until max_iter: a count
// beyond this would keep the call (and the borrowed section) busy for hours.
constexpr std::uint64_t kMaxIterations = 1000;

// Adds the seconds from its construction to its end to a counter, when there is one.
class Stopwatch {
public:
    explicit Stopwatch(double* into) : into_(into) {
        if (into_) start_ = std::chrono::steady_clock::now();
    }
    Stopwatch(const Stopwatch&) = delete;
    Stopwatch& operator=(const Stopwatch&) = delete;
    ~Stopwatch() {
        if (into_) *into_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    double* into_;
    std::chrono::steady_clock::time_point start_;
};

double* timer(ZoneSizingStats* stats, double ZoneSizingStats::*field) { return stats ? &(stats->*field) : nullptr; }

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

// Control points: each zone's own points, or its bars' positions; every vertex of the outer
// contour; the gross centroid. A point within 1e-6 mm of an earlier one in both coordinates is
// dropped. A strain plane is linear, so over the concrete its extremes lie at vertices of the
// outer contour (never inside it, nor on a hole), but at any of them: a square bent about both
// axes is most compressed at whichever corner the moments point to. The vertices go in the
// order of their coordinates (x, then y; those with a coordinate that is not finite last, as
// listed), so that the programme is the same wherever the contour starts and whichever way it
// runs. `outline` lists, once each, the points that stand for the vertices: the concrete's
// extreme fibres are among them.
struct ControlPoints {
    std::vector<Point> points;
    std::vector<std::size_t> outline;
};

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

}  // namespace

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
    const double n_s = std::fmax(std::fabs(area) * section.concrete.f_cd, 1.0);
    const double m_s = std::fmax(length * n_s, 1.0);
    const double unit = 0.001, curvature_unit = 0.001 / length;
    monomial::Workspace ws;
    std::vector<StrainPlane> out;
    out.reserve(targets.size());
    for (std::size_t t = 0; t < targets.size(); ++t) {
        if (stop.requested()) return std::nullopt;
        const auto& target = targets[t].target;
        StrainPlane plane = warm[t];
        SectionResponse s = monomial::integrate_prestressed(section, plane, tendons, ws);
        Residual res = residual(target, s, n_s, m_s);
        double mu = 0.001;
        int steps = 0;
        while (res.norm > kNewtonTarget) {
            ++steps;
            const double rows[3][3] = {{s.k00 / n_s, s.k01 / n_s, s.k02 / n_s},
                                       {s.k01 / m_s, s.k11 / m_s, s.k12 / m_s},
                                       {s.k02 / m_s, s.k12 / m_s, s.k22 / m_s}};
            const double scale[3] = {unit, curvature_unit, curvature_unit};
            bool accepted = false;
            for (int attempt = 0; attempt < kNewtonTries; ++attempt) {
                std::vector<double> a(9);
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) a[3 * i + j] = rows[i][j] * scale[j] + (i == j ? mu : 0.0);
                const auto x = linalg::solve_dense(std::move(a), {res.r[0], res.r[1], res.r[2]}, 3);
                if (x) {
                    // NaN stays NaN, and the plane test below refuses it.
                    const auto clamp = [](double v) {
                        return v < -kStepClamp ? -kStepClamp : v > kStepClamp ? kStepClamp : v;
                    };
                    const StrainPlane trial{plane.eps0 + unit * clamp((*x)[0]),
                                            plane.chi_x + curvature_unit * clamp((*x)[1]),
                                            plane.chi_y + curvature_unit * clamp((*x)[2])};
                    if (finite(trial)) {
                        const SectionResponse s_trial = monomial::integrate_prestressed(section, trial, tendons, ws);
                        const Residual r_trial = residual(target, s_trial, n_s, m_s);
                        if (r_trial.norm < res.norm) {
                            plane = trial;
                            s = s_trial;
                            res = r_trial;
                            mu = std::fmax(mu / 2.0, 1e-9);
                            accepted = true;
                            break;
                        }
                    }
                }
                mu *= 3.0;
            }
            if (!accepted) break;
            if (stats) ++stats->newton_steps;
            if (steps == kNewtonSteps) break;
        }
        if (!(res.norm <= kNewtonAccept)) return std::nullopt;
        warm[t] = plane;
        out.push_back(plane);
    }
    return out;
}

namespace {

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
struct AreaScales {
    double a_ref;
    double s0;
};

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

// The limit of a section compressed through, as ultimate bending holds it: the strain at the
// fraction 1 - eps_c / eps_cu of the depth from the most compressed fibre no shorter than -eps_c
// (the pivot strains of the section's concrete law, a box girder's cap included). Across the
// concrete's extreme strains e_min and e_max (at vertices of the outline) that is
// c e_min + (1 - c) e_max >= -eps_c with c = eps_c / eps_cu. Where the section is not compressed
// through (e_max >= 0) it follows from e_min >= -eps_cu: it binds in domain C alone, which the
// band of the control points does not see.
struct PivotC {
    double c;
    double limit;

    static PivotC of(const ConcreteSection& section) {
        const auto [eps_c, eps_cu] = ultimate::pivot_strains(section);
        return {eps_c / eps_cu, -eps_c};
    }
};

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

// The feasible start: the zone areas doubled until every target is in equilibrium with every
// control point within the band, at most 31 tries; the iteration then only ever moves between
// such areas, so that the layout it returns carries every target within the strain limits. The
// planes of the last equilibrium are left in `warm`, the areas in `s_cur` and on the bars of
// `work`. After the last try the failure names what it lacked: an equilibrium (the concrete
// cannot carry a target whatever the steel), or strains within the band.
template <class Settle>
Result<void> feasible_start(ConcreteSection& work, std::span<const ReinfZone* const> zones,
                            std::span<const std::vector<double>> weights, std::vector<double>& s_cur,
                            std::vector<StrainPlane>& warm, const Settle& settle, Stop stop) {
    for (int failures = 0;;) {
        const std::optional<double> excess = settle(warm);
        if (excess && *excess <= kStrainSlack) return {};
        if (stop.stopped()) return interrupted();
        if (++failures == kFeasibleCalls)
            return fail(ErrorKind::UnsupportedOperation,
                        !excess ? "section non-dimensionnable: target action exceeds the concrete-limited capacity"
                                : "section non-dimensionnable: no reinforcement keeps the strains within limits");
        for (double& s : s_cur) s *= 2.0;
        apply_zone_areas(work.bars, zones, weights, s_cur);
    }
}

// The strain of every control point under every target, and its derivative in each zone area,
// at the current areas: row t P + c, P points, for target t and point c.
struct Linearisation {
    std::vector<double> strain;       // one per (target, point)
    std::vector<double> sensitivity;  // Z per (target, point), zone by zone
};

// The strains at the planes in equilibrium and their derivatives in the zone areas. At a fixed
// target, a change dS_z of zone z's area changes the resultants by its column (m_a_column) and
// the plane by -K^-1 times it, K the tangent (with the ridge): the strain of point (x, y) by
// -(d eps0 + d chi_x x + d chi_y y).
Result<void> linearise(const ConcreteSection& work, std::span<const StrainPlane> planes,
                       std::span<const ReinfZone* const> zones, std::span<const Point> points,
                       const std::array<double, 3>& ridge, std::optional<std::span<const ResolvedTendon>> tendons,
                       Linearisation& out, Stop stop) {
    const std::size_t n_zones = zones.size(), n_points = points.size();
    monomial::Workspace ws;
    for (std::size_t t = 0; t < planes.size(); ++t) {
        if (stop.requested()) return interrupted();
        const StrainPlane& plane = planes[t];
        const SectionResponse k = monomial::integrate_prestressed(work, plane, tendons, ws);
        std::vector<double> k_reg{k.k00 + ridge[0], k.k01, k.k02, k.k01, k.k11 + ridge[1], k.k12,
                                  k.k02, k.k12, k.k22 + ridge[2]};
        // Right-hand sides row-major, rows in the tangent's order n, m_y, m_x, one column per zone.
        std::vector<double> columns(3 * n_zones);
        for (std::size_t z = 0; z < n_zones; ++z) {
            const auto c = m_a_column(inputs_checked, work, zones[z]->bars, plane);
            if (!c) return std::unexpected(c.error());
            columns[z] = c->n;
            columns[n_zones + z] = c->m_y;
            columns[2 * n_zones + z] = c->m_x;
        }
        const auto s = linalg::solve_dense_columns(std::move(k_reg), std::move(columns), 3, n_zones);
        if (!s) return std::unexpected(s.error());
        for (std::size_t c = 0; c < n_points; ++c) {
            const std::size_t tc = t * n_points + c;
            out.strain[tc] = plane.at(points[c].x, points[c].y);
            for (std::size_t z = 0; z < n_zones; ++z)
                out.sensitivity[tc * n_zones + z] =
                    -((*s)[z] + (*s)[n_zones + z] * points[c].x + (*s)[2 * n_zones + z] * points[c].y);
        }
    }
    return {};
}

// The programme of one iteration, inside the trust region of reach r (at most 2): no zone grows
// beyond r times or falls below 1 / r of its current area. In y_z = (S_z - S_cur,z / r) / A_ref
// (cost 1 each), two slacks per (target, point), one per target and one per zone: the
// linearised strain eps_0 + sum g_z S_z of each point kept at most eps_max (first row, slack +1)
// and at least eps_min (second row, slack -1); then each target's pivot-C limit (slack -1); rows
// scaled by 1 / 0.001; then y_z at most (r - 1 / r) S_cur,z / A_ref (slack +1). The region bounds the programme itself, not its answer
// afterwards: an answer cut back to the region would no longer keep even the linearised strains
// within the band.
void fill_programme(const Linearisation& lin, std::span<const double> s_cur, double reach, double a_ref,
                    const SizingOptions& options, std::span<const std::size_t> outline, const PivotC& pivot,
                    std::size_t n_targets, LinearProgramme& lp) {
    const std::size_t n_zones = s_cur.size(), n_band = 2 * lin.strain.size(), n_pivot = n_band + n_targets;
    const std::size_t n_rows = n_pivot + n_zones, n_points = lin.strain.size() / std::max<std::size_t>(n_targets, 1);
    lp.cost.assign(n_zones + n_rows, 0.0);
    std::fill(lp.cost.begin(), lp.cost.begin() + static_cast<std::ptrdiff_t>(n_zones), 1.0);
    lp.rows.resize(n_rows);
    lp.rhs.resize(n_rows);
    // The linearised strain of (target, point) tc at the lower corner of the region, S_cur / r.
    const auto low = [&](std::size_t tc) {
        double eps = lin.strain[tc];
        for (std::size_t z = 0; z < n_zones; ++z) eps -= lin.sensitivity[tc * n_zones + z] * (s_cur[z] - s_cur[z] / reach);
        return eps;
    };
    for (std::size_t tc = 0; tc < n_band / 2; ++tc) {
        const double* g = &lin.sensitivity[tc * n_zones];
        const double eps_low = low(tc);
        for (int side = 0; side < 2; ++side) {
            auto& row = lp.rows[2 * tc + side];
            row.clear();
            for (std::size_t z = 0; z < n_zones; ++z) row.push_back({z, a_ref * g[z] / 0.001});
            row.push_back({n_zones + 2 * tc + side, side == 0 ? 1.0 : -1.0});
            lp.rhs[2 * tc + side] = ((side == 0 ? options.eps_max : options.eps_min) - eps_low) / 0.001;
        }
    }
    // The pivot-C limit of each target across its most and least compressed vertices at the
    // current areas (slack -1); the band keeps every vertex, and the final check the whole
    // outline, should another vertex become the most compressed.
    for (std::size_t t = 0; t < n_targets; ++t) {
        auto& row = lp.rows[n_band + t];
        row.clear();
        std::size_t most = 0, least = 0;
        double e_min = std::numeric_limits<double>::infinity(), e_max = -e_min;
        for (const std::size_t i : outline) {
            const double e = lin.strain[t * n_points + i];
            if (e < e_min) e_min = e, most = t * n_points + i;
            if (e > e_max) e_max = e, least = t * n_points + i;
        }
        double rhs = 0.0;
        if (!outline.empty()) {
            for (std::size_t z = 0; z < n_zones; ++z)
                row.push_back({z, a_ref *
                                      (pivot.c * lin.sensitivity[most * n_zones + z] +
                                       (1.0 - pivot.c) * lin.sensitivity[least * n_zones + z]) /
                                      0.001});
            rhs = (pivot.limit - (pivot.c * low(most) + (1.0 - pivot.c) * low(least))) / 0.001;
        }
        row.push_back({n_zones + n_band + t, -1.0});
        lp.rhs[n_band + t] = rhs;
    }
    for (std::size_t z = 0; z < n_zones; ++z) {
        lp.rows[n_pivot + z] = {{z, 1.0}, {n_zones + n_pivot + z, 1.0}};
        lp.rhs[n_pivot + z] = (s_cur[z] * reach - s_cur[z] / reach) / a_ref;
    }
}

// The areas of the programme's answer y: S_cur,z / r + A_ref y_z.
std::vector<double> programme_areas(std::span<const double> y, double reach, double a_ref,
                                    std::span<const double> s_cur) {
    std::vector<double> s_lp(s_cur.size());
    for (std::size_t z = 0; z < s_cur.size(); ++z) s_lp[z] = s_cur[z] / reach + a_ref * y[z];
    return s_lp;
}

// The outcome of a line search: whether the areas moved, the largest relative change of a zone
// area, |dS_z| / max(|S_z|, A_ref), and how far the strains at the new areas pass the band.
struct Step {
    bool moved = false;
    double change = 0.0;
    double excess = 0.0;
};

// Backtracking line search from s_cur towards s_lp: the fractions 1, 1/2, ... 1/512 of the
// step, the first one at which every target is in equilibrium taken (areas into s_cur, planes
// into warm). The linearisation is only trusted near the current areas, and an area at which
// some target cannot be equilibrated cannot be the next iterate. The bars of `work` are left at
// s_cur.
template <class Settle>
Result<Step> line_search(ConcreteSection& work, std::span<const ReinfZone* const> zones,
                         std::span<const std::vector<double>> weights, std::span<const double> s_lp, double a_ref,
                         std::vector<double>& s_cur, std::vector<StrainPlane>& warm, const Settle& settle,
                         Stop stop) {
    const std::size_t n_zones = zones.size();
    Step step;
    for (double a = 1.0; a > kSmallestFraction; a /= 2.0) {
        std::vector<double> s_try(n_zones);
        for (std::size_t z = 0; z < n_zones; ++z) s_try[z] = s_cur[z] + a * (s_lp[z] - s_cur[z]);
        apply_zone_areas(work.bars, zones, weights, s_try);
        std::vector<StrainPlane> trial_planes = warm;
        const std::optional<double> excess = settle(trial_planes);
        if (!excess) {
            if (stop.stopped()) return interrupted();
            continue;
        }
        step.excess = *excess;
        for (std::size_t z = 0; z < n_zones; ++z)
            step.change =
                std::fmax(step.change, std::fabs(s_try[z] - s_cur[z]) / std::fmax(std::fabs(s_cur[z]), a_ref));
        s_cur = std::move(s_try);
        warm = std::move(trial_planes);
        step.moved = true;
        break;
    }
    apply_zone_areas(work.bars, zones, weights, s_cur);
    return step;
}

// The admissible areas (every target in equilibrium, every control point within the band, to
// the slack) of least total that the iteration met, with their planes.
struct Admissible {
    std::vector<double> areas;
    std::vector<StrainPlane> planes;
    double total;
};

double total_of(std::span<const double> areas) {
    double sum = 0.0;
    for (const double a : areas) sum += a;
    return sum;
}

// Where the iteration ends with a strain beyond the band (it stopped before its last Newton
// steps closed on a limit, or went to and fro between areas on either side of one), the
// admissible areas nearest to where it ended on the way to the best admissible ones: the
// fraction of the way bisected kRestoreSteps times, its admissible end kept (areas into s_cur,
// planes into warm, bars of `work` at s_cur). Whatever the iteration did, the layout returned
// carries every target within the strain limits.
template <class Settle>
Result<void> restore(ConcreteSection& work, std::span<const ReinfZone* const> zones,
                     std::span<const std::vector<double>> weights, const Admissible& best,
                     std::vector<double>& s_cur, std::vector<StrainPlane>& warm, const Settle& settle, Stop stop) {
    double lo = 0.0, hi = 1.0;
    std::vector<double> areas = best.areas;
    std::vector<StrainPlane> planes = best.planes;
    for (int k = 0; k < kRestoreSteps; ++k) {
        const double mid = 0.5 * (lo + hi);
        std::vector<double> s_try(s_cur.size());
        for (std::size_t z = 0; z < s_cur.size(); ++z) s_try[z] = s_cur[z] + mid * (best.areas[z] - s_cur[z]);
        apply_zone_areas(work.bars, zones, weights, s_try);
        std::vector<StrainPlane> trial = planes;
        const std::optional<double> excess = settle(trial);
        if (stop.stopped()) return interrupted();
        if (excess && *excess <= kStrainSlack) {
            hi = mid;
            areas = std::move(s_try);
            planes = std::move(trial);
        } else {
            lo = mid;
        }
    }
    s_cur = std::move(areas);
    warm = std::move(planes);
    apply_zone_areas(work.bars, zones, weights, s_cur);
    return {};
}

// The result: each zone's area, the sum of its bars' areas in `work`, floored by the
// crack-control minimum when one above 0 is set.
ZoneSizingResult zone_result(const ConcreteSection& work, std::span<const ReinfZone* const> zones,
                             const SizingOptions& options, std::uint64_t iterations) {
    const double floor =
        options.crack_control_min_area && *options.crack_control_min_area > 0.0 ? *options.crack_control_min_area : 0.0;
    ZoneSizingResult out;
    for (const ReinfZone* z : zones) {
        double sum = 0.0;
        for (const std::size_t i : z->bars) sum += work.bars[i].area;
        const double area = std::fmax(sum, floor);
        out.per_zone.emplace_back(z->name, area);
        out.total += area;
    }
    out.iterations = iterations;
    return out;
}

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

// The sizing of a checked section drawn about its gross centroid, its targets measured from
// there: the scales, the first planes and every residual then depend on the section and its
// targets alone, never on where they were drawn.
Result<ZoneSizingResult> size_about_centroid(const ConcreteSection& section, std::span<const SizingTarget> targets,
                                             const SizingOptions& options,
                                             std::optional<std::span<const ResolvedTendon>> tendons,
                                             ZoneSizingStats* stats, Stop stop) {
    const std::vector<const ReinfZone*> zones = chosen_zones(section);
    const std::size_t n_zones = zones.size();
    const std::vector<std::vector<double>> weights = zone_weights(section, zones);
    const SectionProperties gross = section.properties(false);
    const ControlPoints control = control_points(section, zones, gross);
    const std::vector<Point>& points = control.points;
    const PivotC pivot = PivotC::of(section);
    const double length = length_scale(section);
    const AreaScales scales = area_scales(section, targets, zones, length);
    const double a_ref = scales.a_ref;
    ConcreteSection work = section.clone();
    std::vector<double> s_cur(n_zones, scales.s0);
    apply_zone_areas(work.bars, zones, weights, s_cur);
    std::vector<StrainPlane> warm = gross_elastic_planes(section, targets, gross);
    const std::array<double, 3> ridge = stiffness_ridge(section, gross);
    // An equilibrium cut short by `stop` also comes back empty: each call is followed by a look
    // at the latched stop before its emptiness is taken for a failure.
    const auto equilibrate = [&](std::span<StrainPlane> planes) {
        return equilibrate_all(work, targets, planes, gross.area, length, tendons, stats, stop);
    };
    // The band excess of the strains at equilibrium, nothing without one.
    const auto settle = [&](std::span<StrainPlane> planes) -> std::optional<double> {
        const auto found = equilibrate(planes);
        if (!found) return std::nullopt;
        return strain_excess(*found, control, options, pivot);
    };
    if (auto ok = feasible_start(work, zones, weights, s_cur, warm, settle, stop); !ok)
        return std::unexpected(std::move(ok.error()));

    // Iterations: equilibrium at the current areas, the programme of the strains linearised
    // there, a trust region and a line search towards its answer. A step from areas beyond the
    // band to areas further beyond it shows the linearisation misleading at that reach (strains
    // far from linear in the areas, near a section's capacity, where the programme's answers
    // would go to and fro between zones): the region narrows to the square root of its reach;
    // an admissible step widens it again, up to kReach. The admissible areas of least total are
    // kept for the restoration.
    std::uint64_t iterations = 0;
    const std::size_t n_band = 2 * targets.size() * points.size();
    if (stats) stats->rows = n_band + targets.size() + n_zones, stats->columns = 2 * n_zones + n_band + targets.size();
    LinearProgramme lp;
    Linearisation lin{std::vector<double>(n_band / 2), std::vector<double>(n_band / 2 * n_zones)};
    double reach = kReach, excess = 0.0;
    Admissible best{s_cur, warm, total_of(s_cur)};
    while (options.max_iter > 0) {
        apply_zone_areas(work.bars, zones, weights, s_cur);
        const auto planes = equilibrate(warm);
        if (stop.stopped()) return interrupted();
        if (!planes)
            return fail(ErrorKind::UnsupportedOperation,
                        "size_reinforcement_zones: re-equilibration failed at the accepted areas");
        {
            Stopwatch watch(timer(stats, &ZoneSizingStats::seconds_sensitivity));
            if (auto ok = linearise(work, *planes, zones, points, ridge, tendons, lin, stop); !ok)
                return std::unexpected(std::move(ok.error()));
            fill_programme(lin, s_cur, reach, a_ref, options, control.outline, pivot, targets.size(), lp);
        }
        if (stats && stats->keep_programme && !stats->programme) stats->programme = lp;
        std::optional<std::vector<double>> x;
        {
            Stopwatch watch(timer(stats, &ZoneSizingStats::seconds_simplex));
            x = simplex(lp, stats ? &stats->pivots : nullptr);
        }
        // No areas within the region keep even the linearised strains within the band: the
        // iteration ends, and the restoration below makes the areas admissible.
        if (!x) break;
        ++iterations;
        if (stats) ++stats->programmes;

        const std::vector<double> s_lp = programme_areas(*x, reach, a_ref, s_cur);
        const auto step = line_search(work, zones, weights, s_lp, a_ref, s_cur, warm, settle, stop);
        if (!step) return std::unexpected(std::move(step.error()));
        if (step->moved) {
            if (step->excess <= kStrainSlack) {
                reach = std::fmin(reach * reach, kReach);
                if (const double total = total_of(s_cur); total < best.total) best = {s_cur, warm, total};
            } else if (excess > kStrainSlack && step->excess > excess) {
                reach = std::sqrt(reach);
            }
            excess = step->excess;
        }
        if (!step->moved || options.tol > step->change || iterations == options.max_iter) break;
    }
    if (excess > kStrainSlack)
        if (auto ok = restore(work, zones, weights, best, s_cur, warm, settle, stop); !ok)
            return std::unexpected(std::move(ok.error()));
    return zone_result(work, zones, options, iterations);
}

}  // namespace

// The equilibria of the sizing are equilibrate_all's damped Newton, not the plane solver
// (equilibrium::solve_plane_inner). The sizing asks for equilibrium at areas that may carry no target at all:
// the feasible start doubles the areas until they do, the line search tries fractions of a
// step until one does. There a failure is an answer, wanted quickly and without an error, and
// the tangent can be singular (every bar yielded, the concrete cracked through): the
// Levenberg-style diagonal keeps each step solvable, the clamp keeps it within a few permil of
// strain, and only a step that lowers the scaled residual is taken. The plane solver's plain
// Newton, with its tighter test and no damping, serves one target on a given section, where
// not converging is an error to report.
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
    const std::size_t n_zones = zones.size();

    const SectionProperties drawn = section.properties(false);
    if (const std::size_t count = control_points(section, zones, drawn).points.size();
        !programme_fits(targets.size(), count, n_zones))
        return fail(ErrorKind::UnsupportedOperation, programme_size_message(targets.size(), count));
    if (auto ok = check_user_count("max_iter", options.max_iter, kMaxIterations); !ok)
        return std::unexpected(ok.error());
    // What no equilibrium can carry, before the first one is sought.
    for (const SizingTarget& t : targets)
        if (auto ok = check_effort(t.target, "target '" + t.name + "'"); !ok)
            return std::unexpected(std::move(ok.error()));
    if (auto ok = material::first_refusal({section.check(), options.check()}); !ok)
        return std::unexpected(std::move(ok.error()));
    return size_about_centroid(section.translated(-drawn.cx, -drawn.cy),
                               about_centroid(section, targets, {drawn.cx, drawn.cy}), options, tendons, stats, stop);
}

}  // namespace tavrix::rc::ec2
