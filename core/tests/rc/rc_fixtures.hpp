// Builders of concrete sections and materials shared by the concrete-section tests, and the
// 3 x 3 solve of their hand solutions. Expected values in the tests come from hand formulas,
// never from these builders.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/material/concrete.hpp"
#include "tavrix/material/steel.hpp"
#include "tavrix/material/strand.hpp"
#include "tavrix/rc/combination.hpp"
#include "tavrix/rc/justification.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc::testing {

// EN 1992-1-1 concrete of grade f_ck, gamma_c 1.5, alpha_cc 1: f_cd = f_ck / 1.5.
inline material::ConcreteMaterial concrete(double f_ck) { return material::ConcreteMaterial::eurocode(f_ck, 1.5, 1.0).value(); }

// B500 class B, gamma_s 1.15, horizontal top branch (no hardening) unless asked.
inline material::SteelMaterial b500(bool hardening = false) {
    return material::SteelMaterial::eurocode(500.0, 1.15, material::Ductility::B, hardening).value();
}

// Y1860 strand (f_p01k 1600), gamma_p 1.15, bilinear law with a horizontal top.
inline material::StrandMaterial y1860(material::StrandLaw law = material::StrandLaw::BilinearHorizontal) {
    return material::StrandMaterial::eurocode(1600.0, 1860.0, 1.15, material::StrandFamily::Strand, law).value();
}

inline std::vector<Point> rect_points(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

inline ConcreteSection section(std::vector<Point> outer, const material::ConcreteMaterial& c) {
    ConcreteSection s;
    s.outer = std::move(outer);
    s.concrete = c;
    return s;
}

inline ConcreteSection rect_section(double b, double h, const material::ConcreteMaterial& c) {
    return section(rect_points(0.0, 0.0, b, h), c);
}

inline void add_bar(ConcreteSection& s, double x, double y, double area, const material::SteelMaterial& steel,
                    bool confined = false) {
    s.bars.push_back(Bar{steel, x, y, area, confined});
}

inline void add_tendon(ConcreteSection& s, double x, double y, double area, const material::StrandMaterial& strand,
                       double duct_dia = 0.0, Bond bond = Bond::Bonded) {
    s.tendons.push_back(Tendon{strand, x, y, area, 0.0, 0.0, duct_dia, bond});
}

// Every point of the section turned by `angle` (radians) about the origin: every contour, bar
// and tendon. With the orientation theta = angle, the same fibres are compressed.
inline ConcreteSection turned(const ConcreteSection& s, double angle) {
    const double c = std::cos(angle), n = std::sin(angle);
    ConcreteSection r = s;
    const auto turn = [&](double& x, double& y) {
        const double xr = x * c - y * n;
        y = x * n + y * c;
        x = xr;
    };
    for (Point& p : r.outer) turn(p.x, p.y);
    for (auto& hole : r.holes)
        for (Point& p : hole) turn(p.x, p.y);
    for (ConcreteRegion& region : r.regions)
        for (Point& p : region.polygon) turn(p.x, p.y);
    for (Bar& b : r.bars) turn(b.x, b.y);
    for (Tendon& t : r.tendons) turn(t.x, t.y);
    return r;
}

// The section moved by (dx, dy), then turned by `angle` about the origin.
inline ConcreteSection placed(const ConcreteSection& s, double dx, double dy, double angle) {
    return turned(s.translated(dx, dy), angle);
}

// Each reconciliation with the long-term modulus it gives, written out from the short-term
// modulus e and the creep coefficient phi: the return to zero "identique" (the default), the
// weighted law with pond 0.25 and the return to zero "instantane".
struct ReconciliationCase {
    Reconciliation rec;
    double e_long;
};
inline std::array<ReconciliationCase, 3> reconciliation_cases(double e, double phi) {
    return {{
        {Reconciliation{}, e / (1 + phi)},
        {Reconciliation::weighted_law(0.25), 0.25 * e + 0.75 * e / (1 + phi)},
        {Reconciliation::return_to_zero(Reconciliation::Variant::Instantane), e},
    }};
}

// Solves the 3 x 3 system k p = f by Cramer's rule (the elastic planes of hand solutions).
inline std::array<double, 3> cramer(const std::array<std::array<double, 3>, 3>& k, const std::array<double, 3>& f) {
    const auto det = [](const std::array<std::array<double, 3>, 3>& m) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    const double d = det(k);
    std::array<double, 3> out{};
    for (int c = 0; c < 3; ++c) {
        auto m = k;
        for (int r = 0; r < 3; ++r) m[r][c] = f[r];
        out[c] = det(m) / d;
    }
    return out;
}

// The same for an effort: the rows of k pair n, m_y and m_x with eps0, chi_x and chi_y.
inline std::array<double, 3> cramer(const std::array<std::array<double, 3>, 3>& k, const Effort& f) {
    return cramer(k, std::array<double, 3>{f.n, f.m_y, f.m_x});
}

// Whether an error is one of the three ways the plane equilibrium fails on a target it cannot
// reach: non-convergence, divergence or a singular tangent.
inline bool is_equilibrium_failure(const TavrixError& e) {
    return e.kind == ErrorKind::SingularWarpingSystem &&
           (e.detail == "plane-section equilibrium did not converge" ||
            e.detail == "equilibrium diverged (non-finite deformation)" ||
            e.detail == "dense system is numerically singular");
}

// One action of a set, not pre-weighted.
inline Action action(Nature nature, double n, double m_x, double m_y, const LimitState& limit_state,
                     Situation situation = Situation::Service, std::string label = "", double rho = 0.0) {
    Action a;
    a.label = std::move(label);
    a.n = n;
    a.m_x = m_x;
    a.m_y = m_y;
    a.rho = rho;
    a.limit_state = limit_state;
    a.nature = nature;
    a.situation = situation;
    return a;
}

// The ULS verdict that `justify_inner` gives with its default options to a set holding `target`
// alone, in the frame of the section's own axes (one pre-weighted permanent action), and with a
// prestress state also a pre-weighted P action of rho 1 and no effort of its own, so that the
// tendons are read at the state's own xi_1. A failure of the justification itself gives a verdict
// that is not justified.
inline EffortVerdict justified_alone(const ConcreteSection& s, const Effort& target,
                                     const PrestressState* prestress = nullptr) {
    Sollicitation set;
    set.name = "alone";
    set.frame = EffortFrame{EffortFrame::Kind::Explicit};
    Action g = action(Nature::Permanent, target.n, target.m_x, target.m_y, Uls{}, Situation::Service, "g");
    g.pre_weighted = true;
    set.actions.push_back(g);
    std::optional<PrestressInput> input;
    if (prestress) {
        Action p = action(Nature::Prestress, 0.0, 0.0, 0.0, Uls{}, Situation::Service, "p", 1.0);
        p.pre_weighted = true;
        set.actions.push_back(p);
        input = PrestressInput{*prestress, Reconciliation{}};
    }
    const auto report = justify_inner(s, set, JustifyOptions{}, input);
    if (!report || report->verdicts.size() != 1) return EffortVerdict{};
    return report->verdicts.front();
}

}  // namespace tavrix::rc::testing
