// The stress state of a section at a given plane, and the switch of its concrete laws and
// moduli to those of a service reading.
#include <algorithm>
#include <cmath>

#include "tavrix/rc/stress.hpp"

namespace tavrix::rc::stress {
namespace {

// Widens [lo, hi] by the stress of `concrete` at every vertex of `ring`; NaN passes over.
void widen_extremes(std::span<const Point> ring, const material::ConcreteMaterial& concrete, const StrainPlane& plane,
                    double& lo, double& hi) {
    for (const Point& p : ring) {
        const double s = concrete.stress(plane.at(p.x, p.y));
        lo = std::fmin(lo, s);
        hi = std::fmax(hi, s);
    }
}

}  // namespace

ConcreteSection with_concrete_law(const ConcreteSection& section, material::ConcreteLaw law) {
    ConcreteSection out = section;
    out.concrete = out.concrete.with_law(law);
    for (ConcreteRegion& region : out.regions) region.material = region.material.with_law(law);
    return out;
}

ConcreteSection service_section(const ConcreteSection& section, material::ConcreteLaw law,
                                const Reconciliation& reconciliation, double phi) {
    ConcreteSection out = with_concrete_law(section, law);
    out.concrete.e_cm = reconciliation.long_term_modulus(out.concrete.e_cm, phi);
    for (ConcreteRegion& region : out.regions)
        region.material.e_cm = reconciliation.long_term_modulus(region.material.e_cm, phi);
    return out;
}

StressState evaluate(const ConcreteSection& section, const StrainPlane& plane,
                     std::optional<std::span<const ResolvedTendon>> resolved) {
    StressState out;
    out.plane = plane;

    out.bars.reserve(section.bars.size());
    for (const Bar& bar : section.bars) {
        const double e = plane.at(bar.x, bar.y);
        // The same rule as the integration: no compression in an unconfined bar.
        const double s = !bar.confined && e < 0.0 ? 0.0 : bar.steel.stress(e);
        out.bars.push_back({bar.x, bar.y, e, s});
    }

    if (resolved) {
        const std::size_t count = std::min(section.tendons.size(), resolved->size());
        out.tendons.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const Tendon& t = section.tendons[i];
            const ResolvedTendon& r = (*resolved)[i];
            const TendonStress ts = tendon_stress(t.strand, r, plane.at(t.x, t.y));
            out.tendons.push_back(
                {t.x, t.y, ts.total_strain, ts.stress, t.area * t.direction_factor() * ts.stress, ts.overstress});
        }
    }

    widen_extremes(section.outer, section.concrete, plane, out.concrete_stress_min, out.concrete_stress_max);
    for (const ConcreteRegion& region : section.regions)
        widen_extremes(region.polygon, region.material, plane, out.concrete_stress_min, out.concrete_stress_max);

    const SectionResponse r = monomial::integrate_prestressed(section, plane, resolved);
    out.actions = r.resultants();
    return out;
}

}  // namespace tavrix::rc::stress
