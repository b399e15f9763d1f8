// Fuzz target of the Gmsh reader: any bytes read as a .msh text, and every mesh it accepts
// checked against the invariants of a Mesh (and of an accepted import: every node within the
// coordinate range, and, when small, no two elements overlapping, by a look at every pair),
// measured, and (when small) solved for warping as Mesh.warping would. It must never crash, hang
// or read out of bounds; every refusal is an ordinary error result.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tavrix/io/gmsh.hpp"
#include "tavrix/warping.hpp"

namespace {

// A broken invariant is a finding: abort so that libFuzzer keeps the input.
void check(bool ok) {
    if (!ok) std::abort();
}

// Twice the signed area of a b c, in long double: the sign of a reference check, not exact, so
// only clear overlaps (well beyond its rounding) are findings.
long double cross(tavrix::Point a, tavrix::Point b, tavrix::Point c) {
    return (static_cast<long double>(b.x) - a.x) * (static_cast<long double>(c.y) - a.y) -
           (static_cast<long double>(b.y) - a.y) * (static_cast<long double>(c.x) - a.x);
}

// Whether two counter-clockwise triangles clearly share interior points: no separating line
// through an edge, by a margin of `slack` times the larger area.
bool clearly_overlap(const std::array<tavrix::Point, 3>& p, const std::array<tavrix::Point, 3>& q) {
    const long double slack = 1e-9L * std::max(std::fabs(cross(p[0], p[1], p[2])), std::fabs(cross(q[0], q[1], q[2])));
    const auto apart = [&](const std::array<tavrix::Point, 3>& t, const std::array<tavrix::Point, 3>& u) {
        for (int k = 0; k < 3; ++k) {
            if (cross(t[k], t[(k + 1) % 3], u[0]) <= slack && cross(t[k], t[(k + 1) % 3], u[1]) <= slack &&
                cross(t[k], t[(k + 1) % 3], u[2]) <= slack)
                return true;
        }
        return false;
    };
    return !apart(p, q) && !apart(q, p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto mesh = io::gmsh::parse_gmsh(text);
    if (!mesh) return 0;

    const std::size_t n = mesh->nodes.size();
    check(!mesh->elements.empty());
    check(mesh->regions.size() == mesh->elements.size());
    check(mesh->n_corner <= n);
    for (const Tri6& e : mesh->elements) {
        for (const std::uint64_t i : {e.c0, e.c1, e.c2, e.m01, e.m12, e.m20}) check(i < n);
    }
    for (const std::uint64_t r : mesh->regions) check(r < mesh->elements.size());
    for (const Point& p : mesh->nodes) check(std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate);
    if (mesh->elements.size() <= 64) {
        const auto corners = [&](const Tri6& e) {
            return std::array<Point, 3>{mesh->nodes[e.c0], mesh->nodes[e.c1], mesh->nodes[e.c2]};
        };
        for (std::size_t a = 0; a < mesh->elements.size(); ++a) {
            for (std::size_t b = a + 1; b < mesh->elements.size(); ++b) {
                const auto p = corners(mesh->elements[a]), q = corners(mesh->elements[b]);
                if (cross(p[0], p[1], p[2]) > 0 && cross(q[0], q[1], q[2]) > 0) check(!clearly_overlap(p, q));
            }
        }
    }

    Mesh::geometric(*mesh);
    if (mesh->elements.size() <= 64 && n <= 512) (void)fea::warping(*mesh, Mesh::area_moments(*mesh), 0.3);
    return 0;
}
