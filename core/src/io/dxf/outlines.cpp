// The outlines a geometry is built from: the closed pieces, the stitched loops, and one copy of
// a loop drawn many times over on its own.
//
// The nesting rule of the geometry construction compares every ring with every other ring of
// the same group of touching rings, so N copies of one circle (a drawing that repeats an entity
// on one spot) cost N^2 ring comparisons: a minute for 3000 circles. A copy changes nothing
// when no other outline comes near it: copies of one loop (the same points, wherever the loop
// starts and whichever way it runs) are not nested in each other, so each has the depth of the
// first, and no ring nested in them (there is none) has its depth raised by them. Those copies
// are dropped here, and the construction meets one ring where it met N, and makes the same
// region of it, point for point. Where another outline lies inside, across or against the
// copies (their boxes meet), every copy counts towards that outline's depth and all stay.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>

#include "ops/sort.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/io/dxf.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::io::dxf {
namespace {

using Piece = std::vector<Point>;

// Steps of work (points read, outlines compared) between two polls of the caller's Stop.
class Pacer {
public:
    explicit Pacer(Stop stop) : stop_(stop) {}
    // Counts `steps` done; true when the caller must stop.
    bool done(std::size_t steps) {
        since_ += steps;
        if (since_ < kSteps) return false;
        since_ = 0;
        return stop_.requested();
    }

private:
    static constexpr std::size_t kSteps = std::size_t{1} << 16;
    Stop stop_;
    std::size_t since_ = 0;
};

// Where an outline's points are read from to compare it with others: from `start`, running
// `step` (+1 or -1) round the loop. An outline with a lowest point that it passes once, and no
// two neighbouring points closer than `near`, is read from that point towards its lower
// neighbour, so that the same loop started elsewhere or run the other way reads the same; any
// other outline is read as it is drawn.
struct Reading {
    std::size_t start = 0;
    int step = 1;
};

bool lower(const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

Reading reading_of(const Piece& loop, double near) {
    const std::size_t n = loop.size();
    std::size_t low = 0;
    bool twice = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(planar::distance(loop[i], loop[(i + 1) % n]) > near)) return {};
        if (lower(loop[i], loop[low])) low = i, twice = false;
        else if (i != low && loop[i] == loop[low]) twice = true;
    }
    if (twice) return {};
    const Point& next = loop[(low + 1) % n];
    const Point& previous = loop[(low + n - 1) % n];
    if (next == previous) return {};
    return {low, lower(next, previous) ? 1 : -1};
}

// The k-th point of the outline as `r` reads it.
const Point& point_at(const Piece& loop, const Reading& r, std::size_t k) {
    const std::size_t n = loop.size();
    return loop[r.step > 0 ? (r.start + k) % n : (r.start + n - k % n) % n];
}

std::uint64_t mix(std::uint64_t h, double v) {
    h ^= std::bit_cast<std::uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t hash_of(const Piece& loop, const Reading& r) {
    std::uint64_t h = loop.size();
    for (std::size_t k = 0; k < loop.size(); ++k) h = mix(mix(h, point_at(loop, r, k).x), point_at(loop, r, k).y);
    return h;
}

// The same points in the same order as read, bit for bit.
bool same_bits(const Piece& a, const Reading& ra, const Piece& b, const Reading& rb) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const Point& p = point_at(a, ra, k);
        const Point& q = point_at(b, rb, k);
        if (std::bit_cast<std::uint64_t>(p.x) != std::bit_cast<std::uint64_t>(q.x) ||
            std::bit_cast<std::uint64_t>(p.y) != std::bit_cast<std::uint64_t>(q.y)) {
            return false;
        }
    }
    return true;
}

struct Box {
    double xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
    bool meets(const Box& o) const { return xmin <= o.xmax && o.xmin <= xmax && ymin <= o.ymax && o.ymin <= ymax; }
};

Box box_of(const Piece& loop) {
    Box b;
    for (const Point& p : loop) {
        b.xmin = std::fmin(b.xmin, p.x);
        b.ymin = std::fmin(b.ymin, p.y);
        b.xmax = std::fmax(b.xmax, p.x);
        b.ymax = std::fmax(b.ymax, p.y);
    }
    return b;
}

constexpr std::size_t kNoClass = SIZE_MAX;

// What the search for copies found: the classes of outlines that are one loop drawn several
// times (each the places of its outlines, in list order, the first to be kept), and the class
// of every outline (kNoClass for one drawn once).
struct Repeats {
    std::vector<std::vector<std::size_t>> classes;
    std::vector<std::size_t> class_of;
};

// Outlines are one loop when they read the same (reading_of with `near`). Empty when `stop`
// stopped it.
Repeats repeats_of(const std::vector<Piece>& loops, double near, Pacer& pacer, Stop stop) {
    std::vector<Reading> readings(loops.size());
    std::vector<std::pair<std::uint64_t, std::size_t>> keyed(loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (pacer.done(2 * loops[i].size())) return {};
        readings[i] = reading_of(loops[i], near);
        keyed[i] = {hash_of(loops[i], readings[i]), i};
    }
    if (!ops::sort_polled(keyed, std::less<>(), stop)) return {};
    Repeats found;
    found.class_of.assign(loops.size(), kNoClass);
    for (std::size_t run = 0; run < keyed.size();) {
        std::size_t end = run;
        while (end < keyed.size() && keyed[end].first == keyed[run].first) ++end;
        // One hash, most often one outline or one class; outlines that only share the hash part
        // here. Within the run the places are in list order.
        std::vector<std::vector<std::size_t>> own;
        for (std::size_t k = run; k < end; ++k) {
            const std::size_t i = keyed[k].second;
            if (pacer.done(loops[i].size() + 1)) return {};
            auto same = std::find_if(own.begin(), own.end(), [&](const auto& c) {
                return same_bits(loops[c.front()], readings[c.front()], loops[i], readings[i]);
            });
            if (same == own.end()) own.push_back({i});
            else same->push_back(i);
        }
        for (auto& c : own) {
            if (c.size() < 2) continue;
            for (const std::size_t i : c) found.class_of[i] = found.classes.size();
            found.classes.push_back(std::move(c));
        }
        run = end;
    }
    return found;
}

// Whether the copies of a class stand clear of every other outline: no other box meets their
// box widened by `margin`. The boxes are sorted by their left side, and those that could reach
// the widened box lie in a window of that order; a budget caps the boxes looked at over all
// classes, past which a class counts as not clear (it keeps its copies, as before).
class Clearance {
public:
    // False when `stop` stopped it.
    bool build(const std::vector<Piece>& loops, const Repeats& repeats, Pacer& pacer, Stop stop) {
        boxes_.resize(loops.size());
        for (std::size_t i = 0; i < loops.size(); ++i) {
            if (pacer.done(loops[i].size())) return false;
            boxes_[i] = {box_of(loops[i]), repeats.class_of[i]};
            widest_ = std::fmax(widest_, boxes_[i].first.xmax - boxes_[i].first.xmin);
        }
        budget_ = 16 * loops.size() + 4096;
        return ops::sort_polled(
            boxes_, [](const auto& a, const auto& b) { return a.first.xmin < b.first.xmin; }, stop);
    }

    bool clear(const Box& box, std::size_t own_class, double margin, Pacer& pacer) {
        Box widened = box;
        widened.xmin -= margin;
        widened.ymin -= margin;
        widened.xmax += margin;
        widened.ymax += margin;
        // A box that meets the widened one starts at or after its left side less the widest box.
        const double from = widened.xmin - widest_;
        auto k = std::partition_point(boxes_.begin(), boxes_.end(), [&](const auto& b) { return b.first.xmin < from; });
        for (; k != boxes_.end() && k->first.xmin <= widened.xmax; ++k) {
            if (budget_ == 0 || pacer.done(1)) return false;
            --budget_;
            if (k->second != own_class && k->first.meets(widened)) return false;
        }
        return true;
    }

private:
    std::vector<std::pair<Box, std::size_t>> boxes_;  // each outline's box and class
    double widest_ = 0.0;
    std::size_t budget_ = 0;
};

// The loops with the copies of an outline that stands clear of every other dropped, the first of
// each kept in its place. Outlines with a coordinate that is not finite make the construction
// fail whatever is dropped: then nothing is. When `stop` stops it, the loops come back as given.
std::vector<Piece> without_clear_copies(std::vector<Piece> loops, Stop stop) {
    Pacer pacer(stop);
    double largest = 0.0;
    for (const Piece& loop : loops) {
        if (pacer.done(loop.size())) return loops;
        for (const Point& p : loop) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return loops;
            largest = std::fmax(largest, std::fmax(std::fabs(p.x), std::fabs(p.y)));
        }
    }
    // Far beyond the distance at which the construction lets two points be one or two rings
    // touch (the vertex tolerance, or some 2^-46 of the largest coordinate).
    const double margin = 1e3 * kVertexTol + 1e-9 * largest;
    const Repeats repeats = repeats_of(loops, margin, pacer, stop);
    if (repeats.classes.empty()) return loops;
    Clearance clearance;
    if (!clearance.build(loops, repeats, pacer, stop)) return loops;
    // The largest classes first, so that the look-up budget goes where copies are many.
    std::vector<std::size_t> by_size(repeats.classes.size());
    std::iota(by_size.begin(), by_size.end(), std::size_t{0});
    const auto larger = [&](std::size_t a, std::size_t b) {
        return repeats.classes[a].size() > repeats.classes[b].size();
    };
    if (!ops::sort_polled(by_size, larger, stop)) return loops;
    std::vector<bool> dropped(loops.size(), false);
    for (const std::size_t c : by_size) {
        const std::vector<std::size_t>& places = repeats.classes[c];
        if (!clearance.clear(box_of(loops[places.front()]), c, margin, pacer)) continue;
        for (std::size_t k = 1; k < places.size(); ++k) dropped[places[k]] = true;
    }
    if (stop.stopped()) return loops;
    std::vector<Piece> kept;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (!dropped[i]) kept.push_back(std::move(loops[i]));
    }
    return kept;
}

}  // namespace

std::vector<Piece> outline_loops(std::vector<Piece> closed, std::vector<Piece> open, double tol, Stop stop) {
    std::vector<Piece> loops = std::move(closed);
    // An open piece with a coordinate that the construction refuses (not finite, or out of its
    // range) would meet no other piece and vanish with the loop it belongs to: it is handed on
    // as it is, for the construction to refuse it as it refuses such a closed piece.
    const auto unusable = [](const Piece& piece) { return !check_coordinates(std::span(&piece, 1)); };
    std::vector<Piece> usable;
    for (Piece& piece : open) (unusable(piece) ? loops : usable).push_back(std::move(piece));
    for (Piece& loop : chain_open(std::move(usable), tol, stop)) loops.push_back(std::move(loop));
    if (stop.stopped()) return loops;
    // Too short to enclose anything, unless the construction is to refuse it.
    std::erase_if(loops, [&](const Piece& loop) { return loop.size() < 3 && !unusable(loop); });
    return without_clear_copies(std::move(loops), stop);
}

}  // namespace tavrix::io::dxf
