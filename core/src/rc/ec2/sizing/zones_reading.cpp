// The layout of the multi-zone sizing as the justification reads it: every target, in the
// section's own axes, read by justify_uls_target with its defaults on the section as drawn with
// the zone areas on their bars; and, where a target is not carried, the least multiple of the
// areas that carries every target.
//
// The searches hold the strains at the control points within the band on the exact section; the
// justification reads a diagram of 24 orientations (fixed in the drawing's frame), whose edges lie
// inside the section's capacity between its points, and solves the equilibrium of each target
// from the zero plane. Where the two disagree the justification decides. On the way to the
// multiple, a target whose ratio a whole reading measured is read on the one edge its ray crosses
// (four ultimate bendings or so instead of 24); the layout returned is read whole.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/justification.hpp"
#include "zones_detail.hpp"

namespace tavrix::rc::ec2::zones_detail {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// The first multiple tried beyond 1 when the ratio does not suggest one, its growth while the
// multiple does not carry, the largest tried, and the relative width to which the least that
// carries is bracketed.
constexpr double kFirstExcess = 1e-6;
constexpr double kGrowth = 8.0;
constexpr double kLargestMultiple = 0x1p20;
constexpr double kMultipleTolerance = 1e-12;
// How far below 1 the largest ratio of a layout must lie for it to be taken as it is, and the
// relative margin of the layout returned above the edge the search or the bracket found
// otherwise.
constexpr double kClear = 1e-12;
constexpr double kMargin = 1e-9;
// The roundings a few units of 1e-15 apart that the reading of a target without a measured ratio
// must carry as well, and the step of the grid of multiples where such a target is read.
constexpr int kJitters = 4;
constexpr double kJitter = 4e-15;
constexpr double kUnsteady = 1e-3;
// The areas tried, as a fraction of the area unit, where the search found that no steel is needed
// but the justification reads no diagram without any.
constexpr double kTrace = 1e-9;
// Targets read at once on the pool between two polls of the stop.
constexpr std::size_t kReadsPerPoll = 8;
// The most rounds of the search for the multiple (one more after a whole reading refuses the
// multiple found), narrowing steps in a round, and points of the grid tried.
constexpr int kRounds = 16;
constexpr int kNarrowings = 200;
constexpr double kGridSteps = 4096;
// A carried multiple whose largest ratio lies this close below 1 ends the search.
constexpr double kRatioClose = 1e-10;
// The first multiple tried from a measured ratio r: 1 + kFirstReach (r - 1), the capacity
// growing somewhat more slowly than the steel.
constexpr double kFirstReach = 1.25;

// One target as a reading found it: carried (justified with a ratio of at most 1: a layout on
// the edge of its diagram passes however the reading rounds), and its ratio where the reading
// measures one (NaN where the target fails on its strains or the ratio is the 1 of a diagram
// that contains the target but not its centre).
struct Verdict {
    bool carried = false;
    double ratio = std::numeric_limits<double>::quiet_NaN();
};

// The ratio of a target on the one edge of its diagram that its moment's ray crosses, as the
// justification measures it on its whole diagram (the orientations of its defaults): nothing where
// the edge alone cannot tell (interaction::ray_edge), and the whole reading decides then.
std::optional<double> edge_ratio(const ConcreteSection& layout, Point centroid, const Effort& target,
                                 std::optional<std::span<const ResolvedTendon>> tendons, monomial::Workspace& ws) {
    const double d_x = target.m_x - target.n * centroid.y, d_y = target.m_y - target.n * centroid.x;
    const double len = std::hypot(d_x, d_y);
    if (!(len > 0.0) || !std::isfinite(len)) return std::nullopt;
    const auto t = interaction::ray_edge(layout, tendons, target.n, centroid,
                                         interaction::orientation_count(JustifyOptions{}.n_points), d_x / len,
                                         d_y / len, ws);
    if (!t) return std::nullopt;
    return len / *t;
}

// The layout k areas (each zone floored) read target by target, remembering for each target the
// least multiple at which it was read carried.
class Reader {
public:
    Reader(const ConcreteSection& drawn, std::span<const Effort> targets, std::span<const ReinfZone* const> zones,
           std::span<const std::vector<double>> weights, double floor,
           std::optional<std::span<const ResolvedTendon>> tendons, ZoneSizingStats* stats, Stop stop)
        : layout_(drawn.clone()),
          targets_(targets),
          zones_(zones),
          weights_(weights),
          floor_(floor),
          tendons_(tendons),
          stats_(stats),
          stop_(stop),
          centroid_([&] {
              const SectionProperties gross = drawn.properties(false);
              return Point{gross.cx, gross.cy};
          }()),
          carried_at_(targets.size(), kInf) {}

    std::vector<double> floored(std::span<const double> areas, double k) const {
        std::vector<double> out(areas.size());
        for (std::size_t z = 0; z < areas.size(); ++z) out[z] = std::fmax(k * areas[z], floor_);
        return out;
    }

    // Whether every target is carried at k: the targets not yet read carried at a multiple of at
    // most k are read (a target carried by less steel along the ray is carried by more), a target
    // whose last whole reading measured a ratio on the edge its ray crosses alone (edge_ratio);
    // or, with `every`, all of them by the whole reading. The largest ratio read, NaN where one is
    // not measured.
    Result<Verdict> read(std::span<const double> areas, double k, bool every) {
        std::vector<std::size_t> which;
        for (std::size_t t = 0; t < targets_.size(); ++t)
            if (every || !(carried_at_[t] <= k)) which.push_back(t);
        return read_these(areas, k, which, !every);
    }

    // After a whole reading that did not carry what the edges did: from here every target is read
    // whole, and nothing read before counts.
    void distrust() {
        std::fill(by_edge_.begin(), by_edge_.end(), false);
        std::fill(carried_at_.begin(), carried_at_.end(), kInf);
    }

    // Whether every target was read carried at a multiple of at most k.
    bool carried_at(double k) const {
        return std::all_of(carried_at_.begin(), carried_at_.end(), [k](double at) { return at <= k; });
    }

    bool any_unmeasured() const { return std::find(unmeasured_.begin(), unmeasured_.end(), true) != unmeasured_.end(); }

    // Whether the targets whose last reading measured no ratio are carried on layouts a few
    // roundings away from k areas as well. Such a target lies in a diagram that does not
    // contain its centre, as a tension near what the yielded bars carry, where the
    // justification's equilibrium, found from the zero plane by steps along a tangent that
    // nearly vanishes, is found or not as the last digits of the areas fall.
    Result<bool> steady(std::span<const double> areas, double k) {
        std::vector<std::size_t> which;
        for (std::size_t t = 0; t < targets_.size(); ++t)
            if (unmeasured_[t]) which.push_back(t);
        if (which.empty()) return true;
        for (int j = 1; j <= kJitters; ++j) {
            auto r = read_these(areas, k * (1.0 + j * kJitter), which, false);
            if (!r) return std::unexpected(std::move(r.error()));
            if (!r->carried) return false;
        }
        return true;
    }

private:
    // The targets `which` read on the layout, a few at a time on the pool, the stop polled
    // between them on this thread alone, so that the polls are the same from run to run; on the
    // edges their rays cross alone where `cheap` and a whole reading measured their ratio.
    Result<Verdict> read_these(std::span<const double> areas, double k, std::span<const std::size_t> which,
                               bool cheap) {
        Stopwatch watch(timer(stats_, &ZoneSizingStats::seconds_reading));
        apply_zone_areas(layout_.bars, zones_, weights_, floored(areas, k));
        std::vector<Verdict> verdicts(which.size());
        std::vector<char> whole(which.size(), 1);
        for (std::size_t b = 0; b < which.size(); b += kReadsPerPoll) {
            if (stop_.requested()) return interrupted();
            const std::size_t e = std::min(which.size(), b + kReadsPerPoll);
            tbb::parallel_for(tbb::blocked_range<std::size_t>(b, e, 1), [&](const tbb::blocked_range<std::size_t>& r) {
                monomial::Workspace ws;
                for (std::size_t i = r.begin(); i != r.end(); ++i) {
                    const Effort& target = targets_[which[i]];
                    if (cheap && by_edge_[which[i]]) {
                        if (const auto ratio = edge_ratio(layout_, centroid_, target, tendons_, ws)) {
                            verdicts[i] = {*ratio <= 1.0, *ratio};
                            whole[i] = 0;
                            continue;
                        }
                    }
                    const EffortVerdict v = justify_uls_target(inputs_checked, layout_, target, tendons_);
                    const bool measured = v.equilibrium && v.exceeded.empty() && v.ratio != 1.0;
                    verdicts[i] = {v.justified && v.ratio <= 1.0,
                                   measured ? v.ratio : std::numeric_limits<double>::quiet_NaN()};
                }
            });
        }
        Verdict out{true, 0.0};
        for (std::size_t i = 0; i < which.size(); ++i) {
            const std::size_t t = which[i];
            if (whole[i]) {
                if (stats_) ++stats_->readings;
                unmeasured_[t] = std::isnan(verdicts[i].ratio);
                by_edge_[t] = !unmeasured_[t];
            }
            if (verdicts[i].carried) carried_at_[t] = std::fmin(carried_at_[t], k);
            out.carried = out.carried && verdicts[i].carried;
            out.ratio = std::isnan(verdicts[i].ratio) ? verdicts[i].ratio : std::fmax(out.ratio, verdicts[i].ratio);
        }
        return out;
    }

    ConcreteSection layout_;
    std::span<const Effort> targets_;
    std::span<const ReinfZone* const> zones_;
    std::span<const std::vector<double>> weights_;
    double floor_;
    std::optional<std::span<const ResolvedTendon>> tendons_;
    ZoneSizingStats* stats_;
    Stop stop_;
    Point centroid_;  // gross, about which the diagrams are centred
    std::vector<double> carried_at_;
    std::vector<bool> unmeasured_ = std::vector<bool>(targets_.size(), false);
    std::vector<bool> by_edge_ = std::vector<bool>(targets_.size(), false);
};

// The least multiple k of `areas`, above 1 by kMargin at least, at which the reading carries
// every target kMargin above it, `first` being the reading at 1: 1 + kMargin when that carries;
// else bracketed by multiples whose excess over the last not carried grows by kGrowth (from
// kFirstReach times the ratio's excess when the reading measured one), then narrowed by false
// position on the ratio where both ends measure one, by bisection otherwise, until the bracket is
// narrower than kMultipleTolerance (a quarter of the grid's step kUnsteady where a target's reading
// measures no ratio) or the carried end reads within kRatioClose of 1. Only the
// targets not yet carried at a smaller multiple are read along the way, on their edges where a
// whole reading measured their ratio; every target is read whole kMargin above the multiple
// found, and should one not be carried there the search goes on above it, for kRounds rounds at
// most (then the last multiple not carried is returned, for the grid of the caller to settle).
Result<double> least_carried(Reader& reader, std::span<const double> areas, const Verdict& first) {
    double k_lo = 1.0, r_lo = first.ratio;
    double excess = std::isfinite(first.ratio) && first.ratio > 1.0 ? kFirstReach * (first.ratio - 1.0) : kFirstExcess;
    if (first.carried) {
        const double k = 1.0 + kMargin;
        auto all = reader.read(areas, k, true);
        if (!all) return std::unexpected(std::move(all.error()));
        if (all->carried) return k;
        k_lo = k, r_lo = all->ratio;
    }
    for (int round = 0; round < kRounds; ++round) {
        double k_hi = kInf, r_hi = std::numeric_limits<double>::quiet_NaN();
        for (double k = k_lo + excess;; k = k_lo + (excess *= kGrowth)) {
            if (k > kLargestMultiple)
                return fail(ErrorKind::UnsupportedOperation,
                            "section non-dimensionnable: the justification carries no multiple of the sized areas");
            auto r = reader.read(areas, k, false);
            if (!r) return std::unexpected(std::move(r.error()));
            if (r->carried) {
                k_hi = k, r_hi = r->ratio;
                break;
            }
            k_lo = k, r_lo = r->ratio;
        }
        int side = 0;  // the end kept by the last step, for the Illinois halving
        // A target read without a measured ratio leaves the multiple to the grid of kUnsteady
        // below: the bracket need not be narrower than that.
        const double tolerance = reader.any_unmeasured() ? 0.25 * kUnsteady : kMultipleTolerance;
        for (int step = 0; step < kNarrowings && k_hi - k_lo > tolerance * k_hi && !(r_hi >= 1.0 - kRatioClose);
             ++step) {
            double k = 0.5 * (k_lo + k_hi);
            if (std::isfinite(r_lo) && std::isfinite(r_hi) && r_lo > 1.0 && r_hi < 1.0) {
                const double f_lo = r_lo - 1.0, f_hi = r_hi - 1.0;
                const double secant = k_lo - f_lo * (k_hi - k_lo) / (f_hi - f_lo);
                const double tol = 0.25 * kMultipleTolerance * k_hi;
                if (secant > k_lo + tol && secant < k_hi - tol) k = secant;
            }
            auto r = reader.read(areas, k, false);
            if (!r) return std::unexpected(std::move(r.error()));
            if (r->carried) {
                k_hi = k, r_hi = r->ratio;
                // Illinois: an end kept twice has its ratio's excess halved, so that false
                // position does not creep from one side.
                if (side == 1 && std::isfinite(r_lo)) r_lo = 1.0 + 0.5 * (r_lo - 1.0);
                side = 1;
            } else {
                k_lo = k, r_lo = r->ratio;
                if (side == -1 && std::isfinite(r_hi)) r_hi = 1.0 + 0.5 * (r_hi - 1.0);
                side = -1;
            }
        }
        const double k = k_hi * (1.0 + kMargin);
        auto all = reader.read(areas, k, true);
        if (!all) return std::unexpected(std::move(all.error()));
        if (all->carried) return k;
        reader.distrust();
        k_lo = k, r_lo = all->ratio;
        excess = kFirstExcess * k;
    }
    // A reading that keeps refusing what it carried a margin below: the grid decides.
    return k_lo;
}

}  // namespace

Result<std::vector<double>> carried_areas(const ConcreteSection& drawn, std::span<const Effort> targets,
                                          std::span<const ReinfZone* const> zones,
                                          std::span<const std::vector<double>> weights, std::vector<double> areas,
                                          double floor, double unit,
                                          std::optional<std::span<const ResolvedTendon>> tendons,
                                          ZoneSizingStats* stats, Stop stop) {
    Reader reader(drawn, targets, zones, weights, floor, tendons, stats, stop);
    // The areas found, where every target reads carried with a measured ratio clear of 1.
    auto first = reader.read(areas, 1.0, true);
    if (!first) return std::unexpected(std::move(first.error()));
    if (first->carried && first->ratio <= 1.0 - kClear) return reader.floored(areas, 1.0);
    // No steel at all, where the justification reads a diagram without extent: multiples of a
    // trace of steel, kTrace of the area unit in each zone, instead.
    if (std::all_of(areas.begin(), areas.end(), [](double a) { return a == 0.0; })) {
        if (first->carried) return reader.floored(areas, 1.0);
        std::fill(areas.begin(), areas.end(), kTrace * unit);
        reader.distrust();
        first = reader.read(areas, 1.0, true);
        if (!first) return std::unexpected(std::move(first.error()));
    }
    // A layout on the very edge of what the justification carries would read otherwise once its
    // areas are written another way (a zone's area over its bars rounds differently): the layout
    // returned lies kMargin above the edge the bracket found.
    auto found = least_carried(reader, areas, *first);
    if (!found) return std::unexpected(std::move(found.error()));
    // Off the band where the reading turns with the last digits: where a target's reading
    // measures no ratio (or the search gave up), the multiple is taken on the grid 1 + j kUnsteady
    // above the one found (kGridSteps points at most), the first point of which every target
    // reads carried and holds a few roundings away too. The grid, not the multiple found in that
    // band, decides, so that drawings that differ only by their roundings mostly land on the
    // same point.
    const double k = *found;
    if (!reader.any_unmeasured() && reader.carried_at(k)) return reader.floored(areas, k);
    const double first_j = std::ceil((k - 1.0) / kUnsteady) + 1.0;
    for (double j = first_j;; j += 1.0) {
        const double on_grid = 1.0 + j * kUnsteady;
        if (on_grid > kLargestMultiple || j - first_j >= kGridSteps)
            return fail(ErrorKind::UnsupportedOperation,
                        "section non-dimensionnable: the justification carries no multiple of the sized areas");
        auto all = reader.read(areas, on_grid, true);
        if (!all) return std::unexpected(std::move(all.error()));
        if (!all->carried) continue;
        auto firm = reader.steady(areas, on_grid);
        if (!firm) return std::unexpected(std::move(firm.error()));
        if (*firm) return reader.floored(areas, on_grid);
    }
}

}  // namespace tavrix::rc::ec2::zones_detail
