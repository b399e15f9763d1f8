#include "mesh/curve_order.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <span>
#include <utility>
#include <vector>

namespace tavrix::mesh {
namespace {

constexpr int kBits = 20;  // grid of 2^20 cells along each side of the bounding box
constexpr std::uint32_t kCells = std::uint32_t{1} << kBits;

// The curve read four levels at a time. At each level the remaining quadrants are turned by one
// of four transforms of the cell's coordinates (transposed or not, reflected or not: bit 0 and bit
// 1 of the state); one entry maps a state and four bits of x and of y to the four digits of the
// index they give and the state after them.
struct HilbertStep {
    std::uint8_t digits;
    std::uint8_t state;
};

constexpr std::array<HilbertStep, 1024> hilbert_steps() {
    std::array<HilbertStep, 1024> table{};
    for (int first = 0; first < 4; ++first) {
        for (int xs = 0; xs < 16; ++xs) {
            for (int ys = 0; ys < 16; ++ys) {
                int state = first, digits = 0;
                for (int level = 3; level >= 0; --level) {
                    const int transposed = state & 1, reflected = state >> 1;
                    int rx = ((xs >> level) & 1) ^ reflected, ry = ((ys >> level) & 1) ^ reflected;
                    if (transposed) std::swap(rx, ry);
                    digits = 4 * digits + ((3 * rx) ^ ry);
                    // In the lower quadrants the curve is turned: reflected when rx = 1, then
                    // transposed.
                    state = (transposed ^ (ry ^ 1)) | ((reflected ^ (rx & (ry ^ 1))) << 1);
                }
                table[(first << 8) | (xs << 4) | ys] = {static_cast<std::uint8_t>(digits),
                                                        static_cast<std::uint8_t>(state)};
            }
        }
    }
    return table;
}

constexpr std::array<HilbertStep, 1024> kHilbertSteps = hilbert_steps();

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

struct Keyed {
    std::uint64_t key, item;
};

// Sorts [first, last) by key in place, equal keys in their given order: quick for the few dozen
// items of a bucket, nearly sorted or not.
template <class It>
void insertion_sort(It first, It last) {
    for (auto i = first; i != last; ++i) {
        const Keyed item = *i;
        auto j = i;
        for (; j != first && item.key < (j - 1)->key; --j) *j = *(j - 1);
        *j = item;
    }
}

// Sorts `items` (keys below 2^bits) into `out` by key, equal keys in their given order. One
// pass spreads the items into buckets by their top digit, chunk by chunk on the pool (each chunk
// writes after the chunks before it in every bucket, so the spread keeps the given order);
// then the buckets are sorted stably, side by side. Two passes over the items where a radix
// sort of the whole key would take four, and all on the pool.
void stable_sort_by_key(std::span<const Keyed> items, std::span<Keyed> out, int bits) {
    constexpr int kDigit = 10;
    constexpr std::size_t kBuckets = std::size_t{1} << kDigit;
    constexpr std::size_t kChunk = std::size_t{1} << 15;
    const int shift = std::max(0, bits - kDigit);
    const std::size_t n = items.size();
    const std::size_t chunks = (n + kChunk - 1) / kChunk;
    auto bucket = [&](const Keyed& k) { return static_cast<std::size_t>(k.key >> shift) & (kBuckets - 1); };

    // Per chunk and bucket: the count, then where the chunk's first item of the bucket goes.
    std::vector<std::size_t> place(chunks * kBuckets, 0);
    parallel_for(0, chunks, [&](std::size_t c) {
        std::size_t* counts = &place[c * kBuckets];
        for (std::size_t i = c * kChunk, end = std::min(n, i + kChunk); i < end; ++i) ++counts[bucket(items[i])];
    });
    std::vector<std::size_t> start(kBuckets + 1);
    std::size_t total = 0;
    for (std::size_t b = 0; b < kBuckets; ++b) {
        start[b] = total;
        for (std::size_t c = 0; c < chunks; ++c) {
            const std::size_t count = place[c * kBuckets + b];
            place[c * kBuckets + b] = total;
            total += count;
        }
    }
    start[kBuckets] = total;
    parallel_for(0, chunks, [&](std::size_t c) {
        std::size_t* next = &place[c * kBuckets];
        for (std::size_t i = c * kChunk, end = std::min(n, i + kChunk); i < end; ++i) {
            out[next[bucket(items[i])]++] = items[i];
        }
    });
    // Each bucket stably: a few dozen items by insertion in place; more are spread by one more
    // digit first (a thin section's nodes crowd into few buckets of the top digit), and a crowd
    // left in one sub-bucket (a cluster of fine elements) goes to a merge sort.
    constexpr int kSubDigit = 8;
    constexpr std::size_t kSubBuckets = std::size_t{1} << kSubDigit;
    const int sub_shift = std::max(0, shift - kSubDigit);
    auto sort_run = [](std::span<Keyed>::iterator first, std::span<Keyed>::iterator last) {
        if (last - first <= 64) return insertion_sort(first, last);
        std::stable_sort(first, last, [](const Keyed& x, const Keyed& y) { return x.key < y.key; });
    };
    parallel_for(0, kBuckets, [&](std::size_t b) {
        const auto first = out.begin() + start[b], last = out.begin() + start[b + 1];
        if (last - first <= 64 || shift == 0) return sort_run(first, last);
        auto sub = [&](const Keyed& k) { return static_cast<std::size_t>(k.key >> sub_shift) & (kSubBuckets - 1); };
        std::array<std::size_t, kSubBuckets + 1> at{};
        for (auto i = first; i != last; ++i) ++at[sub(*i) + 1];
        std::partial_sum(at.begin(), at.end(), at.begin());
        const std::vector<Keyed> spread(first, last);
        std::array<std::size_t, kSubBuckets> next;
        std::copy(at.begin(), at.end() - 1, next.begin());
        for (const Keyed& k : spread) first[next[sub(k)]++] = k;
        for (std::size_t s = 0; s < kSubBuckets; ++s) sort_run(first + at[s], first + at[s + 1]);
    });
}

// An array of `n` items left uninitialised: every item is written before it is read, on the
// pool, so the pages are first touched there rather than zeroed on one thread.
std::unique_ptr<Keyed[]> keyed_array(std::size_t n) { return std::unique_ptr<Keyed[]>(new Keyed[n]); }

}  // namespace

std::uint64_t hilbert_index(std::uint32_t x, std::uint32_t y) {
    std::uint64_t d = 0;
    unsigned state = 0;
    for (int shift = kBits - 4; shift >= 0; shift -= 4) {
        const HilbertStep step = kHilbertSteps[(state << 8) | (((x >> shift) & 15u) << 4) | ((y >> shift) & 15u)];
        d = (d << 8) | step.digits;
        state = step.state;
    }
    return d;
}

void order_along_curve(Mesh& mesh) {
    const std::size_t n = mesh.nodes.size();
    if (n < 3) return;
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (const Point& p : mesh.nodes) {
        // A NaN coordinate leaves the box as it was (as std::fmin and std::fmax would, without
        // their library calls).
        xmin = p.x < xmin ? p.x : xmin;
        xmax = p.x > xmax ? p.x : xmax;
        ymin = p.y < ymin ? p.y : ymin;
        ymax = p.y > ymax ? p.y : ymax;
    }
    // One scale for both axes keeps the curve's cells square.
    const double span = std::fmax(xmax - xmin, ymax - ymin);
    const double scale = span > 0.0 && std::isfinite(span) ? (kCells - 1) / span : 0.0;

    // Every node but node 0 in curve order, ties in the old order.
    auto keyed = keyed_array(n - 1), order = keyed_array(n - 1);
    parallel_for(1, n, [&](std::size_t i) {
        const Point& p = mesh.nodes[i];
        keyed[i - 1] = {hilbert_index(cell(p.x, xmin, scale), cell(p.y, ymin, scale)), i};
    });
    stable_sort_by_key({keyed.get(), n - 1}, {order.get(), n - 1}, 2 * kBits);
    keyed.reset();

    std::vector<std::uint64_t> new_of_old(n);
    std::vector<Point> nodes(n);
    new_of_old[0] = 0;
    nodes[0] = mesh.nodes[0];
    parallel_for(0, n - 1, [&](std::size_t k) {
        new_of_old[order[k].item] = k + 1;
        nodes[k + 1] = mesh.nodes[order[k].item];
    });
    order.reset();
    mesh.nodes = std::move(nodes);

    // Elements by their lowest new node number, ties in the old order.
    const std::size_t ne = mesh.elements.size();
    auto lowest = keyed_array(ne), by_lowest = keyed_array(ne);
    parallel_for(0, ne, [&](std::size_t e) {
        Tri6& t = mesh.elements[e];
        for (std::uint64_t* i : {&t.c0, &t.c1, &t.c2, &t.m01, &t.m12, &t.m20}) *i = new_of_old[*i];
        lowest[e] = {std::min({t.c0, t.c1, t.c2, t.m01, t.m12, t.m20}), e};
    });
    stable_sort_by_key({lowest.get(), ne}, {by_lowest.get(), ne}, std::bit_width(n));
    lowest.reset();
    std::vector<Tri6> elements(ne);
    parallel_for(0, ne, [&](std::size_t k) { elements[k] = mesh.elements[by_lowest[k].item]; });
    mesh.elements = std::move(elements);
    if (mesh.regions.size() == ne) {
        std::vector<std::uint64_t> regions(ne);
        parallel_for(0, ne, [&](std::size_t k) { regions[k] = mesh.regions[by_lowest[k].item]; });
        mesh.regions = std::move(regions);
    }
}

}  // namespace tavrix::mesh
