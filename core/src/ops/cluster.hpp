// Rings grouped by contact: which rings must be combined by a Boolean operation and which stand
// on their own, and how the groups nest.
#pragma once

#include <cstdint>
#include <vector>

#include "ops/grid.hpp"
#include "tavrix/interrupt.hpp"

namespace tavrix::ops {

struct RingCluster {
    std::vector<std::uint32_t> rings;  // in input order
    // One ring that keeps farther than the tolerance from itself, away from its neighbouring
    // edges (a simple polygon): it needs no Boolean operation.
    bool simple = false;
    std::int64_t parent = -1;          // the smallest cluster whose region holds this one, or -1
};

// Rings (of three points or more; shorter ones belong to no cluster) joined into clusters where
// their boundaries touch, cross or come within `tolerance` of each other, directly or through
// others; the clusters in the order of their first rings. Clusters are farther than the
// tolerance apart, so each lies in one face of any other: its parent is the smallest cluster
// whose region (the union of its rings' even-odd regions) holds it, found from one of its points.
//
// Contacts are looked for only between a cluster and its parent and among the children of one
// parent: two rings that meet anywhere else would meet their parents or siblings first. So
// nesting costs no comparison between rings that cannot meet (concentric rings, voids in a slab).
// When `stop` stops it, what it returns is to be dropped (the caller reads `stop.stopped()`).
std::vector<RingCluster> cluster_rings(const std::vector<IRing>& rings, std::int64_t tolerance, Stop stop = {});

}  // namespace tavrix::ops
