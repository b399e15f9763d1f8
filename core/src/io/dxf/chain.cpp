// Open pieces stitched end to end into closed loops.
#include <algorithm>
#include <cmath>

#include "tavrix/io/dxf.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::io::dxf {
namespace {

using Piece = std::vector<Point>;

// Euclidean; a NaN distance or tolerance never meets.
bool meet(Point a, Point b, double tol) { return planar::distance(a, b) <= tol; }

}  // namespace

std::vector<Piece> chain_open(std::vector<Piece> pieces, double tol, Stop stop) {
    std::erase_if(pieces, [](const Piece& p) { return p.size() < 2; });
    std::vector<Piece> loops;
    while (!pieces.empty()) {
        if (stop.requested()) return loops;
        Piece chain = std::move(pieces.back());
        pieces.pop_back();
        bool reversed = false;  // whether the chain has turned to grow from its other end
        while (true) {
            if (chain.size() >= 3 && meet(chain.front(), chain.back(), tol)) {
                chain.pop_back();
                loops.push_back(std::move(chain));
                break;
            }
            const Point end = chain.back();
            auto next = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& p) {
                return meet(p.front(), end, tol) || meet(p.back(), end, tol);
            });
            if (next != pieces.end()) {
                if (stop.requested()) return loops;
                Piece piece = std::move(*next);
                pieces.erase(next);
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

std::vector<Piece> outline_loops(std::vector<Piece> closed, std::vector<Piece> open, double tol, Stop stop) {
    std::vector<Piece> loops = std::move(closed);
    for (Piece& loop : chain_open(std::move(open), tol, stop)) loops.push_back(std::move(loop));
    std::erase_if(loops, [](const Piece& loop) { return loop.size() < 3; });
    return loops;
}

}  // namespace tavrix::io::dxf
