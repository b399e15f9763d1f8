// Building a region from many rings without handing all of them to Clipper together.
//
// A Boolean operation over every ring at once costs the scan-line algorithm the number of scan
// lines times the number of rings they cross, which nested rings or a row of voids make
// quadratic or worse. Here the rings are first grouped into clusters of rings whose boundaries
// touch, cross or come within the vertex tolerance (directly or through others; ops/cluster.hpp),
// and only the rings of a cluster are snapped together. Clusters do not meet, so they nest like
// plain rings: each lies inside one face of any other, and which rings hold it is decided once,
// from one of its points, against its smallest container. A cluster of one ring
// that neither touches nor crosses itself needs no Boolean operation at all: it is a boundary of
// the region or not, depending on whether the region differs on its two sides. Only the
// clusters of several rings (parts that share edges, holes touching their outline, rings that
// overlap) go through Clipper, each on its own and knowing what surrounds it. The boundary rings
// of all clusters are then sorted into polygons (ops/nest.hpp).
//
// A ring drawn several times on one spot (the same points on the grid, from any start, either way
// round, in the same role) is kept once, with the number of times it was drawn: copies add
// nothing to a union or a difference and lie in none of each other, so only the depth of what
// they hold counts them. Without that, the contacts, the snapping and the depth count would
// compare every pair of copies.
#include "ops/construct.hpp"

#include <algorithm>
#include <numeric>
#include <optional>

#include "ops/box_sweep.hpp"
#include "ops/cluster.hpp"
#include "ops/contacts.hpp"
#include "ops/clip.hpp"
#include "ops/grid.hpp"
#include "ops/nest.hpp"
#include "ops/pass_times.hpp"
#include "ops/repair.hpp"
#include "ops/snap.hpp"
#include "ops/union_find.hpp"

namespace tavrix::ops {
namespace {

enum class Rule : std::uint8_t { Contours, Nesting };
enum class Role : std::uint8_t { Outer, Hole };

// What surrounds a cluster: the rings of other clusters whose regions hold it.
struct Context {
    bool hole = false;            // a hole ring holds it
    std::int64_t count = 0;       // how many of them count towards a depth (see Builder::deepens)
    std::int64_t deepest = -1;    // the highest level among them (see Builder::level)
};

struct Cluster : RingCluster {
    Context context;
};

// The ring run the other way, from the point before its last: the form Clipper gives a ring
// that it turns round (it walks the links of its first point the other way), so that a ring that
// stands alone comes out as it would from an operation over all the rings.
IRing reversed(IRing ring) {
    std::reverse(ring.begin(), ring.end());
    if (ring.size() > 1) std::rotate(ring.begin(), ring.begin() + 1, ring.end());
    return ring;
}

std::vector<IRing> reversed(std::vector<IRing> rings) {
    for (IRing& r : rings) r = reversed(std::move(r));
    return rings;
}

// Whether two lists hold the same rings, whatever their order and first points.
bool same_rings(std::vector<IRing> a, std::vector<IRing> b) {
    if (a.size() != b.size()) return false;
    for (auto* list : {&a, &b}) {
        for (IRing& r : *list) std::rotate(r.begin(), std::min_element(r.begin(), r.end()), r.end());
        std::sort(list->begin(), list->end());
    }
    return a == b;
}

// Whether ring w lies inside ring r by the nesting rule: every point inside or on r, one inside;
// or, where every point lies on r, every edge running inside r between them. A ring that meets
// the other only at points (an island touching its hole at corners) lies in it as one apart does;
// one that runs along the other's boundary, or the same ring drawn again, does not.
bool nested_in(const IRing& w, const IRing& r) {
    bool strictly = false;
    for (const IPoint& p : w) {
        const Where where = locate(p, r);
        if (where == Where::Outside) return false;
        strictly |= where == Where::Inside;
    }
    if (strictly) return true;
    const std::size_t n = w.size();
    for (std::size_t i = 0; i < n; ++i)
        if (locate_midpoint(w[i], w[i + 1 < n ? i + 1 : 0], r) != Where::Inside) return false;
    return true;
}

// Where a ring is read from to compare it with others: from its lowest point (which it must pass
// once) towards the lower of that point's neighbours, so that the same ring started elsewhere or
// run the other way reads the same. Empty for a ring that has no such reading.
struct Reading {
    std::size_t start = 0;
    int step = 1;
};

std::optional<Reading> reading_of(const IRing& ring) {
    const std::size_t n = ring.size();
    if (n < 3) return std::nullopt;
    std::size_t low = 0;
    bool twice = false;
    for (std::size_t i = 1; i < n; ++i) {
        if (ring[i] < ring[low]) low = i, twice = false;
        else if (ring[i] == ring[low]) twice = true;
    }
    const IPoint& next = ring[(low + 1) % n];
    const IPoint& previous = ring[(low + n - 1) % n];
    if (twice || next == previous) return std::nullopt;
    return Reading{low, next < previous ? 1 : -1};
}

const IPoint& point_at(const IRing& ring, const Reading& r, std::size_t k) {
    const std::size_t n = ring.size();
    return ring[r.step > 0 ? (r.start + k) % n : (r.start + n - k % n) % n];
}

// The copies of each ring dropped but the first: rings and roles keep their order, and
// `drawn[i]` says how many times the kept ring i was drawn. Polls `stop` every 64 Ki points read;
// false when it stopped, the rings then as they were.
bool keep_one_copy(std::vector<IRing>& rings, std::vector<Role>& roles, std::vector<std::int64_t>& drawn, Stop stop) {
    const std::size_t n = rings.size();
    drawn.assign(n, 1);
    std::vector<std::optional<Reading>> readings(n);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
    std::size_t read = 0;
    const auto poll = [&] { return (++read & 0xFFFF) == 0 && stop.requested(); };
    for (std::uint32_t i = 0; i < n; ++i) {
        if (stop.requested()) return false;
        readings[i] = reading_of(rings[i]);
        if (!readings[i]) continue;
        std::uint64_t h = rings[i].size() * 2 + static_cast<std::uint64_t>(roles[i]);
        for (std::size_t k = 0; k < rings[i].size(); ++k) {
            if (poll()) return false;
            h = h * 31 + IPointHash{}(point_at(rings[i], *readings[i], k));
        }
        keyed.emplace_back(h, i);
    }
    if (!detail::sort_total(keyed, std::less<>(), stop)) return false;
    bool stopped = false;
    const auto same = [&](std::uint32_t a, std::uint32_t b) {
        if (roles[a] != roles[b] || rings[a].size() != rings[b].size()) return false;
        for (std::size_t k = 0; k < rings[a].size(); ++k) {
            if (poll()) return !(stopped = true);
            if (point_at(rings[a], *readings[a], k) != point_at(rings[b], *readings[b], k)) return false;
        }
        return true;
    };
    std::vector<bool> copy(n, false);
    for (std::size_t run = 0; run < keyed.size();) {
        std::size_t end = run;
        while (end < keyed.size() && keyed[end].first == keyed[run].first) ++end;
        // Within a run the rings come in input order: the first of each class is kept.
        for (std::size_t a = run; a < end; ++a) {
            const std::uint32_t i = keyed[a].second;
            if (copy[i]) continue;
            for (std::size_t b = a + 1; b < end; ++b) {
                const std::uint32_t j = keyed[b].second;
                if (!copy[j] && same(i, j)) copy[j] = true, ++drawn[i];
                if (stopped) return false;
            }
        }
        run = end;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (copy[i]) continue;
        if (kept != i) {
            rings[kept] = std::move(rings[i]);
            roles[kept] = roles[i];
            drawn[kept] = drawn[i];
        }
        ++kept;
    }
    rings.resize(kept);
    roles.resize(kept);
    drawn.resize(kept);
    return true;
}

class Builder {
public:
    Builder(Rule rule, std::vector<IRing> rings, std::vector<Role> roles, const Grid& grid, Stop stop)
        : rule_(rule), rings_(std::move(rings)), roles_(std::move(roles)), grid_(grid), stop_(stop) {}

    Result<std::vector<Polygon>> build() {
        if (!keep_one_copy(rings_, roles_, drawn_, stop_)) return interrupted();
        for (RingCluster& c : cluster_rings(rings_, grid_.tolerance, stop_)) {
            Cluster cluster;
            static_cast<RingCluster&>(cluster) = std::move(c);
            clusters_.push_back(std::move(cluster));
        }
        if (stop_.stopped()) return interrupted();
        // Only what meets is snapped: clusters lie farther than the tolerance apart.
        for (Cluster& c : clusters_) {
            if (c.simple) continue;
            std::vector<IRing> own;
            for (const std::uint32_t r : c.rings) own.push_back(std::move(rings_[r]));
            snap_rings(own, grid_.tolerance, stop_);
            if (stop_.stopped()) return interrupted();
            for (std::size_t k = 0; k < own.size(); ++k) rings_[c.rings[k]] = std::move(own[k]);
        }
        place_clusters();
        if (stop_.stopped()) return interrupted();
        std::vector<IRing> boundary;
        for (Cluster& c : clusters_) {
            if (stop_.requested()) return interrupted();
            auto rings = boundary_of(c);
            if (!rings) return std::unexpected(std::move(rings.error()));
            for (IRing& r : *rings) boundary.push_back(std::move(r));
        }
        const std::vector<IPolygon> polygons = nest(std::move(boundary), stop_);
        if (stop_.requested()) return interrupted();
        std::vector<Polygon> out = to_polygons(polygons, grid_, stop_);
        if (stop_.stopped()) return interrupted();
        return out;
    }

private:
    // The even-odd region of one ring as oriented rings.
    Result<std::vector<IRing>> pieces(std::uint32_t r) const {
        return clip_rings({rings_[r]}, {}, BoolOp::Union, Fill::EvenOdd, grid_.tolerance, stop_);
    }

    Result<std::vector<IRing>> pieces(const Cluster& c, auto&& keep) const {
        std::vector<IRing> out;
        for (const std::uint32_t r : c.rings) {
            if (!keep(r) || rings_[r].size() < 3) continue;
            auto p = pieces(r);
            if (!p) return p;
            for (IRing& ring : *p) out.push_back(std::move(ring));
        }
        return out;
    }

    // Whether ring r counts towards the depth of the rings it holds: every ring by the nesting
    // rule; by the contours rule the holes alone, so that an outer in a hole is an island in it.
    bool deepens(std::uint32_t r) const { return rule_ == Rule::Nesting || roles_[r] == Role::Hole; }

    // Where a ring's region goes in: the result is solid where the highest level among the rings
    // that hold a point is even. By the nesting rule, the ring's depth; by the contours rule, twice
    // the number of holes that hold it, and one more for a hole: the outers, the holes, the islands
    // in the holes, the holes in the islands, and so on. Without islands, that is the outers united
    // and the holes taken out of them.
    std::int64_t level(std::uint32_t r) const {
        return rule_ == Rule::Nesting ? depth_[r] : 2 * depth_[r] + (roles_[r] == Role::Hole ? 1 : 0);
    }

    bool has(const Cluster& c, Role role) const {
        return std::any_of(c.rings.begin(), c.rings.end(), [&](std::uint32_t r) { return roles_[r] == role; });
    }

    // By the contours rule, whether an outer of the cluster lies in a hole.
    bool has_island(const Cluster& c) const {
        return std::any_of(c.rings.begin(), c.rings.end(),
                           [&](std::uint32_t r) { return roles_[r] == Role::Outer && depth_[r] > 0; });
    }

    // The depth of each ring within its cluster: how many rings of the cluster that count towards
    // it (`deepens`) hold it, each counted as many times as it was drawn. By the contours rule only
    // a cluster of outers and holes can hold an island. A ring lies in another only where its box
    // lies in the other's, so only rings whose boxes meet are compared. False when `stop_` stopped
    // it.
    bool count_inner_depths(const Cluster& c) {
        for (const std::uint32_t r : c.rings) depth_[r] = 0;
        if (rule_ == Rule::Contours && !(has(c, Role::Outer) && has(c, Role::Hole))) return true;
        std::vector<IBox> boxes;
        boxes.reserve(c.rings.size());
        for (const std::uint32_t r : c.rings) boxes.push_back(box_of(rings_[r]));
        std::size_t compared = 0;
        return overlapping_pairs(std::span<const IBox>(boxes), [&](std::uint32_t i, std::uint32_t j) {
            if ((++compared & 0xFFF) == 0 && stop_.requested()) return false;
            const std::uint32_t a = c.rings[i], b = c.rings[j];
            if (rings_[a].size() < 3 || rings_[b].size() < 3) return true;
            if (deepens(b) && boxes[j].contains(boxes[i]) && nested_in(rings_[a], rings_[b])) depth_[a] += drawn_[b];
            if (deepens(a) && boxes[i].contains(boxes[j]) && nested_in(rings_[b], rings_[a])) depth_[b] += drawn_[a];
            return true;
        }, stop_);
    }

    // What surrounds each cluster, from the outside in: the rings of its parent that hold it
    // (decided from one of its points) added to what surrounds the parent.
    void place_clusters() {
        const std::size_t n = clusters_.size();
        depth_.assign(rings_.size(), 0);
        std::vector<std::vector<std::uint32_t>> children(n + 1);
        for (std::uint32_t c = 0; c < n; ++c)
            children[clusters_[c].parent < 0 ? n : static_cast<std::size_t>(clusters_[c].parent)].push_back(c);
        std::vector<std::uint32_t> queue(children[n].begin(), children[n].end());
        for (std::size_t head = 0; head < queue.size(); ++head) {
            Cluster& c = clusters_[queue[head]];
            if (c.parent >= 0) {
                const Cluster& p = clusters_[static_cast<std::size_t>(c.parent)];
                const IPoint probe = rings_[c.rings.front()].front();
                c.context = p.context;
                for (const std::uint32_t r : p.rings) {
                    if (rings_[r].size() < 3 || locate(probe, rings_[r]) != Where::Inside) continue;
                    c.context.hole |= roles_[r] == Role::Hole;
                    if (deepens(r)) c.context.count += drawn_[r];
                    c.context.deepest = std::max(c.context.deepest, level(r));
                }
            }
            if (!count_inner_depths(c)) return;
            for (const std::uint32_t r : c.rings) depth_[r] += c.context.count;
            for (const std::uint32_t k : children[queue[head]]) queue.push_back(k);
        }
    }

    bool solid_around(const Cluster& c) const { return c.context.deepest >= 0 && c.context.deepest % 2 == 0; }

    // The rings that bound what a cluster takes out of the solid around it, turned round so that
    // the solid lies on their left. Traced from the side of what is taken out, they part where its
    // corners part; where the solid's corners part otherwise (an island that touches its hole at
    // several points, holes that touch in a loop round a piece of solid), they are traced again
    // from the solid's side, as every other construction and move traces them.
    Result<std::vector<IRing>> solid_side(std::vector<IRing> taken) const {
        std::vector<IRing> turned = reversed(std::move(taken));
        const Contacts look = find_contacts(turned, grid_.tolerance, false, stop_);
        if (stop_.stopped()) return interrupted();
        if (look.clean()) return turned;
        std::vector<IRing> traced = look.complete ? repair_boundary(turned, grid_.tolerance, stop_, look)
                                                  : repair_boundary(turned, grid_.tolerance, stop_);
        if (stop_.stopped()) return interrupted();
        if (same_rings(traced, turned)) return turned;
        return traced;
    }

    // The boundary rings that this cluster contributes, the region on their left.
    Result<std::vector<IRing>> boundary_of(const Cluster& c) const {
        const bool around = solid_around(c);
        if (c.simple) {
            const std::uint32_t r = c.rings.front();
            const bool within = std::max(c.context.deepest, level(r)) % 2 == 0;
            if (within == around) return std::vector<IRing>{};
            auto ring = simple_ring(rings_[r], grid_.tolerance, stop_);
            if (!ring) return ring;
            return within ? std::move(*ring) : reversed(std::move(*ring));
        }
        if (rule_ == Rule::Contours && !has_island(c)) {
            auto is_hole = [&](std::uint32_t r) { return roles_[r] == Role::Hole; };
            auto is_outer = [&](std::uint32_t r) { return roles_[r] == Role::Outer; };
            // Holes in a hole take nothing more out (holes in an island do: the solid is around them).
            if (c.context.hole && !around) return std::vector<IRing>{};
            auto holes = pieces(c, is_hole);
            if (!holes) return holes;
            if (around) {
                // Inside the solid already: only this cluster's holes change anything.
                auto cut = clip_rings(std::move(*holes), {}, BoolOp::Union, Fill::Positive, grid_.tolerance, stop_);
                if (!cut) return cut;
                return solid_side(std::move(*cut));
            }
            auto outers = pieces(c, is_outer);
            if (!outers) return outers;
            return clip_rings(std::move(*outers), std::move(*holes), BoolOp::Difference, Fill::Positive, grid_.tolerance,
                              stop_);
        }
        // Level by level within the cluster, its rings' depths counted from the outside.
        std::vector<std::int64_t> levels;
        for (const std::uint32_t r : c.rings) levels.push_back(level(r));
        std::sort(levels.begin(), levels.end());
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        std::vector<IRing> region;
        for (const std::int64_t at : levels) {
            auto ring_set = pieces(c, [&](std::uint32_t r) { return level(r) == at; });
            if (!ring_set) return ring_set;
            const BoolOp op = at % 2 == 0 ? BoolOp::Union : BoolOp::Difference;
            auto next = clip_rings(std::move(region), std::move(*ring_set), op, Fill::Positive, grid_.tolerance, stop_);
            if (!next) return next;
            region = std::move(*next);
        }
        if (!around) return region;
        // Inside a solid already: what the cluster covers, less its own region, is its hole.
        auto all = pieces(c, [](std::uint32_t) { return true; });
        if (!all) return all;
        auto hull = clip_rings(std::move(*all), {}, BoolOp::Union, Fill::Positive, grid_.tolerance, stop_);
        if (!hull) return hull;
        auto rest = clip_rings(std::move(*hull), std::move(region), BoolOp::Difference, Fill::Positive, grid_.tolerance,
                               stop_);
        if (!rest) return rest;
        return solid_side(std::move(*rest));
    }

    Rule rule_;
    std::vector<IRing> rings_;
    std::vector<Role> roles_;
    std::vector<std::int64_t> drawn_;  // per ring, how many times it was drawn
    Grid grid_;
    std::vector<Cluster> clusters_;
    std::vector<std::int64_t> depth_;  // per ring, for the nesting rule
    Stop stop_;
};

void append(std::vector<IRing>& out, std::vector<Role>& roles, std::span<const Ring> rings, Role role,
            const Grid& grid, Stop stop) {
    for (const Ring& r : rings) {
        out.push_back(to_grid(r, grid, stop));
        roles.push_back(role);
    }
}

}  // namespace

Result<std::vector<Polygon>> region_from_contours(std::span<const Ring> outers, std::span<const Ring> holes,
                                                  Stop stop) {
    const Grid grid = fit_grid(std::fmax(max_abs_coordinate(outers), max_abs_coordinate(holes)));
    if (stop.requested()) return interrupted();
    std::vector<IRing> rings;
    std::vector<Role> roles;
    append(rings, roles, outers, Role::Outer, grid, stop);
    append(rings, roles, holes, Role::Hole, grid, stop);
    if (stop.stopped()) return interrupted();
    return Builder(Rule::Contours, std::move(rings), std::move(roles), grid, stop).build();
}

Result<std::vector<Polygon>> region_from_nesting(std::span<const Ring> rings, Stop stop) {
    const Grid grid = fit_grid(max_abs_coordinate(rings));
    if (stop.requested()) return interrupted();
    std::vector<IRing> on_grid;
    std::vector<Role> roles;
    append(on_grid, roles, rings, Role::Outer, grid, stop);
    if (stop.stopped()) return interrupted();
    return Builder(Rule::Nesting, std::move(on_grid), std::move(roles), grid, stop).build();
}

namespace {

Result<std::vector<Polygon>> normalise_on(std::vector<Polygon> polygons, const Grid& grid, const SettledRegion* settled,
                                          Stop stop, bool* as_given) {
    if (as_given) *as_given = false;
    std::vector<IRing> rings;
    std::vector<bool> is_exterior;
    for (const Polygon& p : polygons) {
        if (stop.requested()) return interrupted();
        rings.push_back(to_grid(p.exterior, grid));
        is_exterior.push_back(true);
        for (const Ring& h : p.holes) {
            rings.push_back(to_grid(h, grid));
            is_exterior.push_back(false);
        }
    }
    TAVRIX_LAP("accept.grid");
    if (stop.requested()) return interrupted();
    // Rings that keep apart are each a cluster of their own, simple, whatever the grouping would
    // find about their nesting: one look along them answers that without the grouping. Where the
    // operation that made them vouches for what the look would find, it is not made.
    const Contacts contacts = settled ? known_contacts(rings, settled->shared, stop)
                                      : find_contacts(rings, grid.tolerance, true, stop);
    if (stop.stopped()) return interrupted();
    std::vector<RingCluster> clusters;
    if (contacts.grouped && !contacts.apart) {
        // They meet only at shared points: the groups of rings joined by those points, in the
        // order of their first rings, are the grouping's clusters (their nesting is not needed).
        std::vector<std::int64_t> cluster_of(rings.size(), -1);
        for (std::uint32_t r = 0; r < rings.size(); ++r) {
            const std::uint32_t first = contacts.group[r];
            if (cluster_of[first] < 0) {
                cluster_of[first] = static_cast<std::int64_t>(clusters.size());
                clusters.emplace_back();
            }
            clusters[static_cast<std::size_t>(cluster_of[first])].rings.push_back(r);
        }
        for (RingCluster& c : clusters) c.simple = c.rings.size() == 1 && !contacts.twice[c.rings.front()];
    } else if (!contacts.apart) {
        clusters = cluster_rings(rings, grid.tolerance, stop);
    }
    TAVRIX_LAP("accept.contacts");
    if (stop.stopped()) return interrupted();
    if (contacts.apart ||
        std::all_of(clusters.begin(), clusters.end(), [](const RingCluster& c) { return c.simple; })) {
        // Nothing meets anything else within the tolerance: the rings stand, oriented, but for
        // those narrower than the tolerance, which go as the repair drops them (an exterior
        // with its holes).
        std::size_t k = 0;
        bool changed = false;
        std::vector<Polygon> kept;
        kept.reserve(polygons.size());
        for (Polygon& p : polygons) {
            auto orient = [&](Ring& ring, int wanted) {
                const IRing& r = rings[k++];
                if (r.size() < 3) return (changed = true, false);
                const RingArea a = ring_area(r);
                if (narrower_than(r, grid.tolerance, a.value)) return (changed = true, false);
                const int s = a.sign;
                if (s != 0 && s != wanted) {
                    std::reverse(ring.begin(), ring.end());
                    changed = true;
                }
                return true;
            };
            const bool exterior = orient(p.exterior, 1);
            std::vector<Ring> holes;
            for (Ring& h : p.holes)
                if (orient(h, -1)) holes.push_back(std::move(h));
            if (!exterior) continue;
            p.holes = std::move(holes);
            kept.push_back(std::move(p));
        }
        TAVRIX_LAP("accept.rings");
        if (as_given) *as_given = !changed;
        return kept;
    }
    // Each ring oriented as its role asks; where rings meet, their boundary is rebuilt.
    for (std::size_t k = 0; k < rings.size(); ++k) {
        const int s = rings[k].size() >= 3 ? area_sign(rings[k]) : 0;
        if (s != 0 && s != (is_exterior[k] ? 1 : -1)) rings[k] = reversed(std::move(rings[k]));
    }
    std::vector<IRing> boundary;
    for (const RingCluster& c : clusters) {
        if (c.simple) {
            boundary.push_back(std::move(rings[c.rings.front()]));
            continue;
        }
        std::vector<IRing> own;
        for (const std::uint32_t r : c.rings) own.push_back(std::move(rings[r]));
        // Grouped by shared points, the look along all the rings answers for each group too.
        std::vector<IRing> repaired = contacts.grouped ? repair_boundary(std::move(own), grid.tolerance, stop, contacts)
                                                       : repair_boundary(std::move(own), grid.tolerance, stop);
        for (IRing& r : repaired) boundary.push_back(std::move(r));
        if (stop.stopped()) return interrupted();
    }
    const std::vector<IPolygon> nested = nest(std::move(boundary), stop);
    if (stop.stopped()) return interrupted();
    std::vector<Polygon> out;
    for (const IPolygon& p : nested) out.push_back(to_mm(p, grid));
    TAVRIX_LAP("accept.rebuild");
    return out;
}

}  // namespace

Result<std::vector<Polygon>> normalise_region(std::vector<Polygon> polygons, Stop stop, bool* as_given) {
    TAVRIX_LAP("accept.checks");
    const Grid grid = fit_grid(max_abs_coordinate(polygons));
    return normalise_on(std::move(polygons), grid, nullptr, stop, as_given);
}

Result<std::vector<Polygon>> normalise_region(std::vector<Polygon> polygons, const SettledRegion& settled, Stop stop,
                                              bool* as_given) {
    TAVRIX_LAP("accept.checks");
    return normalise_on(std::move(polygons), settled.grid, &settled, stop, as_given);
}

}  // namespace tavrix::ops
