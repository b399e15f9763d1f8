// Stress fields and point stresses of a single-material solved section.
#include <new>

#include "parallel/pool_share.hpp"
#include "tavrix/section.hpp"

namespace tavrix::section {
namespace {

// Detail text shared by both entry points when stress evaluation runs out of memory.
constexpr const char* kOutOfMemory = "stress evaluation failed: \"out of memory\"";

// Bundles the mesh elements, the centroid-relative nodes and the three solved nodal fields (omega,
// psi, phi) in the form the stress routines read.
stress::SolvedField field_of(const SolvedSection& s) {
    return {s.mesh.elements, s.centroidal_nodes, s.solve.omega, s.solve.psi, s.solve.phi};
}

stress::StressContext context_of(const SolvedSection& s) {
    return stress::make_context(s.moments, s.warping.j, s.nu);
}

}  // namespace

Result<stress::StressResult> SolvedSection::stress(const SolvedSection& solved, const stress::LoadCase& load,
                                                   Stop stop) {
    const stress::StressContext context = context_of(solved);
    // The load is checked before any work, so a torsion or shear load that the section's J or
    // shear denominator cannot carry returns an error instead of dividing by zero.
    if (auto ok = stress::check_load(context, load, stress::kTorsionGate); !ok) return std::unexpected(ok.error());
    try {
        stress::StressResult field = parallel::share_pool([&] {
            // The section has a single material, so every element gets scale 1.0 and the section's
            // own Poisson's ratio.
            return stress::nodal_field(field_of(solved), context, load, stress::ElementWeights{1.0, solved.nu}, stop);
        });
        // A stop during evaluation leaves an empty or partial field, so it is reported as an
        // interruption instead of being returned.
        if (stop.stopped()) return interrupted();
        return field;
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, kOutOfMemory);
    }
}

Result<std::vector<stress::PointStress>> SolvedSection::stress_at(const SolvedSection& solved,
                                                                  const stress::LoadCase& load,
                                                                  std::span<const Point> points, Stop stop) {
    const stress::StressContext context = context_of(solved);
    if (auto ok = stress::check_load(context, load, stress::kTorsionGate); !ok) return std::unexpected(ok.error());
    try {
        auto samples = stress::sample_points(field_of(solved), context, load, stress::ElementWeights{1.0, solved.nu},
                                             Point{solved.moments.cx, solved.moments.cy}, points, stop);
        if (!samples) return std::unexpected(samples.error());
        std::vector<stress::PointStress> out;
        out.reserve(samples->size());
        // Only the stresses are kept; the element index of each sample is dropped.
        for (const stress::PointSample& s : *samples) out.push_back(s.stress);
        return out;
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, kOutOfMemory);
    }
}

}  // namespace tavrix::section
