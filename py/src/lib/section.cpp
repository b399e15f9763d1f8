// The Python Section class: exact mesh-free properties and the finite-element analyses, which
// run with the interpreter lock released and stop on Ctrl-C.
#include "docs/section.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using section::Section;
using SectionObj = Object<Section>;

// Raised by required_material when ea or eic is requested from a section built without a material.
constexpr const char* kNeedsMaterial =
    "modulus-weighted (e*) property requires a material; assign one via Section(geometry, material=...)";

// The material is optional: None leaves the section without one, and ea and eic then raise.
Section construct(Args& a) {
    const Geometry& geometry = a.object<Geometry>("geometry").value;
    auto material = a.get<std::optional<material::Material>>("material");
    return Section{geometry, std::move(material)};
}

// Computed again on every call, under the interpreter lock and with no stop token.
Ref geometric(SectionObj& self, Args&) { return to_py(properties::geometric(self.value.geometry)); }

Ref plastic(SectionObj& self, Args&) {
    const Geometry& g = self.value.geometry;
    // properties::plastic takes the elastic results, so they are computed first on every call. The
    // plastic step then runs through interruptible, which keeps the lock.
    const GeometricResults elastic = properties::geometric(g);
    return to_py(interruptible([&](Stop stop) { return properties::plastic(g, elastic, stop); }));
}

// The value of a modulus-weighted property, which a section without a material refuses.
template <class T>
T required_material(std::optional<T> value) {
    // An empty optional raises kNeedsMaterial; otherwise the contained value is returned.
    if (!value) raise_tavrix(kNeedsMaterial);
    return *value;
}

Ref ea(SectionObj& self, Args&) { return to_py(required_material(self.value.ea())); }
Ref eic(SectionObj& self, Args&) { return to_py(required_material(self.value.eic())); }

Ref analyze(SectionObj& self, Args& a) {
    // mesh_size is turned into MeshOptions before the lock is released, since reading it touches
    // Python objects; warping_regions and torsion_constant follow the same order.
    const MeshOptions options = section::mesh_options(a.get<double>("mesh_size"));
    auto solved = interruptible_without_gil([&](Stop stop) { return Section::analyze(self.value, options, stop); });
    return to_py(std::move(solved));
}

// All three arguments are converted before the engine runs, with max_iters read as std::uint64_t.
Ref analyze_adaptive(SectionObj& self, Args& a) {
    const double initial = a.get<double>("initial_mesh_size");
    const double target_rel = a.get<double>("target_rel");
    const auto max_iters = a.get<std::uint64_t>("max_iters");
    auto solved = interruptible_without_gil(
        [&](Stop stop) { return Section::analyze_adaptive(self.value, initial, target_rel, max_iters, stop); });
    return to_py(std::move(solved));
}

Ref warping_regions(SectionObj& self, Args& a) {
    const MeshOptions options = section::mesh_options(a.get<double>("mesh_size"));
    auto regions =
        interruptible_without_gil([&](Stop stop) { return Section::warping_per_region(self.value, options, stop); });
    return to_py(std::move(regions));
}

Ref torsion_constant(SectionObj& self, Args& a) {
    const MeshOptions options = section::mesh_options(a.get<double>("mesh_size"));
    auto total = interruptible_without_gil([&](Stop stop) { return Section::torsion_constant(self.value, options, stop); });
    return to_py(std::move(total));
}

}  // namespace

// Built through construct from a geometry and an optional material; each method wraps a single
// engine call.
ClassDef Class<Section>::def{
    .name = "Section",
    .doc = doc::section,
    .init = constructor<&construct>(),
    .methods =
        {
            method<&geometric>(doc::section_geometric),
            method<&plastic>(doc::section_plastic),
            method<&ea>(doc::section_ea),
            method<&eic>(doc::section_eic),
            method<&analyze>(doc::section_analyze),
            method<&analyze_adaptive>(doc::section_analyze_adaptive),
            method<&warping_regions>(doc::section_warping_regions),
            method<&torsion_constant>(doc::section_torsion_constant),
        },
};

}  // namespace tavrix::py
