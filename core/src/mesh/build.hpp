// Turns triangulator faces into six-node elements: corner nodes shared per vertex, one
// midside node per edge shared by the two faces on it, and the running quality measures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "tavrix/mesh.hpp"

namespace tavrix::mesh {

// An unordered pair of node indices, stored as (smaller, larger), and its hash: the key of the
// edge maps of imported meshes and of the boundary length.
using NodePair = std::pair<std::uint64_t, std::uint64_t>;

inline NodePair node_pair(std::uint64_t a, std::uint64_t b) { return a < b ? NodePair{a, b} : NodePair{b, a}; }

struct NodePairHash {
    std::size_t operator()(const NodePair& k) const noexcept {
        return std::hash<std::uint64_t>()(k.first * 0x9e3779b97f4a7c15ULL ^ k.second);
    }
};

// The running quality measures of a mesh: the smallest interior angle of any corner triangle
// (degrees, from 180) and the largest corner-triangle area (from 0); NaN values leave them.
struct Quality {
    double min_angle_deg = 180.0;
    double max_area = 0.0;

    // Takes in the corner triangle p0 p1 p2 (either orientation) and returns its area.
    double add(const Point& p0, const Point& p1, const Point& p2);
    // The two halves of `add`: the triangle's angles alone, and its area alone (returned).
    void add_angles(const Point& p0, const Point& p1, const Point& p2);
    double add_area(const Point& p0, const Point& p1, const Point& p2);
};

class ElementBuilder {
public:
    // `vertices` are the triangulator's vertex positions, read by `add` and kept by reference;
    // `face_hint` sizes the lookups (the number of faces expected).
    ElementBuilder(std::span<const Point> vertices, std::size_t face_hint);

    // Appends the element of one counter-clockwise face and returns its corner-triangle area.
    double add(const std::array<std::uint32_t, 3>& face);

    // Asks the processor to fetch what `add(face)` will read: the lookups are scattered over
    // tables of millions of entries, so a face given `kPrefetchAhead` faces ahead of its `add`
    // is read from cache instead of waiting on memory. It changes nothing else.
    static constexpr std::size_t kPrefetchAhead = 16;
    void prefetch(const std::array<std::uint32_t, 3>& face) const;

    std::size_t element_count() const noexcept { return elements_.size(); }

    // The finished mesh; `regions` must hold one entry per element.
    Mesh finish(std::vector<std::uint64_t> regions) &&;

private:
    std::uint64_t corner(std::uint32_t vertex);
    std::uint64_t midside(std::uint32_t a, std::uint32_t b);

    std::span<const Point> vertices_;
    std::vector<std::uint64_t> node_of_vertex_;  // kNone until the vertex is met
    // Open addressing on the unordered vertex pair; the table is kept at most half full. Key
    // and node side by side: one cache line per probe.
    struct EdgeSlot {
        std::uint64_t key;
        std::uint64_t node;
    };
    std::vector<EdgeSlot> edges_;
    std::size_t edge_count_ = 0;
    std::vector<Point> nodes_;
    std::vector<Tri6> elements_;
    Quality quality_;
    std::uint64_t n_corner_ = 0;
};

}  // namespace tavrix::mesh
