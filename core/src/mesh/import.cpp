// Meshes completed from imported triangles: three-node triangles get shared midside nodes at
// their edge midpoints, six-node triangles are taken as they are. Both turn a clockwise element
// counter-clockwise and leave out the nodes no element uses.
#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <utility>

#include "mesh/build.hpp"
#include "tavrix/format.hpp"
#include "tavrix/planar.hpp"

namespace tavrix {
namespace {

// Triangles completed between two polls of the caller's Stop.
constexpr std::size_t kPollEvery = 1024;

// The midside node of every edge met so far, by unordered pair of corners: open addressing in
// one flat table kept at most half full. A node-based hash map would allocate once per edge,
// and freeing millions of those at the end of an import takes tenths of a second that no poll
// can cut short.
class MidsideTable {
public:
    explicit MidsideTable(std::size_t expected) : slots_(std::bit_ceil(std::max<std::size_t>(2 * expected, 16))) {}

    // The node of edge (a, b), or `fresh` when the edge is new (then stored for it); and
    // whether it was new.
    std::pair<std::uint64_t, bool> find_or_add(std::uint64_t a, std::uint64_t b, std::uint64_t fresh) {
        const mesh::NodePair key = mesh::node_pair(a, b);
        if (2 * (count_ + 1) > slots_.size()) grow();
        Slot& slot = place(key);
        if (slot.node != kEmpty) return {slot.node, false};
        slot = Slot{key, fresh};
        ++count_;
        return {fresh, true};
    }

private:
    // A node index is below the node count, never kEmpty.
    static constexpr std::uint64_t kEmpty = UINT64_MAX;
    struct Slot {
        mesh::NodePair key{};
        std::uint64_t node = kEmpty;
    };

    // The slot of `key`, or the empty one where it goes.
    Slot& place(const mesh::NodePair& key) {
        const std::size_t mask = slots_.size() - 1;
        // SplitMix64's finaliser: every bit of the pair reaches the low bits that pick a slot.
        std::uint64_t h = key.first * 0x9E3779B97F4A7C15ull ^ key.second;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
        std::size_t i = static_cast<std::size_t>(h) & mask;
        while (slots_[i].node != kEmpty && slots_[i].key != key) i = (i + 1) & mask;
        return slots_[i];
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old) {
            if (s.node != kEmpty) place(s.key) = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// Whether the corner triangle a, b, c runs clockwise.
bool clockwise(Point a, Point b, Point c) { return planar::signed_area(std::array{a, b, c}) < 0.0; }

// The given nodes that some element uses, kept in their order, and each node's new index. A node
// no element uses belongs to no element of the section: left in, it would stand alone as a part
// of the section that no element joins to the rest. Nothing is built when every node is used,
// so such a mesh keeps its numbering.
class UsedNodes {
public:
    explicit UsedNodes(std::size_t n) : used_(n, false) {}
    void use(std::uint64_t i) {
        if (used_[i]) return;
        used_[i] = true;
        ++count_;
    }
    std::uint64_t count() const { return count_; }
    bool all() const { return count_ == used_.size(); }

    // Drops the unused nodes from `nodes` and gives the new index of each old one.
    std::vector<std::uint64_t> compact(std::vector<Point>& nodes) const {
        std::vector<std::uint64_t> index(nodes.size(), 0);
        std::uint64_t next = 0;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!used_[i]) continue;
            index[i] = next;
            nodes[next++] = nodes[i];
        }
        nodes.resize(next);
        return index;
    }

private:
    std::vector<bool> used_;
    std::uint64_t count_ = 0;
};

}  // namespace

Result<Mesh> Mesh::from_t3(std::vector<Point> nodes, std::span<const std::array<std::uint64_t, 3>> triangles,
                           std::vector<std::uint64_t> regions, Stop stop) {
    if (triangles.empty()) return fail(ErrorKind::EmptyMesh, "no triangles in imported mesh");
    const std::uint64_t n_given = nodes.size();
    UsedNodes used(nodes.size());
    for (std::size_t k = 0; k < triangles.size(); ++k) {
        if (k % kPollEvery == 0 && stop.requested()) return interrupted();
        const auto& [a, b, c] = triangles[k];
        if (a >= n_given || b >= n_given || c >= n_given) {
            return fail(ErrorKind::ImportFailed,
                        fill("imported triangle references node index out of range (n_nodes = {})",
                             std::to_string(n_given)));
        }
        used.use(a), used.use(b), used.use(c);
    }
    const std::uint64_t n_corner = used.count();
    const std::vector<std::uint64_t> index = used.all() ? std::vector<std::uint64_t>{} : used.compact(nodes);
    const auto node = [&](std::uint64_t i) { return index.empty() ? i : index[i]; };
    // A mesh with shared edges has about three edges for two triangles.
    MidsideTable midside_of(triangles.size() * 3 / 2);
    auto midside = [&](std::uint64_t a, std::uint64_t b) {
        const auto [node, fresh] = midside_of.find_or_add(a, b, nodes.size());
        if (fresh) {
            const Point mid{(nodes[a].x + nodes[b].x) * 0.5, (nodes[a].y + nodes[b].y) * 0.5};
            nodes.push_back(mid);
        }
        return node;
    };

    std::vector<Tri6> elements;
    elements.reserve(triangles.size());
    mesh::Quality quality;
    for (const auto& [given_a, given_b, given_c] : triangles) {
        if (elements.size() % kPollEvery == 0 && stop.requested()) return interrupted();
        const std::uint64_t a = node(given_a);
        std::uint64_t b = node(given_b), c = node(given_c);
        // A clockwise triangle is the same element read the other way round.
        if (clockwise(nodes[a], nodes[b], nodes[c])) std::swap(b, c);
        const std::uint64_t m01 = midside(a, b);
        const std::uint64_t m12 = midside(b, c);
        const std::uint64_t m20 = midside(c, a);
        elements.push_back(Tri6{a, b, c, m01, m12, m20});
        quality.add(nodes[a], nodes[b], nodes[c]);
    }
    return finish_imported(std::move(nodes), std::move(elements), std::move(regions), n_corner,
                           quality.min_angle_deg, quality.max_area);
}

Result<Mesh> Mesh::from_tri6(std::vector<Point> nodes, std::vector<Tri6> elements, std::vector<std::uint64_t> regions,
                             Stop stop) {
    if (elements.empty()) return fail(ErrorKind::EmptyMesh, "no triangles in imported mesh");
    const std::uint64_t n = nodes.size();
    std::vector<bool> is_corner(nodes.size(), false);
    std::uint64_t n_corner = 0;
    UsedNodes used(nodes.size());
    mesh::Quality quality;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        if (k % kPollEvery == 0 && stop.requested()) return interrupted();
        Tri6& e = elements[k];
        for (const std::uint64_t i : {e.c0, e.c1, e.c2, e.m01, e.m12, e.m20}) {
            if (i >= n) {
                return fail(ErrorKind::ImportFailed,
                            fill("imported T6 element references node index out of range (n_nodes = {})",
                                 std::to_string(n)));
            }
            used.use(i);
        }
        for (const std::uint64_t i : {e.c0, e.c1, e.c2}) {
            if (!is_corner[i]) {
                is_corner[i] = true;
                ++n_corner;
            }
        }
        // A clockwise element is the same element read the other way round: the corners 1 and 2
        // change places, and with them the midside nodes of the edges 0-1 and 2-0.
        if (clockwise(nodes[e.c0], nodes[e.c1], nodes[e.c2])) {
            std::swap(e.c1, e.c2);
            std::swap(e.m01, e.m20);
        }
        quality.add(nodes[e.c0], nodes[e.c1], nodes[e.c2]);
    }
    if (!used.all()) {
        const std::vector<std::uint64_t> index = used.compact(nodes);
        for (Tri6& e : elements)
            for (std::uint64_t* i : {&e.c0, &e.c1, &e.c2, &e.m01, &e.m12, &e.m20}) *i = index[*i];
    }
    return finish_imported(std::move(nodes), std::move(elements), std::move(regions), n_corner,
                           quality.min_angle_deg, quality.max_area);
}

Mesh Mesh::finish_imported(std::vector<Point> nodes, std::vector<Tri6> elements, std::vector<std::uint64_t> regions,
                           std::uint64_t n_corner, double min_angle_deg, double max_area) {
    if (regions.size() != elements.size()) regions.assign(elements.size(), 0);
    Mesh mesh;
    mesh.nodes = std::move(nodes);
    mesh.elements = std::move(elements);
    mesh.regions = std::move(regions);
    mesh.min_angle_deg = min_angle_deg;
    mesh.max_area = max_area;
    mesh.n_corner = n_corner;
    return mesh;
}

}  // namespace tavrix
