#include "mesh/curve_order.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace tavrix::mesh {
namespace {

constexpr int kBits = 20;  // grid of 2^20 cells along each side of the bounding box
constexpr std::uint32_t kCells = std::uint32_t{1} << kBits;

// Distance along the Hilbert curve of cell (x, y) of the 2^kBits grid. Without branches: the
// quadrant bits follow no pattern a branch predictor could learn.
std::uint64_t hilbert_index(std::uint32_t x, std::uint32_t y) {
    std::uint64_t d = 0;
    for (int bit = kBits - 1; bit >= 0; --bit) {
        const std::uint32_t rx = (x >> bit) & 1, ry = (y >> bit) & 1;
        d += (std::uint64_t{1} << (2 * bit)) * ((3 * rx) ^ ry);
        // In the lower quadrants the curve is turned: reflected when rx = 1, then transposed.
        const std::uint32_t reflect = (0u - (rx & (ry ^ 1))) & (kCells - 1);
        x ^= reflect;
        y ^= reflect;
        const std::uint32_t transpose = (x ^ y) & (0u - (ry ^ 1));
        x ^= transpose;
        y ^= transpose;
    }
    return d;
}

// body(i) for i in [begin, end) on the engine's pool (each i written by one call only).
template <class Body>
void parallel_for(std::size_t begin, std::size_t end, const Body& body) {
    if (begin >= end) return;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(begin, end), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t i = r.begin(); i != r.end(); ++i) body(i);
    });
}

// Cell of coordinate v on [lo, lo + span); a NaN or out-of-range value takes the nearest end.
std::uint32_t cell(double v, double lo, double scale) {
    const double t = (v - lo) * scale;
    if (!(t > 0.0)) return 0;
    return t >= kCells - 1 ? kCells - 1 : static_cast<std::uint32_t>(t);
}

}  // namespace

void order_along_curve(Mesh& mesh) {
    const std::size_t n = mesh.nodes.size();
    if (n < 3) return;
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (const Point& p : mesh.nodes) {
        xmin = std::fmin(xmin, p.x);
        xmax = std::fmax(xmax, p.x);
        ymin = std::fmin(ymin, p.y);
        ymax = std::fmax(ymax, p.y);
    }
    // One scale for both axes keeps the curve's cells square.
    const double span = std::fmax(xmax - xmin, ymax - ymin);
    const double scale = span > 0.0 && std::isfinite(span) ? (kCells - 1) / span : 0.0;

    // Every node but node 0 in curve order, ties in the old order: a stable radix sort on the
    // 2·kBits-bit curve index, kDigit bits a pass.
    struct Keyed {
        std::uint64_t key, node;
    };
    std::vector<Keyed> order(n - 1), swap(n - 1);
    parallel_for(1, n, [&](std::size_t i) {
        const Point& p = mesh.nodes[i];
        order[i - 1] = {hilbert_index(cell(p.x, xmin, scale), cell(p.y, ymin, scale)), i};
    });
    constexpr int kDigit = 10;
    constexpr std::uint64_t kMask = (std::uint64_t{1} << kDigit) - 1;
    std::vector<std::size_t> start(kMask + 2);
    for (int shift = 0; shift < 2 * kBits; shift += kDigit) {
        std::fill(start.begin(), start.end(), 0);
        for (const Keyed& k : order) ++start[((k.key >> shift) & kMask) + 1];
        std::partial_sum(start.begin(), start.end(), start.begin());
        for (const Keyed& k : order) swap[start[(k.key >> shift) & kMask]++] = k;
        order.swap(swap);
    }
    swap = {};

    std::vector<std::uint64_t> new_of_old(n);
    std::vector<Point> nodes(n);
    new_of_old[0] = 0;
    nodes[0] = mesh.nodes[0];
    parallel_for(0, n - 1, [&](std::size_t k) {
        new_of_old[order[k].node] = k + 1;
        nodes[k + 1] = mesh.nodes[order[k].node];
    });
    order = {};
    mesh.nodes = std::move(nodes);

    // Elements by their lowest new node number, ties in the old order (a counting sort).
    const std::size_t ne = mesh.elements.size();
    std::vector<std::uint64_t> lowest(ne), first(n + 1, 0);
    parallel_for(0, ne, [&](std::size_t e) {
        Tri6& t = mesh.elements[e];
        for (std::uint64_t* i : {&t.c0, &t.c1, &t.c2, &t.m01, &t.m12, &t.m20}) *i = new_of_old[*i];
        lowest[e] = std::min({t.c0, t.c1, t.c2, t.m01, t.m12, t.m20});
    });
    for (std::size_t e = 0; e < ne; ++e) ++first[lowest[e] + 1];
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<std::uint64_t> old_of_new(ne);
    for (std::size_t e = 0; e < ne; ++e) old_of_new[first[lowest[e]]++] = e;
    std::vector<Tri6> elements(ne);
    parallel_for(0, ne, [&](std::size_t k) { elements[k] = mesh.elements[old_of_new[k]]; });
    mesh.elements = std::move(elements);
    if (mesh.regions.size() == ne) {
        std::vector<std::uint64_t> regions(ne);
        for (std::size_t k = 0; k < ne; ++k) regions[k] = mesh.regions[old_of_new[k]];
        mesh.regions = std::move(regions);
    }
}

}  // namespace tavrix::mesh
