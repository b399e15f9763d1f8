// Bond ratios of tendons (EN 1992-1-1 Table 6.2) and the surtension weight xi_1.
#include <cmath>
#include <limits>

#include "tavrix/material/checks.hpp"
#include "tavrix/rc/ec2/factors.hpp"

namespace tavrix::rc::ec2 {
namespace {

struct BondRow {
    double pre_tensioned;
    double post_tensioned;          // concrete up to C50/60
    double post_tensioned_high;     // concrete from C70/85
};

constexpr double kNotApplicable = std::numeric_limits<double>::quiet_NaN();

// In the order of BondFamily.
constexpr BondRow kTable62[] = {
    {kNotApplicable, 0.3, 0.15},  // smooth bars and wires
    {0.6, 0.5, 0.25},             // strands
    {0.7, 0.6, 0.3},              // indented wires
    {0.8, 0.7, 0.35},             // ribbed bars
};

}  // namespace

double xi_bond(BondFamily family, bool pre_tensioned, bool high_strength) noexcept {
    const BondRow& row = kTable62[static_cast<int>(family)];
    if (pre_tensioned) return row.pre_tensioned;
    return high_strength ? row.post_tensioned_high : row.post_tensioned;
}

// fmin returns its other argument for the NaN root of 0 / 0, and 1 for +inf.
Result<double> xi_1(double xi, double phi_s, double phi_p) {
    if (auto ok = material::first_refusal({material::require_finite_non_negative("bond ratio xi", xi),
                                           material::require_finite_non_negative("bar diameter phi_s", phi_s),
                                           material::require_finite_non_negative("tendon diameter phi_p", phi_p)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    // No passive bar: only prestressing steel, whose weight is sqrt(xi) (EN 1992-1-1 7.3.2(3)),
    // not the 0 of a zero diameter in the ratio.
    if (phi_s == 0.0 && xi > 0.0 && phi_p > 0.0) return std::fmin(std::sqrt(xi), 1.0);
    return std::fmin(std::sqrt(xi * phi_s / phi_p), 1.0);
}

}  // namespace tavrix::rc::ec2
