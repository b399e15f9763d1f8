// Docstrings of the prestress losses: the PrestressLosses class and the ConcreteSection
// methods on losses and phases, verbatim. The first line of each callable's docstring is its
// signature.
#pragma once

namespace tavrix::py::doc {

// This is a class docstring with no signature header, so the class exposes no text signature.
inline constexpr const char* prestress_losses = "Prestress-loss breakdown (stress losses, MPa).";

// Both `tensioning` and `n_tendons` lack defaults and are required. `$self` marks this as a method
// of the losses object.
inline constexpr const char* losses_elastic_shortening_for =
    "elastic_shortening_for($self, tensioning, n_tendons)\n--\n\n"
    "Immediate elastic-shortening loss for the `tensioning` concomitance (\"pretension\" = Eq 5.45 j=1, "
    "\"posttension\" = Eq 5.44 mean over `n_tendons`).";

// This takes the same two required arguments as elastic_shortening_for, so one (tensioning,
// n_tendons) pair can be passed to either.
inline constexpr const char* losses_total_with_elastic_shortening =
    "total_with_elastic_shortening($self, tensioning, n_tendons)\n--\n\n"
    "Complete jacking->service loss: the immediate elastic shortening (per `tensioning` / `n_tendons`) plus the "
    "time-dependent `total` (creep + shrinkage + relaxation).";

// ConcreteSection

inline constexpr const char* cs_prestress_losses =
    "prestress_losses($self, prestress, time_dependent, t, t0=28.0, ts=7.0, relaxation_class=\"2\", "
    "sustained=None)\n--\n\n"
    "Time-dependent prestress losses (creep + shrinkage + relaxation, EN 1992 Eq 5.46) for the governing tendon, "
    "between loading age `t0` and time `t` (days), drying from `ts`. `sustained = (n, m_x, m_y)` is the sustained "
    "quasi-permanent action driving the creep term `sigma_c,QP` (defaults to prestress only).";

// The parameter list and defaults repeat those of prestress_losses, so both methods report the
// same signature and accept the same call arguments.
inline constexpr const char* cs_after_losses =
    "after_losses($self, prestress, time_dependent, t, t0=28.0, ts=7.0, relaxation_class=\"2\", "
    "sustained=None)\n--\n\n"
    "The prestress state after the time-dependent losses (transfer -> service). `sustained = (n, m_x, m_y)` is the "
    "sustained quasi-permanent action driving the creep term (defaults to prestress only).";

// Only the single time `t` is replaced by the sequence `ages`; `t0`, `ts`, `relaxation_class` and
// `sustained` keep the defaults of prestress_losses.
inline constexpr const char* cs_phase_sequence =
    "phase_sequence($self, prestress, time_dependent, ages, t0=28.0, ts=7.0, relaxation_class=\"2\", "
    "sustained=None)\n--\n\n"
    "Construction-phase sequence: returns `(age, PrestressState)` per age in `ages`. `sustained = (n, m_x, m_y)` is "
    "the sustained quasi-permanent action driving the creep term at every phase (defaults to prestress only).";

}  // namespace tavrix::py::doc
