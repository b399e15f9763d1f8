// The Python composite-section classes: MaterialRegion, CompoundGeometry and CompositeSection
// with its analysis (run with the interpreter lock released), the solved composite section
// with its per-material stress fields, and their result classes.
#include "docs/composite.hpp"
#include "docs/solved.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using SectionObj = Object<CompositeSection>;
using SolvedObj = Object<CompositeSolvedSection>;
using W = fea::WarpingResults;
using composite::kAnalysisMeshOptions;

// The warping set of the modulus-weighted solve inside a CompositeWarpingResults.
constexpr auto kWarping = &PyCompositeWarpingResults::warping;

// ------------------------------------------------------------------ MaterialRegion

MaterialRegion construct_region(Args& a) {
    // The geometry is read before the material, so a bad geometry argument is reported before a
    // bad material. The region is brace-built from the Geometry object's value and the converted
    // material.
    const Geometry& geometry = a.object<Geometry>("geometry").value;
    return MaterialRegion{geometry, a.get<material::Material>("material")};
}

// ------------------------------------------------------------------ CompoundGeometry

Result<CompositeGeometry> construct_compound(Args& a) {
    // The regions argument is converted to a vector of MaterialRegion and handed to
    // CompositeGeometry::create. The Result carries either the geometry or the error that create
    // reports.
    return CompositeGeometry::create(a.get<std::vector<MaterialRegion>>("regions"));
}

// Each of these getters calls into the geometry on every read, so nothing is cached here.
// n_regions is the size of the regions vector.
std::uint64_t compound_n_regions(Object<CompositeGeometry>& self) { return self.value.regions.size(); }
double compound_area(Object<CompositeGeometry>& self) { return self.value.area(); }
double compound_ea(Object<CompositeGeometry>& self) { return self.value.ea(); }
double compound_mass(Object<CompositeGeometry>& self) { return self.value.mass(); }
double compound_perimeter(Object<CompositeGeometry>& self) { return self.value.perimeter(); }

// ------------------------------------------------------------------ CompositeSection

Result<CompositeSection> construct_section(Args& a) {
    // The section is built from the value held by the CompoundGeometry object, and any error from
    // from_geometry comes back through the Result.
    return CompositeSection::from_geometry(a.object<CompositeGeometry>("geometry").value);
}

// This counts the section's own regions vector, not the geometry's.
std::uint64_t section_n_regions(SectionObj& self) { return self.value.regions.size(); }

// The yield moments are computed afresh on each call, and the four values come back as a
// YieldMoments object.
Ref section_yield_moments(SectionObj& self, Args&) { return to_py(CompositeSection::yield_moments(self.value)); }

// This packs the warping set and gj into the pair that CompositeWarpingResults exposes. Both
// section_warping and solved_warping use it, so the two give the same shape of result.
PyCompositeWarpingResults warping_set(const CompositeSolvedSection& s) { return {s.warping, s.gj}; }

// The mesh sizes are converted while the interpreter lock is still held. Only the analysis itself
// runs without the lock, with kAnalysisMeshOptions and the stop token passed through. The Result
// becomes either a CompositeSolvedSection or the analysis error.
Ref section_analyze(SectionObj& self, Args& a) {
    const auto sizes = a.get<std::vector<double>>("region_mesh_sizes");
    return to_py(interruptible_without_gil(
        [&](Stop stop) { return CompositeSection::analyze(self.value, sizes, kAnalysisMeshOptions, stop); }));
}

// The same analysis; the mesh and the solution are dropped before the lock is taken back.
Ref section_warping(SectionObj& self, Args& a) {
    // The sizes are read here, with the interpreter lock held, because the lambda below runs
    // without it.
    const auto sizes = a.get<std::vector<double>>("region_mesh_sizes");
    // The return type is spelled out so that the error branch and the success branch yield the
    // same Result type.
    return to_py(interruptible_without_gil([&](Stop stop) -> Result<PyCompositeWarpingResults> {
        auto solved = CompositeSection::analyze(self.value, sizes, kAnalysisMeshOptions, stop);
        // The analysis error is moved through unchanged, so the caller sees exactly what
        // section_analyze would report.
        if (!solved) return std::unexpected(std::move(solved.error()));
        // Only the warping set and gj are copied out of solved.
        return warping_set(*solved);
    }));
}

// ------------------------------------------------------------------ CompositeSolvedSection

Ref solved_warping(SolvedObj& self, Args&) { return to_py(warping_set(self.value)); }
// node_array makes a new (n, 2) float64 array on each call, so editing it leaves the mesh
// untouched.
Ref solved_mesh_nodes(SolvedObj& self, Args&) { return node_array(self.value.mesh.nodes); }
// The region count is taken from material_names, one name per region.
std::uint64_t solved_n_regions(SolvedObj& self) { return self.value.material_names.size(); }

// The shared borrow is held until every RegionStress has been built. The load case is converted
// before the lock is released.
Ref solved_stress(SolvedObj& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const stress::LoadCase load = load_case(a);
    // unwrap hands back the per-region fields, or the stress error stops the method here before
    // any Python object is made.
    auto fields = unwrap(
        interruptible_without_gil([&](Stop stop) { return CompositeSolvedSection::stress(self.value, load, stop); }));
    PyCompositeStressResult result;
    // Space is reserved for one RegionStress per region field.
    result.regions.reserve(fields.size());
    for (composite::RegionStress& f : fields) {
        // The field's vectors are moved into the StressResult, and the material name is moved into
        // the RegionStress. After this each field is left moved-from and is not read again.
        Ref stress = PyStressResult::build(std::move(f.stress));
        result.regions.push_back(wrap(PyRegionStress{std::move(f.material), std::move(stress)}));
    }
    // The list of RegionStress objects becomes the CompositeStressResult that the caller gets.
    return wrap(std::move(result));
}

// ------------------------------------------------------------------ stress results

Ref region_stress_field(Object<PyRegionStress>& self) { return self.value.stress; }
// The stored Refs are converted on each read. These, like the stress getter of RegionStress,
// return the same objects that solved_stress built, not copies.
Ref stress_regions(Object<PyCompositeStressResult>& self) { return to_py(self.value.regions); }

}  // namespace

// Only a constructor is registered. It takes a geometry and a material.
ClassDef Class<MaterialRegion>::def{
    .name = "MaterialRegion",
    .doc = doc::material_region,
    .init = constructor<&construct_region>(),
};

// The C++ CompositeGeometry is exposed to Python as CompoundGeometry.
ClassDef Class<CompositeGeometry>::def{
    .name = "CompoundGeometry",
    .doc = doc::compound_geometry,
    .init = constructor<&construct_compound>(),
    .getters =
        {
            getter<&compound_area>("area", doc::compound_area),
            getter<&compound_ea>("ea", doc::compound_ea),
            getter<&compound_mass>("mass", doc::compound_mass),
            getter<&compound_n_regions>("n_regions", doc::compound_n_regions),
            getter<&compound_perimeter>("perimeter", doc::compound_perimeter),
        },
};

// composite forwards CompositeSection::results. analyze returns the solved section, while warping
// returns only the warping set and gj.
ClassDef Class<CompositeSection>::def{
    .name = "CompositeSection",
    .doc = doc::composite_section,
    .init = constructor<&construct_section>(),
    .methods =
        {
            method<&forward<&CompositeSection::results>>(doc::composite_section_composite),
            method<&section_yield_moments>(doc::composite_section_yield_moments),
            method<&section_analyze>(doc::composite_section_analyze),
            method<&section_warping>(doc::composite_section_warping),
        },
    .getters = {getter<&section_n_regions>("n_regions", doc::composite_section_n_regions)},
};

// No init is registered here; section_analyze is what produces these objects. stress_at uses the
// shared stress_at_points template.
ClassDef Class<CompositeSolvedSection>::def{
    .name = "CompositeSolvedSection",
    .doc = doc::composite_solved_section,
    .methods =
        {
            method<&forward<&CompositeSolvedSection::results>>(doc::composite_solved_composite),
            method<&solved_warping>(doc::composite_solved_warping),
            method<&solved_mesh_nodes>(doc::solved_mesh_nodes),
            method<&solved_stress>(doc::composite_solved_stress),
            method<&stress_at_points<CompositeSolvedSection>>(doc::composite_solved_stress_at),
        },
    .getters = {getter<&solved_n_regions>("n_regions")},
};

// The methods forward to CompositeResults members, and the getters read its fields directly.
ClassDef Class<CompositeResults>::def{
    .name = "CompositeResults",
    .doc = doc::composite_results,
    .methods =
        {
            method<&forward<&CompositeResults::get_ea>>(doc::composite_results_get_ea),
            method<&forward<&CompositeResults::get_eic>>(doc::composite_results_get_eic),
            method<&forward<&CompositeResults::get_eip>>(doc::composite_results_get_eip),
            method<&forward<&CompositeResults::get_ez>>(doc::composite_results_get_ez),
            method<&forward<&CompositeResults::e_eff>>(doc::composite_results_get_e_eff),
            method<&forward<&CompositeResults::g_eff>>(doc::composite_results_get_g_eff),
            method<&forward<&CompositeResults::nu_eff>>(doc::composite_results_get_nu_eff),
        },
    .getters =
        {
            getter<&CompositeResults::area>("area"),
            getter<&CompositeResults::mass>("mass"),
            getter<&CompositeResults::ga>("ga"),
            getter<&CompositeResults::cx>("cx"),
            getter<&CompositeResults::cy>("cy"),
            getter<&CompositeResults::e_ixx_c>("e_ixx_c"),
            getter<&CompositeResults::e_iyy_c>("e_iyy_c"),
            getter<&CompositeResults::e_ixy_c>("e_ixy_c"),
            getter<&CompositeResults::e_i11>("e_i11"),
            getter<&CompositeResults::e_i22>("e_i22"),
            getter<&CompositeResults::phi_deg>("phi_deg"),
            getter<&CompositeResults::perimeter>("perimeter"),
        },
};

// Every getter except gj reaches through kWarping into the warping set. For example, ej reads W::j
// and egamma reads W::cw of the modulus-weighted solve.
ClassDef Class<PyCompositeWarpingResults>::def{
    .name = "CompositeWarpingResults",
    .doc = doc::composite_warping_results,
    .getters =
        {
            getter<kWarping, &W::j>("ej", doc::composite_warping_ej),
            getter<kWarping, &W::cw>("egamma", doc::composite_warping_egamma),
            getter<&PyCompositeWarpingResults::gj>("gj", doc::composite_warping_gj),
            getter<kWarping, &W::a_sx>("e_a_sx", doc::composite_warping_e_a_sx),
            getter<kWarping, &W::a_sy>("e_a_sy"),
            getter<kWarping, &W::a_s11>("e_a_s11", doc::composite_warping_e_a_s11),
            getter<kWarping, &W::a_s22>("e_a_s22"),
            getter<kWarping, &W::x_se>("x_se", doc::composite_warping_x_se),
            getter<kWarping, &W::y_se>("y_se"),
            getter<kWarping, &W::x_st>("x_st", doc::composite_warping_x_st),
            getter<kWarping, &W::y_st>("y_st"),
        },
};

// The four yield moments are read straight from the YieldMoments fields.
ClassDef Class<YieldMoments>::def{
    .name = "YieldMoments",
    .doc = doc::yield_moments,
    .getters =
        {
            getter<&YieldMoments::my_xx>("my_xx"),
            getter<&YieldMoments::my_yy>("my_yy"),
            getter<&YieldMoments::my_11>("my_11"),
            getter<&YieldMoments::my_22>("my_22"),
        },
};

// stress returns the stored StressResult object itself, while material is read from the string
// field.
ClassDef Class<PyRegionStress>::def{
    .name = "RegionStress",
    .doc = doc::region_stress,
    .getters =
        {
            getter<&PyRegionStress::material>("material"),
            getter<&region_stress_field>("stress"),
        },
};

// The only getter is the list of regions.
ClassDef Class<PyCompositeStressResult>::def{
    .name = "CompositeStressResult",
    .doc = doc::composite_stress_result,
    .getters = {getter<&stress_regions>("regions")},
};

// The region and material getters come first, followed by the nine point values reached through
// the point member, which makes eleven getters in all.
ClassDef Class<composite::CompositePointStress>::def{
    .name = "CompositePointStress",
    .doc = doc::composite_point_stress,
    .getters = point_stress_getters<&composite::CompositePointStress::point>({
        getter<&composite::CompositePointStress::region>("region"),
        getter<&composite::CompositePointStress::material>("material"),
    }),
};

}  // namespace tavrix::py
