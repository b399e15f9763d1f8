// The Python solved-section classes: SolvedSection with its stress evaluations (run with the
// interpreter lock released), and its results WarpingResults, StressResult and PointStress.
#include "docs/solved.hpp"
#include "registry.hpp"
#include "tavrix/format.hpp"

namespace tavrix::py {
namespace {

using section::SolvedSection;
using SolvedObj = Object<SolvedSection>;
using StressResultObj = Object<PyStressResult>;

// The Geometry is rebuilt from the stored polygons on each call, and unwrap raises if that fails.
// The computation can be stopped by an interrupt but runs with the lock held, and no borrow is
// taken.
Ref plastic(SolvedObj& self, Args&) {
    const Geometry g = unwrap(Geometry::from_region(self.value.polygons));
    return to_py(interruptible([&](Stop stop) { return properties::plastic(g, self.value.geometric, stop); }));
}

// The load case is converted while the lock is held. The shared borrow keeps the section readable
// while the lock is released for the solve.
Ref stress(SolvedObj& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const stress::LoadCase load = load_case(a);
    auto result = interruptible_without_gil([&](Stop stop) { return SolvedSection::stress(self.value, load, stop); });
    // The result is unwrapped only after the lock is held again, so an engine error becomes a
    // Python exception there.
    return PyStressResult::build(unwrap(std::move(result)));
}

Ref mesh_nodes(SolvedObj& self, Args&) { return node_array(self.value.mesh.nodes); }
Ref mesh_elements(SolvedObj& self, Args&) { return element_array(self.value.mesh.elements); }
// Building a std::vector<double> from omega makes a new vector, which float_array then takes.
Ref warping_field(SolvedObj& self, Args&) { return float_array(std::vector<double>(self.value.solve.omega)); }

// The element count is taken from the size of the mesh's element list.
std::uint64_t n_elements(SolvedObj& self) { return self.value.mesh.elements.size(); }

// ------------------------------------------------------------------ StressResult

// The array under a key, or nothing.
const Ref* find(const PyStressResult& r, const std::string& key) {
    // Both published names of an array are keys here, so either one finds it.
    const auto it = r.arrays.find(key);
    return it == r.arrays.end() ? nullptr : &it->second;
}

// Returns None for an unknown key, where subscripting raises KeyError.
Ref get(StressResultObj& self, Args& a) {
    const Ref* array = find(self.value, a.get<std::string>("key"));
    return array ? *array : Ref::borrow(Py_None);
}

// Lists only the plot keys, in the order of kPublished, although each array can also be reached by
// its field name.
Ref keys(Args&) {
    std::vector<std::string> out;
    for (const auto& c : stress::kPublished) out.emplace_back(c.plot_key);
    return to_py(out);
}

// The key is converted to a string under the argument name "key". An unknown key raises KeyError
// with the word quoted.
Ref subscript(StressResultObj& self, PyObject* key) {
    const auto text = from_py_arg<std::string>(key, "key");
    const Ref* array = find(self.value, text);
    if (!array) raise_key_error(fill("unknown stress key {}", quoted_word(text)));
    return *array;
}

}  // namespace

// Reads the eight load components in the fixed order n, vx, vy, mxx, myy, m11, m22, mzz.
stress::LoadCase load_case(Args& a) {
    stress::LoadCase c;
    c.n = a.get<double>("n");
    c.vx = a.get<double>("vx");
    c.vy = a.get<double>("vy");
    c.mxx = a.get<double>("mxx");
    c.myy = a.get<double>("myy");
    c.m11 = a.get<double>("m11");
    c.m22 = a.get<double>("m22");
    c.mzz = a.get<double>("mzz");
    return c;
}

// Each published component is stored twice, under its plot key and under its field name, and both
// entries hold the same array. The reserve of 2 * size allows for both entries.
Ref PyStressResult::build(stress::StressResult&& result) {
    PyStressResult r;
    r.arrays.reserve(2 * stress::kPublished.size());
    for (const auto& c : stress::kPublished) {
        // The pointer-to-member moves the vector out of result, which is why result is taken as an
        // rvalue.
        Ref array = float_array(std::move(result.*c.values));
        r.arrays.emplace(std::string(c.plot_key), array);
        r.arrays.emplace(std::string(c.field_name), std::move(array));
    }
    return wrap(std::move(r));
}

// Geometric and warping results are forwarded directly to the engine. Plastic and stress go
// through the wrappers above, and the mesh accessors return arrays.
ClassDef Class<SolvedSection>::def{
    .name = "SolvedSection",
    .doc = doc::solved_section,
    .methods =
        {
            method<&forward<&SolvedSection::geometric>>(doc::solved_geometric),
            method<&plastic>(doc::solved_plastic),
            method<&forward<&SolvedSection::warping>>(doc::solved_warping),
            method<&stress>(doc::solved_stress),
            method<&stress_at_points<SolvedSection>>(doc::solved_stress_at),
            method<&mesh_nodes>(doc::solved_mesh_nodes),
            method<&mesh_elements>(doc::solved_mesh_elements),
            method<&warping_field>(doc::solved_warping_field),
        },
    .getters =
        {
            getter<&n_elements>("n_elements", doc::solved_n_elements),
            getter<&SolvedSection::mesh, &Mesh::min_angle_deg>("min_angle_deg", doc::solved_min_angle_deg),
        },
};

// The Py_mp_subscript slot makes result["key"] go through subscript, while get offers the variant
// that returns None.
ClassDef Class<PyStressResult>::def{
    .name = "StressResult",
    .doc = doc::stress_result,
    .methods =
        {
            method<&get>(doc::stress_result_get),
            method<&keys>(doc::stress_result_keys),
        },
    .slots = {slot(Py_mp_subscript, &key_slot<PyStressResult, &subscript>)},
};

// Uses the getters shared through point_stress_getters.
ClassDef Class<stress::PointStress>::def{
    .name = "PointStress",
    .doc = doc::point_stress,
    .getters = point_stress_getters<>(),
};

// Only getters are declared, each exposing the field of the same name.
ClassDef Class<fea::WarpingResults>::def{
    .name = "WarpingResults",
    .doc = doc::warping_results,
    .getters =
        {
            getter<&fea::WarpingResults::j>("j"),
            getter<&fea::WarpingResults::cw>("cw"),
            getter<&fea::WarpingResults::x_se>("x_se"),
            getter<&fea::WarpingResults::y_se>("y_se"),
            getter<&fea::WarpingResults::x_st>("x_st"),
            getter<&fea::WarpingResults::y_st>("y_st"),
            getter<&fea::WarpingResults::a_sx>("a_sx"),
            getter<&fea::WarpingResults::a_sy>("a_sy"),
            getter<&fea::WarpingResults::a_sxy>("a_sxy"),
            getter<&fea::WarpingResults::beta_x_plus>("beta_x_plus"),
            getter<&fea::WarpingResults::beta_x_minus>("beta_x_minus"),
            getter<&fea::WarpingResults::beta_y_plus>("beta_y_plus"),
            getter<&fea::WarpingResults::beta_y_minus>("beta_y_minus"),
            getter<&fea::WarpingResults::x11_se>("x11_se"),
            getter<&fea::WarpingResults::y22_se>("y22_se"),
            getter<&fea::WarpingResults::x11_st>("x11_st"),
            getter<&fea::WarpingResults::y22_st>("y22_st"),
            getter<&fea::WarpingResults::a_s11>("a_s11"),
            getter<&fea::WarpingResults::a_s22>("a_s22"),
            getter<&fea::WarpingResults::beta_11_plus>("beta_11_plus"),
            getter<&fea::WarpingResults::beta_11_minus>("beta_11_minus"),
            getter<&fea::WarpingResults::beta_22_plus>("beta_22_plus"),
            getter<&fea::WarpingResults::beta_22_minus>("beta_22_minus"),
        },
};

}  // namespace tavrix::py
