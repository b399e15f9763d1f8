// The pivot-3 check: the strain of the ultimate plane at the gross centroid against eps_c2.
#include <optional>
#include <span>
#include <vector>

#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/ultimate.hpp"

namespace tavrix::rc::ec2 {

Result<Pivot3Verdict> pivot3(const ConcreteSection& section, double theta, double n,
                             const PrestressState* prestress) {
    // Before the prestress is resolved; the ultimate bending checks the rest.
    if (auto ok = check_orientation(theta); !ok) return std::unexpected(std::move(ok.error()));
    std::vector<ResolvedTendon> resolved;
    std::optional<std::span<const ResolvedTendon>> tendons;
    if (prestress) {
        if (auto ok = prestress->check(section.tendons.size()); !ok) return std::unexpected(std::move(ok.error()));
        resolved = resolve(section, *prestress);
        tendons = std::span<const ResolvedTendon>(resolved);
    }
    auto ultimate = ultimate::ultimate_bending_inner(section, tendons, theta, n);
    if (!ultimate) return std::unexpected(std::move(ultimate.error()));

    const SectionProperties gross = section.properties(false);
    Pivot3Verdict v;
    v.eps_centroid = ultimate->plane.at(gross.cx, gross.cy);
    v.eps_limit = section.concrete.eps_c2;
    v.ok = v.eps_centroid >= -v.eps_limit - 1e-12;
    return v;
}

}  // namespace tavrix::rc::ec2
