// Finite-element meshes of six-node triangles, and the single-material mesher.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/properties.hpp"

namespace tavrix {

// A six-node triangle: three corners, then the midside nodes of edges c0-c1, c1-c2, c2-c0.
struct Tri6 {
    std::uint64_t c0 = 0;
    std::uint64_t c1 = 0;
    std::uint64_t c2 = 0;
    std::uint64_t m01 = 0;
    std::uint64_t m12 = 0;
    std::uint64_t m20 = 0;
    friend bool operator==(const Tri6&, const Tri6&) = default;
};

// What a caller asks of the mesher.
struct MeshOptions {
    double max_area = 0.0;          // largest element area, mm²
    double min_angle_deg = 30.0;    // smallest element angle, degrees
    std::uint64_t vertex_cap = 200000;  // lower bound of the budget of vertices refinement may add
};

// How the import builders name the nodes and elements they refuse: the file's id of each node
// given and the file's number of each element given (its text as written). A span that is empty
// names them by their index in the input instead.
struct ImportNames {
    std::span<const std::int64_t> node_ids;
    std::span<const std::string_view> element_numbers;
};

// Every node index of `elements` is below nodes.size(); one region per element.
struct Mesh {
    std::vector<Point> nodes;            // corner and midside nodes, section coordinates, mm
    std::vector<Tri6> elements;
    std::vector<std::uint64_t> regions;  // region index of each element
    double min_angle_deg = 180.0;        // smallest corner angle of any element
    double max_area = 0.0;               // largest corner-triangle area of any element
    std::uint64_t n_corner = 0;          // number of corner nodes

    // Constrained Delaunay mesh of every ring of `geometry`, refined to the area and angle
    // limits of `options`, with `seeds` added as free vertices; holes and the outside give
    // no elements. Interrupted when `stop` stops the triangulation.
    static Result<Mesh> generate_with_seeds(const Geometry& geometry, const MeshOptions& options,
                                            std::span<const Point> seeds, Stop stop = {});

    // One mesh conforming to every region of a composite section, each element tagged with
    // the index of the region that holds its centroid and no larger than that region's entry
    // of `region_max_areas` (NaN: no limit). Rings are snapped into one vertex pool first;
    // the section is refined to the coarsest entry (holes and the outside are left as they
    // are and make no elements); elements too large for their region are re-seeded at their
    // centroids and the section triangulated again, up to 24 passes. Of `options`, only
    // min_angle_deg and vertex_cap are read. Interrupted when `stop` stops a triangulation.
    static Result<Mesh> generate_composite(std::span<const Geometry> regions, std::span<const double> region_max_areas,
                                           const MeshOptions& options, Stop stop = {});

    // A mesh of imported three-node triangles [a, b, c] (node indices): the nodes as given,
    // then one midside node at the midpoint of each distinct corner pair, shared by the
    // triangles on that edge; corners keep the given order, except that a clockwise triangle
    // is read the other way round, [a, c, b] (its integrals are the same). A node no triangle
    // uses is left out, the later nodes moving up (a mesh that uses every node keeps its
    // numbering). `regions` holds one entry per triangle (any other length gives all zeros).
    // n_corner is the number of nodes the triangles use. Refused, ImportFailed, after the index
    // check:
    //   - a node that a triangle uses with a coordinate that is NaN, infinite or beyond
    //     kMaxCoordinate (the squares and products of the measures would overflow), the first
    //     such node of the list: "node <id>: " followed by the detail of check_coordinates
    //     ("coordinate NaN is not a number", "coordinate <v> is outside the supported range of
    //     +/-<kMaxCoordinate> mm"); without node ids, "node index <i>: ...". A node no triangle
    //     uses is not read;
    //   - triangles that overlap, the same triangle given twice in either direction included:
    //     "elements <a> and <b> overlap" with two of them by their numbers, or "elements at
    //     index <i> and <j> overlap" (where the grid flattens the second: "element <a> overlaps
    //     another element"). Two triangles overlap when their corner triangles share interior
    //     points, decided exactly on the integer grid of the polygon operations; a triangle of no
    //     area covers nothing. Triangles that only touch (a corner on another's edge, a hanging
    //     node) do not overlap. The cost grows as n log n, the log term only for the edges that
    //     one triangle alone runs along;
    //   - before everything else but an empty list, more than 2^32 nodes or 2^31 - 1 triangles
    //     (more than any memory holds): "imported mesh too large: ...".
    // Interrupted when `stop` stops it (as `from_tri6`).
    static Result<Mesh> from_t3(std::vector<Point> nodes, std::span<const std::array<std::uint64_t, 3>> triangles,
                                std::vector<std::uint64_t> regions, Stop stop = {}, const ImportNames& names = {});

    // A mesh of imported six-node triangles, taken as they are: midside nodes are neither
    // moved nor checked; a clockwise element is read the other way round, [c0, c2, c1, m20,
    // m12, m01], and a node no element uses is left out, as in from_t3. n_corner is the number
    // of distinct corner nodes. Refused as from_t3: a used node (corner or midside) with a
    // coordinate no measure can take, and elements whose corner triangles overlap.
    static Result<Mesh> from_tri6(std::vector<Point> nodes, std::vector<Tri6> elements,
                                  std::vector<std::uint64_t> regions, Stop stop = {}, const ImportNames& names = {});

    // The common last step of both imports: `regions` is kept when it has one entry per
    // element, otherwise replaced by zeros.
    static Mesh finish_imported(std::vector<Point> nodes, std::vector<Tri6> elements,
                                std::vector<std::uint64_t> regions, std::uint64_t n_corner, double min_angle_deg,
                                double max_area);

    // Area, centroid and centroidal second moments of the corner triangles, every term a
    // square (or a product no larger) of corner coordinates from a point near the centroid (a
    // first centroid in plain sums), the moment sums about it compensated: right to the last digits of the coordinates even for a long thin
    // part at a slant far from the origin.
    static AreaMoments area_moments(const Mesh& mesh);

    // The same with every triangle's integrals weighted by its element's entry of `weights`
    // (one per element, a precondition): the modulus-weighted moments of a composite mesh.
    static AreaMoments area_moments(const Mesh& mesh, std::span<const double> weights);

    // Length of the corner edges that belong to exactly one element.
    static double boundary_perimeter(const Mesh& mesh);

    // The geometric properties of the mesh alone (bounds over every node).
    static GeometricResults geometric(const Mesh& mesh);

    // The number of distinct region tags of the elements (0 for no element).
    static std::uint64_t n_regions(const Mesh& mesh);
};

}  // namespace tavrix
