// Stopping long engine calls at the caller's request: the Interrupt's check runs on its own
// thread only, at most once per interval, and its answer is latched for every thread; the
// meshers, the analyses, the stress fields and the imports end in Interrupted when it fires,
// and a check that never fires changes none of their results.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "interrupt_testing.hpp"
#include "shapes_for_tests.hpp"
#include "tavrix/composite_section.hpp"
#include "tavrix/io/dxf.hpp"
#include "tavrix/io/gmsh.hpp"
#include "tavrix/ops.hpp"
#include "tavrix/properties.hpp"
#include "tavrix/section.hpp"
#include "tavrix/symmetry.hpp"
#include "tavrix/warping.hpp"
#include "test_dxf_writer.hpp"

using namespace tavrix;
using namespace tavrix::testing;
using namespace std::chrono_literals;
using section::Section;
using section::SolvedSection;

namespace {

void expect_same_mesh(const Mesh& a, const Mesh& b) {
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.elements, b.elements);
    EXPECT_EQ(a.regions, b.regions);
}

void expect_same_solved(const SolvedSection& a, const SolvedSection& b) {
    expect_same_mesh(a.mesh, b.mesh);
    EXPECT_EQ(a.solve.omega, b.solve.omega);
    EXPECT_EQ(a.solve.psi, b.solve.psi);
    EXPECT_EQ(a.solve.phi, b.solve.phi);
    EXPECT_EQ(a.warping.j, b.warping.j);
}

// A 100 x 60 rectangle with a 40 x 20 hole: a few thousand elements at an area of 1 mm².
Geometry plate() { return make({rect_ring(0, 0, 100, 60)}, {rect_ring(30, 20, 70, 40)}); }

const MeshOptions kFine{1.0, 30.0, 200000};

}  // namespace

TEST(Interrupt, ADefaultStopNeverStops) {
    const Stop stop;
    EXPECT_FALSE(stop.requested());
    EXPECT_FALSE(stop.stopped());
}

TEST(Interrupt, TheCheckRunsAtEachPollUntilItFiresThenItsAnswerIsLatched) {
    Trigger t{3};
    Interrupt interrupt(&Trigger::check, &t, 0ns);
    const Stop stop = interrupt.stop();
    EXPECT_FALSE(stop.requested());
    EXPECT_FALSE(stop.requested());
    EXPECT_FALSE(stop.stopped());
    EXPECT_EQ(t.runs, 2);
    EXPECT_TRUE(stop.requested());
    EXPECT_TRUE(stop.stopped());
    // Stopped for good: the check does not run again.
    EXPECT_TRUE(stop.requested());
    EXPECT_EQ(t.runs, 3);
}

TEST(Interrupt, TheCheckWaitsForItsInterval) {
    Trigger t{1};
    Interrupt interrupt(&Trigger::check, &t, std::chrono::hours(1));
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(interrupt.stop().requested());
    EXPECT_EQ(t.runs, 0);

    Trigger soon{0};
    Interrupt short_interval(&Trigger::check, &soon, 20ms);
    EXPECT_FALSE(short_interval.stop().requested());
    EXPECT_EQ(soon.runs, 0);
    std::this_thread::sleep_for(40ms);
    EXPECT_FALSE(short_interval.stop().requested());
    EXPECT_EQ(soon.runs, 1);
}

TEST(Interrupt, OtherThreadsNeverRunTheCheckAndReadItsLatchedAnswer) {
    Trigger t{1};
    Interrupt interrupt(&Trigger::check, &t, 0ns);
    const Stop stop = interrupt.stop();
    bool seen_before = true;
    std::thread([&] { seen_before = stop.requested(); }).join();
    EXPECT_FALSE(seen_before);
    EXPECT_EQ(t.runs, 0);
    EXPECT_TRUE(stop.requested());  // the owning thread runs it
    bool seen_after = false;
    std::thread([&] { seen_after = stop.requested(); }).join();
    EXPECT_TRUE(seen_after);
    EXPECT_EQ(t.runs, 1);
}

TEST(InterruptedCalls, Meshing) {
    const Geometry g = plate();
    expect_stoppable([&](Stop s) { return Mesh::generate_with_seeds(g, kFine, {}, s); }, expect_same_mesh);
}

TEST(InterruptedCalls, CompositeMeshingAndAnalysis) {
    const Geometry web = make({rect_ring(0, 0, 10, 100)}), flange = make({rect_ring(-40, 100, 50, 110)});
    const std::vector<Geometry> regions{web, flange};
    const std::vector<double> sizes{1.0, 0.5};
    expect_stoppable([&](Stop s) { return Mesh::generate_composite(regions, sizes, kFine, s); }, expect_same_mesh);

    const material::Material steel{"steel", 200000.0, 0.3, 355.0, 7.85e-6};
    const material::Material alloy{"alloy", 70000.0, 0.33, 240.0, 2.7e-6};
    auto section = CompositeSection::from_geometry(CompositeGeometry{{{web, steel}, {flange, alloy}}});
    ASSERT_TRUE(section) << section.error().message();
    expect_stoppable([&](Stop s) { return CompositeSection::analyze(*section, sizes, kFine, s); },
                     [](const CompositeSolvedSection& a, const CompositeSolvedSection& b) {
                         expect_same_mesh(a.mesh, b.mesh);
                         EXPECT_EQ(a.solve.omega, b.solve.omega);
                         EXPECT_EQ(a.torsion_omega, b.torsion_omega);
                         EXPECT_EQ(a.gj, b.gj);
                     },
                     // The two solves of differing Poisson's ratios run side by side on the pool.
                     false);
}

TEST(InterruptedCalls, BooleanOperations) {
    // Circles that cross (their xor is two rings touching where they cross), and squares side by
    // side and corner to corner (edges drawn twice, rings touching at a point): every way through
    // the look along the rings, the rebuild and the acceptance polls and stops.
    auto circle = [](int n, double cx) {
        Ring ring;
        for (int k = 0; k < n; ++k) {
            const double t = 2 * M_PI * k / n;
            ring.push_back({cx + 1000 * std::cos(t), 1000 * std::sin(t)});
        }
        return make({ring});
    };
    const std::vector<std::pair<Geometry, Geometry>> operands = {
        {circle(20000, 0.0), circle(20000, 500.0)},
        {make({rect_ring(0, 0, 10, 10)}), make({rect_ring(10, 0, 20, 10)})},
        {make({rect_ring(0, 0, 10, 10)}), make({rect_ring(10, 10, 20, 20)})},
    };
    const auto same = [](const Geometry& a, const Geometry& b) {
        ASSERT_EQ(a.polygons().size(), b.polygons().size());
        for (std::size_t k = 0; k < a.polygons().size(); ++k) {
            EXPECT_EQ(a.polygons()[k].exterior, b.polygons()[k].exterior);
            EXPECT_EQ(a.polygons()[k].holes, b.polygons()[k].holes);
        }
    };
    for (const auto& [a, b] : operands)
        for (const ops::BoolOp op : {ops::BoolOp::Union, ops::BoolOp::Difference, ops::BoolOp::Xor})
            expect_stoppable([&](Stop s) { return ops::combine(a, b, op, s); }, same);
}

TEST(InterruptedCalls, SectionAnalyses) {
    const Section s{plate(), std::nullopt};
    expect_stoppable([&](Stop stop) { return Section::analyze(s, kFine, stop); }, expect_same_solved);
    expect_stoppable([&](Stop stop) { return Section::analyze_adaptive(s, 4.0, 0.0, 3, stop); }, expect_same_solved);

    const Section two{make({rect_ring(0, 0, 50, 50), rect_ring(100, 0, 160, 30)}), std::nullopt};
    expect_stoppable([&](Stop stop) { return Section::warping_per_region(two, kFine, stop); },
                     [](const std::vector<fea::WarpingResults>& a, const std::vector<fea::WarpingResults>& b) {
                         ASSERT_EQ(a.size(), 2u);
                         ASSERT_EQ(b.size(), 2u);
                         for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(a[i].j, b[i].j);
                     });

    auto mesh = Mesh::generate_with_seeds(plate(), kFine, {});
    ASSERT_TRUE(mesh);
    const AreaMoments moments = Mesh::area_moments(*mesh);
    expect_stoppable([&](Stop stop) { return fea::warping(*mesh, moments, 0.3, stop); },
                     [](const fea::WarpingResults& a, const fea::WarpingResults& b) { EXPECT_EQ(a.j, b.j); });
}

// The geometry's own long calls: a split, a symmetric completion and the plastic properties.
TEST(InterruptedCalls, GeometryOperations) {
    const auto same_geometry = [](const Geometry& a, const Geometry& b) {
        ASSERT_EQ(a.polygons().size(), b.polygons().size());
        for (std::size_t k = 0; k < a.polygons().size(); ++k) {
            EXPECT_EQ(a.polygons()[k].exterior, b.polygons()[k].exterior);
            EXPECT_EQ(a.polygons()[k].holes, b.polygons()[k].holes);
        }
    };
    const Geometry g = plate();
    expect_stoppable([&](Stop s) { return g.split({30, -1}, {30, 1}, s); },
                     [&](const SplitResult& a, const SplitResult& b) {
                         ASSERT_TRUE(a.first && a.second && b.first && b.second);
                         same_geometry(*a.first, *b.first);
                         same_geometry(*a.second, *b.second);
                     });
    auto sym = Symmetry::parse("yz");
    ASSERT_TRUE(sym);
    expect_stoppable([&](Stop s) { return symmetry::complete_geometry(g.polygons(), sym->mirror_steps(), s); },
                     same_geometry);
    const GeometricResults elastic = properties::geometric(g);
    expect_stoppable([&](Stop s) { return properties::plastic(g, elastic, s); },
                     [](const PlasticResults& a, const PlasticResults& b) {
                         EXPECT_EQ(a.sxx, b.sxx);
                         EXPECT_EQ(a.syy, b.syy);
                         EXPECT_EQ(a.y_pna, b.y_pna);
                         EXPECT_EQ(a.x_pna, b.x_pna);
                     });
}

// Building a geometry from rings of a hundred thousand points: the polls on the way (onto the
// grid, the look for copies and contacts, Clipper's passage on either side of its sweep, the
// nesting and the way back to millimetres) must each end the call in Interrupted when the check
// fires there, never let it run on to a result.
TEST(InterruptedCalls, ConstructionsStopWhereverTheCheckFires) {
    auto circle = [](int n, double r) {
        Ring ring;
        for (int k = 0; k < n; ++k) {
            const double t = 2 * M_PI * k / n;
            ring.push_back({r * std::cos(t), r * std::sin(t)});
        }
        return ring;
    };
    // More points than the 64 Ki between two polls of a pass over the points.
    const std::vector<Ring> outer{circle(100000, 5000.0)}, hole{circle(70000, 2500.0)};
    const std::vector<Ring> nested{outer[0], hole[0]};
    const auto same = [](const Geometry& a, const Geometry& b) {
        ASSERT_EQ(a.polygons().size(), b.polygons().size());
        for (std::size_t k = 0; k < a.polygons().size(); ++k) {
            EXPECT_EQ(a.polygons()[k].exterior, b.polygons()[k].exterior);
            EXPECT_EQ(a.polygons()[k].holes, b.polygons()[k].holes);
        }
    };
    expect_stoppable([&](Stop s) { return Geometry::from_contours(outer, {}, s); }, same);
    expect_stoppable([&](Stop s) { return Geometry::from_polygons(outer, s); }, same);
    // A ring and its hole go every way a lone ring goes, and through the nesting of a hole.
    const std::vector<std::function<Result<Geometry>(Stop)>> with_hole = {
        [&](Stop s) { return Geometry::from_contours(outer, hole, s); },
        [&](Stop s) { return Geometry::from_polygons(nested, s); },
    };
    for (const auto& call : with_hole) {
        expect_stoppable(call, same);
        Trigger never;
        ASSERT_TRUE(under(never, call));
        // The first and last thirty polls, where the passes of a few polls each lie, and ten
        // spread over the thousands of the sorts and sweeps between.
        ASSERT_GT(never.runs, 100);
        std::vector<int> at;
        for (int k = 1; k <= 30; ++k) at.insert(at.end(), {k, never.runs + 1 - k});
        for (int k = 1; k <= 10; ++k) at.push_back(30 + k * (never.runs - 60) / 11);
        for (const int fire_at : at) {
            Trigger firing{fire_at};
            const auto stopped = under(firing, call);
            ASSERT_FALSE(stopped) << "not stopped at poll " << fire_at << " of " << never.runs;
            EXPECT_EQ(stopped.error().kind, ErrorKind::Interrupted) << stopped.error().message();
            EXPECT_EQ(firing.runs, fire_at);
        }
    }
}

TEST(InterruptedCalls, StressFieldAndPointSampling) {
    auto solved = Section::analyze(Section{plate(), std::nullopt}, kFine);
    ASSERT_TRUE(solved) << solved.error().message();
    stress::LoadCase load;
    load.n = 1e3;
    load.vx = 2e3;
    load.mzz = 1e5;
    expect_stoppable([&](Stop s) { return SolvedSection::stress(*solved, load, s); },
                     [](const stress::StressResult& a, const stress::StressResult& b) {
                         for (const auto& c : stress::kPublished) EXPECT_EQ(a.*c.values, b.*c.values) << c.field_name;
                     },
                     false);
    std::vector<Point> points;
    for (int i = 0; i < 200; ++i) points.push_back({1.0 + 0.49 * i, 10.0});
    expect_stoppable([&](Stop s) { return SolvedSection::stress_at(*solved, load, points, s); },
                     [](const std::vector<stress::PointStress>& a, const std::vector<stress::PointStress>& b) {
                         ASSERT_EQ(a.size(), b.size());
                         for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].sig_vm, b[i].sig_vm);
                     });
}

TEST(InterruptedCalls, GmshReading) {
    // A strip of 2000 unit right triangles: enough lines for several polls.
    std::string text = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n2002\n";
    for (int i = 0; i <= 1000; ++i) text += std::to_string(2 * i + 1) + " " + std::to_string(i) + " 0 0\n";
    for (int i = 0; i <= 1000; ++i) text += std::to_string(2 * i + 2) + " " + std::to_string(i) + " 1 0\n";
    text += "$EndNodes\n$Elements\n2000\n";
    for (int i = 0; i < 1000; ++i) {
        const int a = 2 * i + 1, b = 2 * i + 3, c = 2 * i + 4, d = 2 * i + 2;
        text += std::to_string(2 * i + 1) + " 2 0 " + std::to_string(a) + " " + std::to_string(b) + " " +
                std::to_string(c) + "\n";
        text += std::to_string(2 * i + 2) + " 2 0 " + std::to_string(a) + " " + std::to_string(c) + " " +
                std::to_string(d) + "\n";
    }
    text += "$EndElements\n";
    expect_stoppable([&](Stop s) { return io::gmsh::parse_gmsh(text, s); }, expect_same_mesh);
}

TEST(InterruptedCalls, DxfImport) {
    // Two hundred squares of four lines each, stitched into loops.
    dxftest::DxfWriter w;
    w.header(4);
    for (int i = 0; i < 200; ++i) {
        const double x = 20.0 * i;
        w.line("0", x, 0, x + 10, 0).line("0", x + 10, 10, x + 10, 0).line("0", x, 10, x + 10, 10).line("0", x, 0, x, 10);
    }
    const dxftest::TempFile file(w.end().text());
    expect_stoppable([&](Stop s) { return io::dxf::import_dxf(file.path(), {}, s); },
                     [](const Geometry& a, const Geometry& b) {
                         ASSERT_EQ(a.polygons().size(), 200u);
                         ASSERT_EQ(b.polygons().size(), 200u);
                         for (std::size_t i = 0; i < 200; ++i) EXPECT_EQ(a.polygons()[i].exterior, b.polygons()[i].exterior);
                     });
}
