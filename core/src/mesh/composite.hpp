// The composite mesher with its pass limit open to the tests.
#pragma once

#include <span>

#include "tavrix/mesh.hpp"

namespace tavrix::mesh {

// Passes of re-seeding that Mesh::generate_composite allows before giving up.
inline constexpr int kCompositePasses = 24;

// Mesh::generate_composite with at most `max_passes` passes.
Result<Mesh> generate_composite(std::span<const Geometry> regions, std::span<const double> region_max_areas,
                                const MeshOptions& options, int max_passes, Stop stop = {});

}  // namespace tavrix::mesh
