#include "mesh/overlap.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "ops/grid.hpp"
#include "ops/sort.hpp"

namespace tavrix::mesh {
namespace {

using ops::IPoint;
using ops::orient;
using ops::sign;

using Pair = std::pair<std::uint64_t, std::uint64_t>;

constexpr std::uint32_t kNil = std::numeric_limits<std::uint32_t>::max();
// Below any sum of at most 2^32 sides of weight one, and far from overflowing when one is added.
constexpr std::int64_t kNoPrefix = std::numeric_limits<std::int64_t>::min() / 4;

// Events handled between two polls of the caller's Stop.
constexpr std::size_t kPollEvery = 1024;

// A side on the grid from its lesser end `a` to its greater `b` (by x, then y: the order of the
// sweep), with +1 when its element lies above it (the element runs it from a to b) and -1 when
// below. "Above" is on the left of a -> b, which for an upright side is towards -x: the sweep
// line leans a hair, so that of two points with one x the lower comes first.
struct Segment {
    IPoint a, b;
    std::int64_t weight = 0;
    std::uint64_t element = 0;
};

class Sweep {
public:
    explicit Sweep(std::vector<Segment> segments)
        : s_(std::move(segments)),
          left_(s_.size(), kNil),
          right_(s_.size(), kNil),
          priority_(s_.size()),
          sum_(s_.size(), 0),
          best_(s_.size(), kNoPrefix) {
        for (std::uint32_t i = 0; i < s_.size(); ++i) {
            // A fixed mix of the place: balanced as random priorities are, and the same each run.
            std::uint64_t h = (i + 1) * 0x9E3779B97F4A7C15ull;
            h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
            priority_[i] = static_cast<std::uint32_t>(h >> 32);
        }
    }

    // The first pair of overlapping elements the sweep meets; nothing when it meets none. When a
    // gap is covered twice, `lone` is set to the element above the side below it and the pair is
    // left empty.
    Result<std::optional<Pair>> run(Stop stop, std::optional<std::uint64_t>& lone);

private:
    // Whether side s lies below side t where both are crossed by the sweep line, read at the
    // later of their first ends. Sides along one line (they overlap there) are ordered by weight,
    // those with their element below first, so that a shared edge never shows a gap covered
    // twice; then by place.
    bool below(std::uint32_t s, std::uint32_t t) const {
        const Segment &p = s_[s], &q = s_[t];
        if (!(q.a < p.a)) {
            if (const int o = sign(orient(p.a, p.b, q.a))) return o > 0;
            if (const int o = sign(orient(p.a, p.b, q.b))) return o > 0;
        } else {
            if (const int o = sign(orient(q.a, q.b, p.a))) return o < 0;
            if (const int o = sign(orient(q.a, q.b, p.b))) return o < 0;
        }
        return std::tie(p.weight, s) < std::tie(q.weight, t);
    }

    // ---- A treap of the sides the sweep line crosses, in their order, each subtree with the
    // sum of its weights and the largest sum of a non-empty run of them from its first ----

    std::int64_t sum(std::uint32_t n) const { return n == kNil ? 0 : sum_[n]; }
    std::int64_t best(std::uint32_t n) const { return n == kNil ? kNoPrefix : best_[n]; }

    void pull(std::uint32_t n) {
        const std::int64_t before = sum(left_[n]) + s_[n].weight;
        sum_[n] = before + sum(right_[n]);
        best_[n] = std::max({best(left_[n]), before, before + best(right_[n])});
    }

    // The sides for which `first` holds (a run from the lowest), and the others.
    template <class First>
    void split(std::uint32_t n, const First& first, std::uint32_t& lo, std::uint32_t& hi) {
        if (n == kNil) {
            lo = hi = kNil;
            return;
        }
        if (first(n)) {
            split(right_[n], first, right_[n], hi);
            lo = n;
        } else {
            split(left_[n], first, lo, left_[n]);
            hi = n;
        }
        pull(n);
    }

    std::uint32_t merge(std::uint32_t lo, std::uint32_t hi) {
        if (lo == kNil) return hi;
        if (hi == kNil) return lo;
        if (priority_[lo] > priority_[hi]) {
            right_[lo] = merge(right_[lo], hi);
            pull(lo);
            return lo;
        }
        left_[hi] = merge(lo, left_[hi]);
        pull(hi);
        return hi;
    }

    void in_order(std::uint32_t n, std::vector<std::uint32_t>& out) const {
        if (n == kNil) return;
        in_order(left_[n], out);
        out.push_back(n);
        in_order(right_[n], out);
    }

    std::uint32_t lowest(std::uint32_t n) const {
        if (n != kNil)
            while (left_[n] != kNil) n = left_[n];
        return n;
    }
    std::uint32_t highest(std::uint32_t n) const {
        if (n != kNil)
            while (right_[n] != kNil) n = right_[n];
        return n;
    }

    // The first side in order after which the running sum of weights exceeds `limit`.
    std::uint32_t first_over(std::uint32_t n, std::int64_t limit) const {
        std::int64_t base = 0;
        while (n != kNil) {
            if (left_[n] != kNil && base + best_[left_[n]] > limit) {
                n = left_[n];
                continue;
            }
            base += sum(left_[n]) + s_[n].weight;
            if (base > limit) return n;
            n = right_[n];
        }
        return kNil;
    }

    // The first pair of neighbours in `line` whose sides cross at a point inside both.
    std::optional<Pair> crossing(const std::vector<std::uint32_t>& line) const {
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
            const Segment &p = s_[line[k]], &q = s_[line[k + 1]];
            if (ops::cross_properly(p.a, p.b, q.a, q.b))
                return Pair{std::min(p.element, q.element), std::max(p.element, q.element)};
        }
        return std::nullopt;
    }

    std::vector<Segment> s_;
    std::vector<std::uint32_t> left_, right_, priority_;
    std::vector<std::int64_t> sum_, best_;
};

Result<std::optional<Pair>> Sweep::run(Stop stop, std::optional<std::uint64_t>& lone) {
    // The sides by their first ends, those that start at one point in their order from below;
    // and by their last ends.
    std::vector<std::uint32_t> starts(s_.size()), ends(s_.size());
    for (std::uint32_t i = 0; i < s_.size(); ++i) starts[i] = ends[i] = i;
    const auto by_start = [&](std::uint32_t s, std::uint32_t t) {
        if (s_[s].a != s_[t].a) return s_[s].a < s_[t].a;
        return below(s, t);
    };
    if (!ops::sort_polled(starts, by_start, stop)) return interrupted();
    const auto by_end = [&](std::uint32_t s, std::uint32_t t) { return std::tie(s_[s].b, s) < std::tie(s_[t].b, t); };
    if (!ops::sort_polled(ends, by_end, stop)) return interrupted();

    std::uint32_t root = kNil;
    std::size_t next_start = 0, next_end = 0, events = 0;
    std::vector<std::uint32_t> through, line, added;
    while (next_start < starts.size()) {
        if (++events % kPollEvery == 0 && stop.requested()) return interrupted();
        // The next point where sides start or end: the sides ending there leave, then those
        // starting there come in.
        IPoint q = s_[starts[next_start]].a;
        if (next_end < ends.size() && s_[ends[next_end]].b < q) q = s_[ends[next_end]].b;
        while (next_end < ends.size() && s_[ends[next_end]].b == q) ++next_end;

        // The sides below q, through it (ending there or passing through it) and above it.
        std::uint32_t lo = kNil, mid = kNil, hi = kNil, rest = kNil;
        split(root, [&](std::uint32_t n) { return orient(s_[n].a, s_[n].b, q) > 0; }, lo, rest);
        split(rest, [&](std::uint32_t n) { return orient(s_[n].a, s_[n].b, q) >= 0; }, mid, hi);
        through.clear();
        in_order(mid, through);
        std::erase_if(through, [&](std::uint32_t n) { return s_[n].b == q; });
        // Neighbours now, with the sides that ended between them gone: sides that pass through q
        // and cross there are among them, and are caught before a side starting at q is placed
        // between them by an order they no longer have.
        const std::uint32_t under = highest(lo), over = lowest(hi);
        line.clear();
        if (under != kNil) line.push_back(under);
        line.insert(line.end(), through.begin(), through.end());
        if (over != kNil) line.push_back(over);
        if (auto pair = crossing(line)) return pair;

        added.clear();
        while (next_start < starts.size() && s_[starts[next_start]].a == q) added.push_back(starts[next_start++]);
        line.clear();
        if (under != kNil) line.push_back(under);
        std::merge(through.begin(), through.end(), added.begin(), added.end(), std::back_inserter(line),
                   [&](std::uint32_t s, std::uint32_t t) { return below(s, t); });
        if (over != kNil) line.push_back(over);
        if (auto pair = crossing(line)) return pair;

        mid = kNil;
        for (std::size_t k = under != kNil ? 1 : 0; k + (over != kNil ? 1 : 0) < line.size(); ++k) {
            const std::uint32_t n = line[k];
            left_[n] = right_[n] = kNil;
            pull(n);
            mid = merge(mid, n);
        }
        root = merge(merge(lo, mid), hi);
        if (best(root) > 1) {
            lone = s_[first_over(root, 1)].element;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Whether the interiors of two counter-clockwise triangles meet: they do unless a line through
// an edge of one leaves the other on its outer side (on the line counting as outside).
bool interiors_meet(const std::array<IPoint, 3>& p, const std::array<IPoint, 3>& q) {
    const auto apart = [](const std::array<IPoint, 3>& t, const std::array<IPoint, 3>& u) {
        for (int k = 0; k < 3; ++k) {
            const IPoint &a = t[k], &b = t[(k + 1) % 3];
            if (orient(a, b, u[0]) <= 0 && orient(a, b, u[1]) <= 0 && orient(a, b, u[2]) <= 0) return true;
        }
        return false;
    };
    return !apart(p, q) && !apart(q, p);
}

}  // namespace

Result<std::optional<Pair>> overlapping_elements(std::span<const Point> nodes, std::span<const Tri6> elements,
                                                 std::span<const Side> sides, Stop stop) {
    if (sides.empty()) return std::nullopt;
    double largest = 0.0;
    for (const Point& p : nodes) largest = std::fmax(largest, std::fmax(std::fabs(p.x), std::fabs(p.y)));
    const ops::Grid grid = ops::fit_grid(largest);

    std::vector<Segment> segments;
    segments.reserve(sides.size());
    for (const Side& side : sides) {
        const IPoint from = grid.to_grid(nodes[side.from]), to = grid.to_grid(nodes[side.to]);
        if (from == to) continue;  // an edge the grid makes a point bounds nothing
        if (from < to) segments.push_back(Segment{from, to, +1, side.element});
        else segments.push_back(Segment{to, from, -1, side.element});
    }
    std::optional<std::uint64_t> lone;
    auto found = Sweep(std::move(segments)).run(stop, lone);
    if (!found || *found || !lone) return found;

    // A gap covered twice lies in the corner triangle of `lone`: the other element that covers
    // it is found by looking at every element.
    const auto corners = [&](std::size_t k) {
        const Tri6& e = elements[k];
        std::array<IPoint, 3> t{grid.to_grid(nodes[e.c0]), grid.to_grid(nodes[e.c1]), grid.to_grid(nodes[e.c2])};
        if (orient(t[0], t[1], t[2]) < 0) std::swap(t[1], t[2]);
        return t;
    };
    const std::array<IPoint, 3> own = corners(*lone);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        if (k % (16 * kPollEvery) == 0 && stop.requested()) return interrupted();
        if (k == *lone) continue;
        const std::array<IPoint, 3> other = corners(k);
        if (orient(other[0], other[1], other[2]) == 0) continue;
        if (interiors_meet(own, other)) return Pair{std::min<std::uint64_t>(k, *lone), std::max<std::uint64_t>(k, *lone)};
    }
    return Pair{*lone, *lone};
}

}  // namespace tavrix::mesh
