// What the fuzz targets do with a geometry they built: mesh it with a small budget, solve the
// warping problem and read stresses, as a user's analysis would. Every step must end in a
// result or an error; the targets only care that none crashes, hangs or reads out of bounds.
#pragma once

#include <array>
#include <cstdio>
#include <span>
#include <string>

#include "tavrix/geometry.hpp"
#include "tavrix/section.hpp"

namespace tavrix::fuzz {

inline void mesh_and_solve(const Geometry& geometry) {
    const double area = geometry.net_area();
    section::Section section{geometry, std::nullopt};
    // About 64 elements over the area, and never more than 256 added vertices.
    const MeshOptions options{area / 64.0, 30.0, 256};
    auto solved = section::Section::analyze(section, options);
#ifdef TAVRIX_FUZZ_PRINT  // replaying a finding: what the analysis answered
    std::printf("%s\n", solved ? ("solved, " + std::to_string(solved->mesh.elements.size()) + " elements").c_str()
                                : solved.error().message().c_str());
#endif
    if (!solved) return;
    const stress::LoadCase load{1.0, 2.0, 3.0, 4.0, 5.0, 0.0, 0.0, 6.0};
    (void)section::SolvedSection::stress(*solved, load);
    const Bounds box = geometry.bounds();
    const std::array<Point, 3> points{Point{solved->moments.cx, solved->moments.cy},
                                      Point{box.xmin, box.ymin}, Point{box.xmax, box.ymax}};
    (void)section::SolvedSection::stress_at(*solved, load, points);
}

// Replaying a finding: rings as a Python literal, after `label`.
inline void print_rings(const char* label, std::span<const Ring> rings) {
    std::printf("%s[", label);
    for (const Ring& r : rings) {
        std::printf("[");
        for (const Point& p : r) std::printf("(%.17g, %.17g), ", p.x, p.y);
        std::printf("], ");
    }
    std::printf("]\n");
    std::fflush(stdout);
}

}  // namespace tavrix::fuzz
