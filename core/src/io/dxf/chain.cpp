// Open pieces stitched end to end into closed loops.
//
// The stitching takes the last remaining piece as a chain and grows it by the first remaining
// piece, in list order, that has an end meeting the chain's end. Scanning the list for that piece
// at every step is quadratic in the number of pieces (minutes for a drawing of a few ten thousand
// lines); here the ends are found through a grid of cells instead, so that a step looks only at
// the ends near the chain's end, and the pieces it takes out are skipped in near-constant time.
// The grid decides nothing: every candidate is tested by the same distance as the list scan, and
// the loops come out as the scan makes them, point for point and in the same order.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>

#include "io/dxf/junctions.hpp"
#include "ops/sort.hpp"
#include "tavrix/io/dxf.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::io::dxf {
namespace {

using Piece = std::vector<Point>;

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// Pieces indexed between two polls of the caller's Stop.
constexpr std::size_t kPollEvery = 1024;

// Euclidean; a NaN distance or tolerance never meets.
bool meet(Point a, Point b, double tol) { return planar::distance(a, b) <= tol; }

bool finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The ends of the pieces, sorted by cell and within a cell by piece, so that the first end of a
// cell that meets a point belongs to the first piece of that cell that does.
//
// A cell is at least twice the tolerance wide, so an end that meets a point lies in the point's
// cell or in one of the eight around it; cells are also at least 2^-50 of the largest coordinate
// wide, so that cell numbers stay far inside 64 bits and the rounding of their division (an
// eighth of a cell at most) cannot move a meeting end out of those nine. With a finite tolerance
// an end with a coordinate that is not finite meets nothing (its distance to anything is
// infinite or NaN) and is left out; with a tolerance too large for a cell width (infinite, or
// near the largest double) every end is in one cell. A tolerance that is negative or NaN meets
// nothing: no end is kept.
class EndIndex {
public:
    // When `stop` stops the building, the index is left empty and the caller reads
    // `stop.stopped()`.
    EndIndex(const std::vector<Piece>& pieces, double tol, Stop stop) : tol_(tol) {
        if (!(tol >= 0.0)) return;
        double largest = 0.0;
        for (const Piece& p : pieces) {
            for (const Point end : {p.front(), p.back()}) {
                if (finite(end)) largest = std::fmax(largest, std::fmax(std::fabs(end.x), std::fabs(end.y)));
            }
        }
        cell_ = std::fmax(std::fmax(2.0 * tol, std::ldexp(largest, -50)), DBL_MIN);
        one_cell_ = !std::isfinite(cell_);
        for (std::uint32_t i = 0; i < pieces.size(); ++i) {
            if (i % kPollEvery == 0 && stop.requested()) return;
            for (const Point end : {pieces[i].front(), pieces[i].back()}) {
                if (!one_cell_ && !finite(end)) continue;
                const auto [cx, cy] = cell_of(end);
                ends_.push_back(End{cx, cy, i, end});
            }
        }
        const auto by_cell = [](const End& a, const End& b) {
            return std::tie(a.cx, a.cy, a.piece) < std::tie(b.cx, b.cy, b.piece);
        };
        const bool sorted = ops::sort_polled(ends_, by_cell, stop);
        if (!sorted) {
            ends_.clear();
            return;
        }
        next_.resize(ends_.size() + 1);
        for (std::size_t e = 0; e < next_.size(); ++e) next_[e] = e;
        places_.assign(pieces.size(), {kNone, kNone});
        for (std::size_t e = 0; e < ends_.size(); ++e) {
            auto& place = places_[ends_[e].piece];
            place[place[0] == kNone ? 0 : 1] = e;
        }
    }

    // The first piece still in the index, in list order, with an end that meets `p`; or kNone.
    std::size_t first_meeting(Point p) {
        if (ends_.empty() || (!one_cell_ && !finite(p))) return kNone;
        const auto [cx, cy] = cell_of(p);
        std::size_t best = kNone;
        const std::int64_t reach = one_cell_ ? 0 : 1;
        for (std::int64_t dx = -reach; dx <= reach; ++dx) {
            for (std::int64_t dy = -reach; dy <= reach; ++dy) {
                const auto [lo, hi] = cell_range(cx + dx, cy + dy);
                for (std::size_t e = alive_from(lo); e < hi; e = alive_from(e + 1)) {
                    if (ends_[e].piece >= best) break;
                    if (meet(ends_[e].point, p, tol_)) {
                        best = ends_[e].piece;
                        break;
                    }
                }
            }
        }
        return best;
    }

    // Takes the piece out: its ends are skipped from now on.
    void remove(std::size_t piece) {
        if (places_.empty()) return;
        for (const std::size_t e : places_[piece]) {
            if (e != kNone) next_[e] = e + 1;
        }
    }

private:
    struct End {
        std::int64_t cx = 0;
        std::int64_t cy = 0;
        std::uint32_t piece = 0;
        Point point;
    };

    std::pair<std::int64_t, std::int64_t> cell_of(Point p) const {
        if (one_cell_) return {0, 0};
        return {static_cast<std::int64_t>(std::floor(p.x / cell_)), static_cast<std::int64_t>(std::floor(p.y / cell_))};
    }

    // The places of the cell's ends.
    std::pair<std::size_t, std::size_t> cell_range(std::int64_t cx, std::int64_t cy) const {
        struct ByCell {
            bool operator()(const End& e, const std::pair<std::int64_t, std::int64_t>& c) const {
                return std::pair(e.cx, e.cy) < c;
            }
            bool operator()(const std::pair<std::int64_t, std::int64_t>& c, const End& e) const {
                return c < std::pair(e.cx, e.cy);
            }
        };
        const auto [lo, hi] = std::equal_range(ends_.begin(), ends_.end(), std::pair(cx, cy), ByCell{});
        return {static_cast<std::size_t>(lo - ends_.begin()), static_cast<std::size_t>(hi - ends_.begin())};
    }

    // The first end at or after `e` still in the index (ends_.size() when none): the links of
    // the taken ends, followed with path halving.
    std::size_t alive_from(std::size_t e) {
        while (next_[e] != e) {
            next_[e] = next_[next_[e]];
            e = next_[e];
        }
        return e;
    }

    double tol_;
    double cell_ = 0.0;
    bool one_cell_ = false;
    std::vector<End> ends_;
    std::vector<std::size_t> next_;        // per end: itself while in the index, else a later end
    std::vector<std::array<std::size_t, 2>> places_;  // per piece: the places of its ends kept, or kNone
};

// The stitching of pieces whose ends meet two at a point at most: the last remaining piece grows
// by the first remaining piece, in list order, with an end that meets the chain's end.
std::vector<Piece> stitch(std::vector<Piece> pieces, double tol, Stop stop) {
    EndIndex index(pieces, tol, stop);
    if (stop.stopped()) return {};
    std::vector<Piece> loops;
    std::vector<bool> taken(pieces.size(), false);
    auto take = [&](std::size_t i) {
        taken[i] = true;
        index.remove(i);
        return std::move(pieces[i]);
    };
    std::size_t remaining = pieces.size();  // pieces at or past this place are all taken
    while (true) {
        while (remaining > 0 && taken[remaining - 1]) --remaining;
        if (remaining == 0) break;
        if (stop.requested()) return loops;
        Piece chain = take(remaining - 1);
        bool reversed = false;  // whether the chain has turned to grow from its other end
        while (true) {
            if (chain.size() >= 3 && meet(chain.front(), chain.back(), tol)) {
                chain.pop_back();
                loops.push_back(std::move(chain));
                break;
            }
            const Point end = chain.back();
            const std::size_t next = index.first_meeting(end);
            if (next != kNone) {
                if (stop.requested()) return loops;
                Piece piece = take(next);
                if (!meet(piece.front(), end, tol)) std::reverse(piece.begin(), piece.end());
                chain.insert(chain.end(), piece.begin() + 1, piece.end());
                continue;
            }
            if (reversed) break;  // stuck at both ends: dropped with all it absorbed
            std::reverse(chain.begin(), chain.end());
            reversed = true;
        }
    }
    return loops;
}

}  // namespace

std::vector<Piece> chain_open(std::vector<Piece> pieces, double tol, Stop stop) {
    std::erase_if(pieces, [](const Piece& p) { return p.size() < 2; });
    // The parts where three or more ends meet are read as the regions their lines enclose; the
    // stitching below takes the rest, whose every end has one partner at most.
    detail::JunctionReading reading = detail::read_junctions(std::move(pieces), tol, stop);
    if (stop.stopped()) return {};
    std::vector<Piece> loops = stitch(std::move(reading.plain), tol, stop);
    for (Piece& loop : reading.loops) loops.push_back(std::move(loop));
    return loops;
}

}  // namespace tavrix::io::dxf
