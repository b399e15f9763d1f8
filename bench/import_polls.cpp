// How often the file imports poll for a stop, phase by phase, on large drawings and meshes: each
// phase runs under an Interrupt whose check runs at every poll and notes the time since the one
// before (the start of the phase and its end count as polls). A Ctrl-C is seen within the
// longest of those gaps plus the binding's check interval (50 ms), so every gap should stay well
// under a tenth of a second.
//
//     build/dev/bench/bench_import_polls
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/io/dxf.hpp"
#include "tavrix/io/gmsh.hpp"
#include "timing.hpp"

namespace {

using namespace tavrix;
using bench::Clock;

struct Gaps {
    Clock::time_point last = Clock::now();
    double longest = 0.0;
    long polls = 0;

    void note() {
        const auto now = Clock::now();
        longest = std::fmax(longest, std::chrono::duration<double>(now - last).count());
        last = now;
        ++polls;
    }
    static bool check(void* self) noexcept {
        static_cast<Gaps*>(self)->note();
        return false;
    }
};

// Runs `phase(stop)` with every poll timed; prints a line and gives back what the phase gave.
template <class Phase>
auto timed(const char* drawing, const char* name, Phase&& phase) {
    Gaps gaps;
    Interrupt interrupt(&Gaps::check, &gaps, std::chrono::nanoseconds(0));
    const auto start = Clock::now();
    gaps.last = start;
    auto result = phase(interrupt.stop());
    gaps.note();
    std::printf("%-26s %-12s %9.3f %10ld %12.2f\n", drawing, name, bench::seconds(start), gaps.polls - 1,
                gaps.longest * 1e3);
    std::fflush(stdout);
    return result;
}

// A text DXF built group by group: a group-code line, then a value line.
class Text {
public:
    explicit Text(int insunits = 4) {
        groups("0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70", std::to_string(insunits), "0", "ENDSEC");
        groups("0", "SECTION", "2", "ENTITIES");
    }
    template <class... Values>
    void groups(const Values&... values) {
        ((out_ += values, out_ += '\n'), ...);
    }
    void line(double x0, double y0, double x1, double y1) {
        groups("0", "LINE", "8", "PLATE", "10", num(x0), "20", num(y0), "11", num(x1), "21", num(y1));
    }
    void circle(double cx, double cy, double r) {
        groups("0", "CIRCLE", "8", "PLATE", "10", num(cx), "20", num(cy), "40", num(r));
    }
    std::string done() {
        groups("0", "ENDSEC", "0", "EOF");
        return std::move(out_);
    }
    static std::string num(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return buf;
    }

private:
    std::string out_;
};

struct File {
    explicit File(const std::string& bytes, const char* suffix) {
        path = (std::filesystem::temp_directory_path() /
                ("tavrix_polls_" + std::to_string(::getpid()) + suffix)).string();
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~File() { std::filesystem::remove(path); }
    std::string path;
};

// The construction is left out where it would be the geometry's own work on millions of points.
void dxf(const char* name, const std::string& text, std::uint64_t arc_segments, bool construct = true) {
    const File file(text, ".dxf");
    auto bytes = timed(name, "read", [&](Stop s) { return io::dxf::read_file(file.path, s); });
    auto drawing =
        timed(name, "parse", [&](Stop s) { return io::dxf::parse(bench::check(std::move(bytes), "read"), s); });
    auto pieces = timed(name, "tessellate", [&](Stop s) {
        return io::dxf::to_pieces(bench::check(std::move(drawing), "parse"), 1.0, arc_segments, {}, s);
    });
    LayeredLoops loaded = bench::check(std::move(pieces), "tessellate");
    std::vector<std::vector<Point>> closed, open;
    for (LayerPiece& p : loaded.closed) closed.push_back(std::move(p.points));
    for (LayerPiece& p : loaded.open) open.push_back(std::move(p.points));
    auto loops = timed(name, "outlines", [&](Stop s) {
        return io::dxf::outline_loops(std::move(closed), std::move(open), 1e-6, s);
    });
    if (construct) timed(name, "construct", [&](Stop s) { return Geometry::from_polygons(loops, s); });
}

}  // namespace

int main() {
    std::printf("%-26s %-12s %9s %10s %12s\n", "drawing", "phase", "seconds", "polls", "longest ms");
    {
        Text t;
        for (int i = 0; i < 250000; ++i) {
            const double x = 20.0 * (i % 1000), y = 20.0 * (i / 1000);
            t.line(x, y, x + 10, y), t.line(x + 10, y + 10, x + 10, y), t.line(x, y + 10, x + 10, y + 10),
                t.line(x, y, x, y + 10);
        }
        dxf("250000 squares as lines", t.done(), 64);
    }
    {
        Text t;
        for (int i = 0; i < 3000; ++i) t.circle(50, 50, 10);
        dxf("3000 identical circles", t.done(), 64);
    }
    {
        // Identical circles inside another outline all count towards the nesting: none is
        // dropped before the construction, which keeps one with the number of its copies.
        Text t;
        t.groups("0", "LWPOLYLINE", "8", "PLATE", "90", "4", "70", "1", "10", "0", "20", "0", "10", "100", "20", "0",
                 "10", "100", "20", "100", "10", "0", "20", "100");
        for (int i = 0; i < 400; ++i) t.circle(50, 50, 10);
        dxf("400 circles in a plate", t.done(), 64);
    }
    {
        // Tessellation up to the budget of one load: 16 circles of 4 million points each.
        Text t;
        for (int i = 0; i < 16; ++i) t.circle(100.0 * i, 0, 40);
        dxf("16 circles at 4M segments", t.done(), 4u << 20, false);
    }
    {
        // A spline of degree 400 near the budget of blending steps.
        Text t;
        t.groups("0", "SPLINE", "8", "PLATE", "70", "8", "71", "400");
        const int ncp = 401;
        for (int k = 0; k < ncp + 401; ++k) t.groups("40", Text::num(k < 401 ? 0.0 : 1.0));
        for (int k = 0; k < ncp; ++k) {
            const double a = 2.0 * M_PI * k / (ncp - 1);
            t.groups("10", Text::num(100 * std::cos(a)), "20", Text::num(100 * std::sin(a)));
        }
        dxf("degree-400 spline", t.done(), 12000);
    }
    {
        // A mesh of 2 million three-node triangles.
        const long nx = 1000, ny = 1000;
        auto id = [](long v) { return std::to_string(v); };
        std::string text = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n" + id((nx + 1) * (ny + 1)) + "\n";
        for (long j = 0; j <= ny; ++j)
            for (long i = 0; i <= nx; ++i) text += id(1 + i + j * (nx + 1)) + " " + id(i) + " " + id(j) + " 0\n";
        text += "$EndNodes\n$Elements\n" + id(2 * nx * ny) + "\n";
        long element = 1;
        for (long j = 0; j < ny; ++j) {
            for (long i = 0; i < nx; ++i) {
                const long a = 1 + i + j * (nx + 1), b = a + 1, c = b + nx + 1, d = a + nx + 1;
                text += id(element++) + " 2 2 1 1 " + id(a) + " " + id(b) + " " + id(c) + "\n";
                text += id(element++) + " 2 2 1 1 " + id(a) + " " + id(c) + " " + id(d) + "\n";
            }
        }
        text += "$EndElements\n";
        const File file(text, ".msh");
        timed("2M-triangle mesh", "import", [&](Stop s) { return io::gmsh::import_gmsh(file.path, s); });
    }
    return 0;
}
