// Pieces shared by the bindings of the section analyses (single-material and composite):
// the load case arguments, the stress result of NumPy arrays and the mesh arrays.
#pragma once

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

// Fresh NumPy copies of mesh data: (n, 2) float64 node coordinates, (n, 6) uint64 elements.
Ref node_array(std::span<const Point> nodes);
Ref element_array(std::span<const Tri6> elements);

}  // namespace tavrix::py
