// Sections of several materials: material regions, their resolution into disjoint regions
// whose shared boundaries conform vertex to vertex, and the composite-wide measures.
#pragma once

#include <span>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/material/elastic.hpp"

namespace tavrix {

// One region of a composite section: a single-material geometry filled by one material.
struct MaterialRegion {
    Geometry geometry;
    material::Material material;
};

// An ordered list of material regions. Where two regions overlap, the later one keeps the
// overlap. Regions may overlap, touch or lie apart.
struct CompositeGeometry {
    std::vector<MaterialRegion> regions;

    // The regions in the order given; NonPositiveArea "no material regions" for none.
    static Result<CompositeGeometry> create(std::vector<MaterialRegion> regions);

    // The regions made disjoint (later regions win overlaps of more than kMinNetArea) and
    // conforming: every vertex snapped onto one vertex pool shared by all rings, and every
    // pool vertex lying on another ring's edge inserted into that edge. Regions in input
    // order, those left without area dropped; rings closed, exteriors counter-clockwise,
    // holes clockwise; each region keeps its material.
    //
    // Errors: NonPositiveArea "all material regions were subtracted away" when nothing is
    // left; NonPositiveArea "net area <= 0" when a region keeps polygons whose net area has
    // vanished after snapping.
    Result<std::vector<MaterialRegion>> resolved_regions() const;

    // Smallest and largest x and y over the outer-ring vertices of all regions.
    Bounds bounds() const;

    // Length of the outer rings of the union of all regions (interfaces and the union's
    // holes do not count).
    double perimeter() const;

    // Sums over the regions as given, before resolution, so that an overlap counts once per
    // region that covers it: the net areas (mm2), and the net areas weighted by each region's
    // elastic modulus (N) or density (density x mm2). 0 for no region.
    double area() const;
    double ea() const;
    double mass() const;
};

namespace composite {

// CompositeGeometry::bounds and CompositeGeometry::perimeter over a list of regions, for
// callers that hold resolved regions. `perimeter` is NaN if the union fails (the polygon
// library refused its operands), which regions that are geometries never cause.
Bounds bounds(std::span<const MaterialRegion> regions);
double perimeter(std::span<const MaterialRegion> regions);

}  // namespace composite
}  // namespace tavrix
