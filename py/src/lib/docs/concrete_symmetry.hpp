// Docstring of ConcreteSection.complete_symmetry; its first line is its signature.
#pragma once

namespace tavrix::py::doc {

// With `"yz"` the part is reflected about both axes into four quarters. A bar at x = 0 under `"z"`
// stays a single bar. Original bars keep indices 0..k-1 and the mirrored ones follow, so existing
// zones still point at the same bars.
inline constexpr const char* cs_complete_symmetry =
    "complete_symmetry($self, sym)\n--\n\n"
    "The whole section from a half or a quarter drawn against the axes through the origin (the reference engine "
    "`SECTION SYMETRIE`): `sym` \"y\" reflects y (symmetric about its Y axis), \"z\" reflects x (about its Z axis), "
    "\"yz\" both (quarter-defined). The outline with its holes and every region are united with their images; bars "
    "and tendons are mirrored after those drawn, which keep their indices (and their zones), and one lying on an "
    "axis is not doubled. Returns a new `ConcreteSection`; this one is unchanged.";

}  // namespace tavrix::py::doc
