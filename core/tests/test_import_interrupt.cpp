// Stopping the file imports phase by phase: reading (also while a pipe keeps the open or a read
// waiting), parsing, tessellation, stitching, the search for copies and the mesh builders each
// poll, end in Interrupted when the check fires, and give what they give without a Stop when it
// never does; and the polled sort they share sorts as std::stable_sort does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "interrupt_testing.hpp"
#include "ops/sort.hpp"
#include "tavrix/io/dxf.hpp"
#include "tavrix/io/gmsh.hpp"
#include "test_dxf_writer.hpp"

using namespace tavrix;
using namespace tavrix::testing;
using namespace std::chrono_literals;
using Piece = std::vector<Point>;

namespace {

// A drawing with work for every phase: squares of lines to stitch, a pile of identical
// circles, bulged polylines and a spline.
std::string busy_drawing() {
    dxftest::DxfWriter w;
    w.header(4);
    for (int i = 0; i < 3000; ++i) {
        const double x = 20.0 * (i % 60), y = 20.0 * (i / 60);
        w.line("0", x, y, x + 10, y).line("0", x + 10, y + 10, x + 10, y).line("0", x, y + 10, x + 10, y + 10);
        w.line("0", x, y, x, y + 10);
    }
    for (int i = 0; i < 2000; ++i) w.circle("0", -500, -500, 40);
    for (int i = 0; i < 200; ++i) {
        const double x = 2000.0 + 30.0 * i;
        w.lwpolyline("0", true, {{x, 0, 0.5}, {x + 20, 0, 0.0}, {x + 20, 20, 1.0}, {x, 20, 0.0}});
    }
    w.spline("0", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, -900}, {100, -800}, {200, -800}, {300, -900}});
    return w.end().text();
}

template <class T>
void expect_equal(const T& a, const T& b) {
    EXPECT_EQ(a, b);
}

void expect_same_pieces(const LayeredLoops& a, const LayeredLoops& b) {
    ASSERT_EQ(a.closed.size(), b.closed.size());
    ASSERT_EQ(a.open.size(), b.open.size());
    for (std::size_t i = 0; i < a.closed.size(); ++i) EXPECT_EQ(a.closed[i].points, b.closed[i].points);
    for (std::size_t i = 0; i < a.open.size(); ++i) EXPECT_EQ(a.open[i].points, b.open[i].points);
}

std::vector<Piece> points_of(const std::vector<LayerPiece>& pieces) {
    std::vector<Piece> out;
    for (const LayerPiece& p : pieces) out.push_back(p.points);
    return out;
}

// A fresh path for a named pipe, removed when it goes.
struct Fifo {
    Fifo() {
        path = (std::filesystem::temp_directory_path() / ("tavrix_fifo_" + std::to_string(::getpid()))).string();
        std::filesystem::remove(path);
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    ~Fifo() { std::filesystem::remove(path); }
    std::string path;
};

std::atomic<int> g_signals{0};
void count_signal(int) { g_signals.fetch_add(1); }

// Sends SIGUSR1 to the thread that made it, every 20 ms, until it goes. The handler is installed
// without SA_RESTART, as the interpreter installs its own: a wait in open or read fails with EINTR.
// A wait that outlasts ten seconds would hang the test: then the pipe is given a writer that
// closes at once, `*held` (a writer the test keeps, when not -1) is closed and set to -1, and the
// read ends at the end of the data, which the test then finds wrong instead of hanging.
class Pester {
public:
    explicit Pester(const std::string& fifo, int* held = nullptr) : target_(pthread_self()) {
        struct sigaction action {};
        action.sa_handler = &count_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGUSR1, &action, &previous_);
        thread_ = std::thread([this, fifo, held] {
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (!done_.load()) {
                if (std::chrono::steady_clock::now() > deadline) {
                    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) ::close(fd);
                    if (held && *held >= 0) ::close(std::exchange(*held, -1));
                    return;
                }
                pthread_kill(target_, SIGUSR1);
                std::this_thread::sleep_for(20ms);
            }
        });
    }
    ~Pester() {
        done_.store(true);
        thread_.join();
        sigaction(SIGUSR1, &previous_, nullptr);
    }

private:
    pthread_t target_;
    struct sigaction previous_ {};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace

TEST(Interrupt, RequestedNowRunsTheCheckWhateverTheInterval) {
    Trigger t{2};
    Interrupt interrupt(&Trigger::check, &t, std::chrono::hours(1));
    const Stop stop = interrupt.stop();
    EXPECT_FALSE(stop.requested());
    EXPECT_EQ(t.runs, 0);
    EXPECT_FALSE(stop.requested_now());
    EXPECT_EQ(t.runs, 1);
    EXPECT_TRUE(stop.requested_now());
    EXPECT_TRUE(stop.requested());  // latched
    EXPECT_EQ(t.runs, 2);
    // Another thread never runs it; a default Stop never stops.
    Trigger never{0};
    Interrupt other(&Trigger::check, &never, std::chrono::hours(1));
    bool asked = true;
    std::thread([&] { asked = other.stop().requested_now(); }).join();
    EXPECT_FALSE(asked);
    EXPECT_EQ(never.runs, 0);
    EXPECT_FALSE(Stop{}.requested_now());
}

TEST(InterruptedImports, EveryPhaseOfADxfLoadStops) {
    const dxftest::TempFile file(busy_drawing());
    expect_stoppable([&](Stop s) { return io::dxf::read_file(file.path(), s); }, expect_equal<std::string>);
    const std::string bytes = io::dxf::read_file(file.path()).value();
    ASSERT_GT(bytes.size(), std::size_t{4} << 16);  // several chunks to read

    expect_stoppable([&](Stop s) { return io::dxf::parse(bytes, s); },
                     [](const io::dxf::Drawing& a, const io::dxf::Drawing& b) {
                         EXPECT_EQ(a.entities.size(), b.entities.size());
                     });
    const io::dxf::Drawing drawing = io::dxf::parse(bytes).value();

    expect_stoppable([&](Stop s) { return io::dxf::to_pieces(drawing, 1.0, 64, {}, s); }, expect_same_pieces);
    const LayeredLoops pieces = io::dxf::to_pieces(drawing, 1.0, 64).value();

    // The stitching and the search for copies: the loops so far are dropped when it stops.
    auto outlines = [&](Stop s) -> Result<std::vector<Piece>> {
        auto loops = io::dxf::outline_loops(points_of(pieces.closed), points_of(pieces.open), 1e-6, s);
        if (s.stopped()) return interrupted();
        return loops;
    };
    expect_stoppable(outlines, expect_equal<std::vector<Piece>>);
    const auto loops = outlines(Stop{}).value();
    EXPECT_EQ(loops.size(), 3000u + 1 + 200);  // the pile of circles is one

    expect_stoppable([&](Stop s) { return io::dxf::import_dxf(file.path(), {}, s); },
                     [](const Geometry& a, const Geometry& b) {
                         ASSERT_EQ(a.polygons().size(), b.polygons().size());
                         for (std::size_t i = 0; i < a.polygons().size(); ++i) {
                             EXPECT_EQ(a.polygons()[i].exterior, b.polygons()[i].exterior);
                             EXPECT_EQ(a.polygons()[i].holes, b.polygons()[i].holes);
                         }
                     });
}

TEST(InterruptedImports, TessellationStopsWithinOneLargeEntity) {
    // One circle and one arc of a few hundred thousand points each.
    dxftest::DxfWriter w;
    w.header(4);
    w.circle("0", 0, 0, 10).arc("0", 0, 0, 20, 0, 270);
    w.lwpolyline("0", false, {{0, 0, 1.0}, {10, 0, 0.0}});
    const io::dxf::Drawing drawing = io::dxf::parse(w.end().text()).value();
    expect_stoppable([&](Stop s) { return io::dxf::to_pieces(drawing, 2.0, 300000, {}, s); }, expect_same_pieces);
    io::dxf::Budget budget;
    Trigger first{1};
    EXPECT_EQ(under(first, [&](Stop s) { return io::dxf::circle_points(300000, 0, 0, 1, budget, s); }).error().kind,
              ErrorKind::Interrupted);
    Trigger again{1};
    EXPECT_EQ(under(again, [&](Stop s) { return io::dxf::bulge_arc(300000, 0, 0, 1, 0, 1.0, budget, s); }).error().kind,
              ErrorKind::Interrupted);
}

TEST(InterruptedImports, AWaitingReadStopsWhenASignalBreaksItOffAndTheCheckSaysSo) {
    // A pipe without a writer keeps the open waiting; one with a silent writer keeps the read
    // waiting. Signals arrive every 20 ms; the check, which would otherwise not run for an hour,
    // runs at each of them and says stop at its third run: the waits before went on.
    for (const bool writer : {false, true}) {
        const Fifo fifo;
        int held = writer ? ::open(fifo.path.c_str(), O_RDWR) : -1;
        Trigger third{3};
        Interrupt interrupt(&Trigger::check, &third, std::chrono::hours(1));
        Result<std::string> read = std::string();
        {
            const Pester pester(fifo.path, &held);
            read = io::dxf::read_file(fifo.path, interrupt.stop());
        }
        ASSERT_FALSE(read) << (writer ? "silent writer" : "no writer");
        EXPECT_EQ(read.error().kind, ErrorKind::Interrupted) << read.error().message();
        EXPECT_EQ(third.runs, 3);
        Trigger also{2};
        Interrupt gmsh_interrupt(&Trigger::check, &also, std::chrono::hours(1));
        Result<Mesh> mesh = std::unexpected(TavrixError{ErrorKind::ImportFailed, ""});
        {
            const Pester pester(fifo.path, &held);
            mesh = io::gmsh::import_gmsh(fifo.path, gmsh_interrupt.stop());
        }
        ASSERT_FALSE(mesh);
        EXPECT_EQ(mesh.error().kind, ErrorKind::Interrupted) << mesh.error().message();
        if (held >= 0) ::close(held);
    }
    // Without a Stop, a signal lets the read go on to the end of what the writer sends.
    const Fifo fifo;
    std::thread writer([&] {
        std::this_thread::sleep_for(100ms);
        const int fd = ::open(fifo.path.c_str(), O_WRONLY);
        std::this_thread::sleep_for(100ms);
        const std::string text = "0\nEOF\n";
        EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(fd);
    });
    Result<std::string> read = std::string();
    {
        const Pester pester(fifo.path);
        read = io::dxf::read_file(fifo.path);
    }
    writer.join();
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, "0\nEOF\n");
    EXPECT_GT(g_signals.load(), 0);
}

TEST(InterruptedImports, TheMeshBuilderOfThreeNodeTrianglesStops) {
    std::vector<Point> nodes;
    std::vector<std::array<std::uint64_t, 3>> triangles;
    for (int j = 0; j <= 60; ++j)
        for (int i = 0; i <= 60; ++i) nodes.push_back({double(i), double(j)});
    for (std::uint64_t j = 0; j < 60; ++j) {
        for (std::uint64_t i = 0; i < 60; ++i) {
            const std::uint64_t a = i + 61 * j;
            triangles.push_back({a, a + 1, a + 62});
            triangles.push_back({a, a + 62, a + 61});
        }
    }
    expect_stoppable([&](Stop s) { return Mesh::from_t3(nodes, triangles, {}, s); },
                     [](const Mesh& a, const Mesh& b) {
                         EXPECT_EQ(a.nodes, b.nodes);
                         EXPECT_EQ(a.elements, b.elements);
                     });
}

TEST(PolledSort, SortsAsStableSortDoesAndStops) {
    std::mt19937 rng(11);
    for (const std::size_t n : {0u, 1u, 1023u, 1024u, 1025u, 3000u, 70001u}) {
        std::vector<std::pair<int, std::size_t>> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = {static_cast<int>(rng() % 50), i};
        auto expected = v;
        const auto by_key = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(expected.begin(), expected.end(), by_key);
        ASSERT_TRUE(ops::sort_polled(v, by_key, Stop{})) << n;
        EXPECT_EQ(v, expected) << n;  // equal keys keep their order
    }
    std::vector<int> many(100000);
    std::iota(many.rbegin(), many.rend(), 0);
    Trigger never{0};
    EXPECT_TRUE(under(never, [&](Stop s) { return ops::sort_polled(many, std::less<>(), s); }));
    EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
    EXPECT_GT(never.runs, 100);  // a poll every thousand elements or so
    std::iota(many.rbegin(), many.rend(), 0);
    Trigger late{never.runs};
    EXPECT_FALSE(under(late, [&](Stop s) { return ops::sort_polled(many, std::less<>(), s); }));
    EXPECT_EQ(late.runs, never.runs);
}
