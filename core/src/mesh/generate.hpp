// The single-material mesher on raw polygons, under Mesh::generate_with_seeds.
#pragma once

#include <span>

#include "tavrix/mesh.hpp"

namespace tavrix::mesh {

// Mesh::generate_with_seeds on the polygons of a geometry; rings are taken as stored (open or
// closed, any number of points).
Result<Mesh> generate_from_polygons(std::span<const Polygon> polygons, const MeshOptions& options,
                                    std::span<const Point> seeds, Stop stop = {});

// Sum over polygons of |exterior area − hole areas|, each ring's area taken unsigned: the
// area that sizes a mesher's vertex budget.
double polygons_area(std::span<const Polygon> polygons);

}  // namespace tavrix::mesh
