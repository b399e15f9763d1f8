// All pairs of overlapping boxes, found by a sweep along x over the boxes' y-intervals: the cost
// grows with the number of boxes and of overlapping pairs, not with their product. Long edges of
// nested rings overlap few others' boxes, however many of them a grid cell would hold. A sweep
// handed a Stop polls it while it sorts and sweeps, so that millions of boxes never run a tenth
// of a second without a poll.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <queue>
#include <span>
#include <type_traits>
#include <vector>

#include "ops/grid.hpp"
#include "ops/sort.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix::ops {

// An integer that orders as the finite double `v` does (the bits of a negative double run the
// other way), so that boxes of doubles meet exactly when their keys do.
inline std::int64_t ordered_key(double v) {
    const auto bits = std::bit_cast<std::int64_t>(v + 0.0);  // -0 as +0
    return bits >= 0 ? bits : std::numeric_limits<std::int64_t>::min() - bits;
}

namespace detail {

// Past this many elements a sort polls: std::sort of more takes a few milliseconds or longer.
constexpr std::size_t kPolledSort = std::size_t{1} << 15;

// Sorts `v` by `less` (a strict total order, so that both sorts give one order), polling `stop`
// when `v` is long. False when `stop` stopped it.
template <class T, class Less>
bool sort_total(std::vector<T>& v, Less less, Stop stop) {
    if (v.size() > kPolledSort) return sort_polled(v, less, stop);
    std::sort(v.begin(), v.end(), less);
    return true;
}

// Sorts indices by a key of theirs, ties by index: the keys sorted beside their indices, which
// reads memory in order where a comparison through the indices would jump about. False when
// `stop` stopped it.
template <class Key>
bool sort_by(std::vector<std::uint32_t>& indices, Key&& key, Stop stop = {}) {
    std::vector<std::pair<std::int64_t, std::uint32_t>> keyed;
    keyed.reserve(indices.size());
    for (const std::uint32_t i : indices) {
        if ((keyed.size() & 0xFFFF) == 0xFFFF && stop.requested()) return false;
        keyed.emplace_back(key(i), i);
    }
    if (!sort_total(keyed, std::less<>(), stop)) return false;
    for (std::size_t k = 0; k < keyed.size(); ++k) {
        if ((k & 0xFFFF) == 0xFFFF && stop.requested()) return false;
        indices[k] = keyed[k].second;
    }
    return true;
}

// Whether a sweep must stop: a poll every 4096 boxes.
inline bool poll_every(std::size_t& count, Stop stop) { return (++count & 0xFFF) == 0 && stop.requested(); }

// A visit that returns nothing goes on; one that returns a bool says whether to go on.
template <class Visit>
bool call(Visit& visit, std::uint32_t i, std::uint32_t j) {
    if constexpr (std::is_same_v<decltype(visit(i, j)), void>) {
        visit(i, j);
        return true;
    } else {
        return static_cast<bool>(visit(i, j));
    }
}

// The active boxes of one sweep, by their y-intervals: a fixed array sorted by ymin with a
// tree of the largest ymax over each range (INT64_MIN where the box is not active).
class ActiveIntervals {
public:
    // When `stop` stops the sort, stopped() says so and the intervals are not to be used.
    explicit ActiveIntervals(std::span<const IBox> boxes, Stop stop = {})
        : boxes_(boxes), order_(boxes.size()), slot_(boxes.size()) {
        for (std::uint32_t k = 0; k < order_.size(); ++k) order_[k] = k;
        if (!sort_by(order_, [&](std::uint32_t b) { return boxes_[b].ymin; }, stop)) {
            stopped_ = true;
            return;
        }
        for (std::uint32_t k = 0; k < order_.size(); ++k) slot_[order_[k]] = k;
        size_ = 1;
        while (size_ < order_.size()) size_ *= 2;
        tree_.assign(2 * size_, INT64_MIN);
    }

    bool stopped() const { return stopped_; }

    void set(std::uint32_t box, bool active) {
        std::size_t k = size_ + slot_[box];
        tree_[k] = active ? boxes_[box].ymax : INT64_MIN;
        // Up the tree until a node's value stays as it was: above it nothing changes.
        for (k /= 2; k >= 1; k /= 2) {
            const std::int64_t v = std::max(tree_[2 * k], tree_[2 * k + 1]);
            if (tree_[k] == v) break;
            tree_[k] = v;
        }
    }

    // Calls visit(i) for every active box whose y-interval meets [y0, y1], until visit returns
    // false.
    template <class Visit>
    void query(std::int64_t y0, std::int64_t y1, Visit&& visit) const {
        // Boxes with ymin <= y1 form a prefix of the sorted array.
        const std::size_t end =
            static_cast<std::size_t>(std::upper_bound(order_.begin(), order_.end(), y1,
                                                      [&](std::int64_t y, std::uint32_t b) { return y < boxes_[b].ymin; }) -
                                     order_.begin());
        if (end == 0) return;
        descend(1, 0, size_, end, y0, visit);
    }

private:
    template <class Visit>
    bool descend(std::size_t node, std::size_t lo, std::size_t hi, std::size_t end, std::int64_t y0, Visit& visit) const {
        if (lo >= end || tree_[node] < y0) return true;
        if (hi - lo == 1) return visit(order_[lo]);
        const std::size_t mid = (lo + hi) / 2;
        return descend(2 * node, lo, mid, end, y0, visit) && descend(2 * node + 1, mid, hi, end, y0, visit);
    }

    std::span<const IBox> boxes_;
    bool stopped_ = false;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> slot_;
    std::size_t size_ = 1;
    std::vector<std::int64_t> tree_;
};

}  // namespace detail

// Calls visit(i, j) once for every pair of boxes i of `a` and j of `b` that meet (closed boxes:
// touching counts). A visit that returns false, or `stop`, stops the sweep; the result says
// whether it ran to the end.
template <class Visit>
bool overlapping_pairs(std::span<const IBox> a, std::span<const IBox> b, Visit&& visit, Stop stop = {}) {
    // Events in order of xmin; a box leaves the active set once the sweep passes its xmax.
    struct Event {
        std::int64_t x;
        std::uint32_t index;
        bool of_a;
    };
    std::vector<Event> events;
    events.reserve(a.size() + b.size());
    for (std::uint32_t i = 0; i < a.size(); ++i) events.push_back(Event{a[i].xmin, i, true});
    for (std::uint32_t j = 0; j < b.size(); ++j) events.push_back(Event{b[j].xmin, j, false});
    const auto earlier = [](const Event& l, const Event& r) {
        return l.x != r.x ? l.x < r.x : (l.of_a != r.of_a ? l.of_a : l.index < r.index);
    };
    if (!detail::sort_total(events, earlier, stop)) return false;
    detail::ActiveIntervals active_a(a, stop);
    if (active_a.stopped()) return false;
    detail::ActiveIntervals active_b(b, stop);
    if (active_b.stopped()) return false;
    using Leave = std::pair<std::int64_t, std::int64_t>;  // (xmax, index; negative for b)
    std::priority_queue<Leave, std::vector<Leave>, std::greater<>> leaving;
    std::size_t swept = 0;
    for (const Event& e : events) {
        if (detail::poll_every(swept, stop)) return false;
        while (!leaving.empty() && leaving.top().first < e.x) {
            const std::int64_t k = leaving.top().second;
            leaving.pop();
            if (k >= 0) active_a.set(static_cast<std::uint32_t>(k), false);
            else active_b.set(static_cast<std::uint32_t>(-k - 1), false);
        }
        bool go = true;
        if (e.of_a) {
            const IBox& box = a[e.index];
            active_b.query(box.ymin, box.ymax, [&](std::uint32_t j) { return go = go && detail::call(visit, e.index, j); });
            active_a.set(e.index, true);
            leaving.emplace(box.xmax, static_cast<std::int64_t>(e.index));
        } else {
            const IBox& box = b[e.index];
            active_a.query(box.ymin, box.ymax, [&](std::uint32_t i) { return go = go && detail::call(visit, i, e.index); });
            active_b.set(e.index, true);
            leaving.emplace(box.xmax, -static_cast<std::int64_t>(e.index) - 1);
        }
        if (!go) return false;
    }
    return true;
}

// Calls visit(i, j), i != j, once for every unordered pair of boxes that meet; stops as above.
template <class Visit>
bool overlapping_pairs(std::span<const IBox> boxes, Visit&& visit, Stop stop = {}) {
    std::vector<std::uint32_t> order(boxes.size());
    std::iota(order.begin(), order.end(), 0u);
    if (!detail::sort_by(order, [&](std::uint32_t b) { return boxes[b].xmin; }, stop)) return false;
    detail::ActiveIntervals active(boxes, stop);
    if (active.stopped()) return false;
    using Leave = std::pair<std::int64_t, std::uint32_t>;
    std::priority_queue<Leave, std::vector<Leave>, std::greater<>> leaving;
    std::size_t swept = 0;
    for (const std::uint32_t i : order) {
        if (detail::poll_every(swept, stop)) return false;
        const IBox& box = boxes[i];
        while (!leaving.empty() && leaving.top().first < box.xmin) {
            active.set(leaving.top().second, false);
            leaving.pop();
        }
        bool go = true;
        active.query(box.ymin, box.ymax, [&](std::uint32_t j) { return go = go && detail::call(visit, j, i); });
        if (!go) return false;
        active.set(i, true);
        leaving.emplace(box.xmax, i);
    }
    return true;
}

}  // namespace tavrix::ops
