#include "tavrix/rc/ec2/placement_rules.hpp"

#include <cmath>

#include "tavrix/material/checks.hpp"

namespace tavrix::rc::ec2 {

using material::first_refusal;
using material::require_finite_non_negative;
using material::require_finite_positive;

namespace {

// The fields the minimum pitch reads. An e_min of 0 sets no floor beyond the clear distance
// of 8.2(2), which max(e_min, s + phi) allows at its edge.
Result<void> check_pitch_fields(const PlacementRules& r) {
    return first_refusal({require_finite_non_negative("rules e_min", r.e_min),
                          require_finite_non_negative("rules d_g", r.d_g),
                          require_finite_non_negative("rules k1", r.k1),
                          require_finite_non_negative("rules k2", r.k2)});
}

}  // namespace

double PlacementRules::clear_distance(double phi) const noexcept {
    const double s = max_keep_first(k1 * phi, d_g + k2);
    return s > 20.0 ? s : 20.0;
}

double PlacementRules::min_pitch(double phi) const noexcept { return max_keep_first(e_min, clear_distance(phi) + phi); }

Result<double> PlacementRules::checked_min_pitch(double phi) const {
    if (auto ok = first_refusal({require_finite_positive("bar diameter phi", phi), check_pitch_fields(*this)}); !ok)
        return std::unexpected(std::move(ok.error()));
    return min_pitch(phi);
}

Result<void> PlacementRules::check() const {
    if (auto ok = first_refusal({require_finite_non_negative("rules cover", cover), check_pitch_fields(*this),
                                 require_finite_positive("rules e_max", e_max),
                                 require_finite_non_negative("rules link_dia", link_dia)});
        !ok)
        return ok;
    // Within 0 degrees no face is ever selected; beyond 90 a face turned away from the
    // disposition's direction would be.
    if (!(devap_deg > 0.0 && devap_deg <= 90.0))
        return material::refuse_value("rules devap_deg", "must lie in (0, 90]", devap_deg);
    return {};
}

// Layers stand at least the clear distance plus a diameter apart whatever the pitch asks, so a
// pitch of 0 asks for nothing more.
Result<void> LitsSpec::check() const { return require_finite_non_negative("lits layer_pitch", layer_pitch); }

Result<void> MemberKind::check() const {
    switch (kind) {
        // Zero dimensions ask for no minimum area (As,min 0).
        case Kind::Beam:
            return first_refusal({require_finite_non_negative("beam bt", a), require_finite_non_negative("beam d", b)});
        case Kind::Slab:
            return first_refusal({require_finite_non_negative("slab b", a), require_finite_non_negative("slab h", b)});
        case Kind::Column: return material::require_finite("column n_ed", a);
    }
    return {};
}

const char* MemberKind::name() const noexcept {
    switch (kind) {
        case Kind::Slab: return "slab";
        case Kind::Column: return "column";
        case Kind::Beam: break;
    }
    return "beam";
}

Result<AreaLimits> detailing_area_limits(const ConcreteSection& section, const MemberKind& member,
                                         const material::SteelMaterial& steel) {
    if (auto ok = first_refusal({member.check(), section.check()}); !ok) return std::unexpected(std::move(ok.error()));
    const double a_c = std::fabs(section.properties(false).area);
    const double f_ctm = section.concrete.f_ctm;
    AreaLimits limits;
    switch (member.kind) {
        case MemberKind::Kind::Beam:
        case MemberKind::Kind::Slab: {
            const double width = member.a;
            const double d = member.kind == MemberKind::Kind::Slab ? 0.9 * member.b : member.b;
            limits.as_min = max_keep_first(0.26 * f_ctm / steel.f_yk * width * d, 0.0013 * width * d);
            break;
        }
        case MemberKind::Kind::Column:
            limits.as_min = max_keep_first(0.1 * std::fabs(member.a) / steel.f_yd, 0.002 * a_c);
            break;
    }
    limits.as_max = 0.04 * a_c;
    return limits;
}

}  // namespace tavrix::rc::ec2
