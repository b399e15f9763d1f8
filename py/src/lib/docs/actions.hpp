// Docstrings of the action sets, their combinations and the sizing targets, verbatim.
#pragma once

namespace tavrix::py::doc {

// The "--" line followed by a blank line is CPython's marker: the text before it is the call
// signature that inspect.signature reads. Here frame defaults to "brut", one of the three frame
// words listed.
inline constexpr const char* sollicitation =
    "Sollicitation(name, section=None, frame=\"brut\")\n--\n\n"
    "An action set (the reference engine `SOLLICITATIONS`): named G / P / Q efforts by design situation and "
    "limit state, weighted by the partial factors of `set_ponderation` (`PONDERATIONS`); `frame` names the "
    "effort frame of its efforts (\"brut\" | \"geometrique\" | \"section\").";

// $self names the bound receiver, which Python leaves out of the signature it shows. The defaults
// written here are only text and have to be kept in step with the binding by hand.
inline constexpr const char* sollicitation_add_action =
    "add_action($self, nature, n=0.0, m_x=0.0, m_y=0.0, situation=\"service\", limit_state=\"elu\", rho=0.0, "
    "pre_weighted=False, label=\"\")\n--\n\n"
    "Add one effort (`nature` \"G\" | \"P\" | \"Q\"; `m_x` = integral sigma y, `m_y` = integral sigma x). "
    "`pre_weighted` is the reference engine `PONDERES`: the value is taken as-is, factor 1.";

inline constexpr const char* sollicitation_set_ponderation =
    "set_ponderation($self, limit_state, nature, favorable, defavorable)\n--\n\n"
    "Override the partial factors of `nature` in `limit_state` (the reference engine `PONDERATIONS`).";

inline constexpr const char* sollicitation_combine =
    "combine($self)\n--\n\n"
    "Run the pondération engine: the weighted combinations gated by the activation matrix.";

inline constexpr const char* sollicitation_sizing_targets =
    "sizing_targets($self)\n--\n\n"
    "The combined sizing targets (envelope input to `size_reinforcement_zones`).";

// No signature line, so the text is only a class description.
inline constexpr const char* combined_action =
    "A weighted combination produced by the pondération engine (the reference engine).";

// Only the signature, with an empty description after the separator.
inline constexpr const char* combined_action_sizing_target = "sizing_target($self)\n--\n\n";

inline constexpr const char* sizing_target =
    "SizingTarget(name, n=0.0, m_x=0.0, m_y=0.0)\n--\n\n"
    "A named design force `(n, m_x, m_y)` already combined, for `size_reinforcement_zones`. One built here is "
    "written in the section's own coordinates; one from `Sollicitation.sizing_targets` or "
    "`CombinedAction.sizing_target` keeps the effort frame of its set, in which the sizing reads it.";

}  // namespace tavrix::py::doc
