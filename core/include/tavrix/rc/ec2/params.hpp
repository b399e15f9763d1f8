// The EN 1992-1-1 design values the checks of a concrete section read: partial factors, the
// factors of the service stress limits, the coefficients of the crack-width formulas and those
// of the shear formulas. A default-constructed record holds the recommended values; a design
// call sets at most one field from an argument of its own and passes the record by reference.
// The checks only read it.
#pragma once

namespace tavrix::rc::ec2 {

struct Ec2Params {
    double gamma_c = 1.5;    // concrete partial factor
    double gamma_s = 1.15;   // reinforcement partial factor (shear: f_ywd = f_ywk / gamma_s)
    double gamma_p = 1.15;   // prestressing-steel partial factor
    double alpha_cc = 1.0;   // long-term coefficient on the compressive strength
    double k_sls_char = 0.6;   // concrete compression limit k f_ck, characteristic combination
    double k_sls_qp = 0.45;    // the same, quasi-permanent combination
    double k_sls_freq = 0.6;   // the same, frequent combination
    double k_sls_steel = 0.8;  // default reinforcement tension limit k f_yk
    double k1 = 0.8;     // bond coefficient of Eq 7.11
    double k2 = 0.5;     // strain-distribution coefficient of Eq 7.11 (bending)
    double k3 = 3.4;     // cover coefficient of Eq 7.11
    double k4 = 0.425;   // coefficient of Eq 7.11
    double kt = 0.4;     // load-duration factor of Eq 7.9 (long-term loading)
    double w_max = 0.3;  // default crack-width limit, mm
    double c_rdc = 0.18;         // numerator of C_Rd,c (6.2.2)
    double v_min_coeff = 0.035;  // coefficient of v_min (Eq 6.3N)
    double k1_shear = 0.15;      // k1 of Eq 6.2a
    double nu_coeff = 0.6;       // factor of nu_1 = 0.6 (1 - f_ck / 250) (Eq 6.6N)
    double alpha_cw = 1.0;       // alpha_cw of Eq 6.9
    double cot_theta_min = 1.0;  // bounds of cot theta of the strut inclination
    double cot_theta_max = 2.5;

    // The product k1 k2 k4 of the bar-spacing term of Eq 7.11, multiplied in this order (0.17
    // exactly in double precision for the recommended record).
    double k1_k2_k4() const noexcept { return k1 * k2 * k4; }
};

}  // namespace tavrix::rc::ec2
