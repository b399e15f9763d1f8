// Docstrings of the sizing methods of ConcreteSection and of SizingResult, SizingOptions and
// ZoneSizingResult. The first line of each callable's docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// `n`, `m_x` and `m_y` are required. `theta`, `prestress` and `reconciliation` are optional.
inline constexpr const char* cs_size_reinforcement =
    "size_reinforcement($self, n, m_x, m_y, theta=0.0, prestress=None, reconciliation=None)\n--\n\n"
    "Size reinforcement to a target moment at `(n, theta)`, minimising total steel. With `prestress` the tendons "
    "(and their predeformation) contribute to the capacity.";

// All four arguments after `$self` are required. The result is a three-component tuple per unit
// zone area.
inline constexpr const char* cs_m_a_column =
    "m_a_column($self, zone_bars, eps0, chi_x, chi_y)\n--\n\n"
    "The M_A sizing-sensitivity column `dR/dS_z` (the reference engine IX.5.3) for the zone bars at the strain "
    "plane `(eps0, chi_x, chi_y)`: returns `(d_n, d_m_x, d_m_y)`, the change in the developed `(n, m_x, m_y)` per "
    "unit zone area. Exact (linear in the area at a fixed plane).";

// Only `solls` is required. When `options` is None, the description says the section's ULS
// Eurocode band is used.
inline constexpr const char* cs_size_reinforcement_zones =
    "size_reinforcement_zones($self, solls, options=None, prestress=None, reconciliation=None)\n--\n\n"
    "Size every dimensionable zone (the reference engine IX.5 `DIMENSIONNEMENT`) to develop all `solls` "
    "simultaneously with the minimum total steel (the envelope), wiring the simplex into the Newton sizing loop. "
    "`options` defaults to the ULS Eurocode strain band for this section. With `prestress` the tendons contribute "
    "(staged \"P then Q\"), so the passive steel is the minimum that together with the prestress develops all "
    "targets. Each target is read in its effort frame, as `justify` reads its set, and the strain band holds at "
    "every vertex of the outline, with the pivot-C limit of ultimate bending where a target compresses the section "
    "through.";

// This is a class docstring with no signature header.
inline constexpr const char* sizing_result = "Reinforcement-sizing result.";

// The constructor header has no `$self`. `max_iter` defaults to the integer 60 and `tol` to 1e-4.
inline constexpr const char* sizing_options =
    "SizingOptions(eps_min=..., eps_max=45e-3, max_iter=60, tol=1e-4, crack_control_min_area=None)\n--\n\n"
    "Options for `ConcreteSection.size_reinforcement_zones`: the ULS strain-limit control-point band (the reference "
    "engine IX.5.2) applied at every control point, plus the Newton/LP iteration controls.";

// The header has no `$self`, and `section` is its one required parameter.
inline constexpr const char* sizing_options_eurocode =
    "eurocode(section)\n--\n\n"
    "The ULS band from the section's materials: `eps_min = -eps_cu2` (concrete crush) and `eps_max = eps_ud` (the "
    "most ductile bar's design rupture strain).";

// This returns a copy rather than changing the options in place. `as_min` is required.
inline constexpr const char* sizing_options_with_crack_control_min =
    "with_crack_control_min($self, as_min)\n--\n\n"
    "A copy with the EN 1992 7.3.2 crack-control minimum area (mm^2) floored on every dimensionable zone "
    "(`FISSURATION_CRITERE_SIMPLIFIE`). Compute it with `tavrix.crack_control_min_as`.";

// The result docstrings have no header and are used whole as class and attribute documentation.
inline constexpr const char* zone_sizing_result =
    "The sized result of `ConcreteSection.size_reinforcement_zones`: the minimum-steel area per dimensionable zone "
    "that develops every sollicitation (the envelope).";

inline constexpr const char* zone_sizing_result_per_zone =
    "Sized total area per dimensionable zone as `(name, area)` pairs.";

// This total covers the dimensionable zones only, which are the same zones listed by the per_zone
// pairs.
inline constexpr const char* zone_sizing_result_total = "Total added reinforcement area over all dimensionable zones.";

}  // namespace tavrix::py::doc
