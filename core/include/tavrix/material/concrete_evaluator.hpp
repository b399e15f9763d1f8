// A concrete law prepared for many evaluations at once (the section integration evaluates one
// material at hundreds of points per call): what does not depend on the strain is computed
// once, and each evaluation gives the stress and the tangent together, bit for bit what
// ConcreteMaterial::stress and ::tangent return (the same expressions in the same order).
#pragma once

#include <cmath>

#include "tavrix/material/concrete.hpp"

namespace tavrix::material {

class ConcreteEvaluator {
public:
    explicit ConcreteEvaluator(const ConcreteMaterial& m) noexcept
        : m_(m),
          neg_f_cd_(-m.f_cd),
          // tangent() writes n * f_cd / eps_c2 * pow(...): the product is formed left to right,
          // so the first two factors are one constant.
          parabola_tangent_(m.n * m.f_cd / m.eps_c2),
          block_onset_((1.0 - m.lambda_) * m.eps_cu2),
          block_stress_(-m.eta * m.f_cd),
          sargin_k2_(m.k_sargin - 2.0),
          sargin_tangent_(m.f_cd / m.eps_c1),
          bilinear_tangent_(m.f_cd / m.eps_c3) {}

    StressTangent operator()(double strain) const noexcept {
        if (std::isnan(strain)) return {strain, strain};
        switch (m_.law) {
            case ConcreteLaw::ParabolaRectangle: {
                const double u = 1.0 + strain / m_.eps_c2;
                double s = 0.0, t = 0.0;
                if (strain < 0.0) s = -strain <= m_.eps_c2 ? neg_f_cd_ * (1.0 - std::pow(u, m_.n)) : neg_f_cd_;
                // With n = 2 the tangent's power of exponent 1 is the base itself.
                if (!(strain > 0.0 || -strain >= m_.eps_c2))
                    t = parabola_tangent_ * (m_.n == 2.0 ? u : std::pow(u, m_.n - 1.0));
                return {s, t};
            }
            case ConcreteLaw::RectangularBlock:
                if (strain >= 0.0) return {0.0, 0.0};
                return {-strain >= block_onset_ ? block_stress_ : 0.0, 0.0};
            case ConcreteLaw::Sargin: {
                if (strain >= 0.0) return {0.0, strain > 0.0 ? 0.0 : m_.tangent(strain)};
                const double k = m_.k_sargin;
                const double x = std::fmin(-strain, m_.eps_cu1) / m_.eps_c1;
                const double d = 1.0 + sargin_k2_ * x;
                const double s = neg_f_cd_ * (k * x - x * x) / d;
                // Below eps_cu1 the clamp is inactive: x and d are tangent()'s own.
                if (-strain >= m_.eps_cu1) return {s, 0.0};
                return {s, sargin_tangent_ * ((k - 2.0 * x) * d - sargin_k2_ * (k * x - x * x)) / (d * d)};
            }
            case ConcreteLaw::Bilinear: {
                if (strain >= 0.0) return {0.0, strain > 0.0 ? 0.0 : bilinear_tangent_or_zero(strain)};
                const bool rising = -strain <= m_.eps_c3;
                return {rising ? strain * m_.f_cd / m_.eps_c3 : neg_f_cd_, bilinear_tangent_or_zero(strain)};
            }
            case ConcreteLaw::LinearService: return {m_.e_cm * strain, m_.e_cm};
            case ConcreteLaw::LinearNoTension:
                return {strain >= 0.0 ? 0.0 : m_.e_cm * strain, strain > 0.0 ? 0.0 : m_.e_cm};
            case ConcreteLaw::UserCurve:
                if (m_.specifique) return m_.specifique->stress_tangent(strain);
                return {0.0, 0.0};
        }
        return {0.0, 0.0};
    }

private:
    double bilinear_tangent_or_zero(double strain) const noexcept {
        return (strain > 0.0 || -strain >= m_.eps_c3) ? 0.0 : bilinear_tangent_;
    }

    const ConcreteMaterial& m_;
    double neg_f_cd_;
    double parabola_tangent_;
    double block_onset_;
    double block_stress_;
    double sargin_k2_;
    double sargin_tangent_;
    double bilinear_tangent_;
};

}  // namespace tavrix::material
