// Docstrings of the justification methods of ConcreteSection and of EffortVerdict and
// JustificationResult. The first line of each callable's docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// Defaults: bounded reading, ray measure, pivot-C flag on, 24 orientations, no crack check.
// `"non_bornees"` drops the strain-limit condition of `"bornees"`. An SLS combination that cannot
// be carried gets an infinite ratio, not an error.
inline constexpr const char* cs_justify =
    "justify($self, sollicitation, deformation=\"bornees\", fixer=\"n\", pivot_c=True, n_points=24, crack=False, "
    "prestress=None, reconciliation=None)\n--\n\n"
    "Justify the section against every weighted combination of the `Sollicitation` (the reference engine "
    "`JUSTIFICATION`). An ULS combination is measured against the biaxial diagram (`n_points` orientations) at its "
    "axial force, along its moment ray (`fixer=\"n\"`) or with one component held (`\"mx\"`, `\"my\"`), measured "
    "from the moments of that axial force acting at the gross centroid, and its equilibrium plane against the strain "
    "limits; `deformation=\"bornees\"` also requires that plane and the limits, "
    "`\"non_bornees\"` reads the ratio alone; `pivot_c` flags a centroid strain past `eps_c2`. An SLS combination "
    "goes through the service stress check and, with `crack=True`, the crack width; one the section cannot carry "
    "under the reading's laws is not justified, with an infinite ratio. With `prestress` (a "
    "`PrestressState`) the tendons act at ULS (`reconciliation` optional). Returns a `JustificationResult`.";

// `prestress` is required here, unlike in `justify`. The parameter order places `reconciliation`
// before the reading options, so positional calls differ from `justify`. The `Sollicitation`
// passed in is copied, and only the copy receives the `P_hyper` actions.
inline constexpr const char* cs_justify_total_prestress =
    "justify_total_prestress($self, sollicitation, prestress, total_prestress, reconciliation=None, "
    "deformation=\"bornees\", fixer=\"n\", pivot_c=True, n_points=24, crack=False)\n--\n\n"
    "The reference engine `PRECONTRAINTE TOTALE` justification: the supplied total prestress action "
    "`total_prestress = (n, m_x, m_y)` is split into the isostatic part the tendons of `prestress` carry and the "
    "hyperstatic remainder, which joins a copy of the `Sollicitation` as a pre-weighted `P_hyper` action per group; "
    "the copy is then justified as by `justify`. Returns `(JustificationResult, PrestressDecomposition)`.";

// Class docstring with no signature block.
inline constexpr const char* effort_verdict = "The per-effort justification verdict (the reference engine).";

// Class docstring with no signature block; it is the result type `justify` returns.
inline constexpr const char* justification_result =
    "The justification report over a whole sollicitation deck (the reference engine `JUSTIFICATION`).";

}  // namespace tavrix::py::doc
