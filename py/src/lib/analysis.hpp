// Pieces shared by the bindings of the section analyses (single-material and composite):
// the load case arguments, point sampling, the stress result of NumPy arrays, the point-stress
// getters and the mesh arrays.
#pragma once

#include <iterator>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "binding/binding.hpp"
#include "tavrix/mesh.hpp"
#include "tavrix/stress.hpp"
#include "tavrix/warping.hpp"

namespace tavrix::py {

// The eight actions n, vx, vy, mxx, myy, m11, m22, mzz, converted in that order.
stress::LoadCase load_case(Args& a);

// `stress_at` of a solved section (single-material or composite): under a shared borrow, the
// points and then the load case are converted, the points are sampled with the interpreter
// lock released (a Ctrl-C stops it), and the list of point records is returned.
template <class Solved>
Ref stress_at_points(Object<Solved>& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const auto points = a.get<std::vector<Point>>("points");
    const stress::LoadCase load = load_case(a);
    auto result =
        interruptible_without_gil([&](Stop stop) { return Solved::stress_at(self.value, load, points, stop); });
    return to_py(std::move(result));
}

// The Python StressResult: each of the 25 arrays under its plot key and its field name.
struct PyStressResult {
    std::unordered_map<std::string, Ref> arrays;

    // A new StressResult taking over the 25 vectors without a copy.
    static Ref build(stress::StressResult&& result);
};

// The Python CompositeWarpingResults: the warping set of the modulus-weighted solve and the
// torsional rigidity.
struct PyCompositeWarpingResults {
    fea::WarpingResults warping;
    double gj = 0.0;
};

// The Python RegionStress: a material name and its StressResult object.
struct PyRegionStress {
    std::string material;
    Ref stress;
};

// The Python CompositeStressResult: one RegionStress object per material region.
struct PyCompositeStressResult {
    std::vector<Ref> regions;
};

// The getters of the nine values of a sampled point, after `head`: of the bound PointStress
// itself, or reached through the data members `Path` of the bound record.
template <auto... Path>
std::vector<GetterDef> point_stress_getters(std::vector<GetterDef> head = {}) {
    using P = stress::PointStress;
    const GetterDef values[] = {
        getter<Path..., &P::x>("x"),
        getter<Path..., &P::y>("y"),
        getter<Path..., &P::sig_zz>("sig_zz"),
        getter<Path..., &P::sig_zx>("sig_zx"),
        getter<Path..., &P::sig_zy>("sig_zy"),
        getter<Path..., &P::sig_zxy>("sig_zxy"),
        getter<Path..., &P::sig_11>("sig_11"),
        getter<Path..., &P::sig_33>("sig_33"),
        getter<Path..., &P::sig_vm>("sig_vm"),
    };
    head.insert(head.end(), std::begin(values), std::end(values));
    return head;
}

// Fresh NumPy copies of mesh data: (n, 2) float64 node coordinates, (n, 6) uint64 elements.
Ref node_array(std::span<const Point> nodes);
Ref element_array(std::span<const Tri6> elements);

}  // namespace tavrix::py
