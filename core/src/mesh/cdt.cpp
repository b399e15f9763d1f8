// The triangulator helpers that need no triangulation library.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "mesh/cdt.hpp"

namespace tavrix::mesh {

double radius_edge_ratio_for_angle(double min_angle_deg) {
    const double s = std::sin(min_angle_deg * 0.017453292519943295);
    if (s == 0.0) return std::numeric_limits<double>::infinity();
    return 0.5 / s;
}

std::uint64_t vertex_budget(std::uint64_t vertex_cap, double x) {
    const double q = 4.0 * std::fmax(x, 0.0);  // fmax passes over a NaN: 0
    constexpr double k2_64 = 18446744073709551616.0;
    std::uint64_t n = 0;
    if (q >= k2_64) n = std::numeric_limits<std::uint64_t>::max();
    else if (q >= 1.0) n = static_cast<std::uint64_t>(q);
    return std::max(vertex_cap, n);
}

std::uint64_t max_vertex_budget() {
    // Memory per added vertex over the whole meshing road: the triangulation with its
    // refinement queues, the exported vertices and faces, and the six-node mesh (about four
    // nodes and two elements per vertex) with its edge table; rounded up generously.
    constexpr std::uint64_t kBytesPerVertex = 1024;
    constexpr std::uint64_t kIndexLimit = std::uint64_t{1} << 31;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    std::uint64_t memory = std::uint64_t{4} << 30;  // when the machine will not say
    if (pages > 0 && page_size > 0) memory = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
    return std::min(memory / kBytesPerVertex, kIndexLimit);
}

}  // namespace tavrix::mesh
