// The prestress losses of each tendon, the governing tendon, the state after the losses and
// the construction phases.
#include "tavrix/rc/losses.hpp"

#include <cmath>
#include <algorithm>
#include <compare>
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/rc/stress.hpp"

namespace tavrix::rc {
namespace {

// Relaxation durations beyond this many hours are outside the range of Eq 3.28-3.30.
constexpr double kMaxRelaxationHours = 500000.0;

// max(v, 0) that keeps a NaN visible instead of turning it into a silent zero, and gives +0
// for a negative zero.
double positive_part(double v) noexcept { return v > 0.0 ? v : (std::isnan(v) ? v : 0.0); }

// Hours of relaxation between t0 and t (days): 24 max(t - t0, 0), capped at the end of the
// formula's range; a NaN age stays NaN.
double relaxation_hours(double t, double t0) noexcept {
    double days = t - t0;
    if (days < 0.0) days = 0.0;
    const double hours = 24.0 * days;
    return hours > kMaxRelaxationHours ? kMaxRelaxationHours : hours;
}

// 0.8 times the relaxation loss of Eq 3.28-3.30 after t_h hours, the products in the order
// sigma_pi 1e-5 C e^(k mu) (t_h / 1000)^(0.75 (1 - mu)). Over no time there is no loss, whatever
// the tension: at t_h = 0 the power term is 1 for mu = 1 and infinite beyond.
double relaxation_term(RelaxationClass relaxation, double sigma_pi, double f_pk, double t_h) noexcept {
    if (!(f_pk > 0.0) || !(sigma_pi > 0.0) || t_h == 0.0) return 0.0;
    const double mu = sigma_pi / f_pk;
    const RelaxationConstants c = relaxation_constants(relaxation);
    const double loss = sigma_pi * 1e-5 * c.c * std::exp(c.k * mu) * std::pow(t_h / 1000.0, 0.75 * (1.0 - mu));
    return 0.8 * loss;
}

// 1 + A_c e^T I^-1 e over the gross second moments, e the tendon's offset from the centroid:
// the factor (1 + A_c z_cp^2 / I_c) of Eq 5.46 for any direction of eccentricity.
double eccentricity_factor(const SectionProperties& g, double x, double y) noexcept {
    const double dx = x - g.cx;
    const double dy = y - g.cy;
    const double det = g.i_xx * g.i_yy - g.i_xy * g.i_xy;
    if (!(det > 0.0)) return 1.0;
    return 1.0 + g.area * (g.i_xx * dx * dx + g.i_yy * dy * dy - 2.0 * g.i_xy * dx * dy) / det;
}

// What the losses read that does not depend on the ages: the gross properties, the modulus
// and the concrete strain planes under prestress alone (S1) and with the sustained action (S2).
struct Readings {
    SectionProperties gross;
    double e_cm = 0.0;
    StrainPlane prestress_alone;
    StrainPlane sustained;
};

Result<StrainPlane> uncracked_plane(const ConcreteSection& section, const PrestressState& prestress,
                                    const Effort& target) {
    // The return to zero "identique" at phi = 0 keeps the instantaneous modulus.
    auto state = stress::elastic_uncracked_stress_prestressed(section, target, prestress, Reconciliation{}, 0.0);
    if (!state) return std::unexpected(std::move(state.error()));
    return state->plane;
}

// The numbers of a loss computation that do not depend on the age: the creep model's own, the
// loading and drying ages, and the prestress state, whose tensions the formulas read for every
// tendon.
// (The sustained action is the stress reading's to refuse.)
Result<void> check_inputs(const ConcreteSection& section, const PrestressState& prestress,
                          const losses::LossModel& model, double t0, double ts) {
    if (auto ok = material::first_refusal({model.time_dependent.check(),
                                           material::require_finite_non_negative("loading age t0", t0),
                                           material::require_finite_non_negative("drying age ts", ts)});
        !ok)
        return ok;
    return prestress.check(section.tendons.size());
}

// An age t of the losses, and the relaxation it asks for: once time has passed since loading
// (t > t0) a tension above its strand's f_pk lies outside the range of the relaxation formula
// (its time exponent turns negative, the loss falling with time).
Result<void> check_age(const std::string& quantity, double t, const ConcreteSection& section,
                       const PrestressState& prestress, double t0) {
    if (auto ok = material::require_finite_non_negative(quantity, t); !ok) return ok;
    if (!(t > t0)) return {};
    const std::size_t n = std::min(section.tendons.size(), prestress.tendons.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double tension = prestress.tendons[i].tension;
        const double f_pk = section.tendons[i].strand.f_pk;
        if (tension > f_pk) {
            return material::refuse_value("tendon " + std::to_string(i) + " tension",
                                          "must not exceed its f_pk = " + fmt_num(f_pk) + " once it relaxes",
                                          tension);
        }
    }
    return {};
}

Result<Readings> read(const ConcreteSection& section, const PrestressState& prestress, const Effort& sustained) {
    if (section.tendons.empty())
        return fail(ErrorKind::UnsupportedOperation, "prestress_losses needs at least one tendon");
    Readings r;
    r.gross = section.properties(false);
    r.e_cm = section.concrete.e_cm;
    auto s1 = uncracked_plane(section, prestress, Effort{});
    if (!s1) return std::unexpected(std::move(s1.error()));
    r.prestress_alone = *s1;
    if (sustained == Effort{}) {
        r.sustained = *s1;  // the same reading: nothing sustained besides the prestress
    } else {
        auto s2 = uncracked_plane(section, prestress, sustained);
        if (!s2) return std::unexpected(std::move(s2.error()));
        r.sustained = *s2;
    }
    return r;
}

std::vector<PrestressLosses> per_tendon(const ConcreteSection& section, const PrestressState& prestress,
                                        const losses::LossModel& model, const Readings& r, double t, double t0, double ts) {
    const double phi = model.time_dependent.creep_of_checked_ages(t, t0);
    const double eps_cs = model.time_dependent.shrinkage_of_checked_ages(t, ts);
    const double t_h = relaxation_hours(t, t0);

    std::vector<PrestressLosses> out;
    out.reserve(section.tendons.size());
    for (std::size_t i = 0; i < section.tendons.size(); ++i) {
        const Tendon& tendon = section.tendons[i];
        const double e_p = tendon.strand.e_p;
        const double relaxation =
            i < prestress.tendons.size()
                ? relaxation_term(model.relaxation, prestress.tendons[i].tension, tendon.strand.f_pk, t_h)
                : 0.0;
        const double u = eccentricity_factor(r.gross, tendon.x, tendon.y);
        const double n_p = e_p / r.e_cm;
        const double d = 1.0 + n_p * (tendon.area / r.gross.area) * u * (1.0 + 0.8 * phi);
        const double sigma_c_alone = positive_part(-r.e_cm * r.prestress_alone.at(tendon.x, tendon.y));
        const double sigma_c_qp = positive_part(-r.e_cm * r.sustained.at(tendon.x, tendon.y));

        PrestressLosses l;
        l.elastic_shortening = sigma_c_alone * n_p;
        l.creep = n_p * phi * sigma_c_qp / d;
        l.shrinkage = e_p * eps_cs / d;
        l.relaxation = relaxation / d;
        l.total = l.creep + l.shrinkage + l.relaxation;
        out.push_back(l);
    }
    return out;
}

PrestressState state_after(const PrestressState& prestress, std::span<const PrestressLosses> losses) {
    PrestressState out = prestress;
    if (out.tendons.size() < losses.size()) out.tendons.resize(losses.size());  // (0, 0) entries
    for (std::size_t i = 0; i < losses.size(); ++i)
        out.tendons[i].tension = positive_part(out.tendons[i].tension - losses[i].total);
    return out;
}

}  // namespace

double PrestressLosses::elastic_shortening_for(Tensioning tensioning, std::uint64_t n_tendons) const noexcept {
    double f = 1.0;  // pre-tensioned: every tendon shortens with the whole transfer
    if (tensioning == Tensioning::Post) {
        const double n = static_cast<double>(n_tendons);
        f = n_tendons == 0 ? 0.0 : (n - 1.0) / (2.0 * n);
    }
    return elastic_shortening * f;
}

double PrestressLosses::total_with_elastic_shortening(Tensioning tensioning, std::uint64_t n_tendons) const noexcept {
    return total + elastic_shortening_for(tensioning, n_tendons);
}

namespace losses {

std::size_t governing_tendon(const PrestressState& prestress, std::size_t n_tendons) noexcept {
    std::size_t best = 0;
    for (std::size_t i = 1; i < n_tendons; ++i)
        if (std::strong_order(prestress.tension(i), prestress.tension(best)) >= 0) best = i;
    return best;
}

Result<std::vector<PrestressLosses>> prestress_losses_per_tendon(const ConcreteSection& section,
                                                                 const PrestressState& prestress,
                                                                 const LossModel& model, double t, double t0,
                                                                 double ts) {
    if (auto ok = material::first_refusal(
            {check_inputs(section, prestress, model, t0, ts), check_age("age t", t, section, prestress, t0)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    auto readings = read(section, prestress, model.sustained);
    if (!readings) return std::unexpected(std::move(readings.error()));
    return per_tendon(section, prestress, model, *readings, t, t0, ts);
}

Result<PrestressLosses> prestress_losses(const ConcreteSection& section, const PrestressState& prestress,
                                         const LossModel& model, double t, double t0, double ts) {
    auto all = prestress_losses_per_tendon(section, prestress, model, t, t0, ts);
    if (!all) return std::unexpected(std::move(all.error()));
    return (*all)[governing_tendon(prestress, all->size())];
}

Result<PrestressState> after_losses(const ConcreteSection& section, const PrestressState& prestress,
                                    const LossModel& model, double t, double t0, double ts) {
    auto all = prestress_losses_per_tendon(section, prestress, model, t, t0, ts);
    if (!all) return std::unexpected(std::move(all.error()));
    return state_after(prestress, *all);
}

Result<std::vector<PhaseState>> phase_sequence(const ConcreteSection& section, const PrestressState& prestress,
                                               const LossModel& model, std::span<const double> ages, double t0,
                                               double ts, Stop stop) {
    std::vector<PhaseState> out;
    if (ages.empty()) return out;
    if (auto ok = check_inputs(section, prestress, model, t0, ts); !ok) return std::unexpected(std::move(ok.error()));
    for (std::size_t i = 0; i < ages.size(); ++i) {
        auto ok = check_age("ages[" + std::to_string(i) + "]", ages[i], section, prestress, t0);
        if (!ok) return std::unexpected(std::move(ok.error()));
    }
    // The stress readings do not depend on the age: read once, then one set of losses per age.
    auto readings = read(section, prestress, model.sustained);
    if (!readings) return std::unexpected(std::move(readings.error()));
    out.reserve(ages.size());
    for (const double age : ages) {
        if (stop.requested()) return interrupted();
        out.push_back({state_after(prestress, per_tendon(section, prestress, model, *readings, age, t0, ts)), age});
    }
    return out;
}

}  // namespace losses
}  // namespace tavrix::rc
