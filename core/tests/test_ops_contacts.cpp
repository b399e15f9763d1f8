// The look along the rings that tells the snapping, the rebuild and the grouping by contact
// whether they have anything to do: hand-made contacts, and random rings on a coarse grid (where
// contacts are common) against the passes it lets skip, run in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "ops/clip.hpp"
#include "ops/cluster.hpp"
#include "ops/construct.hpp"
#include "ops/contacts.hpp"
#include "ops/grid.hpp"
#include "ops/repair.hpp"
#include "ops/snap.hpp"
#include "tavrix/ops.hpp"

using namespace tavrix::ops;

namespace {

constexpr std::int64_t kTol = 10;

IRing square(std::int64_t x0, std::int64_t y0, std::int64_t side) {
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

struct Case {
    const char* name;
    std::vector<IRing> rings;
    bool snaps, shared, repeated, apart;
};

}  // namespace

TEST(Contacts, TellWhatLiesWithinTheToleranceOfWhat) {
    const std::vector<Case> cases = {
        {"apart", {square(0, 0, 1000), square(2000, 0, 1000)}, false, false, false, true},
        // 20 units apart: more than the tolerance, though their boxes widened by it overlap.
        {"near but apart", {square(0, 0, 1000), square(1020, 0, 1000)}, false, false, false, true},
        // A corner 5 units from the other's edge: snapping inserts it there.
        {"corner near an edge", {square(0, 0, 1000), {{1005, 500}, {2000, 0}, {2000, 1000}}}, true, false, false, false},
        // Corners 3 and 4 units apart: snapping makes them one.
        {"corners near", {square(0, 0, 1000), square(1003, 1004, 1000)}, true, false, false, false},
        // Touching at a corner: nothing moves, the point is shared, the rings meet.
        {"corner shared", {square(0, 0, 1000), square(1000, 1000, 1000)}, false, true, false, false},
        // Side by side on a whole edge: the edge is drawn twice, its ends shared.
        {"edge shared", {square(0, 0, 1000), square(1000, 0, 1000)}, false, true, true, false},
        // Edges crossing: nothing to snap, but the rings meet.
        {"crossing", {square(0, 0, 1000), square(500, 300, 1000)}, false, false, false, false},
        // A spike folding back onto its own ring within the tolerance.
        {"fold", {{{0, 0}, {1000, 0}, {1000, 1000}, {500, 1000}, {0, 8}}}, true, false, false, false},
    };
    for (const Case& c : cases) {
        const Contacts look = find_contacts(c.rings, kTol, false);
        ASSERT_TRUE(look.complete) << c.name;
        EXPECT_EQ(look.snaps, c.snaps) << c.name;
        if (c.snaps) continue;  // a look for snapping stops at the first thing to snap
        EXPECT_EQ(look.shared_points, c.shared) << c.name;
        EXPECT_EQ(look.repeated_segments, c.repeated) << c.name;
        const Contacts grouping = find_contacts(c.rings, kTol, true);
        ASSERT_TRUE(grouping.complete) << c.name;
        EXPECT_EQ(grouping.apart, c.apart) << c.name;
    }
}

TEST(Contacts, SharedPointsAreListedOnce) {
    const Contacts look = find_contacts({square(0, 0, 1000), square(1000, 0, 1000)}, kTol, false);
    ASSERT_TRUE(look.settled());
    EXPECT_EQ(look.shared, (std::vector<IPoint>{{1000, 0}, {1000, 1000}}));
}

TEST(Contacts, SayNothingOfRingsOfFewerThanThreePointsOrWithRepeatsInARow) {
    EXPECT_FALSE(find_contacts({square(0, 0, 1000), {{5000, 0}, {6000, 0}}}, kTol, false).complete);
    EXPECT_FALSE(find_contacts({{{0, 0}, {1000, 0}, {1000, 0}, {0, 1000}}}, kTol, false).complete);
    EXPECT_FALSE(find_contacts({{{0, 0}, {1000, 0}, {0, 1000}, {0, 0}}}, kTol, true).complete);
}

namespace {

// A closed polygon of n points on an ellipse, rounded onto the grid (repeats in a row dropped).
IRing ellipse(int n, double rx, double ry, double cx, double cy, double turn) {
    IRing r;
    for (int k = 0; k < n; ++k) {
        const double t = turn + 2 * 3.14159265358979323846 * k / n;
        const IPoint p{static_cast<std::int64_t>(std::llround(cx + rx * std::cos(t))),
                       static_cast<std::int64_t>(std::llround(cy + ry * std::sin(t)))};
        if (r.empty() || r.back() != p) r.push_back(p);
    }
    while (r.size() > 1 && r.back() == r.front()) r.pop_back();
    return r;
}

// Long parallel teeth, h high and 1000 apart at their feet, closed underneath: boxes heaped on
// one another while nothing comes within 700 units of anything else it does not end at.
IRing teeth(int m, std::int64_t h) {
    IRing r;
    for (int i = 0; i <= m; ++i) {
        r.push_back({1000 * i, 0});
        r.push_back({1000 * i + h, h});
    }
    r.push_back({1000 * m + h, -1000});
    r.push_back({0, -1000});
    return r;
}

// Two looks give the same answers about the first `rings` rings (the second may have looked at
// more rings after them).
void expect_same_answers(const Contacts& a, const Contacts& b, std::size_t rings) {
    EXPECT_EQ(a.complete, b.complete);
    EXPECT_EQ(a.snaps, b.snaps);
    EXPECT_EQ(a.shared_points, b.shared_points);
    EXPECT_EQ(a.repeated_segments, b.repeated_segments);
    EXPECT_EQ(a.shared, b.shared);
    EXPECT_EQ(a.apart, b.apart);
    EXPECT_EQ(a.grouped, b.grouped);
    auto first = [&](const auto& v) { return std::vector(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(rings, v.size()))); };
    EXPECT_EQ(first(a.group), first(b.group));
    EXPECT_EQ(first(a.twice), first(b.twice));
}

}  // namespace

TEST(Contacts, EveryWayAlongTheRingsFindsTheSame) {
    // A few smooth outlines are walked run by run; a ring whose right ends fall, or many small
    // rings, send the same look through the sweep, merged or sorted. Such rings added far away
    // (apart from everything) change none of the answers about the rings that were there.
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> count(1, 3), radius(40, 600), place(-1500, 1500), tol(1, 10);
    std::uniform_real_distribution<double> turn(0.0, 6.3), squash(0.3, 1.0), fill(0.0, 1.0);
    // Its second edge ends right of where its third does: the right ends fall along a run.
    IRing zigzag = {{0, 0}, {10000, 1000}, {6000, 2000}, {7000, 3000}, {20000, 3000}, {20000, 0}};
    for (IPoint& p : zigzag) p = {p.x + 1000000, p.y + 1000000};
    std::vector<IRing> specks;
    for (int k = 0; k < 60; ++k) specks.push_back({{-100000 + 100 * k, -100000}, {-99950 + 100 * k, -100000}, {-99970 + 100 * k, -99950}});
    int compared = 0, with_shared = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        std::vector<IRing> rings;
        for (int c = count(rng); c > 0; --c) {
            const double r = radius(rng), squashed = squash(rng);
            // Steps of some 40 units and more along the outline, well past the tolerance.
            const int n = 3 + static_cast<int>(fill(rng) * 2 * 3.14159 * r * squashed / 40);
            IRing ring = ellipse(n, r, r * squashed, place(rng), place(rng), turn(rng));
            if (ring.size() >= 3) rings.push_back(std::move(ring));
        }
        // Every third trial, a triangle whose tip is the first outline's rightmost point.
        if (trial % 3 == 0 && !rings.empty()) {
            const IPoint tip = *std::max_element(rings.front().begin(), rings.front().end());
            rings.push_back({tip, {tip.x + 500, tip.y - 300}, {tip.x + 500, tip.y + 300}});
        }
        if (rings.empty()) continue;
        const std::int64_t t = tol(rng);
        for (const bool grouping : {false, true}) {
            const Contacts look = find_contacts(rings, t, grouping);
            for (const std::vector<IRing>* far : {static_cast<const std::vector<IRing>*>(&specks), static_cast<const std::vector<IRing>*>(nullptr)}) {
                std::vector<IRing> more = rings;
                if (far) more.insert(more.end(), far->begin(), far->end());
                else more.push_back(zigzag);
                const Contacts other = find_contacts(more, t, grouping);
                ASSERT_EQ(look.complete, other.complete) << "trial " << trial;
                ASSERT_EQ(look.snaps, other.snaps) << "trial " << trial;
                if (!look.complete || (grouping ? !look.grouped : look.snaps)) continue;  // stopped at a contact
                ++compared;
                if (!look.shared.empty()) ++with_shared;
                expect_same_answers(look, other, rings.size());
                if (::testing::Test::HasFailure()) FAIL() << "trial " << trial;
            }
        }
    }
    EXPECT_GT(compared, 1500);
    EXPECT_GT(with_shared, 100);
}

TEST(Contacts, GiveUpWhereTheBoxesHeapPastTheBudget) {
    // Nothing comes near anything in the teeth, so the look is complete exactly where its budget
    // holds: at most 64 per edge plus 2^20 pairs of edges whose spans along x (widened by the
    // tolerance) meet, and for the grouping at most 128 boxes met by any one box. Both counted
    // here pair by pair.
    int past_budget = 0, too_many_met = 0, within = 0;
    for (const int m : {20, 60, 70, 200, 1500}) {
        for (const std::int64_t h : {50000, 500000}) {
            const IRing ring = teeth(m, h);
            const std::size_t n = ring.size();
            std::uint64_t spans = 0;
            std::vector<int> met(n, 0);
            auto lo = [](IPoint a, IPoint b, bool x) { return x ? std::min(a.x, b.x) : std::min(a.y, b.y); };
            auto hi = [](IPoint a, IPoint b, bool x) { return x ? std::max(a.x, b.x) : std::max(a.y, b.y); };
            for (std::size_t i = 0; i < n; ++i) {
                const IPoint a = ring[i], b = ring[(i + 1) % n];
                for (std::size_t j = i + 1; j < n; ++j) {
                    const IPoint c = ring[j], d = ring[(j + 1) % n];
                    if (hi(a, b, true) + kTol < lo(c, d, true) - kTol || hi(c, d, true) + kTol < lo(a, b, true) - kTol) continue;
                    ++spans;
                    if (hi(a, b, false) + kTol < lo(c, d, false) - kTol || hi(c, d, false) + kTol < lo(a, b, false) - kTol) continue;
                    ++met[i];
                    ++met[j];
                }
            }
            const bool within_budget = spans <= 64 * n + (1u << 20);
            const bool few_met = *std::max_element(met.begin(), met.end()) <= 128;
            past_budget += !within_budget;
            too_many_met += within_budget && !few_met;
            within += within_budget && few_met;
            const Contacts look = find_contacts({ring}, kTol, false);
            EXPECT_EQ(look.complete, within_budget) << m << " teeth " << h << " high";
            if (look.complete) {
                EXPECT_FALSE(look.snaps);
            }
            const Contacts grouping = find_contacts({ring}, kTol, true);
            EXPECT_EQ(grouping.complete, within_budget && few_met) << m << " teeth " << h << " high";
            if (grouping.complete) {
                EXPECT_TRUE(grouping.apart);
            }
        }
    }
    // Each way to give up, and none, came up.
    EXPECT_GT(past_budget, 0);
    EXPECT_GT(too_many_met, 0);
    EXPECT_GT(within, 0);
}

namespace {

// Whether the grouping's look agrees with the grouping run in full: rings apart exactly where every
// cluster is one simple ring, and where they meet only at shared points, the same clusters.
// Returns whether the look found them grouped by points (and not apart).
bool check_grouping(const std::vector<IRing>& rings, bool& apart) {
    const Contacts grouping = find_contacts(rings, kTol, true);
    EXPECT_TRUE(grouping.complete);
    const auto clusters = cluster_rings(rings, kTol);
    apart = grouping.apart;
    EXPECT_EQ(grouping.apart,
              std::all_of(clusters.begin(), clusters.end(), [](const RingCluster& c) { return c.simple; }));
    if (!grouping.grouped || grouping.apart) return false;
    std::vector<std::vector<std::uint32_t>> groups;
    std::vector<std::size_t> index(rings.size());
    for (std::uint32_t r = 0; r < rings.size(); ++r) {
        const std::uint32_t first = grouping.group[r];
        if (first == r) {
            index[r] = groups.size();
            groups.emplace_back();
        }
        groups[index[first]].push_back(r);
    }
    EXPECT_EQ(groups.size(), clusters.size());
    for (std::size_t k = 0; k < std::min(groups.size(), clusters.size()); ++k) {
        EXPECT_EQ(groups[k], clusters[k].rings);
        EXPECT_EQ(groups[k].size() == 1 && !grouping.twice[groups[k].front()], clusters[k].simple);
    }
    return true;
}

// One to `most` random triangles and quadrilaterals on a grid of 40-unit steps, some corners
// nudged by up to 6 units.
std::vector<IRing> random_rings(std::mt19937& rng, int most) {
    std::uniform_int_distribution<int> cell(0, 12), nudge(-6, 6), sides(3, 4), count(1, most), coin(0, 3);
    std::vector<IRing> rings(static_cast<std::size_t>(count(rng)));
    for (IRing& r : rings) {
        const int n = sides(rng);
        for (int k = 0; k < n; ++k) {
            IPoint p{40 * cell(rng), 40 * cell(rng)};
            if (coin(rng) == 0) p.x += nudge(rng);
            if (!r.empty() && r.back() == p) p.y += 40;
            r.push_back(p);
        }
        if (r.back() == r.front()) r.back().x += 40;
    }
    return rings;
}

}  // namespace

TEST(Contacts, AgreeWithTheSnappingTheRebuildAndTheGroupingRunInFull) {
    // Random triangles and quadrilaterals on a grid of 40-unit steps, some nudged by less than the
    // tolerance: shared corners, edges on edges, near misses and crossings all come up.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> cell(0, 12), sides(3, 4), count(1, 4);
    int settled = 0, clean = 0, apart = 0, looked = 0, grouped = 0, known = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const std::vector<IRing> rings = random_rings(rng, 4);
        const Contacts look = find_contacts(rings, kTol, false);
        if (!look.complete) continue;  // a repeat in a row that the draw let through
        ++looked;
        std::vector<IRing> snapped = rings;
        const bool moved = snap_rings(snapped, kTol);
        if (look.settled()) {
            ++settled;
            ASSERT_FALSE(moved) << "trial " << trial;
            ASSERT_EQ(snapped, rings) << "trial " << trial;
        }
        if (look.settled() && !look.repeated_segments) {
            // The rebuild told what the look found traces as the rebuild that finds it all out.
            ++known;
            ASSERT_EQ(repair_boundary(rings, kTol, {}, look), repair_boundary(rings, kTol, {}, Contacts{}))
                << "trial " << trial;
        }
        if (look.clean()) {
            ++clean;
            // Each ring is its own boundary: what the rebuild hands back are given rings, at most
            // less their straight-through vertices.
            const std::vector<IRing> rebuilt = repair_boundary(rings, kTol);
            ASSERT_LE(rebuilt.size(), rings.size());
            for (const IRing& r : rebuilt) {
                const bool given = std::any_of(rings.begin(), rings.end(), [&](const IRing& g) {
                    return r.size() <= g.size() && std::all_of(r.begin(), r.end(), [&](IPoint p) {
                               return std::find(g.begin(), g.end(), p) != g.end();
                           });
                });
                ASSERT_TRUE(given) << "trial " << trial;
            }
        }
        bool ring_apart = false;
        if (check_grouping(rings, ring_apart)) ++grouped;
        if (ring_apart) ++apart;
        if (::testing::Test::HasFailure()) FAIL() << "trial " << trial;
    }
    // Squares on a lattice of their own side or half of it: corners and edges shared, squares
    // drawn twice, overlapping and crossing.
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<IRing> rings;
        for (int k = count(rng); k >= 0; --k) rings.push_back(square(40 * (cell(rng) % 5), 40 * (cell(rng) % 5), 40 * sides(rng) - 80));
        bool ring_apart = false;
        if (check_grouping(rings, ring_apart)) ++grouped;
        const Contacts look = find_contacts(rings, kTol, false);
        if (look.settled() && !look.repeated_segments) {
            ++known;
            EXPECT_EQ(repair_boundary(rings, kTol, {}, look), repair_boundary(rings, kTol, {}, Contacts{}));
        }
        if (::testing::Test::HasFailure()) FAIL() << "lattice trial " << trial;
    }
    // The draw must have tried both answers of every question.
    EXPECT_GT(looked, 2500);
    EXPECT_GT(settled, 100);
    EXPECT_LT(settled, looked - 100);
    EXPECT_GT(clean, 100);
    EXPECT_GT(apart, 100);
    EXPECT_LT(apart, looked - 100);
    EXPECT_GT(grouped, 200);
    EXPECT_GT(known, clean + 100);
}

TEST(Contacts, ARepairToldRingsSettledHandsOnRingsThatStaySoWhenMovedByLessThanTheMargin) {
    // Random triangles and quadrilaterals as above. The repair whose look is made a margin wider
    // hands on what the repair does. Where it tells the rings apart, they are the rings given;
    // where it tells them apart but at shared points, they are the edges given, linked anew at
    // those points. Every point moved by up to 2 units each way (a shared point moved as one, on
    // this grid or on one twice as fine, the tolerance one unit wider) leaves them so for the
    // grouping's look, which then finds what is read from the moved shared points alone: a margin
    // of 12 covers a distance between a point and an edge that changes by at most
    // 2 x 2 sqrt(2) < 6, plus 1.
    constexpr std::int64_t kMargin = 12;
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> shift(-2, 2);
    int told_apart = 0, told_shared = 0, not_told = 0;
    auto edges_of = [](const std::vector<IRing>& rs) {
        std::vector<std::pair<IPoint, IPoint>> out;
        for (const IRing& r : rs)
            for (std::size_t k = 0; k < r.size(); ++k) out.emplace_back(r[k], r[(k + 1) % r.size()]);
        std::sort(out.begin(), out.end());
        return out;
    };
    // Every other trial, cells of a checkerboard whose lattice points are nudged by up to 6 units:
    // quadrilaterals that touch only at corners, each corner drawn once per cell, in random turn.
    std::uniform_int_distribution<int> nudge(-6, 6), coin(0, 1), cells(1, 6), cell(0, 3);
    auto checkerboard = [&] {
        IPoint lattice[5][5];
        for (auto& row : lattice)
            for (IPoint& p : row) p = {nudge(rng), nudge(rng)};
        std::vector<IRing> out;
        for (int k = cells(rng); k > 0; --k) {
            const int i = cell(rng), j = cell(rng);
            if ((i + j) % 2 != 0) continue;
            auto at = [&](int a, int b) { return IPoint{80 * a + lattice[a][b].x, 80 * b + lattice[a][b].y}; };
            IRing r = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            if (std::find(out.begin(), out.end(), r) != out.end()) continue;
            if (coin(rng)) std::rotate(r.begin(), r.begin() + 1, r.end());
            out.push_back(std::move(r));
        }
        if (out.empty()) out.push_back({{0, 0}, {80, 0}, {80, 80}, {0, 80}});
        return out;
    };
    for (int trial = 0; trial < 6000; ++trial) {
        const std::vector<IRing> rings = trial % 2 ? checkerboard() : random_rings(rng, 3);
        std::optional<std::vector<IPoint>> settled;
        const std::vector<IRing> repaired = repair_settled(rings, kTol, kMargin, {}, settled);
        ASSERT_EQ(repaired, repair_boundary(rings, kTol)) << "trial " << trial;
        if (!settled) {
            ++not_told;
            continue;
        }
        if (settled->empty()) {
            ++told_apart;
            ASSERT_EQ(repaired, rings) << "trial " << trial;
        } else {
            ++told_shared;
            ASSERT_EQ(edges_of(repaired), edges_of(rings)) << "trial " << trial;
            const Contacts look = find_contacts(rings, kTol, false);
            ASSERT_TRUE(look.settled()) << "trial " << trial;
            ASSERT_EQ(*settled, look.shared) << "trial " << trial;
        }
        for (const std::int64_t finer : {1, 2}) {
            for (int move = 0; move < 4; ++move) {
                std::map<IPoint, IPoint> to;
                auto moved_point = [&](IPoint p) {
                    auto [it, fresh] = to.try_emplace(p);
                    if (fresh) it->second = {finer * p.x + finer * shift(rng), finer * p.y + finer * shift(rng)};
                    return it->second;
                };
                std::vector<IRing> moved = repaired;
                for (IRing& r : moved)
                    for (IPoint& p : r) p = moved_point(p);
                std::vector<IPoint> shared;
                for (const IPoint& p : *settled) shared.push_back(moved_point(p));
                std::sort(shared.begin(), shared.end());
                const Contacts look = find_contacts(moved, finer * (kTol + 1), true);
                const Contacts known = known_contacts(moved, shared);
                ASSERT_TRUE(look.complete && !look.snaps && look.grouped) << "trial " << trial << " finer " << finer;
                ASSERT_EQ(look.apart, settled->empty()) << "trial " << trial;
                expect_same_answers(known, look, moved.size());
                if (::testing::Test::HasFailure()) FAIL() << "trial " << trial << " finer " << finer;
            }
        }
    }
    EXPECT_GT(told_apart, 300);
    EXPECT_GT(told_shared, 100);
    EXPECT_GT(not_told, 300);
}

namespace {

struct AcceptCase {
    const char* name;
    tavrix::Ring a, b;
};

tavrix::Ring mm_square(double x0, double y0, double side) {
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}};
}

tavrix::Ring mm_ngon(int n, double r, double cx, double cy) {
    tavrix::Ring ring;
    for (int k = 0; k <= n; ++k) {
        const double t = 2 * 3.14159265358979323846 * (k % n) / n;
        ring.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return ring;
}

}  // namespace

TEST(Contacts, ABooleanResultToldSettledIsAcceptedAsTheFullAcceptanceAcceptsIt) {
    // Gaps of some multiples of the vertex tolerance (1e-9 mm near the origin, 2^-46 of the
    // largest coordinate far away), on both sides of the tolerance and of the margin above it,
    // and shapes that share edges, touch at points, cross (their xor touches at the crossings) or
    // hold holes, near the origin, turned, and 1e6 mm away: the combination hands on what the
    // acceptance, looking along every ring, makes of the same result.
    using tavrix::Geometry;
    std::vector<AcceptCase> cases;
    for (const double gap : {0.5e-9, 1e-9, 1.0004e-9, 1.0009e-9, 1.002e-9, 1.4e-8, 1.42e-8, 1.45e-8, 1.5e-8, 2e-8, 1e-6}) {
        cases.push_back({"gap", mm_square(0, 0, 1), mm_square(1 + gap, 0.25, 1)});
        cases.push_back({"inner gap", mm_square(0, 0, 4), mm_square(gap, 1, 2)});
    }
    cases.push_back({"shared edge", mm_square(0, 0, 1), mm_square(1, 0, 1)});
    cases.push_back({"corner", mm_square(0, 0, 1), mm_square(1, 1, 1)});
    cases.push_back({"hole", mm_ngon(64, 1000, 0, 0), mm_ngon(64, 400, 0, 0)});
    cases.push_back({"circles", mm_ngon(500, 1000, 0, 0), mm_ngon(500, 1000, 500, 0)});
    cases.push_back({"crossing squares", mm_square(0, 0, 2), mm_square(1, 1, 2)});
    cases.push_back({"cross", {{-3, -1}, {3, -1}, {3, 1}, {-3, 1}, {-3, -1}}, {{-1, -3}, {1, -3}, {1, 3}, {-1, 3}, {-1, -3}}});
    cases.push_back({"polygons crossing", mm_ngon(7, 10, 0, 0), mm_ngon(5, 9, 3, 1)});
    cases.push_back({"in a corner", mm_square(0, 0, 2), mm_square(1, 1, 1)});
    cases.push_back({"tangent inside", mm_ngon(64, 1000, 0, 0), mm_ngon(64, 500, 500, 0)});
    const tavrix::ops::BoolOp ops[] = {tavrix::ops::BoolOp::Union, tavrix::ops::BoolOp::Difference,
                                      tavrix::ops::BoolOp::Intersection, tavrix::ops::BoolOp::Xor};
    const tavrix::Affine places[] = {tavrix::affine::translation(0, 0), tavrix::affine::translation(1e6, -1e6),
                                     tavrix::affine::rotation_deg(30, {0, 0}),
                                     tavrix::affine::rotation_deg(17, {-1e6, 1e6})};
    int compared = 0, told_shared = 0;
    for (const AcceptCase& c : cases) {
        for (const tavrix::Affine& place : places) {
            auto a = Geometry::from_polygons(std::vector<tavrix::Ring>{c.a});
            auto b = Geometry::from_polygons(std::vector<tavrix::Ring>{c.b});
            ASSERT_TRUE(a && b) << c.name;
            auto pa = a->transformed(place), pb = b->transformed(place);
            ASSERT_TRUE(pa && pb) << c.name;
            for (const tavrix::ops::BoolOp op : ops) {
                auto combined = tavrix::ops::combine(*pa, *pb, op);
                std::optional<SettledRegion> settled;
                ASSERT_TRUE(boolean_settled(pa->polygons(), pb->polygons(), op, {}, &settled)) << c.name;
                if (settled && !settled->shared.empty()) ++told_shared;
                auto raw = tavrix::ops::boolean(pa->polygons(), pb->polygons(), op);
                ASSERT_TRUE(raw) << c.name;
                auto accepted = Geometry::from_region(std::move(*raw));
                ASSERT_EQ(combined.has_value(), accepted.has_value()) << c.name;
                if (!combined) continue;
                ++compared;
                const auto& x = combined->polygons();
                const auto& y = accepted->polygons();
                ASSERT_EQ(x.size(), y.size()) << c.name;
                for (std::size_t k = 0; k < x.size(); ++k) {
                    ASSERT_EQ(x[k].exterior, y[k].exterior) << c.name;
                    ASSERT_EQ(x[k].holes, y[k].holes) << c.name;
                }
            }
        }
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(told_shared, 20);
}
