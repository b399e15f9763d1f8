// Composite sections built and analysed for the tests, and the resultants of their stresses
// integrated over the mesh.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tavrix/composite_section.hpp"

namespace tavrix::testing_composite {

inline material::Material mat(const std::string& name, double e, double nu, double fy, double rho = 0.0) {
    return material::Material{name, e, nu, fy, rho};
}

inline CompositeSection section_of(std::vector<MaterialRegion> regions) {
    auto s = CompositeSection::from_geometry(CompositeGeometry{std::move(regions)});
    EXPECT_TRUE(s.has_value()) << s.error().message();
    return std::move(*s);
}

inline CompositeSolvedSection analyze(const CompositeSection& s, std::vector<double> sizes) {
    auto solved = CompositeSection::analyze(s, sizes, composite::kAnalysisMeshOptions);
    EXPECT_TRUE(solved.has_value()) << solved.error().message();
    return std::move(*solved);
}

// The forces and the moment about the modulus-weighted centroid that the shear stresses of a
// load carry: the stresses sampled at the four points of every element's rule and summed with
// the rule's weights, which integrate the quadratic stress of a straight-sided element exactly.
struct Resultant {
    double vx = 0.0;
    double vy = 0.0;
    double mz = 0.0;  // ∫ (x sig_zy - y sig_zx) dA, counter-clockwise
};

inline Resultant shear_resultant(const CompositeSolvedSection& solved, const stress::LoadCase& load) {
    const fea::IntegrationRule rule = fea::integration_rule();
    std::vector<Point> points;
    std::vector<double> weights;
    for (const Tri6& e : solved.mesh.elements) {
        const fea::ElementNodes p = fea::element_nodes(e, solved.mesh.nodes);
        for (int q = 0; q < 4; ++q) {
            const fea::MappedPoint mp = fea::map_point(p, rule.points[q]);
            points.push_back({mp.x, mp.y});
            weights.push_back(rule.weights[q] * mp.det_j / 2.0);
        }
    }
    auto at = CompositeSolvedSection::stress_at(solved, load, points);
    EXPECT_TRUE(at.has_value()) << at.error().message();
    Resultant r;
    if (!at) return r;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const stress::PointStress& s = (*at)[i].point;
        const double x = points[i].x - solved.results.cx, y = points[i].y - solved.results.cy;
        r.vx += weights[i] * s.sig_zx;
        r.vy += weights[i] * s.sig_zy;
        r.mz += weights[i] * (x * s.sig_zy - y * s.sig_zx);
    }
    return r;
}

}  // namespace tavrix::testing_composite
