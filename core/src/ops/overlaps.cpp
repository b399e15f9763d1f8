#include "ops/overlaps.hpp"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavrix::ops {
namespace {

namespace cl = ClipperLib;
using i128 = __int128;

// A line through grid points: primitive direction (ux, uy) with ux > 0, or ux = 0 and uy > 0,
// and offset c = ux·y − uy·x, the same for every point of the line. Grid coordinates are
// below 2^62, so the offset fits in 128 bits.
struct Line {
    std::int64_t ux = 0;
    std::int64_t uy = 0;
    i128 c = 0;
    bool operator==(const Line&) const = default;
};

struct LineHash {
    std::size_t operator()(const Line& l) const noexcept {
        const auto lo = static_cast<std::uint64_t>(l.c), hi = static_cast<std::uint64_t>(l.c >> 64);
        std::uint64_t h = static_cast<std::uint64_t>(l.ux) * 0x9e3779b97f4a7c15ULL;
        h ^= static_cast<std::uint64_t>(l.uy) + 0x7f4a7c159e3779b9ULL + (h << 6) + (h >> 2);
        h ^= lo + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= hi + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return static_cast<std::size_t>(h);
    }
};

struct PointHash {
    std::size_t operator()(const cl::IntPoint& p) const noexcept {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(p.X) * 0x9e3779b97f4a7c15ULL ^
                                          static_cast<std::uint64_t>(p.Y));
    }
};

std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

Line line_of(const cl::IntPoint& a, const cl::IntPoint& b) {
    std::int64_t dx = b.X - a.X, dy = b.Y - a.Y;
    const std::int64_t g = std::gcd(magnitude(dx), magnitude(dy));
    dx /= g;
    dy /= g;
    if (dx < 0 || (dx == 0 && dy < 0)) {
        dx = -dx;
        dy = -dy;
    }
    return Line{dx, dy, static_cast<i128>(dx) * a.Y - static_cast<i128>(dy) * a.X};
}

// Position of a point of the line along its direction.
i128 along(const Line& l, const cl::IntPoint& p) { return static_cast<i128>(l.ux) * p.X + static_cast<i128>(l.uy) * p.Y; }

struct Segment {
    cl::IntPoint a, b;
};

}  // namespace

bool cancel_overlapping_edges(cl::Paths& paths) {
    // Every edge of non-zero length, grouped by its line.
    std::unordered_map<Line, std::vector<Segment>, LineHash> by_line;
    std::size_t edges = 0;
    for (const cl::Path& path : paths) edges += path.size();
    by_line.reserve(edges);
    for (const cl::Path& path : paths) {
        const std::size_t n = path.size();
        for (std::size_t i = 0; i < n; ++i) {
            const cl::IntPoint& a = path[i];
            const cl::IntPoint& b = path[(i + 1) % n];
            if (a == b) continue;
            by_line[line_of(a, b)].push_back(Segment{a, b});
        }
    }

    // Overlaps: on some line, an edge starts before an earlier one (by start) has ended.
    bool overlapping = false;
    std::vector<std::pair<i128, i128>> spans;
    for (auto& [line, segments] : by_line) {
        if (segments.size() < 2) continue;
        spans.clear();
        for (const Segment& s : segments) {
            const i128 ta = along(line, s.a), tb = along(line, s.b);
            spans.emplace_back(std::min(ta, tb), std::max(ta, tb));
        }
        std::sort(spans.begin(), spans.end());
        i128 reach = spans.front().second;
        for (std::size_t i = 1; i < spans.size() && !overlapping; ++i) {
            if (spans[i].first < reach) overlapping = true;
            reach = std::max(reach, spans[i].second);
        }
        if (overlapping) break;
    }
    if (!overlapping) return false;

    // On each line the coverage parity changes at every edge end: between two consecutive
    // ends it is the parity of the number of ends at or before the first. Keep the odd parts.
    std::vector<Segment> kept;
    std::vector<std::pair<i128, cl::IntPoint>> ends;
    for (auto& [line, segments] : by_line) {
        ends.clear();
        for (const Segment& s : segments) {
            ends.emplace_back(along(line, s.a), s.a);
            ends.emplace_back(along(line, s.b), s.b);
        }
        std::sort(ends.begin(), ends.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
        std::size_t count = 0;
        for (std::size_t i = 0; i < ends.size();) {
            std::size_t j = i;
            while (j < ends.size() && ends[j].first == ends[i].first) ++j;
            count += j - i;
            if (j < ends.size() && count % 2 == 1) kept.push_back(Segment{ends[i].second, ends[j].second});
            i = j;
        }
    }

    // Chain the kept edges into closed walks: every vertex has an even number of them, so a
    // walk that leaves along unused edges can only stop where it started.
    std::unordered_map<cl::IntPoint, std::vector<std::size_t>, PointHash> at;
    at.reserve(2 * kept.size());
    for (std::size_t e = 0; e < kept.size(); ++e) {
        at[kept[e].a].push_back(e);
        at[kept[e].b].push_back(e);
    }
    std::vector<bool> used(kept.size(), false);
    cl::Paths out;
    for (std::size_t start = 0; start < kept.size(); ++start) {
        if (used[start]) continue;
        cl::Path walk;
        used[start] = true;
        walk.push_back(kept[start].a);
        cl::IntPoint here = kept[start].b;
        const cl::IntPoint first = kept[start].a;
        while (here != first) {
            walk.push_back(here);
            std::vector<std::size_t>& edges_here = at[here];
            while (!edges_here.empty() && used[edges_here.back()]) edges_here.pop_back();
            if (edges_here.empty()) break;  // cannot happen with even degrees; ends the walk
            const std::size_t e = edges_here.back();
            used[e] = true;
            here = kept[e].a == here ? kept[e].b : kept[e].a;
        }
        out.push_back(std::move(walk));
    }
    paths = std::move(out);
    return true;
}

}  // namespace tavrix::ops
