// The crack geometry of a section under one effort, and its crack width.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/stress.hpp"

namespace tavrix::rc::ec2 {

Result<std::optional<CrackGeometry>> crack_geometry(const ConcreteSection& section, const Effort& target) {
    if (auto ok = material::first_refusal({check_effort(target), section.check()}); !ok)
        return std::unexpected(std::move(ok.error()));
    return crack_geometry(inputs_checked, section, target);
}

namespace {

constexpr double kAxisSnap = 1e-9;

// The frame in which the crack is read: turned about the origin so that the direction u from
// the compressed face towards the tension face points straight down (the tension face the
// bottom, y' smallest) or, where u points upwards, straight up (the tension face the top). A
// section bent about the drawing's x axis is read in its own coordinates either way.
struct CrackFrame {
    double ux, uy;
    bool bottom;

    // The equilibrium settles a plane to 1e-9 of its forces, and its direction no closer: a
    // direction that near one of the drawing's axes is that axis.
    static CrackFrame across(double ux, double uy) {
        if (std::fabs(ux) <= kAxisSnap * std::fabs(uy)) ux = 0.0, uy = std::copysign(1.0, uy);
        if (std::fabs(uy) <= kAxisSnap * std::fabs(ux)) uy = 0.0, ux = std::copysign(1.0, ux);
        return {ux, uy, !(uy > 0.0)};
    }
    Point to(Point p) const {
        return bottom ? Point{-uy * p.x + ux * p.y, -ux * p.x - uy * p.y} : Point{uy * p.x - ux * p.y, ux * p.x + uy * p.y};
    }
    Ring to(const Ring& ring) const {
        Ring out;
        out.reserve(ring.size());
        for (const Point& p : ring) out.push_back(to(p));
        return out;
    }
};

// A plane whose strain varies over the outline by no more than this share of its largest
// strain has no neutral axis to read across: what varies is the equilibrium's tolerance.
constexpr double kUniformStrain = 1e-6;

}  // namespace

Result<std::optional<CrackGeometry>> crack_geometry(InputsChecked, const ConcreteSection& section,
                                                    const Effort& target) {
    auto state = stress::elastic_cracked_stress(inputs_checked, section, target);
    if (!state) return std::unexpected(std::move(state.error()));

    // The tension bars: strained strictly positive.
    std::vector<std::size_t> tension;
    const std::size_t rows = std::min(section.bars.size(), state->bars.size());
    for (std::size_t i = 0; i < rows; ++i)
        if (state->bars[i].strain > 0.0) tension.push_back(i);
    if (tension.empty()) return std::nullopt;

    double a_s = 0.0, sigma_s = 0.0;
    Point first_moment;
    for (std::size_t i : tension) {
        const Bar& bar = section.bars[i];
        a_s += bar.area;
        first_moment = first_moment + Point{bar.area * bar.x, bar.area * bar.y};
        sigma_s = std::fmax(sigma_s, state->bars[i].stress);
    }
    if (a_s <= 0.0) return std::nullopt;

    // Across the neutral axis, from the compressed face to the tension face: the direction in
    // which the plane's strain grows. The strains of the outline's faces are those of its
    // vertices.
    const StrainPlane& plane = state->plane;
    double e_min = std::numeric_limits<double>::infinity(), e_max = -e_min;
    for (const Point& p : section.outer) {
        const double e = plane.at(p.x, p.y);
        e_min = std::fmin(e_min, e), e_max = std::fmax(e_max, e);
    }
    const bool uniform = !(e_max - e_min > kUniformStrain * std::fmax(std::fabs(e_min), std::fabs(e_max)));
    CrackFrame frame = CrackFrame::across(0.0, 1.0);
    if (!uniform) {
        const double chi = std::hypot(plane.chi_x, plane.chi_y);
        frame = CrackFrame::across(plane.chi_x / chi, plane.chi_y / chi);
    } else {
        // Without a neutral axis, the tension bars' side of the gross centroid (the top face
        // where the two centroids coincide).
        const SectionProperties gross = section.properties(false);
        const double dx = first_moment.x / a_s - gross.cx, dy = first_moment.y / a_s - gross.cy;
        const double lever = std::hypot(dx, dy);
        if (lever > 0.0) frame = CrackFrame::across(dx / lever, dy / lever);
    }

    // The outline: the outer contour less the holes; nested regions are concrete all the same.
    std::vector<Ring> holes;
    holes.reserve(section.holes.size());
    for (const Ring& hole : section.holes) holes.push_back(frame.to(hole));
    const Ring outer = frame.to(section.outer);
    auto outline = Geometry::from_contours(std::span<const Ring>(&outer, 1), holes);
    if (!outline) return std::unexpected(std::move(outline.error()));
    const Bounds box = outline->bounds();
    const double h = box.ymax - box.ymin;

    const bool bottom = frame.bottom;
    const double y_s = frame.to(Point{first_moment.x / a_s, first_moment.y / a_s}).y;
    const double d = bottom ? box.ymax - y_s : y_s - box.ymin;
    const double spread = 2.5 * (h - d);
    const double shallower = std::fmin(spread, h / 2.0);
    const double h_c_eff = std::fmax(std::isnan(shallower) ? spread : shallower, 0.0);
    const double a_c_eff = bottom ? outline->region_below_y(box.ymin + h_c_eff).area
                                  : outline->region_above_y(box.ymax - h_c_eff).area;
    if (a_c_eff <= 0.0) return std::nullopt;

    double sum_phi = 0.0, sum_phi2 = 0.0, face_distance = std::numeric_limits<double>::infinity();
    std::vector<double> along;  // the tension bars along the neutral axis
    along.reserve(tension.size());
    for (std::size_t i : tension) {
        const Bar& bar = section.bars[i];
        const Point at = frame.to(Point{bar.x, bar.y});
        const double phi = std::sqrt(4.0 * bar.area / std::numbers::pi);
        sum_phi += phi;
        sum_phi2 += phi * phi;
        face_distance = std::fmin(face_distance, bottom ? at.y - box.ymin : box.ymax - at.y);
        along.push_back(at.x);
    }
    const double phi_eq = sum_phi > 0.0 ? sum_phi2 / sum_phi : 0.0;

    // The widest gap between neighbouring tension bars; a lone bar controls the whole width of
    // the effective area, as a strip of a slab whose bars lie that far apart.
    double spacing = a_c_eff / h_c_eff;
    if (along.size() > 1) {
        std::sort(along.begin(), along.end());
        spacing = 0.0;
        for (std::size_t k = 1; k < along.size(); ++k) spacing = std::fmax(spacing, along[k] - along[k - 1]);
    }

    const material::SteelMaterial& steel = section.bars[tension.front()].steel;
    CrackGeometry g;
    g.sigma_s = sigma_s;
    g.a_c_eff = a_c_eff;
    g.rho_p_eff = a_s / a_c_eff;
    g.h_c_eff = h_c_eff;
    g.cover = std::fmax(face_distance - phi_eq / 2.0, 0.0);
    g.phi_eq = phi_eq;
    g.a_s = a_s;
    g.d = d;
    g.alpha_e = steel.e_s / section.concrete.e_cm;
    g.f_ct_eff = section.concrete.f_ctm;
    g.e_s = steel.e_s;
    g.h = h;
    // The compressed depth of the cracked section, its strain zero on the neutral axis.
    g.x = uniform || !(e_min < 0.0) ? 0.0 : h * std::fmin(-e_min / (e_max - e_min), 1.0);
    g.bar_spacing = spacing;
    return g;
}

namespace {

// What crack_width refuses of the two numbers a caller gives, in its words, asked also where no
// bar is in tension and the formula is never reached.
Result<void> check_kt_w_max(double kt, double w_max) {
    return material::first_refusal({material::require_finite_non_negative("load-duration factor kt", kt),
                                    material::require_finite_non_negative("crack-width limit w_max", w_max)});
}

// Called once check_kt_w_max has passed: a limit that is not negative is met where no crack opens.
Result<CrackWidth> width_of(const std::optional<CrackGeometry>& geometry, double kt, double w_max,
                            const Ec2Params& params) {
    if (!geometry) return CrackWidth{0.0, 0.0, 0.0, true};
    const CrackGeometry& g = *geometry;
    const CrackInputs in{g.sigma_s, g.cover, g.phi_eq, g.rho_p_eff, g.f_ct_eff, g.alpha_e, g.e_s, kt, w_max};
    if (sparse_bars(g.bar_spacing, g.cover, g.phi_eq)) return crack_width_sparse(in, g.h - g.x);
    return crack_width(in, params);
}

}  // namespace

Result<CrackWidth> crack_width_section(const ConcreteSection& section, const Effort& target,
                                       double kt, double w_max, const Ec2Params& params) {
    if (auto ok = check_kt_w_max(kt, w_max); !ok) return std::unexpected(std::move(ok.error()));
    auto geometry = crack_geometry(section, target);
    if (!geometry) return std::unexpected(std::move(geometry.error()));
    return width_of(*geometry, kt, w_max, params);
}

Result<CrackWidth> crack_width_section(InputsChecked, const ConcreteSection& section, const Effort& target,
                                       double kt, double w_max, const Ec2Params& params) {
    if (auto ok = check_kt_w_max(kt, w_max); !ok) return std::unexpected(std::move(ok.error()));
    auto geometry = crack_geometry(inputs_checked, section, target);
    if (!geometry) return std::unexpected(std::move(geometry.error()));
    return width_of(*geometry, kt, w_max, params);
}

}  // namespace tavrix::rc::ec2
