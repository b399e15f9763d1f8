// Integrals along a wall whose thickness runs linearly, written without a difference of nearly
// equal terms: a wall whose two thicknesses differ by a few ulps gives the uniform wall's value
// to rounding, and any taper its exact value.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace tavrix::thinwall {

// log1p(x) / x for x > -1, 1 at x = 0.
inline double log1p_over(double x) { return x == 0.0 ? 1.0 : std::log1p(x) / x; }

// The integral of ds / e over `length` along which e runs linearly from t0 to t1 (both
// positive), ln(t1 / t0) length / (t1 - t0): taken from the thinner end as
// (length / t) log1p(d) / d with d = |t1 - t0| / t >= 0.
inline double reciprocal_integral(double t0, double t1, double length) {
    const double thin = std::fmin(t0, t1);
    return length / thin * log1p_over(std::fabs(t1 - t0) / thin);
}

// The integral of e^3 / 3 ds over `length`, e linear from t0 to t1: (t1^4 - t0^4) length /
// (12 (t1 - t0)) with the difference divided out.
inline double cube_integral(double t0, double t1, double length) {
    return (t0 + t1) * (t0 * t0 + t1 * t1) * length / 12.0;
}

// The integral of ds / e less length^2 over the integral of e ds, e linear from t0 to t1 (both
// positive): (length / t) (log1p(d) / d - 2 / (2 + d)) from the thinner end t with d = |t1 - t0|
// / t, never negative, 0 for a uniform wall. Near d = 0 the two terms cancel, and the series
// sum over m >= 2 of (-1)^m (1 / (m + 1) - 1 / 2^m) d^m, alternating and falling as d^m / m,
// stands in for them.
inline double reciprocal_excess(double t0, double t1, double length) {
    const double thin = std::fmin(t0, t1);
    const double d = std::fabs(t1 - t0) / thin;
    if (d < 0.125) {
        // The terms beyond the 24th lie below 1e-18 of the first.
        double sum = 0.0;
        for (int m = 25; m >= 2; --m) {
            const double term = 1.0 / (m + 1) - std::ldexp(1.0, -m);
            sum = d * ((m % 2 == 0 ? term : -term) + sum);
        }
        return length / thin * d * sum;
    }
    return length / thin * (log1p_over(d) - 2.0 / (2.0 + d));
}

// With e(u) = t (1 + eps u / s) and F(u) the integral of dv / e from 0 to u: the integral of
// F e du from 0 to s is s^2 times this factor, ((1 + eps)^2 ln(1 + eps) / 2 - eps (2 + eps) / 4)
// / eps^2 (eps > -1; 1/2 for a uniform wall). Near eps = 0 its series, whose terms alternate
// and fall as eps^m / m^3, stands in for the closed form, which cancels there.
inline double reciprocal_moment_factor(double eps) {
    if (eps == 0.0) return 0.5;
    if (std::fabs(eps) < 0.125) {
        // 1/2 + sum over m >= 1 of (-1)^(m+1) eps^m / (m (m + 1) (m + 2)); the terms beyond the
        // sixteenth lie below 1e-19.
        constexpr auto kTerms = [] {
            std::array<double, 16> c{};
            for (int m = 1; m <= 16; ++m) c[m - 1] = (m % 2 == 1 ? 1.0 : -1.0) / (m * (m + 1.0) * (m + 2.0));
            return c;
        }();
        double sum = 0.0;
        for (std::size_t m = kTerms.size(); m-- > 0;) sum = eps * (kTerms[m] + sum);
        return 0.5 + sum;
    }
    const double p = 1.0 + eps;
    return (p * p * std::log1p(eps) / 2.0 - eps * (2.0 + eps) / 4.0) / (eps * eps);
}

}  // namespace tavrix::thinwall
