// Docstrings of the time effects: the TimeDependent class and relaxation_loss, verbatim.
#pragma once

namespace tavrix::py::doc {

inline constexpr const char* time_dependent =
    "TimeDependent(f_ck, rh=70.0, h0=200.0, cement=\"N\", silica=\"normal\")\n--\n\n"
    "EN 1992 time-dependent model (creep / shrinkage / effective modulus).";

// A mean radius of 100 mm gives h0 = 2 × 100 = 200 mm, the constructor default.
inline constexpr const char* time_from_mean_radius =
    "from_mean_radius(f_ck, rh, rayon_moyen, cement=\"N\", silica=\"normal\")\n--\n\n"
    "From the reference engine mean radius `r_m` (mm): `h0 = 2 r_m`. `silica` as in the constructor.";

// A 300 × 500 mm section drying on all sides has A_c = 150000 mm^2 and u = 1600 mm, so h0 =
// 300000/1600 = 187.5 mm.
inline constexpr const char* time_from_area_perimeter =
    "from_area_perimeter(f_ck, rh, area, perimeter, cement=\"N\", silica=\"normal\")\n--\n\n"
    "From the concrete area `A_c` (mm^2) and drying perimeter `u` (mm): `h0 = 2 A_c / u`.";

inline constexpr const char* time_creep_coefficient =
    "creep_coefficient($self, t, t0)\n--\n\nCreep coefficient phi(t, t0) (days).";

inline constexpr const char* time_shrinkage =
    "shrinkage($self, t, ts)\n--\n\nTotal shrinkage strain eps_cs(t, ts) (positive magnitude).";

// With chi = 1 and phi = 2, E_cm = 33000 MPa becomes 33000/3 = 11000 MPa.
inline constexpr const char* time_e_c_eff =
    "e_c_eff($self, e_cm, t, t0, chi=1.0)\n--\n\nEffective modulus E_c,eff = E_cm / (1 + chi phi).";

// t_hours is in hours, unlike the day-based times of creep_coefficient.
inline constexpr const char* relaxation_loss =
    "relaxation_loss(class, sigma_pi, f_pk, t_hours)\n--\n\n"
    "EN 1992 prestressing-steel relaxation loss (cl. 3.3.2): `class` \"1\"/\"2\"/\"3\", `t_hours`.";

}  // namespace tavrix::py::doc
