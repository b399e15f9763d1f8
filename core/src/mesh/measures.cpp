// Measures of a finished mesh that need no solve: area moments, boundary length, properties,
// region count.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "mesh/build.hpp"
#include "tavrix/mesh.hpp"

namespace tavrix {

AreaMoments Mesh::area_moments(const Mesh& mesh) {
    // Sums about a local origin near the nodes, so that a mesh far from the origin keeps its
    // digits (about the origin the parallel-axis term would cancel them).
    Bounds box = Bounds::none();
    box.widen(mesh.nodes);
    const Point o = local_origin(box);
    double a_sum = 0.0, sx = 0.0, sy = 0.0, ixx0 = 0.0, iyy0 = 0.0, ixy0 = 0.0;
    for (const Tri6& e : mesh.elements) {
        const Point p[3] = {Point{mesh.nodes[e.c0].x - o.x, mesh.nodes[e.c0].y - o.y},
                            Point{mesh.nodes[e.c1].x - o.x, mesh.nodes[e.c1].y - o.y},
                            Point{mesh.nodes[e.c2].x - o.x, mesh.nodes[e.c2].y - o.y}};
        double c[3];
        for (int k = 0; k < 3; ++k) {
            const Point& i = p[k];
            const Point& j = p[(k + 1) % 3];
            c[k] = i.x * j.y - j.x * i.y;
        }
        const double a = 0.5 * (c[0] + c[1] + c[2]);
        // Clockwise elements count positively too.
        const double s = a < 0.0 ? -1.0 : 1.0;
        double fx = 0.0, fy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
        for (int k = 0; k < 3; ++k) {
            const Point& i = p[k];
            const Point& j = p[(k + 1) % 3];
            fx += (i.x + j.x) * c[k] / 6.0;
            fy += (i.y + j.y) * c[k] / 6.0;
            syy += (i.x * i.x + i.x * j.x + j.x * j.x) * c[k] / 12.0;
            sxx += (i.y * i.y + i.y * j.y + j.y * j.y) * c[k] / 12.0;
            sxy += (i.x * j.y + 2.0 * i.x * i.y + 2.0 * j.x * j.y + j.x * i.y) * c[k] / 24.0;
        }
        a_sum += s * a;
        sx += s * fx;
        sy += s * fy;
        ixx0 += s * sxx;
        iyy0 += s * syy;
        ixy0 += s * sxy;
    }
    const double cx = sx / a_sum, cy = sy / a_sum;  // from the local origin
    AreaMoments m;
    m.area = std::fabs(a_sum);
    m.cx = o.x + cx;
    m.cy = o.y + cy;
    m.ixx_c = std::fabs(ixx0 - a_sum * cy * cy);
    m.iyy_c = std::fabs(iyy0 - a_sum * cx * cx);
    m.ixy_c = ixy0 - cy * a_sum * cx;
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
        total += std::hypot(q.x - p.x, q.y - p.y);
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
