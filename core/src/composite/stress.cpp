// Stress fields of each material of a solved composite section, and point stresses tagged
// with the material that holds the point.
#include <new>
#include <vector>

#include "parallel/pool_share.hpp"
#include "tavrix/composite_section.hpp"

namespace tavrix {
namespace {

constexpr const char* kOutOfMemory = "stress evaluation failed: \"out of memory\"";

// What the element evaluation reads: the modulus of each element scales its stresses and its
// own Poisson's ratio enters its shear stresses. When the materials differ in Poisson's ratio,
// the torsion components come from the shear-modulus-weighted warping function, scaled by the
// element's shear modulus over gj, and the shear components are scaled by the element's shear
// modulus times the 2 (1 + nu_eff) of delta_s (its shear functions then solve the flexure).
struct Evaluation {
    stress::SolvedField field;
    stress::StressContext context;
    stress::ElementWeights weights;
    std::vector<double> shear_scales;
};

Evaluation evaluation_of(const CompositeSolvedSection& s) {
    Evaluation e{{s.mesh.elements, s.centroidal_nodes, s.solve.omega, s.solve.psi, s.solve.phi},
                 s.constants,
                 {1.0, 0.0, s.element_moduli, s.element_poisson, {}, {}},
                 {}};
    if (!s.torsion_omega.empty()) {
        e.field.omega = s.torsion_omega;
        e.context.j = s.gj;
        e.weights.torsion_scales = s.element_shear_moduli;
        const double factor = 2.0 * (1.0 + s.constants.nu);
        e.shear_scales.reserve(s.element_shear_moduli.size());
        for (const double g : s.element_shear_moduli) e.shear_scales.push_back(factor * g);
        // The span stays valid when the evaluation is moved: a moved vector keeps its buffer.
        e.weights.shear_scales = e.shear_scales;
    }
    return e;
}

}  // namespace

Result<std::vector<composite::RegionStress>> CompositeSolvedSection::stress(const CompositeSolvedSection& solved,
                                                                            const stress::LoadCase& load, Stop stop) {
    if (auto ok = composite::gate_composite_load(solved.constants, load); !ok) return std::unexpected(ok.error());
    try {
        const Evaluation ev = evaluation_of(solved);
        const stress::ElementStresses stresses = parallel::share_pool(
            [&] { return stress::element_stresses(ev.field, ev.context, load, ev.weights, stop); });
        if (stop.stopped()) return interrupted();
        const std::size_t n_nodes = solved.centroidal_nodes.size();
        std::vector<composite::RegionStress> out;
        out.reserve(solved.material_names.size());
        for (std::size_t j = 0; j < solved.material_names.size(); ++j) {
            if (stop.requested()) return interrupted();
            auto averaged = stress::average_nodes(solved.mesh.elements, stresses, n_nodes, solved.mesh.regions, j);
            out.push_back({solved.material_names[j], stress::assemble_stress_result(std::move(averaged), n_nodes)});
        }
        return out;
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, kOutOfMemory);
    }
}

Result<std::vector<composite::CompositePointStress>> CompositeSolvedSection::stress_at(
    const CompositeSolvedSection& solved, const stress::LoadCase& load, std::span<const Point> points, Stop stop) {
    if (auto ok = composite::gate_composite_load(solved.constants, load); !ok) return std::unexpected(ok.error());
    try {
        const Evaluation ev = evaluation_of(solved);
        auto samples = stress::sample_points(ev.field, ev.context, load, ev.weights,
                                             Point{solved.results.cx, solved.results.cy}, points, stop);
        if (!samples) return std::unexpected(samples.error());
        std::vector<composite::CompositePointStress> out;
        out.reserve(samples->size());
        for (const stress::PointSample& sample : *samples) {
            const std::uint64_t region = solved.mesh.regions[sample.element];
            out.push_back({solved.material_names[region], region, sample.stress});
        }
        return out;
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, kOutOfMemory);
    }
}

}  // namespace tavrix
