#include "mesh/build.hpp"

#include "mesh/curve_order.hpp"
#include "mesh/mix_bits.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>

#include <bit>
#include <cmath>
#include <limits>

namespace tavrix::mesh {
namespace {

constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
constexpr double kDegreesPerRadian = 57.29577951308232;

// Cosine of the angle at `at` between the edges to `a` and `b`, clamped to [-1, 1]. A NaN
// cosine (a NaN coordinate of an imported mesh, or a zero-length edge) stays NaN, so that it
// cannot pass for a zero angle.
double corner_cosine(const Point& at, const Point& a, const Point& b) {
    const double ux = a.x - at.x, uy = a.y - at.y;
    const double vx = b.x - at.x, vy = b.y - at.y;
    const double cosine = (ux * vx + uy * vy) / (std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy));
    if (std::isnan(cosine)) return cosine;
    return cosine < -1.0 ? -1.0 : cosine > 1.0 ? 1.0 : cosine;
}

// The larger of `best` and `value`, a NaN value leaving `best`: std::fmax, which is a call into
// the maths library on every processor this builds for.
double larger(double best, double value) { return value > best ? value : best; }

// The largest cosine of a triangle's corners (its smallest angle), NaN ones left out; -2 when
// all three are NaN.
double largest_cosine(const Point& p0, const Point& p1, const Point& p2) {
    const double first = larger(-2.0, corner_cosine(p0, p1, p2));
    return larger(larger(first, corner_cosine(p1, p2, p0)), corner_cosine(p2, p0, p1));
}

// The angle of the largest cosine in degrees; infinite for the -2 of no angle at all. The arc
// cosine falls as the cosine grows: the smallest angle is that of the largest cosine, and one
// arc cosine for all the corners gives it.
double smallest_angle(double largest) {
    return largest < -1.0 ? INFINITY : std::acos(largest) * kDegreesPerRadian;
}

}  // namespace

double Quality::add(const Point& p0, const Point& p1, const Point& p2) {
    add_angles(p0, p1, p2);
    return add_area(p0, p1, p2);
}

void Quality::add_angles(const Point& p0, const Point& p1, const Point& p2) {
    min_angle_deg = std::fmin(min_angle_deg, smallest_angle(largest_cosine(p0, p1, p2)));
}

double Quality::add_area(const Point& p0, const Point& p1, const Point& p2) {
    const double area = std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x)) * 0.5;
    max_area = larger(max_area, area);
    return area;
}

ElementBuilder::ElementBuilder(std::span<const Point> vertices, std::size_t face_hint)
    : vertices_(vertices), node_of_vertex_(vertices.size(), kNone) {
    // A triangulation has about 1.5 edges per face; the table is kept at most half full.
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(16, face_hint * 3 + 8));
    edges_.assign(slots, EdgeSlot{kNone, 0});
    nodes_.reserve(vertices.size() + face_hint * 3 / 2 + 8);
    elements_.reserve(face_hint);
}

std::uint64_t ElementBuilder::corner(std::uint32_t vertex) {
    std::uint64_t& node = node_of_vertex_[vertex];
    if (node == kNone) {
        node = nodes_.size();
        nodes_.push_back(vertices_[vertex]);
        ++n_corner_;
    }
    return node;
}

std::uint64_t ElementBuilder::midside(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t key = a < b ? (std::uint64_t{a} << 32 | b) : (std::uint64_t{b} << 32 | a);
    if (2 * (edge_count_ + 1) > edges_.size()) {
        // More edges than the hint foresaw: double the table and re-insert.
        std::vector<EdgeSlot> bigger(edges_.size() * 2, EdgeSlot{kNone, 0});
        const std::size_t mask = bigger.size() - 1;
        for (const EdgeSlot& e : edges_) {
            if (e.key == kNone) continue;
            std::size_t slot = mix_bits(e.key) & mask;
            while (bigger[slot].key != kNone) slot = (slot + 1) & mask;
            bigger[slot] = e;
        }
        edges_ = std::move(bigger);
    }
    const std::size_t mask = edges_.size() - 1;
    std::size_t slot = mix_bits(key) & mask;
    while (edges_[slot].key != kNone) {
        if (edges_[slot].key == key) return edges_[slot].node;
        slot = (slot + 1) & mask;
    }
    const Point& pa = vertices_[a];
    const Point& pb = vertices_[b];
    const std::uint64_t node = nodes_.size();
    nodes_.push_back(Point{(pa.x + pb.x) * 0.5, (pa.y + pb.y) * 0.5});
    edges_[slot] = EdgeSlot{key, node};
    ++edge_count_;
    return node;
}

void ElementBuilder::prefetch(const std::array<std::uint32_t, 3>& face) const {
    const std::size_t mask = edges_.size() - 1;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t a = face[i], b = face[(i + 1) % 3];
        if (a >= vertices_.size() || b >= vertices_.size()) return;  // never an address past the tables
        __builtin_prefetch(&node_of_vertex_[a]);
        __builtin_prefetch(&vertices_[a]);
        const std::uint64_t key = a < b ? (std::uint64_t{a} << 32 | b) : (std::uint64_t{b} << 32 | a);
        __builtin_prefetch(&edges_[mix_bits(key) & mask]);
    }
}

double ElementBuilder::add(const std::array<std::uint32_t, 3>& face) {
    const auto [q0, q1, q2] = face;
    Tri6 e;
    e.c0 = corner(q0);
    e.c1 = corner(q1);
    e.c2 = corner(q2);
    e.m01 = midside(q0, q1);
    e.m12 = midside(q1, q2);
    e.m20 = midside(q2, q0);
    elements_.push_back(e);

    // The angles wait for `finish`, which measures them over all elements at once.
    return quality_.add_area(vertices_[q0], vertices_[q1], vertices_[q2]);
}

Mesh ElementBuilder::finish(std::vector<std::uint64_t> regions) && {
    Mesh mesh;
    mesh.nodes = std::move(nodes_);
    mesh.elements = std::move(elements_);
    mesh.regions = std::move(regions);
    // The smallest angle on the pool: a minimum is the same in any order of its terms.
    const double largest = tbb::parallel_reduce(
        tbb::blocked_range<std::size_t>(0, mesh.elements.size()), -2.0,
        [&](const tbb::blocked_range<std::size_t>& r, double largest) {
            for (std::size_t e = r.begin(); e != r.end(); ++e) {
                const Tri6& t = mesh.elements[e];
                largest = larger(largest, largest_cosine(mesh.nodes[t.c0], mesh.nodes[t.c1], mesh.nodes[t.c2]));
            }
            return largest;
        },
        [](double a, double b) { return larger(a, b); });
    mesh.min_angle_deg = std::fmin(quality_.min_angle_deg, smallest_angle(largest));
    mesh.max_area = quality_.max_area;
    mesh.n_corner = n_corner_;
    order_along_curve(mesh);
    return mesh;
}

}  // namespace tavrix::mesh
