// Measures of a finished mesh that need no solve: area moments, boundary length, properties.
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <array>
#include <cmath>
#include <unordered_map>

#include "mesh/build.hpp"
#include "tavrix/mesh.hpp"
#include "tavrix/properties.hpp"

namespace tavrix {

namespace {

// One corner triangle as its area (positive in either orientation), its centroid from
// `origin` and the offsets of its corners from that centroid: ∫x² = a (gx² + Σ ux² / 12) and
// ∫xy = a (gx gy + Σ ux uy / 12) over it. The area comes from the sides as the coordinates
// give them: the corners taken from an origin that is not a round number carry a rounding of
// the coordinates' size, which moves the area of a thin triangle by a good part of its digits.
struct CornerTriangle {
    double area;
    Point centroid;
    std::array<Point, 3> offsets;
};

CornerTriangle corner_triangle(const Mesh& mesh, const Tri6& e, Point origin) {
    const Point& n0 = mesh.nodes[e.c0];
    const Point& n1 = mesh.nodes[e.c1];
    const Point& n2 = mesh.nodes[e.c2];
    CornerTriangle t;
    // The cross product of a thin triangle's sides is the small difference of two products.
    t.area = 0.5 * std::fabs(properties::difference_of_products(n1.x - n0.x, n2.y - n0.y, n2.x - n0.x, n1.y - n0.y));
    const Point p0{n0.x - origin.x, n0.y - origin.y}, p1{n1.x - origin.x, n1.y - origin.y},
        p2{n2.x - origin.x, n2.y - origin.y};
    const Point g{(p0.x + p1.x + p2.x) / 3.0, (p0.y + p1.y + p2.y) / 3.0};
    t.centroid = g;
    t.offsets = {Point{p0.x - g.x, p0.y - g.y}, Point{p1.x - g.x, p1.y - g.y}, Point{p2.x - g.x, p2.y - g.y}};
    return t;
}

// A sum that carries the rounding error of its additions (Neumaier's compensated sum): the
// first moments about a point near the centroid are a sum of terms of both signs that nearly
// cancel, and a long thin part needs its centroid to the last digits of its coordinates.
class CompensatedSum {
public:
    void add(double v) {
        const double t = sum_ + v;
        carry_ += std::fabs(sum_) >= std::fabs(v) ? (sum_ - t) + v : (v - t) + sum_;
        sum_ = t;
    }
    void add(const CompensatedSum& other) {
        add(other.sum_);
        carry_ += other.carry_;
    }
    double value() const { return sum_ + carry_; }

private:
    double sum_ = 0.0;
    double carry_ = 0.0;
};

// The sums of one pass over the corner triangles.
struct MomentSums {
    CompensatedSum area, fx, fy, ixx, iyy, ixy;

    MomentSums& operator+=(const MomentSums& o) {
        area.add(o.area);
        fx.add(o.fx);
        fy.add(o.fy);
        ixx.add(o.ixx);
        iyy.add(o.iyy);
        ixy.add(o.ixy);
        return *this;
    }
};

// Elements per part of the reductions; the parts are fixed by the element count alone, so the
// sums are the same on any number of threads.
constexpr std::size_t kMomentGrain = 2048;

// The area and first moments about `origin` (second_moments false), or all six sums, each
// triangle's weighted by its entry of `weights` (1 when there are none).
MomentSums moment_sums(const Mesh& mesh, std::span<const double> weights, Point origin, bool second_moments) {
    return tbb::parallel_deterministic_reduce(
        tbb::blocked_range<std::size_t>(0, mesh.elements.size(), kMomentGrain), MomentSums{},
        [&](const tbb::blocked_range<std::size_t>& range, MomentSums acc) {
            for (std::size_t e = range.begin(); e != range.end(); ++e) {
                CornerTriangle t = corner_triangle(mesh, mesh.elements[e], origin);
                if (!weights.empty()) t.area *= weights[e];
                const Point& g = t.centroid;
                acc.area.add(t.area);
                acc.fx.add(t.area * g.x);
                acc.fy.add(t.area * g.y);
                if (!second_moments) continue;
                double uu = 0.0, vv = 0.0, uv = 0.0;
                for (const Point& d : t.offsets) {
                    uu += d.x * d.x;
                    vv += d.y * d.y;
                    uv += d.x * d.y;
                }
                acc.iyy.add(t.area * (g.x * g.x + uu / 12.0));
                acc.ixx.add(t.area * (g.y * g.y + vv / 12.0));
                acc.ixy.add(t.area * (g.x * g.y + uv / 12.0));
            }
            return acc;
        },
        [](MomentSums a, const MomentSums& b) { return a += b; });
}

}  // namespace

AreaMoments Mesh::area_moments(const Mesh& mesh) { return area_moments(mesh, {}); }

AreaMoments Mesh::area_moments(const Mesh& mesh, std::span<const double> weights) {
    // Every corner triangle is integrated from its own centroid and the offsets of its corners
    // from it, so that no term is a difference of large numbers: the shoelace sums about a
    // distant origin lose the digits in which a long thin part at a slant keeps its smaller
    // principal moment (the small difference ixx·iyy − ixy²) and in which its shear functions
    // need its centroid. A first pass finds the centroid about a local origin near the nodes; a
    // second, with compensated sums, the area, first and second moments about that first
    // centroid, whose first moments then move it the last small step.
    Bounds box = Bounds::none();
    box.widen(mesh.nodes);
    const Point o = local_origin(box);
    const MomentSums first = moment_sums(mesh, weights, o, false);
    const double a0 = first.area.value();
    const Point c0{o.x + first.fx.value() / a0, o.y + first.fy.value() / a0};
    const MomentSums s = moment_sums(mesh, weights, c0, true);
    AreaMoments m;
    m.area = s.area.value();
    const double dx = s.fx.value() / m.area, dy = s.fy.value() / m.area;  // from c0 to the centroid
    m.cx = c0.x + dx;
    m.cy = c0.y + dy;
    // Parallel-axis steps of the size of the last digits of the first centroid.
    m.ixx_c = s.ixx.value() - m.area * dy * dy;
    m.iyy_c = s.iyy.value() - m.area * dx * dx;
    m.ixy_c = s.ixy.value() - m.area * dx * dy;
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

}  // namespace tavrix
