// Docstrings of the ExposureClass class, verbatim.
#pragma once

namespace tavrix::py::doc {

// The parenthesised list gives the accepted names; `XC1..4` stands for XC1 to XC4.
inline constexpr const char* exposure =
    "ExposureClass(name)\n--\n\n"
    "EN 1992 Table 4.1 exposure class -> crack-width limit + decompression rule.\n"
    "`ExposureClass(\"XD1\")`, etc. (`X0`, `XC1..4`, `XD1..3`, `XS1..3`, `XF1..4`, `XA1..3`).";

inline constexpr const char* exposure_w_max =
    "Reinforced-concrete crack-width limit `w_max` (mm), quasi-permanent (Table 7.1N).";

// A fixed 0.2 mm, whatever the class.
inline constexpr const char* exposure_w_max_prestressed = "Bonded-prestressed crack-width limit `w_max` (mm) = 0.2.";

// `None` means the class sets no decompression rule.
inline constexpr const char* exposure_decompression =
    "The decompression SLS combination (\"frequent\" / \"quasi_permanent\") or `None`.";

}  // namespace tavrix::py::doc
