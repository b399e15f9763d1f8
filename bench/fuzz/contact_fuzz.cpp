// Fuzz target of sections drawn as parts that share edges, as engineers draw them: tiles of a grid
// (plates side by side, cells closed by them), annular sectors, a plate with ribs under it, and
// built-up I, box and channel sections. The bytes choose the parts and how they are drawn: turned
// by a whole degree or any angle, scaled, and moved far from the origin, every coordinate made
// with cos and sin as a drawing program would. The drawing is built, meshed and analysed, and so
// is the same drawing unturned at the origin; the two must agree on their topology (pieces and
// holes), their area and their torsion constant. A disagreement aborts, so it is a finding.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "analyse.hpp"
#include "bytes.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/section.hpp"

namespace {

using tavrix::Geometry;
using tavrix::Point;
using tavrix::Ring;
using tavrix::fuzz::Bytes;
using tavrix::fuzz::decade;

constexpr double kPi = std::numbers::pi;

Ring rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Whole numbers from 1 to `most` for the sizes of a drawing: exact, so that parts that share an
// edge on paper share it exactly before they are turned.
double size(Bytes& in, int most) { return 1 + in.byte() % most; }

// Tiles of a grid of up to 5 x 5 cells of whole-number widths and heights; a bit per cell says
// whether it is drawn. Enclosed empty cells are holes of the union.
std::vector<Ring> tiles(Bytes& in) {
    const int nx = 1 + in.byte() % 5, ny = 1 + in.byte() % 5;
    std::vector<double> xs{0}, ys{0};
    for (int i = 0; i < nx; ++i) xs.push_back(xs.back() + size(in, 50));
    for (int j = 0; j < ny; ++j) ys.push_back(ys.back() + size(in, 50));
    std::vector<Ring> parts;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            if (in.byte() % 4 != 0) parts.push_back(rect(xs[i], ys[j], xs[i + 1], ys[j + 1]));
    return parts;
}

// Annular sectors: n around, in up to three bands, each sector a quadrilateral of points on the
// circles made with cos and sin; a bit per sector says whether it is drawn.
std::vector<Ring> sectors(Bytes& in) {
    const int n = 2 + in.byte() % 15, bands = 1 + in.byte() % 3;
    std::vector<double> radii{size(in, 40)};
    for (int b = 0; b < bands; ++b) radii.push_back(radii.back() + size(in, 30));
    const double phase = in.byte() % 2 ? 0.0 : in.unit() * kPi;
    auto at = [&](double r, int k) {
        const double a = phase + 2 * kPi * k / n;
        return Point{r * std::cos(a), r * std::sin(a)};
    };
    std::vector<Ring> parts;
    for (int b = 0; b < bands; ++b)
        for (int k = 0; k < n; ++k)
            if (in.byte() % 5 != 0)
                parts.push_back({at(radii[b + 1], k), at(radii[b + 1], k + 1), at(radii[b], k + 1), at(radii[b], k)});
    return parts;
}

// A plate with trapezoidal U-ribs under it, each rib's top ends on the plate's underside.
std::vector<Ring> ribs(Bytes& in) {
    const int count = 1 + in.byte() % 8;
    const double t = size(in, 20), rib_t = size(in, 10), width = size(in, 100) + 4 * rib_t;
    const double depth = size(in, 200) + 2 * rib_t, slope = in.byte() % 30, gap = size(in, 100);
    const double length = count * (width + gap) + gap;
    std::vector<Ring> parts{rect(0, 0, length, t)};
    for (int k = 0; k < count; ++k) {
        const double x = gap + k * (width + gap);
        parts.push_back({{x, 0},
                         {x + slope, -depth},
                         {x + width - slope, -depth},
                         {x + width, 0},
                         {x + width - rib_t, 0},
                         {x + width - slope - rib_t, -depth + rib_t},
                         {x + slope + rib_t, -depth + rib_t},
                         {x + rib_t, 0}});
    }
    return parts;
}

// An I, a box or a channel of plates: flanges over and under webs that stand between them.
std::vector<Ring> built_up(Bytes& in) {
    const double b = size(in, 200) + 20, h = size(in, 400) + 40, tf = size(in, 19), tw = size(in, 19);
    switch (in.byte() % 3) {
        case 0:  // I
            return {rect(-b / 2, 0, b / 2, tf), rect(-tw / 2, tf, tw / 2, h - tf), rect(-b / 2, h - tf, b / 2, h)};
        case 1:  // box
            return {rect(0, 0, b, tf), rect(0, h - tf, b, h), rect(0, tf, tw, h - tf), rect(b - tw, tf, b, h - tf)};
        default:  // channel
            return {rect(0, 0, b, tf), rect(0, h - tf, b, h), rect(0, tf, tw, h - tf)};
    }
}

struct Outcome {
    bool built = false;
    std::size_t pieces = 0, holes = 0;
    double area = 0, j = 0;
    bool analysed = false;
};

Outcome analyse(std::span<const Ring> parts) {
    Outcome o;
    auto g = Geometry::from_contours(parts, {});
    if (!g) return o;
    o.built = true;
    o.pieces = g->polygons().size();
    for (const auto& p : g->polygons()) o.holes += p.holes.size();
    o.area = g->net_area();
    // About 600 elements over the section, each piece analysed on its own.
    tavrix::section::Section section{*g, std::nullopt};
    auto regions = tavrix::section::Section::warping_per_region(section, tavrix::MeshOptions{o.area / 600.0, 30.0, 20000});
    if (!regions) return o;
    o.analysed = true;
    for (const auto& w : *regions) o.j += w.j;
    return o;
}

[[noreturn]] void finding(const char* what, const Outcome& ref, const Outcome& drawn) {
    std::fprintf(stderr, "contact_fuzz: %s: reference %zu pieces %zu holes area %.17g J %.17g; drawn %zu pieces %zu holes area %.17g J %.17g\n",
                 what, ref.pieces, ref.holes, ref.area, ref.j, drawn.pieces, drawn.holes, drawn.area, drawn.j);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 512) return 0;
    Bytes in(data, size);
    std::vector<Ring> parts;
    switch (in.byte() % 4) {
        case 0: parts = tiles(in); break;
        case 1: parts = sectors(in); break;
        case 2: parts = ribs(in); break;
        default: parts = built_up(in); break;
    }
    if (parts.empty()) return 0;
    // How it is drawn: at a whole degree or any angle, 1e-1 to 1e4 times the paper, up to 1e4 times
    // its own size from the origin.
    const double degrees = in.byte() % 2 ? in.byte() % 360 : in.unit() * 180.0;
    const double scale = decade(in, -1, 4);
    const double reach = scale * 1000.0 * decade(in, -3, 1) * (in.byte() % 3 == 0 ? 0.0 : 1.0);
    const double ox = reach * in.unit();
    const double oy = reach * in.unit();
    const double c = std::cos(degrees * kPi / 180.0), s = std::sin(degrees * kPi / 180.0);
    std::vector<Ring> reference, drawn;
    for (const Ring& part : parts) {
        Ring r, d;
        for (const Point& p : part) {
            r.push_back({scale * p.x, scale * p.y});
            d.push_back({ox + scale * (c * p.x - s * p.y), oy + scale * (s * p.x + c * p.y)});
        }
        reference.push_back(std::move(r));
        drawn.push_back(std::move(d));
    }
#ifdef TAVRIX_FUZZ_PRINT  // replaying a finding: the drawn parts as a Python literal
    tavrix::fuzz::print_rings("", drawn);
#endif
    const Outcome ref = analyse(reference), got = analyse(drawn);
    if (ref.built != got.built) finding("built differently", ref, got);
    if (!ref.built) return 0;
    if (ref.pieces != got.pieces || ref.holes != got.holes) finding("topology", ref, got);
    if (std::fabs(got.area - ref.area) > 1e-9 * ref.area) finding("area", ref, got);
    // The meshes differ with the angle; a lost or gained closed cell changes J many times over.
    if (ref.analysed && got.analysed && std::fabs(got.j - ref.j) > 0.1 * ref.j) finding("torsion constant", ref, got);
    return 0;
}
