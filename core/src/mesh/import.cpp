// Meshes completed from imported triangles: three-node triangles get shared midside nodes at
// their edge midpoints, six-node triangles are taken as they are. Both turn a clockwise element
// counter-clockwise and leave out the nodes no element uses, and refuse a used node that no
// measure can take and elements that overlap.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "mesh/build.hpp"
#include "mesh/overlap.hpp"
#include "tavrix/format.hpp"
#include "tavrix/planar.hpp"

namespace tavrix {
namespace {

// Triangles completed between two polls of the caller's Stop.
constexpr std::size_t kPollEvery = 1024;

// Every corner edge met so far, by unordered pair of corners, in one flat table with open
// addressing kept at most half full: its midside node (three-node triangles) and the elements
// that run along it. A node-based hash map would allocate once per edge, and freeing millions of
// those at the end of an import takes tenths of a second that no poll can cut short.
class EdgeTable {
public:
    // Corner indices and element places fit 32 bits (check_size): two corners make one key, and
    // a slot fills 24 bytes, so that the table that every edge looks up stays small.
    static constexpr std::uint32_t kFree = UINT32_MAX;
    static constexpr std::uint64_t kNoNode = UINT64_MAX;

    struct Slot {
        std::uint64_t key = 0;          // smaller corner << 32 | larger corner
        std::uint64_t node = kNoNode;   // the midside node; kNoNode: a free slot
        std::uint32_t first = kFree;    // 2 element + 1 when it runs from the smaller corner
        std::uint32_t second = kFree;   // the element that runs the other way
    };

    explicit EdgeTable(std::size_t expected) : slots_(std::bit_ceil(std::max<std::size_t>(2 * expected, 16))) {}

    // Records that `element` runs along its edge from a to b. An edge lies between two elements,
    // run once each way: an element that runs it the way another already does lies on the same
    // side of it, and the two overlap; that other element is returned.
    std::optional<std::uint64_t> run(std::uint64_t a, std::uint64_t b, std::uint64_t element) {
        return run(*slot_of(a, b, 0).first, a < b, element);
    }

    // The node of edge (a, b), or `fresh` when the edge is new (then stored for it), whether it
    // was new, and, when `element` is given, the element that already runs the edge its way (as
    // `run`): both in one look-up.
    struct Use {
        std::uint64_t node;
        bool added;
        std::optional<std::uint64_t> same_way;
    };
    Use use(std::uint64_t a, std::uint64_t b, std::uint64_t fresh, std::optional<std::uint64_t> element) {
        const auto [slot, added] = slot_of(a, b, fresh);
        return Use{slot->node, added, element ? run(*slot, a < b, *element) : std::nullopt};
    }

    // The edges that one element alone runs along, each as that element runs it.
    std::vector<mesh::Side> sides() const {
        std::vector<mesh::Side> out;
        for (const Slot& s : slots_) {
            if (s.node == kNoNode || s.first == kFree || s.second != kFree) continue;
            const std::uint64_t lo = s.key >> 32, hi = s.key & 0xFFFFFFFFu;
            const bool forward = (s.first & 1) != 0;
            out.push_back(mesh::Side{forward ? lo : hi, forward ? hi : lo, s.first / 2});
        }
        return out;
    }

private:
    static std::optional<std::uint64_t> run(Slot& slot, bool forward, std::uint64_t element) {
        const auto code = static_cast<std::uint32_t>(2 * element + (forward ? 1 : 0));
        if (slot.first == kFree) {
            slot.first = code;
            return std::nullopt;
        }
        if (slot.second == kFree && (slot.first & 1) != (code & 1)) {
            slot.second = code;
            return std::nullopt;
        }
        return ((slot.first & 1) == (code & 1) ? slot.first : slot.second) / 2;
    }

    // The slot of edge (a, b), a new one holding `fresh` as its node, and whether it is new. The
    // slot stays where it is until the next call.
    std::pair<Slot*, bool> slot_of(std::uint64_t a, std::uint64_t b, std::uint64_t fresh) {
        const std::uint64_t key = a < b ? a << 32 | b : b << 32 | a;
        if (2 * (count_ + 1) > slots_.size()) grow();
        Slot& slot = place(key);
        if (slot.node != kNoNode) return {&slot, false};
        slot = Slot{key, fresh};
        ++count_;
        return {&slot, true};
    }

    // The slot of `key`, or the empty one where it goes.
    Slot& place(std::uint64_t key) {
        const std::size_t mask = slots_.size() - 1;
        // SplitMix64's finaliser: every bit of the pair reaches the low bits that pick a slot.
        std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
        std::size_t i = static_cast<std::size_t>(h) & mask;
        while (slots_[i].node != kNoNode && slots_[i].key != key) i = (i + 1) & mask;
        return slots_[i];
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old) {
            if (s.node != kNoNode) place(s.key) = s;
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// The signed area of the corner triangle a, b, c: negative when it runs clockwise.
double corner_area(Point a, Point b, Point c) { return planar::signed_area(std::array{a, b, c}); }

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
    bool used(std::uint64_t i) const { return used_[i]; }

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

// The largest mesh the builders take: element places and node indices that the edge table
// holds in 32 bits. A file with so many would not fit in memory in the first place.
constexpr std::uint64_t kMaxElements = (std::uint64_t{1} << 31) - 1;
constexpr std::uint64_t kMaxNodes = std::uint64_t{1} << 32;

Result<void> check_size(std::uint64_t n_nodes, std::uint64_t n_elements) {
    if (n_nodes <= kMaxNodes && n_elements <= kMaxElements) return {};
    return fail(ErrorKind::ImportFailed,
                fill("imported mesh too large: {} nodes and {} elements (at most {} and {})", std::to_string(n_nodes),
                     std::to_string(n_elements), std::to_string(kMaxNodes), std::to_string(kMaxElements)));
}

// A node's name in a refusal: its id in the file, or its index.
std::string node_name(std::uint64_t i, const ImportNames& names, std::size_t n_nodes) {
    if (names.node_ids.size() == n_nodes) return "node " + std::to_string(names.node_ids[i]);
    return "node index " + std::to_string(i);
}

// The first node, in node order, that an element uses with a coordinate no measure can take:
// refused as the constructions refuse it (check_coordinates: not a number, infinite, or beyond
// kMaxCoordinate, past which the squares and products of the measures overflow). A node that no
// element uses is never read.
Result<void> check_used_nodes(std::span<const Point> nodes, const UsedNodes& used, const ImportNames& names) {
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Point& p = nodes[i];
        // Nearly every node passes here; a NaN fails both comparisons.
        if ((std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate) || !used.used(i)) continue;
        const Ring point{p};
        const auto refused = check_coordinates(std::span<const Ring>(&point, 1));
        if (refused) continue;
        return fail(ErrorKind::ImportFailed, node_name(i, names, nodes.size()) + ": " + refused.error().detail);
    }
    return {};
}

// The refusal of two overlapping elements, by their numbers in the file or their places.
std::unexpected<TavrixError> overlap_error(std::uint64_t a, std::uint64_t b, const ImportNames& names,
                                           std::size_t n_elements) {
    if (a > b) std::swap(a, b);
    const bool numbered = names.element_numbers.size() == n_elements;
    const auto name = [&](std::uint64_t k) {
        return numbered ? std::string(names.element_numbers[k]) : std::to_string(k);
    };
    if (a == b) return fail(ErrorKind::ImportFailed, fill(numbered ? "element {} overlaps another element" :
                                                                     "element at index {} overlaps another element",
                                                          name(a)));
    return fail(ErrorKind::ImportFailed,
                fill(numbered ? "elements {} and {} overlap" : "elements at index {} and {} overlap", name(a), name(b)));
}

// The refusal of elements that overlap, read from the edges of `edges` that one element alone
// runs along; nothing when none do.
Result<void> check_overlaps(std::span<const Point> nodes, std::span<const Tri6> elements, const EdgeTable& edges,
                            const ImportNames& names, Stop stop) {
    const auto found = mesh::overlapping_elements(nodes, elements, edges.sides(), stop);
    if (!found) return std::unexpected(found.error());
    if (*found) return overlap_error((*found)->first, (*found)->second, names, elements.size());
    return {};
}

}  // namespace

Result<Mesh> Mesh::from_t3(std::vector<Point> nodes, std::span<const std::array<std::uint64_t, 3>> triangles,
                           std::vector<std::uint64_t> regions, Stop stop, const ImportNames& names) {
    if (triangles.empty()) return fail(ErrorKind::EmptyMesh, "no triangles in imported mesh");
    if (auto ok = check_size(nodes.size(), triangles.size()); !ok) return std::unexpected(ok.error());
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
    if (auto ok = check_used_nodes(nodes, used, names); !ok) return std::unexpected(ok.error());
    const std::uint64_t n_corner = used.count();
    const std::vector<std::uint64_t> index = used.all() ? std::vector<std::uint64_t>{} : used.compact(nodes);
    const auto node = [&](std::uint64_t i) { return index.empty() ? i : index[i]; };
    // A mesh with shared edges has about three edges for two triangles.
    EdgeTable edges(triangles.size() * 3 / 2);
    std::vector<Tri6> elements;
    elements.reserve(triangles.size());
    mesh::Quality quality;
    for (const auto& [given_a, given_b, given_c] : triangles) {
        const std::uint64_t k = elements.size();
        if (k % kPollEvery == 0 && stop.requested()) return interrupted();
        const std::uint64_t a = node(given_a);
        std::uint64_t b = node(given_b), c = node(given_c);
        // A clockwise triangle is the same element read the other way round.
        const double area = corner_area(nodes[a], nodes[b], nodes[c]);
        if (area < 0.0) std::swap(b, c);
        // The midside node of each edge, and the element's run along it: a triangle of no area
        // covers nothing.
        const std::optional<std::uint64_t> runs = area != 0.0 ? std::optional(k) : std::nullopt;
        std::optional<std::uint64_t> same_way;
        const auto midside = [&](std::uint64_t p, std::uint64_t q) {
            const EdgeTable::Use edge = edges.use(p, q, nodes.size(), runs);
            if (edge.added) nodes.push_back(Point{(nodes[p].x + nodes[q].x) * 0.5, (nodes[p].y + nodes[q].y) * 0.5});
            if (!same_way) same_way = edge.same_way;
            return edge.node;
        };
        const std::uint64_t m01 = midside(a, b);
        const std::uint64_t m12 = midside(b, c);
        const std::uint64_t m20 = midside(c, a);
        if (same_way) return overlap_error(*same_way, k, names, triangles.size());
        elements.push_back(Tri6{a, b, c, m01, m12, m20});
        quality.add(nodes[a], nodes[b], nodes[c]);
    }
    if (auto ok = check_overlaps(nodes, elements, edges, names, stop); !ok) return std::unexpected(ok.error());
    return finish_imported(std::move(nodes), std::move(elements), std::move(regions), n_corner,
                           quality.min_angle_deg, quality.max_area);
}

Result<Mesh> Mesh::from_tri6(std::vector<Point> nodes, std::vector<Tri6> elements, std::vector<std::uint64_t> regions,
                             Stop stop, const ImportNames& names) {
    if (elements.empty()) return fail(ErrorKind::EmptyMesh, "no triangles in imported mesh");
    if (auto ok = check_size(nodes.size(), elements.size()); !ok) return std::unexpected(ok.error());
    const std::uint64_t n = nodes.size();
    std::vector<bool> is_corner(nodes.size(), false);
    std::uint64_t n_corner = 0;
    UsedNodes used(nodes.size());
    mesh::Quality quality;
    std::vector<bool> has_area(elements.size(), false);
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
        const double area = corner_area(nodes[e.c0], nodes[e.c1], nodes[e.c2]);
        if (area < 0.0) {
            std::swap(e.c1, e.c2);
            std::swap(e.m01, e.m20);
        }
        has_area[k] = area != 0.0;
        quality.add(nodes[e.c0], nodes[e.c1], nodes[e.c2]);
    }
    if (auto ok = check_used_nodes(nodes, used, names); !ok) return std::unexpected(ok.error());
    if (!used.all()) {
        const std::vector<std::uint64_t> index = used.compact(nodes);
        for (Tri6& e : elements)
            for (std::uint64_t* i : {&e.c0, &e.c1, &e.c2, &e.m01, &e.m12, &e.m20}) *i = index[*i];
    }
    // The corner edges, for the overlaps; an element of no area covers nothing.
    EdgeTable edges(elements.size() * 3 / 2);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        if (k % kPollEvery == 0 && stop.requested()) return interrupted();
        if (!has_area[k]) continue;
        const Tri6& e = elements[k];
        for (const auto& [p, q] : {std::pair(e.c0, e.c1), std::pair(e.c1, e.c2), std::pair(e.c2, e.c0)}) {
            if (const auto other = edges.run(p, q, k)) return overlap_error(*other, k, names, elements.size());
        }
    }
    if (auto ok = check_overlaps(nodes, elements, edges, names, stop); !ok) return std::unexpected(ok.error());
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
