// Docstrings of the cover-zone, fatigue, brittle-failure and pivot-3 checks of ConcreteSection
// and of their verdict classes. The first line of each callable's docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// The verdict-class docstrings have no signature header, so no text signature is derived from them
// and the whole string is the class __doc__.
inline constexpr const char* cover_zone_verdict = "Cover-zone tensile-limit verdict.";

inline constexpr const char* fatigue_verdict = "Simplified fatigue verdict.";

inline constexpr const char* brittle_failure_verdict = "Brittle-failure (non-fragile) verdict.";

inline constexpr const char* pivot3_verdict =
    "Pivot-3 verdict (the reference engine X.5): the ULS strain at the section centroid vs `eps_c2`.";

// In the header, `$self` marks the bound receiver, which inspect drops when the method is reached
// through an instance. The defaults written here (0.0, None) are only text: they are what
// inspect.signature reports, and nothing compares them with the binding's real defaults.
inline constexpr const char* cs_cover_zone =
    "cover_zone($self, n, m_x, m_y, prestress, f_tlim_ze=0.0, f_tlim_hze=None, reconciliation=None, phi=0.0)\n--\n\n"
    "Cover-zone tensile check under `(n, m_x, m_y)` (EN 1992-2 / the reference engine X.6): the concrete tensile "
    "stress within 100 mm of any tendon must not exceed `f_tlim_ze` and the stress elsewhere must not exceed "
    "`f_tlim_hze` (tension positive; 0 = no decompression). `f_tlim_hze` defaults to `f_tlim_ze` (whole-section "
    "limit). `reconciliation` + `phi` select the long-term effective modulus (`phi = 0`: instantaneous).";

// The signature spans two adjacent literals. The escaped quotes make "compression" a string
// default in the parsed signature, not a bare name.
inline constexpr const char* cs_fatigue =
    "fatigue($self, n, m_x, m_y, prestress=None, direction=\"compression\", f_ct_limit=None, reconciliation=None, "
    "phi=0.0)\n--\n\n"
    "Simplified fatigue check under `(n, m_x, m_y)`. `prestress` may be omitted for a plain RC section (the "
    "prestress leg is then vacuous). `direction` selects the concrete leg(s): `\"compression\"` "
    "(`sigma_c <= 0.6 f_ck`), `\"traction\"` (the tensile fibre `sigma_ct <= f_ct_limit`), or `\"tous\"` (both). "
    "`f_ct_limit` is the concrete tension-leg limit (MPa): `0.0` for the zero-tension / no-decompression rule, or "
    "`None` to default to the characteristic tensile strength `f_ctk,0.05 = 0.7 f_ctm`. `phi > 0` evaluates the "
    "service stresses at the reconciliation's long-term effective modulus (PSC sections only).";

// `prestress` has no default here, so unlike fatigue and pivot3 it is a required argument in the
// reported signature.
inline constexpr const char* cs_brittle_failure =
    "brittle_failure($self, prestress, reconciliation=None)\n--\n\n"
    "Brittle-failure check (verdict + indicative A_s,min) for the prestress `state`.";

// Every parameter after `$self` has a default, so pivot3() with no arguments is a valid call as
// far as the signature shows.
inline constexpr const char* cs_pivot3 =
    "pivot3($self, theta=0.0, n=0.0, prestress=None, reconciliation=None)\n--\n\n"
    "Pivot-3 check (the reference engine X.5): resolve ULS bending at `(theta, n)` (optionally with `prestress`), "
    "then verify the centroid strain `<= eps_c2` in compression.";

}  // namespace tavrix::py::doc
