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

    double a_s = 0.0, first_moment = 0.0, sigma_s = 0.0;
    for (std::size_t i : tension) {
        const Bar& bar = section.bars[i];
        a_s += bar.area;
        first_moment += bar.area * bar.y;
        sigma_s = std::fmax(sigma_s, state->bars[i].stress);
    }
    if (a_s <= 0.0) return std::nullopt;
    const double y_s = first_moment / a_s;

    // The outline: the outer contour less the holes; nested regions are concrete all the same.
    auto outline = Geometry::from_contours(std::span<const Ring>(&section.outer, 1), section.holes);
    if (!outline) return std::unexpected(std::move(outline.error()));
    const Bounds box = outline->bounds();
    const double h = box.ymax - box.ymin;

    const bool bottom = section.properties(false).cy > y_s;
    const double d = bottom ? box.ymax - y_s : y_s - box.ymin;
    const double spread = 2.5 * (h - d);
    const double shallower = std::fmin(spread, h / 2.0);
    const double h_c_eff = std::fmax(std::isnan(shallower) ? spread : shallower, 0.0);
    const double a_c_eff = bottom ? outline->region_below_y(box.ymin + h_c_eff).area
                                  : outline->region_above_y(box.ymax - h_c_eff).area;
    if (a_c_eff <= 0.0) return std::nullopt;

    double sum_phi = 0.0, sum_phi2 = 0.0, face_distance = std::numeric_limits<double>::infinity();
    for (std::size_t i : tension) {
        const Bar& bar = section.bars[i];
        const double phi = std::sqrt(4.0 * bar.area / std::numbers::pi);
        sum_phi += phi;
        sum_phi2 += phi * phi;
        face_distance = std::fmin(face_distance, bottom ? bar.y - box.ymin : box.ymax - bar.y);
    }
    const double phi_eq = sum_phi > 0.0 ? sum_phi2 / sum_phi : 0.0;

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
    return crack_width({g.sigma_s, g.cover, g.phi_eq, g.rho_p_eff, g.f_ct_eff, g.alpha_e, g.e_s, kt, w_max}, params);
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
