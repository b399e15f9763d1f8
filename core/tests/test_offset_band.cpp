// The offset through the band of the boundary (ops/offset.hpp): closed forms, and the band
// compared with Clipper's one closed offset of the same input.
//
// Tolerances. A round join or end of N steps per turn and radius d puts its points on the circle
// of radius d, chords of 2 pi / N apart, so it lies within y = d (1 - cos(pi / N)) of the arc
// (the arc tolerance). The band route draws some joins from the other end of the arc than the
// closed offset does: the two outlines then differ by at most y along the offset's boundary, and
// the areas by at most y times its length. Where the joins are the same, only the grid's
// rounding (units of some 2^-50 of the largest coordinate) parts them: 1e-9 relative.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "interrupt_testing.hpp"
#include "ops/offset.hpp"
#include "shapes_for_tests.hpp"
#include "tavrix/ops.hpp"

using namespace tavrix;
using namespace tavrix::testing;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::uint64_t kTurn = 64;  // join steps per full turn

// The arc tolerance of joins of radius d.
double arc_tolerance(double d) { return d * (1.0 - std::cos(kPi / static_cast<double>(kTurn))); }

// The inscribed polygon of the round joins that make up one full turn of radius d.
double joins_area(double d) { return static_cast<double>(kTurn) * d * d * std::sin(2 * kPi / static_cast<double>(kTurn)) / 2; }

// A square of side a from `corner`, turned by `degrees` about it, each side cut into `cuts`
// edges; counter-clockwise, or clockwise for a hole.
Ring cut_square(double a, int cuts, Point corner = {0, 0}, double degrees = 0.0, bool clockwise = false) {
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    const Point side[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Ring ring;
    for (int k = 0; k < 4; ++k) {
        const Point p = side[k], q = side[(k + 1) % 4];
        for (int i = 0; i < cuts; ++i) {
            const double t = static_cast<double>(i) / cuts;
            const double u = a * (p.x + (q.x - p.x) * t), v = a * (p.y + (q.y - p.y) * t);
            ring.push_back({corner.x + c * u - s * v, corner.y + s * u + c * v});
        }
    }
    if (clockwise) std::reverse(ring.begin(), ring.end());
    return ring;
}

// r(t) = r0 + wave sin(waves t) around (cx, cy), `n` points.
Ring wavy_ring(int n, double r0, double wave, int waves, double cx = 0, double cy = 0) {
    Ring ring;
    for (int k = 0; k < n; ++k) {
        const double t = 2 * kPi * k / n, r = r0 + wave * std::sin(waves * t);
        ring.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return ring;
}

Result<Geometry> offset_route(const Geometry& g, double amount, ops::OffsetRoute route) {
    auto polygons = ops::offset_by(g.polygons(), amount, kTurn, route);
    if (!polygons) return std::unexpected(std::move(polygons.error()));
    return Geometry::from_region(std::move(*polygons));
}

// Both routes give a geometry; returns (band, closed).
std::pair<Geometry, Geometry> both_routes(const Geometry& g, double amount) {
    auto band = offset_route(g, amount, ops::OffsetRoute::Band);
    auto closed = offset_route(g, amount, ops::OffsetRoute::Closed);
    EXPECT_TRUE(band.has_value()) << (band ? "" : band.error().message());
    EXPECT_TRUE(closed.has_value()) << (closed ? "" : closed.error().message());
    return {std::move(*band), std::move(*closed)};
}

double ring_length(const Ring& ring) {
    double length = 0;
    for (std::size_t i = 1; i < ring.size(); ++i) length += planar::distance(ring[i - 1], ring[i]);
    return length;
}

double boundary_length(const Geometry& g) {
    double length = 0;
    for (const Polygon& p : g.polygons()) {
        length += ring_length(p.exterior);
        for (const Ring& h : p.holes) length += ring_length(h);
    }
    return length;
}

// The band result within the arc tolerance of the closed offset: the area of their symmetric
// difference at most y times the length of the closed offset's boundary (twice, for slack on
// the roundings), and as many pieces and holes.
void expect_close(const Geometry& band, const Geometry& closed, double amount) {
    const double bound = 2.0 * arc_tolerance(std::fabs(amount)) * boundary_length(closed);
    auto xor_ = ops::boolean(band.polygons(), closed.polygons(), ops::BoolOp::Xor);
    ASSERT_TRUE(xor_.has_value()) << xor_.error().message();
    EXPECT_LE(net_area(*xor_), bound);
    EXPECT_NEAR(band.net_area(), closed.net_area(), bound);
    EXPECT_EQ(band.polygons().size(), closed.polygons().size());
    EXPECT_EQ(hole_count(band), hole_count(closed));
    expect_oriented(band);
}

}  // namespace

TEST(OffsetBand, ASquareOfShortEdgesGrowsByItsBandAndRoundCorners) {
    // a^2 + 4 a d + the four quarter joins (the inscribed polygon of N steps): the square's
    // corners open, and at each one both routes draw the same join, stretch end or not (1000
    // cuts a side puts corners inside stretches, 1024 on their ends).
    const double a = 1000, d = 10;
    for (const int cuts : {1000, 1024}) {
        const Geometry g = make({cut_square(a, cuts)});
        const double expected = a * a + 4 * a * d + joins_area(d);
        for (const auto route : {ops::OffsetRoute::Band, ops::OffsetRoute::Closed}) {
            auto grown = offset_route(g, d, route);
            ASSERT_TRUE(grown.has_value()) << grown.error().message();
            EXPECT_NEAR(grown->net_area(), expected, 1e-9 * expected) << cuts;
            expect_oriented(*grown);
        }
    }
}

TEST(OffsetBand, ASquareOfShortEdgesShrinksToASharpSquare) {
    const double a = 1000, d = 10;
    for (const int cuts : {1000, 1024}) {
        const Geometry g = make({cut_square(a, cuts)});
        const double expected = (a - 2 * d) * (a - 2 * d);
        for (const auto route : {ops::OffsetRoute::Band, ops::OffsetRoute::Closed, ops::OffsetRoute::Chosen}) {
            auto shrunk = offset_route(g, -d, route);
            ASSERT_TRUE(shrunk.has_value()) << shrunk.error().message();
            EXPECT_NEAR(shrunk->net_area(), expected, 1e-9 * expected) << cuts;
        }
    }
}

TEST(OffsetBand, ASquareWithAHoleFarAwayAndTurned) {
    // Outer a, hole b centred in it. Growing: the outer as above, the hole (b - 2d)^2 with sharp
    // corners; shrinking: (a - 2d)^2 less the hole grown with round corners. Far from the origin
    // (2^20 mm) and turned by 37 degrees, the same, within the rounding of the input points
    // (2^20 times 2^-52 mm each) and of the areas' sums.
    const double a = 1000, b = 400, d = 10;
    const double grown_area = a * a + 4 * a * d + joins_area(d) - (b - 2 * d) * (b - 2 * d);
    const double shrunk_area = (a - 2 * d) * (a - 2 * d) - (b * b + 4 * b * d + joins_area(d));
    struct Placement {
        Point origin;
        double degrees;
        double rel;
    };
    for (const Placement& at : {Placement{{0, 0}, 0, 1e-9}, Placement{{1 << 20, 1 << 20}, 0, 1e-8},
                                Placement{{1 << 20, -(1 << 20)}, 37, 1e-8}, Placement{{0, 0}, 37, 1e-9}}) {
        const double c = std::cos(at.degrees * kPi / 180), s = std::sin(at.degrees * kPi / 180);
        const double off = (a - b) / 2;
        const Point hole_corner{at.origin.x + c * off - s * off, at.origin.y + s * off + c * off};
        const Geometry g = make({cut_square(a, 1000, at.origin, at.degrees)}, {cut_square(b, 400, hole_corner, at.degrees)});
        for (const auto route : {ops::OffsetRoute::Band, ops::OffsetRoute::Chosen}) {
            auto grown = offset_route(g, d, route);
            ASSERT_TRUE(grown.has_value()) << grown.error().message();
            EXPECT_NEAR(grown->net_area(), grown_area, at.rel * grown_area) << at.degrees;
            EXPECT_EQ(hole_count(*grown), 1u);
            auto shrunk = offset_route(g, -d, route);
            ASSERT_TRUE(shrunk.has_value()) << shrunk.error().message();
            EXPECT_NEAR(shrunk->net_area(), shrunk_area, at.rel * shrunk_area) << at.degrees;
            EXPECT_EQ(hole_count(*shrunk), 1u);
            expect_oriented(*shrunk);
        }
    }
}

TEST(OffsetBand, ARegularPolygonShrinksToTheRegularPolygonOfSmallerApothem) {
    // N = 4000 vertices of circumradius R: every corner closes, and the offset is the N-gon of
    // apothem R cos(pi / N) - d, of area N apothem^2 tan(pi / N). The chosen route is the band.
    const int n = 4000;
    const double r = 1000, d = 10;
    const double apothem = r * std::cos(kPi / n) - d;
    const double expected = n * apothem * apothem * std::tan(kPi / n);
    for (const Point centre : {Point{0, 0}, Point{1 << 20, 1 << 20}}) {
        const Geometry g = make({ngon_ring(n, r, centre.x, centre.y, 0.3)});
        auto shrunk = g.offset_perimeter(-d, kTurn);
        ASSERT_TRUE(shrunk.has_value()) << shrunk.error().message();
        EXPECT_NEAR(shrunk->net_area(), expected, 1e-8 * expected);
        auto closed = offset_route(g, -d, ops::OffsetRoute::Closed);
        ASSERT_TRUE(closed.has_value());
        EXPECT_NEAR(shrunk->net_area(), closed->net_area(), 1e-9 * expected);
    }
}

TEST(OffsetBand, ARegularPolygonGrowsBetweenItsInscribedAndCircumscribedBounds) {
    // Grown by d, the N-gon's offset lies inside the N-gon of apothem R cos(pi / N) + d, and
    // holds the exact offset (area A + P d + pi d^2) less the arc tolerance along its boundary.
    const int n = 4000;
    const double r = 1000, d = 10;
    const double side = 2 * r * std::sin(kPi / n), apothem = r * std::cos(kPi / n);
    const double area = n * side * apothem / 2, perimeter = n * side;
    const double upper = n * (apothem + d) * (apothem + d) * std::tan(kPi / n);
    const double lower = area + perimeter * d + kPi * d * d - arc_tolerance(d) * (perimeter + 2 * kPi * d);
    const Geometry g = make({ngon_ring(n, r)});
    for (const auto route : {ops::OffsetRoute::Band, ops::OffsetRoute::Closed}) {
        auto grown = offset_route(g, d, route);
        ASSERT_TRUE(grown.has_value()) << grown.error().message();
        EXPECT_LE(grown->net_area(), upper);
        EXPECT_GE(grown->net_area(), lower);
    }
}

TEST(OffsetBand, WavyOutlinesAgreeWithTheClosedOffset) {
    const Geometry g = make({wavy_ring(6000, 1000, 50, 40)});
    for (const double amount : {-10.0, 10.0, -60.0, 3.0}) {
        const auto [band, closed] = both_routes(g, amount);
        expect_close(band, closed, amount);
    }
}

TEST(OffsetBand, TinyAndHugeAmountsAgreeWithTheClosedOffset) {
    // Amounts near the vertex tolerance, and amounts past the size of the shape: a band wider
    // than the region grows it to nearly a disk, and a shrink leaves the wavy outline's core.
    const Geometry g = make({wavy_ring(3000, 1000, 50, 40)});
    for (const double amount : {1e-3, -1e-3, 1e-5, -1e-5, 2500.0, -900.0}) {
        const auto [band, closed] = both_routes(g, amount);
        expect_close(band, closed, amount);
        EXPECT_NEAR(band.net_area(), closed.net_area(), 1e-9 * closed.net_area() + 2.0 * arc_tolerance(std::fabs(amount)) * boundary_length(closed)) << amount;
    }
}

TEST(OffsetBand, AStarOfUnevenCornersAgreesWithTheClosedOffset) {
    // 1500 points alternately at radius 1000 and 900, at uneven angles: corners of all sizes open
    // and close, and where a join is drawn from the other end of its arc than the closed offset
    // draws it, the two differ within the arc tolerance.
    Ring star;
    for (int k = 0; k < 1500; ++k) {
        const double t = 2 * kPi * (k + 0.3 * std::sin(7.0 * k)) / 1500, r = k % 2 == 0 ? 1000 : 900;
        star.push_back({r * std::cos(t), r * std::sin(t)});
    }
    const Geometry g = make({star});
    for (const double amount : {-10.0, 10.0, -3.0, 30.0}) {
        const auto [band, closed] = both_routes(g, amount);
        expect_close(band, closed, amount);
    }
}

TEST(OffsetBand, APlateWithHolesAgreesWithTheClosedOffset) {
    // 2000 x 1000, its sides cut into 500 edges, with 18 round holes of 256 points: growing
    // shrinks the holes, shrinking widens them until neighbours (60 apart) meet.
    std::vector<Ring> holes;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            Ring h = ngon_ring(256, 100, 200 + 320.0 * i, 200 + 300.0 * j);
            std::reverse(h.begin(), h.end());
            holes.push_back(h);
        }
    Ring plate;
    for (const Point& p : cut_square(1000, 500)) plate.push_back({2 * p.x, p.y});
    const Geometry g = make({plate}, holes);
    for (const double amount : {-10.0, 10.0, -45.0, 50.0}) {
        const auto [band, closed] = both_routes(g, amount);
        expect_close(band, closed, amount);
        auto chosen = g.offset_perimeter(amount, kTurn);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_NEAR(chosen->net_area(), band.net_area(), 1e-9 * band.net_area());
    }
}

TEST(OffsetBand, AThinWavyWallAgreesWithTheClosedOffsetAndIsConsumed) {
    // A wall 20 thick between two wavy rings: shrinking by 5 leaves 10, growing by 5 makes 30,
    // shrinking by 12 leaves nothing, which the geometry refuses.
    const Geometry g = make({wavy_ring(3000, 1000, 30, 25)}, {[] {
                                Ring h = wavy_ring(3000, 980, 30, 25);
                                std::reverse(h.begin(), h.end());
                                return h;
                            }()});
    for (const double amount : {-5.0, 5.0}) {
        const auto [band, closed] = both_routes(g, amount);
        expect_close(band, closed, amount);
    }
    auto gone = g.offset_perimeter(-12, kTurn);
    ASSERT_FALSE(gone.has_value());
    EXPECT_EQ(gone.error().message(), "non-positive material area: net area <= 0");
}

TEST(OffsetBand, ADumbbellSplitsInTwoAsTheClosedOffsetDoes) {
    // Two squares of 400 joined by a bar 40 high, every side cut into short edges: shrinking by
    // 25 takes the bar away and leaves two parts; growing keeps one.
    std::vector<Ring> outers = {cut_square(400, 400), cut_square(400, 400, {600, 0}), [] {
                                    Ring bar;
                                    for (int i = 0; i < 220; ++i) bar.push_back({390.0 + i, 180});
                                    for (int i = 0; i < 40; ++i) bar.push_back({610, 180.0 + i});
                                    for (int i = 0; i < 220; ++i) bar.push_back({610.0 - i, 220});
                                    for (int i = 0; i < 40; ++i) bar.push_back({390, 220.0 - i});
                                    return bar;
                                }()};
    const Geometry g = make(outers);
    ASSERT_EQ(g.polygons().size(), 1u);
    const auto [band, closed] = both_routes(g, -25);
    EXPECT_EQ(band.polygons().size(), 2u);
    expect_close(band, closed, -25);
    const auto [band_grown, closed_grown] = both_routes(g, 25);
    EXPECT_EQ(band_grown.polygons().size(), 1u);
    expect_close(band_grown, closed_grown, 25);
}

TEST(OffsetBand, TwoOutlinesGrowIntoOneAsTheClosedOffsetDoes) {
    // Two wavy outlines 30 apart along the line of their centres: growing by 20 joins them,
    // shrinking keeps them apart.
    const Geometry g = make({wavy_ring(3000, 500, 20, 30), wavy_ring(3000, 500, 20, 30, 1030, 0)});
    ASSERT_EQ(g.polygons().size(), 2u);
    for (const auto& [amount, pieces] : {std::pair{20.0, 1u}, std::pair{-10.0, 2u}}) {
        const auto [band, closed] = both_routes(g, amount);
        EXPECT_EQ(band.polygons().size(), pieces) << amount;
        expect_close(band, closed, amount);
    }
}

TEST(OffsetBand, AShrinkThatConsumesTheRegionIsRefused) {
    const Geometry g = make({ngon_ring(4000, 100)});
    for (const double amount : {-100.0, -150.0, -1e4}) {
        auto gone = g.offset_perimeter(amount, kTurn);
        ASSERT_FALSE(gone.has_value()) << amount;
        EXPECT_EQ(gone.error().message(), "non-positive material area: net area <= 0");
    }
}

TEST(OffsetBand, SmallOrConvexGrowingRegionsKeepTheClosedOffsetBitForBit) {
    // Below 1000 points, or with fewer than 32 closing corners (a convex outline growing), the
    // chosen route is Clipper's closed offset.
    for (const auto& [g, amount] : {std::pair{make({ngon_ring(999, 100)}), -5.0}, std::pair{make({ngon_ring(4000, 100)}), 5.0},
                                    std::pair{make({cut_square(1000, 1000)}), -10.0}}) {
        auto chosen = ops::offset(g.polygons(), amount, kTurn);
        auto closed = ops::offset_by(g.polygons(), amount, kTurn, ops::OffsetRoute::Closed);
        ASSERT_TRUE(chosen && closed);
        ASSERT_EQ(chosen->size(), closed->size());
        for (std::size_t i = 0; i < chosen->size(); ++i) {
            EXPECT_EQ((*chosen)[i].exterior, (*closed)[i].exterior);
            EXPECT_EQ((*chosen)[i].holes, (*closed)[i].holes);
        }
    }
}

TEST(OffsetBand, ALargeOffsetStopsWhenInterrupted) {
    const Geometry g = make({wavy_ring(20000, 1000, 50, 40)});
    for (const double amount : {-10.0, 10.0}) {
        // The stretches and unions run on the pool, where the polls that run the check vary.
        expect_stoppable([&](Stop stop) { return g.offset_perimeter(amount, kTurn, stop); },
                         [](const Geometry& plain, const Geometry& polled) {
                             EXPECT_EQ(plain.net_area(), polled.net_area());
                             EXPECT_EQ(plain.polygons().size(), polled.polygons().size());
                         },
                         false);
    }
}
