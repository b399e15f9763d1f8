// Stitching open pieces into loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

#include "tavrix/io/dxf.hpp"
#include "tavrix/planar.hpp"

using namespace tavrix;
using namespace tavrix::io::dxf;
using Piece = std::vector<Point>;

namespace {

// Same cyclic sequence of points, in either direction.
bool same_cycle(Piece a, const Piece& b) {
    if (a.size() != b.size()) return false;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t shift = 0; shift < a.size(); ++shift) {
            std::rotate(a.begin(), a.begin() + 1, a.end());
            if (a == b) return true;
        }
        std::reverse(a.begin(), a.end());
    }
    return false;
}

}  // namespace

TEST(DxfChain, FourLinesOfASquareInAnyOrderAndDirection) {
    const Piece corners = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    std::vector<int> order = {0, 1, 2, 3};
    int cases = 0;
    do {
        for (int flips = 0; flips < 16; ++flips) {
            std::vector<Piece> pieces;
            for (int k : order) {
                Piece edge = {corners[k], corners[(k + 1) % 4]};
                if (flips & (1 << k)) std::reverse(edge.begin(), edge.end());
                pieces.push_back(edge);
            }
            const auto loops = chain_open(pieces, 1e-6);
            ASSERT_EQ(loops.size(), 1u);
            EXPECT_TRUE(same_cycle(loops[0], corners));
            ++cases;
        }
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(cases, 24 * 16);
}

TEST(DxfChain, JoinsKeepTheChainsOwnEndPoints) {
    // Two half circles whose joins differ by less than the tolerance.
    Piece upper, lower;
    for (int i = 0; i <= 8; ++i) {
        const double a = M_PI * i / 8;
        upper.push_back({std::cos(a), std::sin(a)});
        lower.push_back({std::cos(M_PI + a), std::sin(M_PI + a)});
    }
    lower.front().x += 1e-7;  // (-1 + 1e-7, ~0): meets upper's end within 1e-6
    lower.back().y += 5e-7;
    const auto loops = chain_open({upper, lower}, 1e-6);
    ASSERT_EQ(loops.size(), 1u);
    const Piece& loop = loops[0];
    ASSERT_EQ(loop.size(), 16u);
    // The chain starts from the last piece (lower) and keeps its coordinates at both joins;
    // the upper piece is appended from its matching end, without its first point.
    EXPECT_EQ(loop.front(), lower.front());
    EXPECT_EQ(loop[8], lower.back());
    EXPECT_EQ(std::count(loop.begin(), loop.end(), upper.front()), 0);
    EXPECT_EQ(std::count(loop.begin(), loop.end(), upper.back()), 0);
}

TEST(DxfChain, APieceClosingOnItselfLosesItsRepeatedPoint) {
    const auto loops = chain_open({{{0, 0}, {4, 0}, {4, 3}, {0, 0}}}, 0.0);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0], (Piece{{0, 0}, {4, 0}, {4, 3}}));
}

TEST(DxfChain, ShortAndUnclosablePiecesAreDropped) {
    EXPECT_TRUE(chain_open({{{1, 1}, {1, 1}}}, 1e-6).empty());  // a zero-length line: 2 points
    EXPECT_TRUE(chain_open({{{1, 1}}, {}}, 1e-6).empty());
    // An open path that never returns, and a triangle with one gap too wide.
    const std::vector<Piece> gap = {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1e-3}}};
    EXPECT_TRUE(chain_open(gap, 1e-6).empty());
    EXPECT_EQ(chain_open(gap, 1e-3).size(), 1u);
}

TEST(DxfChain, ToleranceBoundaries) {
    const std::vector<Piece> exact = {{{0, 0}, {1, 0}}, {{1, 0}, {0, 1}}, {{0, 1}, {0, 0}}};
    const std::vector<Piece> off = {{{0, 0}, {1, 0}}, {{1, 0}, {0, 1}}, {{0, 1}, {0, 1e-9}}};
    EXPECT_EQ(chain_open(exact, 0.0).size(), 1u);  // zero: only exact coincidence meets
    EXPECT_TRUE(chain_open(off, 0.0).empty());
    EXPECT_EQ(chain_open(off, 1e-9).size(), 1u);   // a distance equal to the tolerance meets
    for (double tol : {-1.0, std::nan("")}) {
        EXPECT_TRUE(chain_open(exact, tol).empty()) << tol;
        EXPECT_TRUE(chain_open({{{0, 0}, {4, 0}, {4, 3}, {0, 0}}}, tol).empty()) << tol;
    }
}

TEST(DxfChain, AStuckChainTurnsAndIsDroppedWithAllItAbsorbed) {
    // A rectangle with a spur at one corner: whichever piece starts the chain, the spur ends
    // up at one end with nothing beyond it, the chain turns, grows round the rectangle from
    // the other end and gets stuck there too, so everything is dropped.
    const Piece spur = {{-5, -5}, {0, 0}};
    const std::vector<Piece> rectangle = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, {{10, 5}, {0, 5}}, {{0, 5}, {0, 0}}};
    std::vector<Piece> spur_last = rectangle, spur_first = {spur};
    spur_last.push_back(spur);
    spur_first.insert(spur_first.end(), rectangle.begin(), rectangle.end());
    EXPECT_TRUE(chain_open(spur_last, 1e-6).empty());
    EXPECT_TRUE(chain_open(spur_first, 1e-6).empty());
    // Without the spur the rectangle closes.
    const auto loops = chain_open(rectangle, 1e-6);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_NEAR(std::fabs(planar::signed_area(loops[0])), 50, 1e-12);
}

TEST(DxfChain, LoopsComeOutInTheOrderTheyClose) {
    // Two separate triangles; the last piece starts the first chain.
    const std::vector<Piece> pieces = {
        {{0, 0}, {1, 0}}, {{1, 0}, {0, 1}}, {{0, 1}, {0, 0}},
        {{5, 0}, {6, 0}}, {{6, 0}, {5, 1}}, {{5, 1}, {5, 0}},
    };
    const auto loops = chain_open(pieces, 1e-6);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].front().x, 5);
    EXPECT_EQ(loops[1].front().x, 0);
}

TEST(DxfChain, OutlineLoopsAreTheClosedPiecesThenTheStitchedOnes) {
    const Piece square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Piece two_points = {{5, 5}, {6, 6}};  // a closed polyline of two vertices
    const std::vector<Piece> triangle = {{{2, 0}, {3, 0}}, {{3, 0}, {2, 1}}, {{2, 1}, {2, 0}}};
    const auto loops = outline_loops({two_points, square}, triangle, 1e-6);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0], square);
    EXPECT_TRUE(same_cycle(loops[1], {{2, 0}, {3, 0}, {2, 1}}));
    EXPECT_TRUE(outline_loops({}, {{{0, 0}, {1, 0}}}, 1e-6).empty());
}

namespace {

// The stitching as the list scan does it: each step looks through the remaining pieces in
// order for the first with an end meeting the chain's end, its first point tested before its
// last. Quadratic, and the reference the indexed search must match point for point.
std::vector<Piece> chain_by_list_scan(std::vector<Piece> pieces, double tol) {
    auto meet = [&](Point a, Point b) { return planar::distance(a, b) <= tol; };
    std::erase_if(pieces, [](const Piece& p) { return p.size() < 2; });
    std::vector<Piece> loops;
    while (!pieces.empty()) {
        Piece chain = std::move(pieces.back());
        pieces.pop_back();
        bool reversed = false;
        while (true) {
            if (chain.size() >= 3 && meet(chain.front(), chain.back())) {
                chain.pop_back();
                loops.push_back(std::move(chain));
                break;
            }
            const Point end = chain.back();
            auto next = std::find_if(pieces.begin(), pieces.end(),
                                     [&](const Piece& p) { return meet(p.front(), end) || meet(p.back(), end); });
            if (next != pieces.end()) {
                Piece piece = std::move(*next);
                pieces.erase(next);
                if (!meet(piece.front(), end)) std::reverse(piece.begin(), piece.end());
                chain.insert(chain.end(), piece.begin() + 1, piece.end());
                continue;
            }
            if (reversed) break;
            std::reverse(chain.begin(), chain.end());
            reversed = true;
        }
    }
    return loops;
}

// Equal point for point, bit for bit (NaN coordinates included).
bool same_bits(const std::vector<Piece>& a, const std::vector<Piece>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        for (std::size_t k = 0; k < a[i].size(); ++k) {
            if (std::bit_cast<std::uint64_t>(a[i][k].x) != std::bit_cast<std::uint64_t>(b[i][k].x) ||
                std::bit_cast<std::uint64_t>(a[i][k].y) != std::bit_cast<std::uint64_t>(b[i][k].y)) {
                return false;
            }
        }
    }
    return true;
}

// Pieces whose ends sit on a small lattice of `spacing`, moved off it by 0, a fraction of the
// tolerance, about the tolerance or a few times it, so that ends meet, nearly meet and miss in
// every way; some pieces have an inner point, some ends are not finite.
std::vector<Piece> random_pieces(std::mt19937& rng, int count, double spacing, double tol, double far) {
    std::uniform_int_distribution<int> lattice(0, 5), kind(0, 19), shape(0, 3);
    const double offsets[] = {0.0, 0.0, 0.0, 0.3, 0.99, 1.0, 1.01, 2.5};
    std::uniform_int_distribution<int> offset(0, 7);
    auto end = [&]() -> Point {
        const int k = kind(rng);
        if (k == 0) return {std::nan(""), 0.0};
        if (k == 1) return {INFINITY, 1.0};
        const double step = std::isfinite(tol) ? tol : 1.0;
        return {far + spacing * lattice(rng) + step * offsets[offset(rng)], spacing * lattice(rng)};
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < count; ++i) {
        Piece p = {end()};
        if (shape(rng) == 0) p.push_back({far + spacing * 2.5, spacing * 2.5});
        p.push_back(end());
        if (shape(rng) == 0) p.resize(1);  // too short: dropped
        pieces.push_back(std::move(p));
    }
    return pieces;
}

}  // namespace

TEST(DxfChain, MatchesTheListScanPointForPoint) {
    std::mt19937 rng(20240611);
    const double tolerances[] = {0.0, -0.0, 1e-6, 0.25, 1.0, 1e300, DBL_MAX, INFINITY, -1.0, std::nan(""), 1e-310};
    int loops = 0;
    for (const double tol : tolerances) {
        for (const double far : {0.0, 1e12}) {
            for (int trial = 0; trial < 60; ++trial) {
                const double spacing = std::isfinite(tol) && tol > 1e-300 ? 3.0 * tol : 1.0;
                const auto pieces = random_pieces(rng, 2 + trial % 40, spacing, tol, far);
                const auto expected = chain_by_list_scan(pieces, tol);
                const auto got = chain_open(pieces, tol);
                ASSERT_TRUE(same_bits(got, expected)) << "tol " << tol << " far " << far << " trial " << trial;
                loops += static_cast<int>(expected.size());
            }
        }
    }
    EXPECT_GT(loops, 500);  // the drawings close loops, not only strays
}

TEST(DxfChain, ManySquaresDrawnAsLinesCloseInTheOrderOfTheListScan) {
    // Two thousand five hundred squares of four lines, each line in either direction and the
    // lines of all squares shuffled together.
    std::mt19937 rng(7);
    std::vector<Piece> pieces;
    for (int i = 0; i < 2500; ++i) {
        const double x = 20.0 * (i % 50), y = 20.0 * (i / 50);
        const Piece corners = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
        for (int k = 0; k < 4; ++k) {
            Piece edge = {corners[k], corners[(k + 1) % 4]};
            if (rng() % 2) std::reverse(edge.begin(), edge.end());
            pieces.push_back(edge);
        }
    }
    std::shuffle(pieces.begin(), pieces.end(), rng);
    const auto got = chain_open(pieces, 1e-6);
    ASSERT_EQ(got.size(), 2500u);
    for (const Piece& loop : got) EXPECT_EQ(std::fabs(planar::signed_area(loop)), 100.0);
    EXPECT_TRUE(same_bits(got, chain_by_list_scan(pieces, 1e-6)));
}
