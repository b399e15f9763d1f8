// Docstrings of the ConcreteSection response curves (moment-curvature, the N-M and
// bounded-strain diagrams) and of their results MomentCurvature and MomentInteraction. The
// first line of each callable's docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// The defaults are `steps=40` and a zero axial force with `theta = 0`.
inline constexpr const char* cs_moment_curvature =
    "moment_curvature($self, theta=0.0, n=0.0, steps=40, prestress=None, reconciliation=None)\n--\n\n"
    "Moment-curvature at axial force `n` and NA orientation `theta`.";

// Takes no axial force argument, since the diagram sweeps N; `n_points` defaults to 30 here.
inline constexpr const char* cs_moment_interaction =
    "moment_interaction($self, theta=0.0, n_points=30, prestress=None, reconciliation=None)\n--\n\n"
    "N-M interaction diagram for NA orientation `theta`.";

inline constexpr const char* cs_bounded_strain_interaction =
    "bounded_strain_interaction($self, theta=0.0, n_points=120)\n--\n\n"
    "the reference engine standalone `INTERACTION` (`DEFORMATIONS BORNEES`) bounded-strain N-M diagram for NA\n"
    "orientation `theta`. Unlike `moment_interaction` (the plastic / `NON_BORNEES` surface of ultimate states:\n"
    "steel on the horizontal branch capped at `f_yd` with its strain unbounded, steel with an inclined top branch\n"
    "or an explicit `eps_ud` held within it), every fibre is held within its\n"
    "constitutive strain endpoints (concrete <= `eps_cu`, each bar within `+/- eps_ud`).\n"
    "Moments are about the section centroid; prestress is excluded (the reference engine standalone\n"
    "convention). Reproduces the reference engine standalone-INTERACTION apex (e.g. 0.40361 MN.m).";

inline constexpr const char* moment_curvature = "Moment-curvature response.";

// Magnitudes are not negative; being about the gross centroid, they compare directly with
// `moment_ult`.
inline constexpr const char* moment_curvature_moment =
    "Moment magnitudes, one per curvature, N.mm, about the gross centroid (the same wherever the section is "
    "drawn).";

// Matches the `m_rd` of `ultimate_result_m_rd`, so the curve's last point can be checked against
// the ultimate bending.
inline constexpr const char* moment_curvature_moment_ult =
    "Ultimate moment magnitude (the ultimate bending's `m_rd`), N.mm, about the gross centroid.";

// The tuple order is curvature first, then moment.
inline constexpr const char* moment_curvature_cracking =
    "Cracking marker `(kappa_cr, M_cr)` or `None` (gross-section `M_cr = f_ctm * W`).";

// Same `(curvature, moment)` order as the cracking marker.
inline constexpr const char* moment_curvature_first_yield =
    "First-yield marker `(kappa_y, M_y)` or `None` (governing bar reaches `eps_yd`).";

// Holds only the signature block.
inline constexpr const char* moment_curvature_moment_at = "moment_at($self, kappa)\n--\n\n";

// Worked case: `theta = 0` gives `direction = (-1, 0)` with compression on the side `(0, 1)`, the
// top; `theta = pi/2` gives `direction = (0, 1)` with compression on the side `(-1, 0)`. A query
// `m = -5` is therefore the vector `5 * (cos theta, -sin theta)`, read against the reach in the
// opposite sense.
inline constexpr const char* moment_interaction =
    "N-M interaction diagram.\n\n"
    "Read in the plane of its orientation `theta`: a moment `m` of the diagram is the moment vector\n"
    "`m * direction` about the gross centroid, `direction = (m_x, m_y) = (-cos theta, sin theta)`, the\n"
    "sense in which the compression on the side `(-sin theta, cos theta)` bends a section whose steel is\n"
    "symmetric (`theta = 0`: `m_x < 0`, the compression at the top), the same for every section. `n` and\n"
    "`m` are the section's reach along that direction at each axial force, negative where it carries no\n"
    "moment of that sense; a negative `m` in the queries is a moment of the other sense, read against the\n"
    "reach the other way. Each query reads the load `(n, m * direction)` as the biaxial diagram at `n` does.";

// Evaluates the formula from `moment_interaction` at the diagram's own `theta`.
inline constexpr const char* moment_interaction_direction =
    "The moment vector `(m_x, m_y)` of a positive moment of the diagram: `(-cos theta, sin theta)`.";

// Holds only the signature block.
inline constexpr const char* moment_interaction_capacity = "capacity($self, n)\n--\n\n";

// Holds only the signature block.
inline constexpr const char* moment_interaction_point_in_diagram = "point_in_diagram($self, n, m)\n--\n\n";

// `+inf` marks a load with no finite margin, for example an axial force at the centroid that the
// section carries only together with a moment.
inline constexpr const char* moment_interaction_delta_m =
    "delta_m($self, n, m)\n--\n\n"
    "`m` is the moment `m * direction` about the gross centroid: positive in the diagram's sense,\n"
    "negative in the other, read against the section's reach that way; +inf for a load it cannot carry\n"
    "short of that reach (a force at the centroid that it carries only with a moment).\n"
    "Signed margin to the envelope edge `\u0394M = |m| - capacity(n)` (negative => justified).";

// Shares the `+inf` rule with `delta_m`. With `|m| = 60` and `capacity(n) = 75`, `r = 0.8`.
inline constexpr const char* moment_interaction_utilization =
    "utilization($self, n, m)\n--\n\n"
    "`m` is the moment `m * direction` about the gross centroid: positive in the diagram's sense,\n"
    "negative in the other, read against the section's reach that way; +inf for a load it cannot carry\n"
    "short of that reach (a force at the centroid that it carries only with a moment).\n"
    "Signed utilization ratio `r = |m| / capacity(n)` (the reference engine; < 1 justified).";

}  // namespace tavrix::py::doc
