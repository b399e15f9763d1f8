// Fuzz target of the Gmsh reader: any bytes read as a .msh text, and every mesh it accepts
// checked against the invariants of a Mesh, measured, and (when small) solved for warping as
// Mesh.warping would. It must never crash, hang or read out of bounds; every refusal is an
// ordinary error result.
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

    Mesh::geometric(*mesh);
    if (mesh->elements.size() <= 64 && n <= 512) (void)fea::warping(*mesh, Mesh::area_moments(*mesh), 0.3);
    return 0;
}
