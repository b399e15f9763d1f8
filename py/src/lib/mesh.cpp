// The Python Mesh class: a ready mesh measured and solved for warping without meshing again.
#include "docs/section.hpp"
#include "registry.hpp"
#include "tavrix/warping.hpp"

namespace tavrix::py {
namespace {

using MeshObj = Object<Mesh>;

// The node and element counts are the sizes of the mesh's node and element vectors.
std::uint64_t n_nodes(MeshObj& self) { return self.value.nodes.size(); }
std::uint64_t n_elements(MeshObj& self) { return self.value.elements.size(); }

std::uint64_t n_regions(MeshObj& self) { return Mesh::n_regions(self.value); }

// Each read recomputes all the area moments and keeps only the area.
double area(MeshObj& self) { return Mesh::area_moments(self.value).area; }

Ref geometric(MeshObj& self, Args&) { return to_py(Mesh::geometric(self.value)); }

// The shared borrow keeps the mesh reference valid while the lock is released. The area moments
// are computed inside the released section, before the warping solve.
Ref warping(MeshObj& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const double nu = a.get<double>("poissons_ratio");
    const Mesh& mesh = self.value;
    auto result =
        interruptible_without_gil([&](Stop stop) { return fea::warping(mesh, Mesh::area_moments(mesh), nu, stop); });
    return to_py(std::move(result));
}

Ref mesh_nodes(MeshObj& self, Args&) { return node_array(self.value.nodes); }

}  // namespace

// Flattens the nodes into an n-by-2 float array whose row i is (x, y) of node i. For example, 3
// nodes give 6 doubles shaped (3, 2).
Ref node_array(std::span<const Point> nodes) {
    std::vector<double> xy;
    xy.reserve(2 * nodes.size());
    for (const Point& p : nodes) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    return float_array_2d(std::move(xy), 2);
}

// Each Tri6 becomes a row of six indices: the three corners c0, c1, c2, then the midside nodes
// m01, m12, m20.
Ref element_array(std::span<const Tri6> elements) {
    std::vector<std::uint64_t> rows;
    rows.reserve(6 * elements.size());
    for (const Tri6& e : elements) rows.insert(rows.end(), {e.c0, e.c1, e.c2, e.m01, e.m12, e.m20});
    return u64_array_2d(std::move(rows), 6);
}

ClassDef Class<Mesh>::def{
    .name = "Mesh",
    .doc = doc::mesh,
    .methods =
        {
            method<&geometric>(doc::mesh_geometric),
            method<&warping>(doc::mesh_warping),
            method<&mesh_nodes>(doc::mesh_mesh_nodes),
        },
    .getters =
        {
            getter<&n_nodes>("n_nodes"),
            getter<&n_elements>("n_elements"),
            getter<&n_regions>("n_regions", doc::mesh_n_regions),
            getter<&area>("area", doc::mesh_area),
        },
};

}  // namespace tavrix::py
