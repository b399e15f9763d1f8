// Measures of a finished mesh that need no solve: area moments, boundary length, properties,
// region count.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "mesh/build.hpp"
#include "tavrix/mesh.hpp"
#include "tavrix/planar.hpp"

namespace tavrix {

AreaMoments Mesh::area_moments(const Mesh& mesh) {
    // Sums about a local origin near the nodes, so that a mesh far from the origin keeps its
    // digits (about the origin the parallel-axis term would cancel them).
    Bounds box = Bounds::none();
    box.widen(mesh.nodes);
    planar::Moments sums{local_origin(box)};
    for (const Tri6& e : mesh.elements) {
        const Point corners[3] = {mesh.nodes[e.c0], mesh.nodes[e.c1], mesh.nodes[e.c2]};
        planar::Moments element{sums.origin};
        element.add_ring(corners);
        // Clockwise elements count positively too.
        sums.add(element, element.a < 0.0 ? -1.0 : 1.0);
    }
    AreaMoments m = sums.about_centroid();
    m.area = std::fabs(m.area);
    m.ixx_c = std::fabs(m.ixx_c);
    m.iyy_c = std::fabs(m.iyy_c);
    return m;
}

double Mesh::boundary_perimeter(const Mesh& mesh) {
    // Corner edges under their unordered key, with the number of elements using each.
    std::unordered_map<mesh::NodePair, std::uint32_t, mesh::NodePairHash> uses;
    uses.reserve(mesh.elements.size() * 2);
    auto count = [&](std::uint64_t i, std::uint64_t j) { ++uses[mesh::node_pair(i, j)]; };
    for (const Tri6& e : mesh.elements) {
        count(e.c0, e.c1);
        count(e.c1, e.c2);
        count(e.c2, e.c0);
    }
    double total = 0.0;
    for (const auto& [edge, n] : uses) {
        if (n != 1) continue;
        const Point& p = mesh.nodes[edge.first];
        const Point& q = mesh.nodes[edge.second];
        total += planar::distance(p, q);
    }
    return total;
}

GeometricResults Mesh::geometric(const Mesh& mesh) {
    Bounds b = Bounds::none();
    b.widen(mesh.nodes);  // over every node, midside ones included
    return properties::from_moments(area_moments(mesh), b, boundary_perimeter(mesh));
}

std::uint64_t Mesh::n_regions(const Mesh& mesh) {
    std::vector<std::uint64_t> tags = mesh.regions;
    std::sort(tags.begin(), tags.end());
    return static_cast<std::uint64_t>(std::unique(tags.begin(), tags.end()) - tags.begin());
}

}  // namespace tavrix
