// Measures of a finished mesh that need no solve: area moments, boundary length, properties,
// region count.
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "mesh/build.hpp"
#include "tavrix/mesh.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/properties.hpp"

namespace tavrix {

namespace {

// One corner triangle as twice its area (positive in either orientation) and its corners from
// `origin`, over which ∫1 = a, ∫x = a Σx / 3, ∫x² = a ((Σx)² + Σx²) / 12 and
// ∫xy = a (Σx Σy + Σ x y) / 12: sums of squares, or of products no larger than they. Twice
// the area comes from the sides as the coordinates give them, as a difference of products
// without cancellation: corners taken from an origin that is not a round number carry a
// rounding of the coordinates' size, which would move the area of a thin triangle by a good
// part of its digits.
struct CornerTriangle {
    double twice_area;
    std::array<Point, 3> p;
};

inline CornerTriangle corner_triangle(const Mesh& mesh, const Tri6& e, Point origin) {
    const Point& n0 = mesh.nodes[e.c0];
    const Point& n1 = mesh.nodes[e.c1];
    const Point& n2 = mesh.nodes[e.c2];
    return {std::fabs(properties::difference_of_products(n1.x - n0.x, n2.y - n0.y, n2.x - n0.x, n1.y - n0.y)),
            {Point{n0.x - origin.x, n0.y - origin.y}, Point{n1.x - origin.x, n1.y - origin.y},
             Point{n2.x - origin.x, n2.y - origin.y}}};
}

// A sum that carries the rounding error of its additions (each error recovered exactly by
// Knuth's two-sum, without a branch): the first moments about a point near the centroid are a
// sum of terms of both signs that nearly cancel, and a long thin part needs its centroid to
// the last digits of its coordinates.
class CompensatedSum {
public:
    void add(double v) {
        const double t = sum_ + v;
        const double v_part = t - sum_;
        carry_ += (sum_ - (t - v_part)) + (v - v_part);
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

// The sums of the moments pass: twice the area, six times the first moments and 24 times the
// second moments (the factors of CornerTriangle's forms, taken out once at the end).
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

// Twice the area of element e's corner triangle times its weight (1 without weights).
double weighted(double twice_area, std::span<const double> weights, std::size_t e) {
    return weights.empty() ? twice_area : twice_area * weights[e];
}

// A first centroid: plain sums of the triangles' areas and first moments about `origin`.
Point first_centroid(const Mesh& mesh, std::span<const double> weights, Point origin) {
    struct Sums {
        double a = 0.0, fx = 0.0, fy = 0.0;
    };
    const Sums s = tbb::parallel_deterministic_reduce(
        tbb::blocked_range<std::size_t>(0, mesh.elements.size(), kMomentGrain), Sums{},
        [&](const tbb::blocked_range<std::size_t>& range, Sums acc) {
            for (std::size_t e = range.begin(); e != range.end(); ++e) {
                const CornerTriangle t = corner_triangle(mesh, mesh.elements[e], origin);
                const double a = weighted(t.twice_area, weights, e);
                acc.a += a;
                acc.fx += a * (t.p[0].x + t.p[1].x + t.p[2].x);
                acc.fy += a * (t.p[0].y + t.p[1].y + t.p[2].y);
            }
            return acc;
        },
        [](Sums x, const Sums& y) { return Sums{x.a + y.a, x.fx + y.fx, x.fy + y.fy}; });
    return Point{origin.x + s.fx / (3.0 * s.a), origin.y + s.fy / (3.0 * s.a)};
}

// The area, first and second moments about `origin` (MomentSums' multiples).
MomentSums moment_sums(const Mesh& mesh, std::span<const double> weights, Point origin) {
    return tbb::parallel_deterministic_reduce(
        tbb::blocked_range<std::size_t>(0, mesh.elements.size(), kMomentGrain), MomentSums{},
        [&](const tbb::blocked_range<std::size_t>& range, MomentSums acc) {
            for (std::size_t e = range.begin(); e != range.end(); ++e) {
                const CornerTriangle t = corner_triangle(mesh, mesh.elements[e], origin);
                const double a = weighted(t.twice_area, weights, e);
                double sx = 0.0, sy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
                for (const Point& q : t.p) {
                    sx += q.x;
                    sy += q.y;
                    sxx += q.x * q.x;
                    syy += q.y * q.y;
                    sxy += q.x * q.y;
                }
                acc.area.add(a);
                acc.fx.add(a * sx);
                acc.fy.add(a * sy);
                acc.iyy.add(a * (sx * sx + sxx));
                acc.ixx.add(a * (sy * sy + syy));
                acc.ixy.add(a * (sx * sy + sxy));
            }
            return acc;
        },
        [](MomentSums a, const MomentSums& b) { return a += b; });
}

}  // namespace

AreaMoments Mesh::area_moments(const Mesh& mesh) { return area_moments(mesh, {}); }

AreaMoments Mesh::area_moments(const Mesh& mesh, std::span<const double> weights) {
    // Every term of the sums is a square, or a product no larger than the squares, of corner
    // coordinates taken from a point near the centroid: no term is a difference of large
    // numbers, as in shoelace sums about a distant origin, which lose the digits in which a
    // long thin part at a slant keeps its smaller principal moment (the small difference
    // ixx·iyy − ixy²) and in which its shear functions need its centroid. A first pass finds
    // the centroid about a corner of the mesh (as near as the centroid is; an empty mesh has
    // neither area nor centroid); a second, with compensated sums, the area, first and second
    // moments about that first centroid, whose first moments then move it the last small step.
    const Point corner = mesh.elements.empty() ? Point{0.0, 0.0} : mesh.nodes[mesh.elements.front().c0];
    const Point c0 = first_centroid(mesh, weights, corner);
    const MomentSums s = moment_sums(mesh, weights, c0);
    AreaMoments m;
    const double twice_area = s.area.value();
    m.area = twice_area / 2.0;
    const double dx = s.fx.value() / (3.0 * twice_area), dy = s.fy.value() / (3.0 * twice_area);  // c0 to centroid
    m.cx = c0.x + dx;
    m.cy = c0.y + dy;
    // Parallel-axis steps of the size of the last digits of the first centroid.
    m.ixx_c = s.ixx.value() / 24.0 - m.area * dy * dy;
    m.iyy_c = s.iyy.value() / 24.0 - m.area * dx * dx;
    m.ixy_c = s.ixy.value() / 24.0 - m.area * dx * dy;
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
