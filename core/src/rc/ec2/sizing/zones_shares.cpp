// The least total of one or two zones, searched over the zones' shares of it: for a share u, the
// least total T at which every target is in equilibrium on the layout T u with every control
// point within the band, found along that ray by safeguarded Newton steps on the strain that
// governs; then the share of least T by Brent's minimisation (golden sections and parabolas).
//
// A linear programme over the strains linearised in the areas settles at a vertex of the
// constraints; where the least total lies on a curved limit (a target with an axial force and a
// moment, one limit binding), its answers creep along the limit by steps the trust region keeps
// small, and where the strains grow without bound towards a mechanism (a tension nearly all the
// steel yields to carry) the linearisation misleads by any amount. Along a ray the least total is
// a root in one unknown, and over the shares the least of a function of one unknown, each found
// to a set precision from any start: one answer wherever the section is drawn.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "tavrix/linalg.hpp"
#include "zones_detail.hpp"

namespace tavrix::rc::ec2::zones_detail {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// How far inside each limit the least total is sought, relative to the limit: the
// justification's own reading of the layout (its diagram's edge, found by bisection to about
// 1e-12) then finds it inside rather than on its edge.
constexpr double kAim = 1e-8;
// A strain limit of the band smaller than this is measured against it (a band through 0).
constexpr double kStrainUnit = 1e-4;
// The relative width to which the least total along a ray is bracketed, and the most probes
// spent on it.
constexpr double kTotalTolerance = 1e-13;
// An excess this close below 0 is at the root, to the precision of the equilibria (their scaled
// residual of 1e-13 moves the strains by less than this much of a limit).
constexpr double kExcessResolution = 1e-10;
constexpr int kProbesPerTotal = 300;
// The width of the bracket of the first zone's share at which the minimisation ends, and the
// most totals it evaluates.
constexpr double kShareTolerance = 1e-9;
constexpr int kShareSteps = 200;
// Totals beyond this multiple of the least found so far are not sought: no share needing more
// can be the least.
constexpr double kBeyondBest = 4.0;
// The first step of a bracketing search, relative to the total, and its growth per probe; a
// Newton estimate is overshot by a margin that grows alike, so that the root is bracketed.
constexpr double kFirstStep = 1e-3;
constexpr double kFirstOvershoot = 1e-9;
constexpr double kGrowth = 8.0;
// A bracketing step changes the total by at most this factor; a refining step overshoots the
// root by this fraction of its length.
constexpr double kReach = 4.0;
constexpr double kOvershoot = 0.01;
constexpr double kGolden = 0.3819660112501051;  // (3 - sqrt 5) / 2

// The limit of the band that governs at a plane: `g`, the largest excess of a limit relative to
// it, plus the margin kAim (the plane is within the band when g <= 0), and the strain functional
// whose change drives it, sum weight_i strain(point_i) over one or two control points.
struct Governing {
    double g = -kInf;
    int kind = -1;
    std::array<std::size_t, 2> point{};
    std::array<double, 2> weight{};
    int terms = 0;
};

double unit_of(double limit) { return std::fmax(std::fabs(limit), kStrainUnit); }

Governing governing(const StrainPlane& plane, const ControlPoints& control, const SizingOptions& options,
                    const PivotC& pivot) {
    const double u_max = unit_of(options.eps_max), u_min = unit_of(options.eps_min), u_c = unit_of(pivot.limit);
    Governing out;
    for (std::size_t i = 0; i < control.points.size(); ++i) {
        const double e = plane.at(control.points[i].x, control.points[i].y);
        if (std::isnan(e)) return Governing{kInf, -1, {}, {}, 0};
        if (const double up = (e - options.eps_max) / u_max + kAim; up > out.g)
            out = {up, 0, {i, 0}, {1.0 / u_max, 0.0}, 1};
        if (const double down = (options.eps_min - e) / u_min + kAim; down > out.g)
            out = {down, 1, {i, 0}, {-1.0 / u_min, 0.0}, 1};
    }
    if (control.outline.empty()) return out;
    double e_min = kInf, e_max = -kInf;
    std::size_t most = 0, least = 0;
    for (const std::size_t i : control.outline) {
        const double e = plane.at(control.points[i].x, control.points[i].y);
        if (e < e_min) e_min = e, most = i;
        if (e > e_max) e_max = e, least = i;
    }
    const double c = pivot.c;
    if (const double through = (pivot.limit - (c * e_min + (1.0 - c) * e_max)) / u_c + kAim; through > out.g)
        out = {through, 2, {most, least}, {-c / u_c, -(1.0 - c) / u_c}, 2};
    return out;
}

// Which limit governs: the target, the kind of limit (0 the band's top, 1 its bottom, 2 the
// pivot-C limit) and its points. Where two limits take turns along the shares, the least total
// lies where they cross.
struct Label {
    std::size_t target = 0;
    int kind = -1;
    std::array<std::size_t, 2> point{};
    bool operator==(const Label&) const = default;
};

// One target on the layout T u: the governing excess there (+inf without an equilibrium), its
// rate of change per mm2 of each zone's area (NaN where unknown), the limit that governs and the
// plane.
struct Probe {
    double g = kInf;
    std::array<double, 2> rate{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    Label label{};
    StrainPlane plane{};
    bool feasible() const { return g <= 0.0; }
    // The rate along the shares u.
    double along(std::span<const double> u) const {
        double r = 0.0;
        for (std::size_t z = 0; z < u.size(); ++z) r += u[z] * rate[z];
        return r;
    }
};

// The least total of one target along a share: the total, the probe there, and whether it is a
// root of the excess (the total next below failed on a strain, or the excess there is at its
// limit), so that its rates give the total's change with the share; the least total can also be
// where an equilibrium ceases to exist, within the band.
struct Root {
    double total = kInf;
    Probe at{};
    bool of_strain = false;
};

// T(s) with what the minimisation reads: its rate with the share (NaN where unknown) and the
// limit that governs it.
struct Evaluation {
    double s = 0.0;
    double total = kInf;
    double slope = std::numeric_limits<double>::quiet_NaN();
    Label label{};
};

class ShareSearch {
public:
    ShareSearch(const Problem& problem, std::vector<StrainPlane> warm, double best)
        : p_(problem),
          work_(problem.section.clone()),
          scales_(NewtonScales::of(problem.section, problem.gross.area, problem.length)),
          elastic_(problem.elastic_planes()),
          best_(best) {
        seen_.push_back({kStartShare, best, std::move(warm),
                         std::vector<double>(problem.targets.size(), std::numeric_limits<double>::quiet_NaN())});
    }

    // The share of the feasible start, whose total is the first guess.
    static constexpr double kStartShare = 0.5;

    std::vector<double> shares(double s) const {
        if (p_.zones.size() == 1) return {1.0};
        return {s, 1.0 - s};
    }

    // T(s): the least total at which every target is carried on the layout with the share s of
    // the first zone (the whole of it with one zone); +inf where none up to kBeyondBest times
    // the least found so far does. The roots start from the total and the planes found at the
    // nearest share already evaluated.
    Result<Evaluation> evaluate(double s) {
        const std::vector<double> u = shares(s);
        const Seen* near = nullptr;
        for (const Seen& seen : seen_)
            if (std::isfinite(seen.total) && (!near || std::fabs(seen.s - s) <= std::fabs(near->s - s))) near = &seen;
        std::vector<StrainPlane> planes = near ? near->planes : elastic_;
        // Each target's least total at the nearest share where it was sought, its first guess.
        const auto guess_for = [&](std::size_t t, double at_least) {
            const Seen* by = nullptr;
            for (const Seen& seen : seen_)
                if (std::isfinite(seen.roots[t]) && (!by || std::fabs(seen.s - s) <= std::fabs(by->s - s))) by = &seen;
            if (by) return std::fmax(by->roots[t], at_least);
            return near && near->total > at_least ? near->total : at_least;
        };
        std::vector<double> roots(p_.targets.size(), std::numeric_limits<double>::quiet_NaN());
        const double cap = kBeyondBest * best_;
        auto root = least_total(lead_, u, guess_for(lead_, 0.0), -1.0, cap, planes[lead_]);
        if (!root) return std::unexpected(std::move(root.error()));
        Root lead = *root;
        planes[lead_] = lead.at.plane;
        roots[lead_] = lead.total;
        // Every other target at that total; one that is not carried raises it to its own least,
        // and the others are looked at again at the raised total.
        for (std::size_t pass = 0; pass <= p_.targets.size() && std::isfinite(lead.total); ++pass) {
            bool raised = false;
            for (std::size_t t = 0; t < p_.targets.size() && std::isfinite(lead.total); ++t) {
                if (t == lead_) continue;
                auto q = probe(t, u, lead.total, planes[t]);
                if (!q) return std::unexpected(std::move(q.error()));
                if (q->feasible()) {
                    planes[t] = q->plane;
                    continue;
                }
                auto higher = least_total(t, u, guess_for(t, lead.total), lead.total, cap, planes[t]);
                if (!higher) return std::unexpected(std::move(higher.error()));
                lead = *higher;
                planes[t] = lead.at.plane;
                roots[t] = lead.total;
                lead_ = t;
                raised = true;
            }
            if (!raised) break;
        }
        Evaluation e{s, lead.total, std::numeric_limits<double>::quiet_NaN(), lead.at.label};
        if (std::isfinite(lead.total)) {
            seen_.push_back({s, lead.total, std::move(planes), std::move(roots)});
            best_ = std::fmin(best_, lead.total);
            // dT/ds = -(dg/ds) / (dg/dT) at the lead's root: the share moves T (S_1 - S_2).
            const double along = lead.at.along(u);
            if (lead.of_strain && u.size() == 2 && along < 0.0)
                e.slope = -lead.total * (lead.at.rate[0] - lead.at.rate[1]) / along;
        }
        return e;
    }

private:
    struct Seen {
        double s;
        double total;
        std::vector<StrainPlane> planes;  // per target, at that total
        std::vector<double> roots;        // per target, its own least total where it was sought (NaN)
    };

    // The target t on the layout `total` u, from the plane `start` (then, if that finds no
    // equilibrium, from its gross elastic plane).
    Result<Probe> probe(std::size_t t, std::span<const double> u, double total, const StrainPlane& start) {
        if (p_.stop.requested()) return interrupted();
        if (p_.stats) ++p_.stats->probes;
        std::vector<double> areas(u.size());
        for (std::size_t z = 0; z < u.size(); ++z) areas[z] = u[z] * total;
        apply_zone_areas(work_.bars, p_.zones, p_.weights, areas);
        const Effort& target = p_.targets[t].target;
        std::optional<Settled> settled;
        {
            Stopwatch watch(timer(p_.stats, &ZoneSizingStats::seconds_equilibrium));
            settled = equilibrate(work_, target, start, scales_, p_.tendons, ws_, p_.stats);
            if (!settled) settled = equilibrate(work_, target, elastic_[t], scales_, p_.tendons, ws_, p_.stats);
        }
        if (!settled) return Probe{};
        Stopwatch watch(timer(p_.stats, &ZoneSizingStats::seconds_sensitivity));
        const Governing gov = governing(settled->plane, p_.control, p_.options, p_.pivot);
        Probe out{gov.g, {}, Label{t, gov.kind, gov.point}, settled->plane};
        out.rate.fill(std::numeric_limits<double>::quiet_NaN());
        if (gov.terms == 0 || !std::isfinite(gov.g)) return out;
        // At a fixed target, a zone's added area changes the resultants by its column per mm2
        // and the plane by -K^-1 times it.
        const std::size_t n_zones = u.size();
        std::vector<double> columns(3 * n_zones);
        for (std::size_t z = 0; z < n_zones; ++z) {
            const auto c = m_a_column(inputs_checked, work_, p_.zones[z]->bars, settled->plane);
            if (!c) return std::unexpected(c.error());
            columns[z] = c->n;
            columns[n_zones + z] = c->m_y;
            columns[2 * n_zones + z] = c->m_x;
        }
        const SectionResponse& k = settled->response;
        std::vector<double> k_reg{k.k00 + p_.ridge[0], k.k01, k.k02, k.k01, k.k11 + p_.ridge[1], k.k12,
                                  k.k02, k.k12, k.k22 + p_.ridge[2]};
        const auto d = linalg::solve_dense_columns(std::move(k_reg), std::move(columns), 3, n_zones);
        if (!d) return out;  // no rates: the root is then bracketed by bisection
        for (std::size_t z = 0; z < n_zones; ++z) {
            double rate = 0.0;
            for (int i = 0; i < gov.terms; ++i) {
                const Point& q = p_.control.points[gov.point[i]];
                rate -= gov.weight[i] * ((*d)[z] + (*d)[n_zones + z] * q.x + (*d)[2 * n_zones + z] * q.y);
            }
            out.rate[z] = rate;
        }
        return out;
    }

    // The least total at which target t is carried along u, from the plane `start`: bracketed
    // from `guess` (above `short_total`, a total known not to carry it, when that is not
    // negative) by Newton estimates, overshot by a margin that grows by kGrowth per probe and
    // kept within a factor kReach of the last probe (steps that grow alike where the excess
    // gives no estimate); then narrowed to kTotalTolerance by Newton steps from the end of the
    // bracket whose excess is the smaller, overshot past the root by kOvershoot of their length
    // so that each closes the bracket from the other side, and by a bisection where two probes
    // do not halve it. Nothing (+inf) when nothing up to `cap` carries the target.
    Result<Root> least_total(std::size_t t, std::span<const double> u, double guess, double short_total, double cap,
                             const StrainPlane& start) {
        const double a_ref = p_.scales.a_ref;
        double lo = short_total, hi = kInf;
        Probe at_lo{}, at_hi{};
        double x = std::fmax(guess, 0.0);
        if (lo >= 0.0 && !(x > lo)) x = lo + kFirstStep * std::fmax(lo, a_ref);
        double step = kFirstStep, overshoot = kFirstOvershoot;
        std::array<double, 2> widths{kInf, kInf};  // the bracket's width before the last two probes
        const auto newton_from = [&](const Probe& q, double at) {
            const double slope = q.along(u);
            return std::isfinite(q.g) && slope < 0.0 ? at - q.g / slope : kInf;
        };
        for (int k = 0; k < kProbesPerTotal; ++k) {
            auto q = probe(t, u, x, std::isfinite(hi) ? at_hi.plane : start);
            if (!q) return std::unexpected(std::move(q.error()));
            if (q->feasible()) {
                hi = x;
                at_hi = *q;
            } else {
                lo = x;
                at_lo = *q;
            }
            if (hi == 0.0) break;
            const double tol = kTotalTolerance * std::fmax(hi, a_ref);
            if (lo >= 0.0 && std::isfinite(hi) && (hi - lo <= tol || at_hi.g >= -kExcessResolution)) break;
            const double newton = newton_from(*q, x);
            if (!std::isfinite(hi)) {
                // Upwards from a total that does not carry.
                const double reach = x + step * std::fmax(x, a_ref);
                x = std::isfinite(newton) && newton > x ? std::fmin(newton * (1.0 + overshoot), kReach * x) : reach;
                step *= kGrowth, overshoot *= kGrowth;
                if (x > cap) return Root{};
            } else if (lo < 0.0) {
                // Downwards from a total that carries, to 0 at most.
                // An estimate at or below 0 is tried at 0: a target the concrete carries alone.
                x = std::isfinite(newton) && newton < x ? std::fmax(newton * (1.0 - overshoot), x / kReach)
                                                        : x - std::fmin(step, 0.5) * x;
                if (std::isfinite(newton) && newton <= 0.0) x = 0.0;
                step *= kGrowth, overshoot *= kGrowth;
                if (!(x > tol)) x = 0.0;
            } else {
                const double width = hi - lo;
                const bool halving = width <= 0.5 * widths[1];
                widths = {width, widths[0]};
                x = 0.5 * (lo + hi);
                const bool from_lo = std::isfinite(at_lo.g) && std::fabs(at_lo.g) < std::fabs(at_hi.g);
                const double estimate = from_lo ? newton_from(at_lo, lo) : newton_from(at_hi, hi);
                if (halving && std::isfinite(estimate)) {
                    // An estimate beyond an end whose excess is known puts the root next to it;
                    // beyond an end without an equilibrium it says nothing.
                    double past = x;
                    if (estimate <= lo) {
                        if (std::isfinite(at_lo.g)) past = lo + kOvershoot * width;
                    } else if (estimate >= hi) {
                        past = hi - kOvershoot * width;
                    } else {
                        past = from_lo ? estimate + kOvershoot * (estimate - lo)
                                       : estimate - kOvershoot * (hi - estimate);
                    }
                    past = std::fmin(std::fmax(past, lo + 0.25 * tol), hi - 0.25 * tol);
                    // A probe at an end without an equilibrium would learn nothing new.
                    if (!(past <= lo + 0.25 * tol && !std::isfinite(at_lo.g))) x = past;
                }
            }
        }
        if (!std::isfinite(hi)) return Root{};
        return Root{hi, at_hi, std::isfinite(at_lo.g) || at_hi.g >= -kExcessResolution};
    }

    const Problem& p_;
    ConcreteSection work_;
    NewtonScales scales_;
    monomial::Workspace ws_;
    std::vector<StrainPlane> elastic_;  // per target: its gross elastic plane
    std::size_t lead_ = 0;              // the target whose least total was the largest last
    std::vector<Seen> seen_;
    double best_;
};

// Brent's minimisation of T over the first zone's share in [a, b] from x inside it, by values
// alone: a parabola through three finite totals where it falls within the bracket and shrinks
// the step, a golden section otherwise.
Result<Evaluation> minimise_by_values(ShareSearch& search, double a, double b, Evaluation best, std::uint64_t& steps) {
    double x = best.s, w = x, v = x;
    double fx = best.total, fw = fx, fv = fx;
    double d = 0.0, e = 0.0;
    for (int iter = 0; iter < kShareSteps; ++iter) {
        const double xm = 0.5 * (a + b);
        const double tol1 = kShareTolerance, tol2 = 2.0 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) break;
        bool golden = true;
        if (std::fabs(e) > tol1 && std::isfinite(fx) && std::isfinite(fw) && std::isfinite(fv)) {
            double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0) p = -p;
            q = std::fabs(q);
            const double e_before = e;
            e = d;
            if (!(std::fabs(p) >= std::fabs(0.5 * q * e_before) || p <= q * (a - x) || p >= q * (b - x))) {
                d = p / q;
                const double trial = x + d;
                if (trial - a < tol2 || b - trial < tol2) d = std::copysign(tol1, xm - x);
                golden = false;
            }
        }
        if (golden) {
            e = x >= xm ? a - x : b - x;
            d = kGolden * e;
        }
        const double s = std::fabs(d) >= tol1 ? x + d : x + std::copysign(tol1, d);
        ++steps;
        auto fs = search.evaluate(s);
        if (!fs) return fs;
        const double fu = fs->total;
        if (fu <= fx) {
            (s >= x ? a : b) = x;
            v = w, fv = fw;
            w = x, fw = fx;
            x = s, fx = fu;
            best = *fs;
        } else {
            (s < x ? a : b) = s;
            if (fu <= fw || w == x) {
                v = w, fv = fw;
                w = s, fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = s, fv = fu;
            }
        }
    }
    return best;
}

// The least of T over the first zone's share: T is taken to have one least over [0, 1] (its
// totals below any level form an interval of shares), so that an end where T falls towards it
// is the least; otherwise the bracket [a, b], T falling at a and rising at b, is narrowed by the
// rates of T at its ends: where one limit governs at both, the share at which the rate, taken
// as linear between them, vanishes; where two limits govern, the share at which their tangent
// lines cross (the least of a kink, where one target or limit hands over to another). Two steps
// that do not halve the bracket are followed by a bisection. Where a rate is unknown (the least
// total of a share is where an equilibrium ceases to exist), the minimisation goes on by values.
Result<Evaluation> minimise(ShareSearch& search, std::uint64_t& steps) {
    const auto at = [&](double s) {
        ++steps;
        return search.evaluate(s);
    };
    const auto known = [](const Evaluation& e) { return std::isfinite(e.total) && std::isfinite(e.slope); };
    const auto lower = [](const Evaluation& p, const Evaluation& q) { return q.total < p.total ? q : p; };
    // From the feasible start's equal shares towards the end T falls to.
    auto first = at(ShareSearch::kStartShare);
    if (!first) return first;
    const Evaluation middle = *first;
    // No steel at all: nothing is less.
    if (middle.total == 0.0) return middle;
    Evaluation lo, hi;
    if (known(middle)) {
        if (middle.slope == 0.0) return middle;
        const bool rightwards = middle.slope < 0.0;
        auto end = at(rightwards ? 1.0 : 0.0);
        if (!end) return end;
        if (end->total == 0.0 || (known(*end) && (rightwards ? end->slope <= 0.0 : end->slope >= 0.0)))
            return lower(middle, *end);
        lo = rightwards ? middle : *end;
        hi = rightwards ? *end : middle;
    } else {
        // Unknown rate: the two ends, then by values from the middle.
        auto r0 = at(0.0);
        if (!r0) return r0;
        auto r1 = at(1.0);
        if (!r1) return r1;
        if (r0->total == 0.0) return *r0;
        if (r1->total == 0.0) return *r1;
        auto inner = minimise_by_values(search, 0.0, 1.0, middle, steps);
        if (!inner) return inner;
        return lower(lower(*inner, *r0), *r1);
    }
    std::array<double, 2> widths{kInf, kInf};  // the bracket's width before the last two steps
    for (int iter = 0; iter < kShareSteps; ++iter) {
        const double width = hi.s - lo.s;
        if (width <= kShareTolerance) break;
        const bool ends_known = (known(lo) || !std::isfinite(lo.total)) && (known(hi) || !std::isfinite(hi.total));
        if (!ends_known) break;
        double s = lo.s + 0.5 * width;
        if (width <= 0.5 * widths[1] && known(lo) && known(hi)) {
            const double candidate =
                lo.label == hi.label
                    ? lo.s - lo.slope * width / (hi.slope - lo.slope)
                    : (hi.total - lo.total + lo.slope * lo.s - hi.slope * hi.s) / (lo.slope - hi.slope);
            if (candidate > lo.s && candidate < hi.s) s = candidate;
        }
        widths = {width, widths[0]};
        s = std::fmin(std::fmax(s, lo.s + 0.25 * kShareTolerance), hi.s - 0.25 * kShareTolerance);
        auto e = at(s);
        if (!e) return e;
        if (!std::isfinite(e->total)) {
            (std::isfinite(lo.total) ? hi : lo) = *e;
        } else if (!std::isfinite(e->slope)) {
            // Unknown rate: by values from here, within the bracket.
            return minimise_by_values(search, lo.s, hi.s, lower(lower(lo, hi), *e), steps);
        } else {
            (e->slope < 0.0 ? lo : hi) = *e;
        }
    }
    if (!(known(lo) || !std::isfinite(lo.total)) || !(known(hi) || !std::isfinite(hi.total))) {
        const Evaluation best = lower(lo, hi);
        if (std::isfinite(best.total)) return minimise_by_values(search, lo.s, hi.s, best, steps);
    }
    return lower(lo, hi);
}

}  // namespace

Result<std::vector<double>> search_shares(const Problem& problem, std::vector<double> areas,
                                          std::vector<StrainPlane> warm, std::uint64_t& steps) {
    double start_total = 0.0;
    for (const double a : areas) start_total += a;
    ShareSearch search(problem, std::move(warm), start_total);
    Result<Evaluation> least = problem.zones.size() == 1 ? search.evaluate(1.0) : minimise(search, steps);
    if (problem.zones.size() == 1) ++steps;
    if (!least) return std::unexpected(std::move(least.error()));
    // The feasible start carries every target: nothing beyond every cap can be less.
    if (!std::isfinite(least->total)) return areas;
    std::vector<double> u = search.shares(least->s);
    for (double& share : u) share *= least->total;
    return u;
}

}  // namespace tavrix::rc::ec2::zones_detail
