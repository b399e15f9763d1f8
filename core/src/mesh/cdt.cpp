// The triangulator helpers that need no triangulation library.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "mesh/cdt.hpp"
#include "tavrix/format.hpp"

namespace tavrix::mesh {

Point local_origin(std::span<const std::span<const Point>> rings) {
    Bounds box = Bounds::none();
    for (const std::span<const Point> ring : rings) box.widen(ring);
    if (!(box.xmin <= box.xmax && box.ymin <= box.ymax)) return Point{0.0, 0.0};
    return Point{box.xmin / 2.0 + box.xmax / 2.0, box.ymin / 2.0 + box.ymax / 2.0};
}

double radius_edge_ratio_for_angle(double min_angle_deg) {
    const double s = std::sin(min_angle_deg * 0.017453292519943295);
    if (s == 0.0) return std::numeric_limits<double>::infinity();
    return 0.5 / s;
}

std::uint64_t saturating_count(double x) {
    constexpr double k2_64 = 18446744073709551616.0;
    if (x >= k2_64) return std::numeric_limits<std::uint64_t>::max();
    if (x >= 1.0) return static_cast<std::uint64_t>(x);
    return 0;  // below one, negative or NaN
}

std::uint64_t vertex_budget(std::uint64_t vertex_cap, double x) {
    const double q = 4.0 * std::fmax(x, 0.0);  // fmax passes over a NaN: 0
    return std::max(vertex_cap, saturating_count(q));
}

std::uint64_t analysis_bytes(std::uint64_t added_vertices) {
    // Peak resident memory of analyses of a rectangle at budgets of 2e5, 8e5 and 3.2e6 added
    // vertices was 142, 598 and 2644 MB (745 to 830 bytes per budget vertex, the factor's
    // fill growing with log n); this bound lies 40 to 90 % above those.
    constexpr double kFixed = 64.0 * 1024 * 1024;
    const double n = static_cast<double>(added_vertices);
    const double bytes = kFixed + n * (640.0 + 24.0 * std::log2(n + 2.0));
    return bytes >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(bytes);
}

namespace {

// A number of kB after `key` in a /proc-style file, or nothing.
std::optional<std::uint64_t> proc_kb(const char* path, std::string_view key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(key)) {
            std::istringstream rest(line.substr(key.size()));
            std::uint64_t kb = 0;
            if (rest >> kb) return kb * 1024;
        }
    }
    return std::nullopt;
}

// One unsigned number (or "max": nothing) from a file such as a control-group limit.
std::optional<std::uint64_t> file_number(const char* path) {
    std::ifstream in(path);
    std::string word;
    if (!(in >> word) || word == "max") return std::nullopt;
    try {
        return std::stoull(word);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// What a resource limit leaves beyond `used`, or nothing without a limit.
std::optional<std::uint64_t> limit_left(int resource, std::uint64_t used) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
    const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
    return cap > used ? cap - used : 0;
}

}  // namespace

std::uint64_t available_bytes() {
    const long page_size = sysconf(_SC_PAGESIZE);
    std::uint64_t available = std::uint64_t{4} << 30;  // when the system will not say
    if (auto kb = proc_kb("/proc/meminfo", "MemAvailable:")) {
        available = *kb;
    } else if (const long pages = sysconf(_SC_PHYS_PAGES); pages > 0 && page_size > 0) {
        available = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
    }
    // The address space and the data segment this process uses already count against its limits.
    std::uint64_t mapped = 0, data = 0;
    if (std::ifstream statm("/proc/self/statm"); statm && page_size > 0) {
        std::uint64_t size = 0, resident = 0, shared = 0, text = 0, lib = 0, data_pages = 0;
        if (statm >> size >> resident >> shared >> text >> lib >> data_pages) {
            mapped = size * static_cast<std::uint64_t>(page_size);
            data = data_pages * static_cast<std::uint64_t>(page_size);
        }
    }
    if (auto left = limit_left(RLIMIT_AS, mapped)) available = std::min(available, *left);
    if (auto left = limit_left(RLIMIT_DATA, data)) available = std::min(available, *left);
    if (auto cap = file_number("/sys/fs/cgroup/memory.max")) {
        const std::uint64_t used = file_number("/sys/fs/cgroup/memory.current").value_or(0);
        available = std::min(available, *cap > used ? *cap - used : 0);
    }
    return available;
}

Result<void> check_budget_memory(std::uint64_t budget, const std::string& what) {
    // Vertex numbers of the triangulation are 32-bit, and a mesh has about four nodes per vertex.
    constexpr std::uint64_t kIndexLimit = std::uint64_t{1} << 31;
    const std::uint64_t needed = analysis_bytes(budget);
    const std::uint64_t available = available_bytes();
    if (budget <= kIndexLimit && needed <= available) return {};
    constexpr std::uint64_t kMB = 1024 * 1024;
    return fail(ErrorKind::MeshNotConverged,
                fill("{} allows up to {} added vertices; meshing and solving them needs about {} MB, more than the "
                     "{} MB this process can use; coarsen max_area",
                     what, std::to_string(budget), std::to_string((needed + kMB - 1) / kMB),
                     std::to_string(available / kMB)));
}

std::string too_thin_detail(const ThinPart& thin, std::uint64_t budget, double min_angle_deg, const std::string& what) {
    return fill("the rings have a slit, spike or sliver too thin to mesh at that budget: near ({}, {}) its sides {} mm "
                "apart need at least about {} added vertices at min_angle={} deg, more than the {} allowed at {}; "
                "widen or remove the thin part",
                fmt_num(thin.at.x), fmt_num(thin.at.y), fmt_num(thin.width), std::to_string(thin.needed),
                fmt_num(min_angle_deg), std::to_string(budget), what);
}

}  // namespace tavrix::mesh
