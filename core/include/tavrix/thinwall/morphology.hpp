// Wall graphs derived from the outline of a real section instead of typed nodes and walls:
// from wall quadrilaterals picked out of the contour's points, or from the literal MORPHOLOGIE
// model of junctions (NOEUD blocks, each a cluster of contour points) joined by branches
// (BRANCHE pairs of noeuds). Both derive each wall's mid-line and end thicknesses from the
// contour, test it against a length tolerance and end with WallGraph::create. Lengths in mm.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/thinwall/graph.hpp"

namespace tavrix::thinwall {

// The literal MORPHOLOGIE model.
struct MorphologieNoeud {
    std::vector<std::vector<std::size_t>> noeuds;          // contour-point indices clustered at each junction
    std::vector<std::array<std::size_t, 2>> branches;      // (a, b) noeud pairs, one wall each
    double snap_tol = 0.0;                                 // finite; not above 0: the automatic tolerance
};

// The tolerance a `snap_tol` selects: itself when above 0, else max(1, largest side of the
// contour's bounding box) x 1e-6 (NaN coordinates left out of the box; 1e-6 for no point).
// The builders below first refuse, of the kind InvalidWallGraph, a snap_tol that is not finite,
// "snap_tol must be a finite value, got {}", and, when it selects the automatic tolerance, the
// first contour point with an infinite coordinate, "contour point {} must be a finite point,
// got ({}, {})".
double morphology_tolerance(const std::vector<Point>& contour, double snap_tol);

// One wall per (p, q, r, s) quadrilateral: P->Q one long face, S->R the other, P-S the start
// cap, Q-R the end cap; the mid-line runs between the caps' middles and the thicknesses are
// the caps' widths across it. Each end joins the first node already made within the tolerance
// (distance <= tol) or becomes a new node.
//
// Errors (InvalidWallGraph), the first in this order: "morphology has no branches"; those of the
// tolerance (below); per branch k in order: "branch {} references contour point {} out of
// range" (k, the first of p, q, r, s out of range), "contour point {} must be a finite point,
// got ({}, {})" (the first of p, q, r, s not finite), "ligne moyenne indeterminee: branch {} is degenerate" (mid-line or a face
// not longer than tol), "ligne moyenne indeterminee: branch {} faces mismatched ({:.3} vs
// {:.3})" (|D1 - D2| / max(D1, D2) > 0.5, the face lengths with three decimals),
// "ligne moyenne indeterminee: branch {} has zero thickness", "ligne moyenne indeterminee:
// branch {} collapses to a point"; then those of WallGraph::create (branches that do not meet
// within tol are disconnected).
Result<WallGraph> from_contour(std::vector<Point> contour, std::vector<std::array<std::size_t, 4>> branches,
                               double snap_tol);

// Node i of the graph is noeud i, at the least-squares intersection of the mid-lines of its
// walls (the mean of their end points when they are parallel or there is one); wall v joins
// its two noeuds with the widths of the noeuds' point clusters across the line between their
// centroids as end thicknesses.
//
// Errors (InvalidWallGraph), the first in this order: "morphology has no noeuds", "morphology
// has no branches"; those of the tolerance (below); per noeud: "noeud {} lists fewer than two
// contour points (need >=2 to span a wall cap)", "noeud {} references contour point {} out of
// range", "contour point {} must be a finite point, got ({}, {})" (its first point not finite);
// per branche v:
// "branche {} references noeud {} out of range" (the larger index), "branche {} is a self-loop
// (noeud {} to itself)", "ligne moyenne indeterminee: branche {} has coincident noeuds",
// "ligne moyenne indeterminee: branche {} has zero thickness", "ligne moyenne indeterminee:
// branche {} faces mismatched ({:.3} vs {:.3})", "ligne moyenne indeterminee: branche {}
// collapses to a point"; then "noeud {} has no incident branche"; then those of
// WallGraph::create.
Result<WallGraph> from_morphologie(const std::vector<Point>& contour, const MorphologieNoeud& model);

}  // namespace tavrix::thinwall
