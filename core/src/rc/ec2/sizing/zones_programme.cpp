// The least total of three zones or more by a sequential linear programme: Newton equilibrium
// of every target at the current zone areas, the strains of the control points linearised in
// the zone areas, and a linear programme for the least total area, inside a trust region and a
// backtracking line search.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "tavrix/linalg.hpp"
#include "zones_detail.hpp"

namespace tavrix::rc::ec2::zones_detail {
namespace {

constexpr double kSmallestFraction = 0.001;  // line search down to 1/512
constexpr double kReach = 2.0;      // widest trust region: a zone area doubles or halves at most
constexpr int kRestoreSteps = 30;   // bisections back to admissible areas
constexpr std::uint64_t kSettling = 8;  // iterations over which the least admissible total must fall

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

}  // namespace

Result<std::vector<double>> search_programme(const Problem& problem, std::vector<double> s_cur,
                                             std::vector<StrainPlane> warm, std::uint64_t& iterations) {
    const auto& zones = problem.zones;
    const auto& weights = problem.weights;
    const auto& targets = problem.targets;
    const auto& options = problem.options;
    const auto& control = problem.control;
    const auto& points = control.points;
    const auto& tendons = problem.tendons;
    const auto& pivot = problem.pivot;
    const auto& ridge = problem.ridge;
    ZoneSizingStats* stats = problem.stats;
    const Stop stop = problem.stop;
    const std::size_t n_zones = zones.size();
    const double a_ref = problem.scales.a_ref;
    ConcreteSection work = problem.section.clone();
    apply_zone_areas(work.bars, zones, weights, s_cur);
    // An equilibrium cut short by `stop` also comes back empty: each call is followed by a look
    // at the latched stop before its emptiness is taken for a failure.
    const auto equilibrate = [&](std::span<StrainPlane> planes) {
        return equilibrate_all(work, targets, planes, problem.gross.area, problem.length, tendons, stats, stop);
    };
    // The band excess of the strains at equilibrium, nothing without one.
    const auto settle = [&](std::span<StrainPlane> planes) -> std::optional<double> {
        const auto found = equilibrate(planes);
        if (!found) return std::nullopt;
        return strain_excess(*found, control, options, pivot);
    };

    // Iterations: equilibrium at the current areas, the programme of the strains linearised
    // there, a trust region and a line search towards its answer. A step from areas beyond the
    // band to areas further beyond it shows the linearisation misleading at that reach (strains
    // far from linear in the areas, near a section's capacity, where the programme's answers
    // would go to and fro between zones): the region narrows to the square root of its reach;
    // an admissible step widens it again, up to kReach. The admissible areas of least total are
    // kept for the restoration. The iteration ends when a step changes no zone area by tol, when
    // the least admissible total has not fallen by tol over kSettling iterations, or after
    // max_iter programmes.
    const std::size_t n_band = 2 * targets.size() * points.size();
    if (stats) stats->rows = n_band + targets.size() + n_zones, stats->columns = 2 * n_zones + n_band + targets.size();
    LinearProgramme lp;
    Linearisation lin{std::vector<double>(n_band / 2), std::vector<double>(n_band / 2 * n_zones)};
    double reach = kReach, excess = 0.0;
    Admissible best{s_cur, warm, total_of(s_cur)};
    std::array<double, kSettling> bests{};  // the least admissible total after each of the last iterations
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
        // Areas that go round a cycle about the least total without the change ever falling
        // below tol: settled once the least admissible total has not fallen by tol of itself over
        // kSettling iterations.
        double& before = bests[iterations % kSettling];
        if (iterations > kSettling && before - best.total <= options.tol * best.total) break;
        before = best.total;
    }
    if (excess > kStrainSlack)
        if (auto ok = restore(work, zones, weights, best, s_cur, warm, settle, stop); !ok)
            return std::unexpected(std::move(ok.error()));
    return s_cur;
}

}  // namespace tavrix::rc::ec2::zones_detail
