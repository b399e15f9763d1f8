// Stitching open pieces into loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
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
    // A chain of three lines that does not close: whichever piece starts the chain, it grows to
    // one end, turns, grows to the other and is dropped with everything it absorbed.
    const std::vector<Piece> open_path = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, {{10, 5}, {0, 5}}};
    EXPECT_TRUE(chain_open(open_path, 1e-6).empty());
    EXPECT_TRUE(chain_open({open_path[1], open_path[0], open_path[2]}, 1e-6).empty());
}

TEST(DxfChain, ASpurAtACornerIsDroppedAndTheRectangleCloses) {
    // Three ends meet at the corner (0, 0): the spur closes nothing, and the rectangle is the
    // region the lines enclose, whichever comes first.
    const Piece spur = {{-5, -5}, {0, 0}};
    const std::vector<Piece> rectangle = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 5}}, {{10, 5}, {0, 5}}, {{0, 5}, {0, 0}}};
    std::vector<Piece> spur_last = rectangle, spur_first = {spur};
    spur_last.push_back(spur);
    spur_first.insert(spur_first.end(), rectangle.begin(), rectangle.end());
    for (const auto& pieces : {spur_last, spur_first, rectangle}) {
        const auto loops = chain_open(pieces, 1e-6);
        ASSERT_EQ(loops.size(), 1u);
        EXPECT_TRUE(same_cycle(loops[0], {{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
    }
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

// The pieces kept in order as long as no end meets two others (its own piece's other end
// counted): the drawings in which no more than two ends meet at a point, which the stitching
// reads alone. (A group of three or more ends that meet, directly or through others, always has
// an end that meets two.)
std::vector<Piece> without_junctions(const std::vector<Piece>& pieces, double tol) {
    auto meet = [&](Point a, Point b) { return planar::distance(a, b) <= tol; };
    std::vector<Piece> kept;
    std::vector<Point> ends;
    for (const Piece& p : pieces) {
        if (p.size() < 2) {
            kept.push_back(p);
            continue;
        }
        std::vector<Point> with = ends;
        with.push_back(p.front());
        with.push_back(p.back());
        const bool junction = std::ranges::any_of(with, [&](const Point& e) {
            return std::ranges::count_if(with, [&](const Point& f) { return meet(e, f); }) - (meet(e, e) ? 1 : 0) >= 2;
        });
        if (junction) continue;
        ends = std::move(with);
        kept.push_back(p);
    }
    return kept;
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
            for (int trial = 0; trial < 240; ++trial) {
                const double spacing = std::isfinite(tol) && tol > 1e-300 ? 3.0 * tol : 1.0;
                const auto pieces = without_junctions(random_pieces(rng, 2 + trial % 40, spacing, tol, far), tol);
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

namespace {

// The pieces in the order `order`, those whose bit is set in `reversed` drawn the other way.
std::vector<Piece> drawn(const std::vector<Piece>& pieces, const std::vector<int>& order, std::uint32_t reversed) {
    std::vector<Piece> out;
    for (std::size_t k = 0; k < order.size(); ++k) {
        Piece p = pieces[static_cast<std::size_t>(order[k])];
        if ((reversed >> k) & 1u) std::reverse(p.begin(), p.end());
        out.push_back(std::move(p));
    }
    return out;
}

// A 2 x 1 rectangle drawn as six unit lines and a divider from (1, 0) to (1, 1).
const std::vector<Piece> kDividedRectangle = {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, {{2, 0}, {2, 1}}, {{2, 1}, {1, 1}},
                                             {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}, {{1, 0}, {1, 1}}};
// Its outline, counter-clockwise from its least point, every point where lines end on it.
const Piece kDividedOutline = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};

}  // namespace

TEST(DxfChain, ADividedRectangleReadsAsItsRegionInEveryOrderAndDirection) {
    // Three ends meet at (1, 0) and at (1, 1): the stitching alone would close 2, 1 or no
    // squares depending on which end it met first. All 5040 orders, each with a pattern of
    // reversed lines, give the outline of the rectangle, point for point.
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6};
    std::uint32_t pattern = 0;
    do {
        const auto loops = chain_open(drawn(kDividedRectangle, order, pattern++ % 128), 1e-6);
        ASSERT_EQ(loops.size(), 1u) << pattern;
        ASSERT_EQ(loops[0], kDividedOutline) << pattern;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(pattern, 5040u);
}

TEST(DxfChain, AGridReadsAsItsRegionInAnyOrder) {
    // A 2 x 2 grid with each shared edge drawn once: twelve unit lines, shuffled and reversed.
    std::vector<Piece> grid;
    for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            grid.push_back({{double(i), double(j)}, {double(i), double(j + 1)}});
            grid.push_back({{double(j), double(i)}, {double(j + 1), double(i)}});
        }
    }
    const Piece outline = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
    std::mt19937 rng(55);
    std::vector<int> order(grid.size());
    std::iota(order.begin(), order.end(), 0);
    for (int trial = 0; trial < 500; ++trial) {
        std::shuffle(order.begin(), order.end(), rng);
        const auto loops = chain_open(drawn(grid, order, static_cast<std::uint32_t>(rng())), 1e-6);
        ASSERT_EQ(loops.size(), 1u) << trial;
        ASSERT_EQ(loops[0], outline) << trial;
    }
}

TEST(DxfChain, JunctionsFarAwayTurnedAndWithinTheTolerance) {
    // The divided rectangle turned by 0.7 rad and moved 1e7 mm away, its ends moved by up to half
    // the tolerance: one outline of area 2 in every order, the same points whatever the order.
    const double c = std::cos(0.7), s = std::sin(0.7), tol = 1e-6;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> jitter(-0.35 * tol, 0.35 * tol);
    std::vector<Piece> far;
    for (const Piece& p : kDividedRectangle) {
        Piece q;
        for (const Point& a : p)
            q.push_back({1e7 + a.x * c - a.y * s + jitter(rng), -3e6 + a.x * s + a.y * c + jitter(rng)});
        far.push_back(q);
    }
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6};
    std::optional<Piece> first;
    for (int trial = 0; trial < 200; ++trial) {
        std::shuffle(order.begin(), order.end(), rng);
        const auto loops = chain_open(drawn(far, order, static_cast<std::uint32_t>(rng())), tol);
        ASSERT_EQ(loops.size(), 1u);
        ASSERT_EQ(loops[0].size(), 6u);
        EXPECT_NEAR(planar::signed_area(loops[0]), 2.0, 1e-6);
        if (!first) first = loops[0];
        ASSERT_EQ(loops[0], *first) << trial;
    }
}

TEST(DxfChain, WhatTheLinesOfAJunctionPartEnclose) {
    // The signed areas of the loops, in the order they come.
    const auto areas_of = [](const std::vector<Piece>& pieces) {
        std::vector<double> areas;
        for (const Piece& loop : chain_open(pieces, 1e-6)) areas.push_back(planar::signed_area(loop));
        return areas;
    };
    using Areas = std::vector<double>;
    // A rectangle with both diagonals: the rectangle.
    EXPECT_EQ(areas_of({{{0, 0}, {4, 0}}, {{4, 0}, {4, 3}}, {{4, 3}, {0, 3}}, {{0, 3}, {0, 0}}, {{0, 0}, {4, 3}},
                        {{4, 0}, {0, 3}}}),
              Areas{12.0});
    // Two squares meeting at a corner: each a loop of its own, the one at the origin first.
    EXPECT_EQ(areas_of({{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}, {{1, 1}, {2, 1}},
                        {{2, 1}, {2, 2}}, {{2, 2}, {1, 2}}, {{1, 2}, {1, 1}}}),
              (Areas{1.0, 1.0}));
    // A square with a spur inside and one outside, and a line drawn twice: the square.
    EXPECT_EQ(areas_of({{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}, {{0, 0}, {0.5, 0.5}},
                        {{1, 1}, {3, 3}}, {{1, 0}, {1, 1}}}),
              Areas{1.0});
    // A square of lines divided by a polyline through an inner point, and an arc-like bulge.
    EXPECT_EQ(areas_of({{{0, 0}, {2, 0}}, {{2, 0}, {2, 2}}, {{2, 2}, {0, 2}}, {{0, 2}, {0, 0}},
                        {{0, 0}, {1, 0.5}, {2, 2}}, {{2, 0}, {3, 1}, {2, 2}}}),
              Areas{5.0});
    // Two unit squares joined by a line from corner to corner: the line encloses nothing, and
    // each square is a loop.
    EXPECT_EQ(areas_of({{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}, {{1, 1}, {3, 3}},
                        {{3, 3}, {4, 3}}, {{4, 3}, {4, 4}}, {{4, 4}, {3, 4}}, {{3, 4}, {3, 3}}}),
              (Areas{1.0, 1.0}));
}

TEST(DxfChain, ALoopMeetingTheRestAtAPointIsALoopOfItsOwn) {
    // The 4 x 4 square with its bottom edge split at (2, 0), where the triangle (2, 0) (3, 1)
    // (1, 1) touches it; and the square with the kite (0, 0) (1, 0.25) (1, 1) (0.25, 1) at its
    // corner. Four ends meet at the touching point, and in every order and direction the lines
    // give the outline and the hole as two loops, each counter-clockwise from its least point,
    // for the construction to nest.
    const std::vector<Piece> split_square = {{{0, 0}, {2, 0}}, {{2, 0}, {4, 0}}, {{4, 0}, {4, 4}}, {{4, 4}, {0, 4}},
                                             {{0, 4}, {0, 0}}};
    const std::vector<Piece> square = {{{0, 0}, {4, 0}}, {{4, 0}, {4, 4}}, {{4, 4}, {0, 4}}, {{0, 4}, {0, 0}}};
    const std::vector<Piece> triangle = {{{2, 0}, {3, 1}}, {{3, 1}, {1, 1}}, {{1, 1}, {2, 0}}};
    const std::vector<Piece> kite = {{{0, 0}, {1, 0.25}}, {{1, 0.25}, {1, 1}}, {{1, 1}, {0.25, 1}}, {{0.25, 1}, {0, 0}}};
    const struct {
        std::vector<Piece> outline, hole;
        std::vector<Piece> loops;
    } cases[] = {
        {split_square, triangle, {{{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 0}, {3, 1}}}},
        {square, kite, {{{0, 0}, {1, 0.25}, {1, 1}, {0.25, 1}}, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}}},
    };
    std::mt19937 rng(12);
    for (const auto& c : cases) {
        std::vector<Piece> lines = c.outline;
        lines.insert(lines.end(), c.hole.begin(), c.hole.end());
        std::vector<int> order(lines.size());
        std::iota(order.begin(), order.end(), 0);
        for (int trial = 0; trial < 300; ++trial) {
            std::shuffle(order.begin(), order.end(), rng);
            ASSERT_EQ(chain_open(drawn(lines, order, static_cast<std::uint32_t>(rng())), 1e-6), c.loops) << trial;
        }
    }
}

TEST(DxfChain, ADividedRegionHangingFromAPointIsALoopOfItsOwn) {
    // The triangle (2, 0) (3, 1) (1, 1) divided from its corner to (2, 1), hanging inside the
    // 4 x 4 square from the point (2, 0) where the square's bottom edge is split: the region of
    // its lines is a loop of its own inside the square's, which the construction makes a hole, as
    // it would the divided triangle drawn apart.
    const std::vector<Piece> lines = {{{0, 0}, {2, 0}}, {{2, 0}, {4, 0}}, {{4, 0}, {4, 4}}, {{4, 4}, {0, 4}},
                                      {{0, 4}, {0, 0}}, {{2, 0}, {3, 1}}, {{3, 1}, {2, 1}}, {{2, 1}, {1, 1}},
                                      {{1, 1}, {2, 0}}, {{2, 0}, {2, 1}}};
    std::vector<int> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 rng(5);
    for (int trial = 0; trial < 300; ++trial) {
        std::shuffle(order.begin(), order.end(), rng);
        const auto loops = chain_open(drawn(lines, order, static_cast<std::uint32_t>(rng())), 1e-6);
        ASSERT_EQ(loops, (std::vector<Piece>{{{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 0}, {3, 1}, {2, 1}}}))
            << trial;
    }
}

TEST(DxfChain, JunctionPartsComeAfterTheStitchedLoopsAndPartsWithoutANumberAreStitched) {
    // A triangle apart (stitched as before), then the divided rectangle moved to x = 10.
    std::vector<Piece> pieces = {{{-5, 0}, {-4, 0}}, {{-4, 0}, {-5, 1}}, {{-5, 1}, {-5, 0}}};
    for (Piece p : kDividedRectangle) {
        for (Point& q : p) q.x += 10;
        pieces.push_back(p);
    }
    auto loops = chain_open(pieces, 1e-6);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_TRUE(same_cycle(loops[0], {{-5, 0}, {-4, 0}, {-5, 1}}));
    EXPECT_EQ(loops[1], (Piece{{10, 0}, {11, 0}, {12, 0}, {12, 1}, {11, 1}, {10, 1}}));
    // A divider with a point that is not a number leaves the part to the stitching, as before.
    std::vector<Piece> spoiled = kDividedRectangle;
    spoiled[6] = {{1, 0}, {std::nan(""), 0.5}, {1, 1}};
    EXPECT_TRUE(same_bits(chain_open(spoiled, 1e-6), chain_by_list_scan(spoiled, 1e-6)));
}
