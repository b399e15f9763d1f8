#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>

#include "tavrix/material/checks.hpp"
#include "tavrix/rc/ec2/factors.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/equilibrium.hpp"
#include "tavrix/rc/justification.hpp"
#include "tavrix/rc/stress.hpp"
#include "tavrix/user_count.hpp"

namespace tavrix::rc {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kRatioTolerance = 1.000001;
constexpr double kStrainTolerance = 1e-9;
// What the diagrams of one batch may hold at once, in diagram points (24 bytes each) and
// resolved tendons (32 bytes each): some 30 MB, whatever the number of combinations.
constexpr std::size_t kBatchBudget = std::size_t{1} << 20;

// A ULS diagram, and the tendons of its combinations, are fixed by the axial force and the
// xi_1 the tendons are resolved with: combinations whose two are bit-identical share them.
struct DiagramKey {
    std::uint64_t n_bits;
    std::uint64_t xi_bits;
    friend bool operator==(const DiagramKey&, const DiagramKey&) = default;
};

struct DiagramKeyHash {
    std::size_t operator()(const DiagramKey& k) const noexcept {
        return std::hash<std::uint64_t>{}(k.n_bits ^ (k.xi_bits * 0x9e3779b97f4a7c15ULL));
    }
};

// One combination as the checks see it.
struct Job {
    const CombinedAction* combination = nullptr;
    Effort target{};                 // in the section's axes
    double xi_1 = 0.0;               // ULS with prestress: rho times the state's xi_1
    std::size_t diagram = 0;         // ULS: index into the shared diagrams
};

using Tendons = std::optional<std::vector<ResolvedTendon>>;

std::optional<std::span<const ResolvedTendon>> span_of(const Tendons& t) {
    if (!t) return std::nullopt;
    return std::span<const ResolvedTendon>(*t);
}

// The strain limits the plane carrying the target passes, in the order of the report.
std::vector<std::string> exceeded_limits(const ConcreteSection& s, const StrainPlane& plane,
                                         std::optional<std::span<const ResolvedTendon>> tendons,
                                         const std::optional<Point>& pivot_c_at) {
    std::vector<std::string> out;
    double lowest = kInf;
    for (const Point& p : s.outer) lowest = std::fmin(lowest, plane.at(p.x, p.y));
    if (lowest < -s.concrete.eps_cu2 - kStrainTolerance) out.emplace_back("concrete (eps_cu2)");
    for (std::size_t i = 0; i < s.bars.size(); ++i) {
        const Bar& b = s.bars[i];
        if (plane.at(b.x, b.y) > b.steel.eps_ud + kStrainTolerance) out.push_back("bar " + std::to_string(i) + " (eps_ud)");
    }
    if (tendons) {
        const std::size_t count = std::min(tendons->size(), s.tendons.size());
        for (std::size_t i = 0; i < count; ++i) {
            const Tendon& t = s.tendons[i];
            if (plane.at(t.x, t.y) + (*tendons)[i].pre_strain > t.strand.eps_ud + kStrainTolerance)
                out.push_back("tendon " + std::to_string(i) + " (eps_ud)");
        }
    }
    if (pivot_c_at && plane.at(pivot_c_at->x, pivot_c_at->y) < -s.concrete.eps_c2 - kStrainTolerance)
        out.emplace_back("pivot-C (centroid strain past eps_c2)");
    return out;
}

// The verdict of a ULS target whose ratio and margin are given: the strain limits at its
// equilibrium, and whether it is justified. `pivot_c_at`: the gross centroid when the pivot-C
// check is asked.
EffortVerdict with_strain_limits(const ConcreteSection& s, const Effort& t, double ratio, double delta_m,
                                 std::optional<std::span<const ResolvedTendon>> tendons,
                                 const JustifyOptions& options, const std::optional<Point>& pivot_c_at) {
    EffortVerdict v;
    v.ratio = ratio;
    v.delta_m = delta_m;
    // One solve serves the strain limits and the pivot-C check: it is deterministic.
    // Newton from the zero plane, and where it does not reach a target within the diagram (its
    // tangent vanishing on a horizontal branch, as for a tension near what the bars carry), damped
    // steps from there. A target beyond the diagram fails whatever plane carries it.
    auto plane = equilibrium::solve_plane_inner(inputs_checked, s, t, {}, tendons);
    if (!plane && v.ratio <= kRatioTolerance) plane = equilibrium::solve_plane_damped(inputs_checked, s, t, {}, tendons);
    v.equilibrium = plane.has_value();
    if (plane) v.exceeded = exceeded_limits(s, plane->plane, tendons, pivot_c_at);
    const bool within = v.ratio <= kRatioTolerance;  // false for NaN
    v.justified = options.non_bornees ? within : within && v.equilibrium && v.exceeded.empty();
    return v;
}

// The ratio and the margin are measured from the diagram's centre, the moments of n' acting at
// the gross centroid.
EffortVerdict uls_verdict(const ConcreteSection& s, const Effort& t, const BiaxialDiagram& diagram,
                          std::optional<std::span<const ResolvedTendon>> tendons, const JustifyOptions& options,
                          const std::optional<Point>& pivot_c_at) {
    if (diagram.m_x.size() < 3) return with_strain_limits(s, t, kInf, kInf, tendons, options, pivot_c_at);
    return with_strain_limits(s, t, diagram.utilization_fixed(t.m_x, t.m_y, options.fixer),
                              diagram.delta_m_fixed(t.m_x, t.m_y, options.fixer), tendons, options, pivot_c_at);
}

// The crack-width limit of the first bar's steel card for a service combination.
double crack_limit(const ConcreteSection& s, SlsCombination combination, const ec2::Ec2Params& params) {
    if (s.bars.empty()) return params.w_max;
    const material::SteelMaterial& steel = s.bars.front().steel;
    if (steel.fissure_max) {
        const auto& leg = combination == SlsCombination::QuasiPermanent ? steel.fissure_max->quasi_permanent
                                                                       : steel.fissure_max->frequent;
        if (leg) return *leg;
    }
    if (steel.exposure) return ec2::crack_width_limit(*steel.exposure);
    return params.w_max;
}

// A service combination that no plane of the reading carries cannot be measured: not
// justified, with an infinite ratio and margin, as a ULS combination beyond its diagram.
EffortVerdict beyond_the_section() {
    EffortVerdict v;
    v.ratio = v.delta_m = kInf;
    return v;
}

Result<EffortVerdict> sls_verdict(const ConcreteSection& s, const Job& job, const Sls& sls, const JustifyOptions& options) {
    const auto check = ec2::sls_stress(inputs_checked, s, options.params, job.target, sls.combination, sls.cracked);
    if (!check) {
        if (stress::cannot_carry(check.error())) return beyond_the_section();
        return std::unexpected(check.error());
    }
    EffortVerdict v;
    // fmax passes over a quotient that is not a number.
    double ratio = 0.0;
    const auto counted = [](double limit) { return std::isfinite(limit) && limit > 0.0; };
    if (counted(check->sigma_c_limit)) ratio = std::fmax(ratio, std::fmax(check->sigma_c / check->sigma_c_limit, 0.0));
    if (counted(check->sigma_c_mean_limit)) ratio = std::fmax(ratio, check->sigma_c_mean / check->sigma_c_mean_limit);
    if (counted(check->sigma_s_limit)) ratio = std::fmax(ratio, check->sigma_s / check->sigma_s_limit);
    v.justified = check->ok;
    if (options.crack && sls.cracked && s.tendons.empty()) {
        const double w_max = crack_limit(s, sls.combination, options.params);
        // The section's crack width (0 without tension steel) with the parameters' constants.
        const auto width =
            ec2::crack_width_section(inputs_checked, s, job.target, options.params.kt, w_max, options.params);
        if (!width) {
            if (stress::cannot_carry(width.error())) return beyond_the_section();
            return std::unexpected(width.error());
        }
        const double w_k = width->w_k;
        if (w_max > 0.0) ratio = std::fmax(ratio, w_k / w_max);
        v.justified = check->ok && w_k <= w_max;
    }
    v.ratio = ratio;
    const double m = std::hypot(job.target.m_x, job.target.m_y);
    if (std::isfinite(ratio) && ratio > 0.0) v.delta_m = m * (1.0 - 1.0 / ratio);
    else if (ratio == 0.0) v.delta_m = -m;
    else v.delta_m = kInf;
    v.equilibrium = std::isfinite(ratio) || check->ok;
    return v;
}

// The refusals that come before anything is combined. A combination that is not a finite
// number would be measured against a diagram at another axial force, or fail only its
// equilibrium: an action with such an effort is refused by its name, and so is a section or a
// prestress state no analysis can use. Every check of the combinations below relies on these.
Result<void> check_inputs(const ConcreteSection& section, const Sollicitation& sollicitation,
                          const std::optional<PrestressInput>& prestress) {
    for (const Action& a : sollicitation.actions) {
        auto ok = check_effort(a.effort(), "action '" + std::string(a.name()) + "'");
        if (!ok) return std::unexpected(std::move(ok.error()));
    }
    if (auto ok = section.check(); !ok) return ok;
    if (!prestress) return {};
    return prestress->state.check(section.tendons.size());
}

// A combination of finite actions carried to the section's axes can still overflow: refused by
// its label, before any diagram is built.
Result<void> check_targets(const std::vector<Job>& jobs) {
    for (const Job& job : jobs)
        if (auto ok = check_effort(job.target, "combination '" + job.combination->label + "'"); !ok) return ok;
    return {};
}

// The gross centroid: the centre of every ULS diagram, and the point whose strain the pivot-C
// check reads.
Point gross_centroid(const ConcreteSection& section) {
    const SectionProperties gross = section.properties(false);
    return Point{gross.cx, gross.cy};
}

// The combinations as the checks see them, and the ULS diagrams they share.
struct Plan {
    std::vector<Job> jobs;                        // one per combination, in order
    std::vector<std::vector<std::size_t>> users;  // per distinct diagram, its ULS combinations in order
    std::vector<std::size_t> service;             // the SLS combinations a serial run reaches
    std::size_t first_uls = 0;                    // the first ULS combination, or the count
};

// Each combination carried to the section's axes by the set's frame, resolved once since every
// combination of a set is written in the same frame. A ULS combination joins the diagram of its
// (n, xi_1), numbered in order of first use. With `diagrams_allowed` false (the diagram size is
// refused), no diagram is planned and only the service combinations before the first ULS one
// are judged: a serial run stops at that one with the refusal.
Plan plan_jobs(const ConcreteSection& section, const Sollicitation& sollicitation,
               const std::vector<CombinedAction>& combos, const std::optional<PrestressInput>& prestress,
               bool diagrams_allowed) {
    const ResolvedFrame frame = resolve(sollicitation.frame, section);
    Plan plan;
    plan.jobs.resize(combos.size());
    plan.first_uls = combos.size();
    std::unordered_map<DiagramKey, std::size_t, DiagramKeyHash> keys;  // each distinct diagram's index
    for (std::size_t i = 0; i < combos.size(); ++i) {
        Job& job = plan.jobs[i];
        const CombinedAction& c = combos[i];
        job.combination = &c;
        job.target = frame.to_analysis(c.target);
        if (!std::holds_alternative<Uls>(c.limit_state)) {
            if (diagrams_allowed || i < plan.first_uls) plan.service.push_back(i);
            continue;
        }
        plan.first_uls = std::min(plan.first_uls, i);
        if (!diagrams_allowed) continue;
        if (prestress) job.xi_1 = c.rho * prestress->state.xi_1_or_full();
        const DiagramKey key{std::bit_cast<std::uint64_t>(job.target.n), std::bit_cast<std::uint64_t>(job.xi_1)};
        const auto [at, added] = keys.try_emplace(key, plan.users.size());
        if (added) plan.users.emplace_back();
        job.diagram = at->second;
        plan.users[job.diagram].push_back(i);
    }
    return plan;
}

// The diagrams of the distinct keys k0 .. k1 - 1 of a plan, each centred on its n at the gross
// centroid, and the tendons of each.
struct Batch {
    std::vector<Tendons> tendons;
    std::vector<BiaxialDiagram> diagrams;
};

// The tendons of each diagram resolved from a copy of the state carrying its xi_1; then every
// (diagram, orientation) pair one task of the pool, so that the work stays balanced to the end;
// then the diagrams assembled. The loop polls `stop` once per point and leaves the rest undone
// once it stops.
Batch diagram_batch(const ConcreteSection& section, Point centroid, const std::optional<PrestressInput>& prestress,
                    const Plan& plan, std::size_t k0, std::size_t k1, std::size_t count, Stop stop) {
    const auto axial = [&](std::size_t k) { return plan.jobs[plan.users[k].front()].target.n; };
    Batch batch;
    batch.tendons.resize(k1 - k0);
    if (prestress)
        for (std::size_t k = k0; k < k1; ++k) {
            PrestressState state = prestress->state;
            state.xi_1 = plan.jobs[plan.users[k].front()].xi_1;
            batch.tendons[k - k0] = resolve(section, state);
        }
    std::vector<interaction::DiagramPoint> points((k1 - k0) * count);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, points.size()), [&](const tbb::blocked_range<std::size_t>& r) {
        monomial::Workspace ws;
        for (std::size_t p = r.begin(); p != r.end() && !stop.requested(); ++p) {
            const std::size_t k = p / count;
            points[p] = interaction::diagram_point(section, span_of(batch.tendons[k]), axial(k0 + k), p % count, count,
                                                   ws);
        }
    });
    batch.diagrams.reserve(k1 - k0);
    for (std::size_t k = k0; k < k1; ++k)
        batch.diagrams.push_back(interaction::assemble(
            axial(k), centroid, std::span<const interaction::DiagramPoint>(points).subspan((k - k0) * count, count)));
    return batch;
}

// What every verdict of a call reads, and the slots the verdicts land in, one per combination.
struct Judge {
    const ConcreteSection& section;
    const JustifyOptions& options;
    const std::vector<Job>& jobs;
    const std::optional<Point>& pivot_c_at;
    std::vector<Result<EffortVerdict>>& slots;
    Stop stop;

    // The verdicts of the combinations `which` on the pool, each into its own slot, so that the
    // slots read back in combination order are what a serial run produces. The ULS ones read
    // the diagrams of `batch`, whose first key is `first_key`. The loop polls `stop` once per
    // item and leaves the rest undone once it stops.
    void operator()(std::span<const std::size_t> which, const Batch& batch, std::size_t first_key) const {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, which.size(), 1), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t w = r.begin(); w != r.end() && !stop.requested(); ++w) {
                const Job& job = jobs[which[w]];
                if (const Sls* sls = std::get_if<Sls>(&job.combination->limit_state))
                    slots[which[w]] = sls_verdict(section, job, *sls, options);
                else
                    slots[which[w]] = uls_verdict(section, job.target, batch.diagrams[job.diagram - first_key],
                                                  span_of(batch.tendons[job.diagram - first_key]), options,
                                                  pivot_c_at);
            }
        });
    }
};

// The report from the slots read in combination order: each verdict with its combination's
// label, target, limit state and situation; the largest ratio (+inf once one is not finite);
// justified when every verdict is. The first error in that order instead, as a serial run
// would meet it.
Result<JustificationResult> report_of(const Sollicitation& sollicitation, const std::vector<Job>& jobs,
                                      std::vector<Result<EffortVerdict>>& slots) {
    JustificationResult report;
    report.section = sollicitation.section;
    report.verdicts.reserve(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (!slots[i]) return std::unexpected(std::move(slots[i].error()));
        EffortVerdict v = std::move(*slots[i]);
        const CombinedAction& c = *jobs[i].combination;
        v.label = c.label;
        v.target = jobs[i].target;
        v.limit_state = c.limit_state;
        v.situation = c.situation;
        if (!std::isfinite(v.ratio) || !std::isfinite(report.max_ratio)) report.max_ratio = kInf;
        else report.max_ratio = std::fmax(report.max_ratio, v.ratio);
        report.justified = report.justified && v.justified;
        report.verdicts.push_back(std::move(v));
    }
    return report;
}

}  // namespace

Result<JustificationResult> justify_inner(const ConcreteSection& section, const Sollicitation& sollicitation,
                                          const JustifyOptions& options, const std::optional<PrestressInput>& prestress,
                                          Stop stop) {
    if (auto ok = check_inputs(section, sollicitation, prestress); !ok) return std::unexpected(std::move(ok.error()));
    auto combined = sollicitation.combine();
    if (!combined) return std::unexpected(std::move(combined.error()));
    if (stop.requested()) return interrupted();
    const std::vector<CombinedAction>& combos = *combined;

    // An absurd diagram size is refused where a serial run would first build a diagram: at the
    // first ULS combination, so that a set without one never fails on it and an earlier service
    // failure is still the one reported.
    const Result<void> diagram_size = check_user_count("n_points", options.n_points);
    const Point centroid = gross_centroid(section);
    const std::optional<Point> pivot_c_at = options.pivot_c ? std::optional<Point>(centroid) : std::nullopt;
    Plan plan = plan_jobs(section, sollicitation, combos, prestress, diagram_size.has_value());
    if (auto ok = check_targets(plan.jobs); !ok) return std::unexpected(std::move(ok.error()));

    std::vector<Result<EffortVerdict>> slots(plan.jobs.size(), EffortVerdict{});
    if (!diagram_size)
        for (std::size_t i = plan.first_uls; i < plan.jobs.size(); ++i)
            slots[i] = std::unexpected(diagram_size.error());
    const Judge judge{section, options, plan.jobs, pivot_c_at, slots, stop};

    // The distinct diagrams a batch at a time, so that what is held at once stays bounded
    // whatever the number of combinations, orientations and tendons, each batch followed by the
    // verdicts of its combinations (the first batch also takes the service ones). The call
    // returns Interrupted once `stop` stops it, whatever the slots hold.
    const std::size_t count = interaction::orientation_count(options.n_points);
    const std::size_t per_diagram = count + (prestress ? section.tendons.size() : 0);
    const std::size_t per_batch = std::max<std::size_t>(1, kBatchBudget / per_diagram);
    std::vector<std::size_t> which = std::move(plan.service);
    for (std::size_t k0 = 0; k0 < plan.users.size(); k0 += per_batch) {
        const std::size_t k1 = std::min(plan.users.size(), k0 + per_batch);
        const Batch batch = diagram_batch(section, centroid, prestress, plan, k0, k1, count, stop);
        for (std::size_t k = k0; k < k1; ++k) which.insert(which.end(), plan.users[k].begin(), plan.users[k].end());
        judge(which, batch, k0);
        which.clear();
        if (stop.stopped()) return interrupted();
    }
    if (!which.empty()) judge(which, Batch{}, 0);  // service combinations only
    if (stop.stopped()) return interrupted();
    return report_of(sollicitation, plan.jobs, slots);
}

EffortVerdict justify_uls_target(InputsChecked, const ConcreteSection& section, const Effort& target,
                                 std::optional<std::span<const ResolvedTendon>> tendons, const JustifyOptions& options,
                                 Stop stop) {
    const std::size_t count = interaction::orientation_count(options.n_points);
    std::vector<interaction::DiagramPoint> points(count);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count), [&](const tbb::blocked_range<std::size_t>& r) {
        monomial::Workspace ws;
        for (std::size_t k = r.begin(); k != r.end() && !stop.requested(); ++k)
            points[k] = interaction::diagram_point(section, tendons, target.n, k, count, ws);
    });
    const Point centroid = gross_centroid(section);
    const BiaxialDiagram diagram = interaction::assemble(target.n, centroid, points);
    const std::optional<Point> pivot_c_at = options.pivot_c ? std::optional<Point>(centroid) : std::nullopt;
    EffortVerdict v = uls_verdict(section, target, diagram, tendons, options, pivot_c_at);
    v.target = target;
    return v;
}

EffortVerdict justify_uls_target_with_ratio(InputsChecked, const ConcreteSection& section, const Effort& target,
                                            double ratio, double delta_m,
                                            std::optional<std::span<const ResolvedTendon>> tendons,
                                            const JustifyOptions& options) {
    const std::optional<Point> pivot_c_at =
        options.pivot_c ? std::optional<Point>(gross_centroid(section)) : std::nullopt;
    EffortVerdict v = with_strain_limits(section, target, ratio, delta_m, tendons, options, pivot_c_at);
    v.target = target;
    return v;
}

Result<std::pair<JustificationResult, PrestressDecomposition>> justify_total_prestress(
    const ConcreteSection& section, const Sollicitation& sollicitation, const PrestressState& state,
    const Reconciliation& reconciliation, const PrestressAction& total, const JustifyOptions& options, Stop stop) {
    if (auto ok = material::first_refusal({section.check(), state.check(section.tendons.size())}); !ok)
        return std::unexpected(std::move(ok.error()));
    const std::vector<ResolvedTendon> resolved = resolve(section, state);
    auto decomposed = decompose_total_prestress(section, resolved, total);
    if (!decomposed) return std::unexpected(std::move(decomposed.error()));
    const PrestressDecomposition& split = *decomposed;
    const PrestressAction& hyper = split.hyperstatic;
    Sollicitation with_hyper = sollicitation;
    // A component that is not a number counts as non-zero.
    if (!(hyper.n == 0.0 && hyper.m_x == 0.0 && hyper.m_y == 0.0)) {
        std::vector<std::pair<Situation, LimitState>> groups;
        for (const Action& a : sollicitation.actions) {
            const std::pair<Situation, LimitState> g{a.situation, a.limit_state};
            if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
        }
        for (const auto& [situation, limit_state] : groups) {
            Action p;
            p.label = "P_hyper";
            p.n = hyper.n;
            p.m_x = hyper.m_x;
            p.m_y = hyper.m_y;
            p.rho = 0.0;
            p.limit_state = limit_state;
            p.pre_weighted = true;
            p.nature = Nature::Prestress;
            p.situation = situation;
            with_hyper.actions.push_back(std::move(p));
        }
    }
    auto report = justify_inner(section, with_hyper, options, PrestressInput{state, reconciliation}, stop);
    if (!report) return std::unexpected(std::move(report.error()));
    return std::pair{std::move(*report), split};
}

}  // namespace tavrix::rc
