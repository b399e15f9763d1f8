#include "tavrix/rc/ec2/placement_rules.hpp"

#include <cmath>

namespace tavrix::rc::ec2 {
double PlacementRules::clear_distance(double phi) const noexcept {
    const double s = max_keep_first(k1 * phi, d_g + k2);
    return s > 20.0 ? s : 20.0;
}

double PlacementRules::min_pitch(double phi) const noexcept { return max_keep_first(e_min, clear_distance(phi) + phi); }

const char* MemberKind::name() const noexcept {
    switch (kind) {
        case Kind::Slab: return "slab";
        case Kind::Column: return "column";
        case Kind::Beam: break;
    }
    return "beam";
}

AreaLimits detailing_area_limits(const ConcreteSection& section, const MemberKind& member,
                                 const material::SteelMaterial& steel) {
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
