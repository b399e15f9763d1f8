// Docstrings of the ConcreteSection and ReinfZone classes (the model, its building methods
// and its properties). The first line of each callable's docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// Only the signature block: the outline and the base concrete law are its two required arguments.
inline constexpr const char* concrete_section = "ConcreteSection(outer, concrete)\n--\n\n";

// Only the area cap is checked when the bar is added; `confined` defaults to `False`, so
// compression in the bar is ignored unless that flag is set.
inline constexpr const char* cs_add_bar =
    "add_bar($self, x, y, area, material, confined=False)\n--\n\n"
    "Add one reinforcing bar of `area` (mm2) at `(x, y)` with its own copy of the `SteelMaterial`. "
    "`confined` is the reference engine's CONFINE switch: an unconfined bar contributes nothing for "
    "`eps < 0`; a confined bar follows its steel law in compression too. Stored as given, except an area above "
    "1e22 mm2, refused at once (its products with distances and stresses could overflow).";

// The 1e11 mm diameter cap gives an area of about 7.85e21 mm2, just under the 1e22 mm2 area cap.
// Worked case: `dia = 20` gives 314.16 mm2.
inline constexpr const char* cs_add_bar_dia =
    "add_bar_dia($self, x, y, dia, material, confined=False)\n--\n\n"
    "Add one bar given by its diameter `dia` (the reference engine `DIAMETRE`, mm): area `pi dia^2 / 4`. "
    "`confined` as in `add_bar` (an unconfined bar contributes nothing for `eps < 0`). A diameter that is not "
    "finite and positive, or above 1e11 mm, is refused.";

// All or nothing: a capped area adds no bar at all rather than part of the list.
inline constexpr const char* cs_add_bar_array =
    "add_bar_array($self, positions, area, material, confined=False)\n--\n\n"
    "Add one bar of `area` (mm2) at each `(x, y)` of `positions`, in order, each with its own copy of the "
    "`SteelMaterial`; `confined` as in `add_bar` (an unconfined bar contributes nothing for `eps < 0`). An area "
    "above 1e22 mm2 is refused, no bar added.";

// Shares the diameter limits of `add_bar_dia`; `dia = 12` gives 113.10 mm2 for each bar.
inline constexpr const char* cs_add_bar_array_dia =
    "add_bar_array_dia($self, positions, dia, material, confined=False)\n--\n\n"
    "As `add_bar_array`, each bar given by its diameter `dia` (the reference engine `DIAMETRE`, mm): area "
    "`pi dia^2 / 4`. A diameter that is not finite and positive, or above 1e11 mm, is refused.";

// Validity is checked only at analysis time, so a misplaced void is accepted here and the section
// then fails at its first analysis.
inline constexpr const char* cs_add_hole =
    "add_hole($self, hole)\n--\n\n"
    "Add a void: a list of `(x, y)` points, open or closed, in either orientation. Stored as given; every "
    "analysis refuses a void outside the outline or crossing it, and voids over each other (each void is "
    "removed once: voids may touch, not overlap).";

// Nesting rule: a region inside another takes the innermost law. Because a region is solid, it
// leaves `gross_properties`, `net_properties` and `homog_properties` unchanged.
inline constexpr const char* cs_add_region =
    "add_region($self, polygon, material)\n--\n\n"
    "Add a nested concrete region of another grade (the reference engine's multi-`MATERIAU` `CONTOUR`): "
    "inside `polygon` the region's own `ConcreteMaterial` replaces the law of the concrete that contains it. "
    "A region is solid concrete, not a void, and changes no gross, net or homogenised property. Regions may "
    "touch or nest (the innermost one's law holds); every analysis refuses regions that overlap partly or "
    "are drawn twice.";

// Worked case: `alpha_y = 0.6`, `alpha_z = 0` scales the force by `sqrt(1 - 0.36) = 0.8`. The area
// and duct caps are checked when the tendon is added, while the geometry and bond checks wait for
// an analysis.
inline constexpr const char* cs_add_tendon =
    "add_tendon($self, x, y, area, material, bond=\"bonded\", alpha_y=0.0, alpha_z=0.0, duct_dia=0.0)\n--\n\n"
    "Add one prestressing tendon of strand area `area` (mm2) at `(x, y)` with its own copy of the "
    "`StrandMaterial`. `bond` is \"bonded\" (or \"injected\") or \"unbonded\" (\"external\", \"non_injected\"). "
    "`alpha_y`, `alpha_z` are direction components of the tendon, not angles: its force across the section is "
    "scaled by `sqrt(1 - alpha_y^2 - alpha_z^2)`. `duct_dia` is the post-tension GAINE bore (mm): when > 0 the "
    "net section deducts the full duct hole, otherwise the strand area. A tendon outside the concrete (beyond "
    "the outline or inside a void) deducts nothing and adds nothing to the homogenised section. Stored as given; "
    "every analysis refuses a negative area, a direction outside the unit disc, a bonded tendon outside the "
    "concrete, a duct across the boundary of the concrete (a duct lies wholly in it, or wholly outside it for an "
    "unbonded tendon) and ducts that overlap each other (touching ones are valid). An area above 1e22 mm2 or a "
    "duct above 1e11 mm is refused at once, the section unchanged.";

// Has no `alpha` parameters, so every tendon it adds is normal to the section with a scale factor
// of 1. The bore is limited to the new tendons, so earlier tendons keep their own duct.
inline constexpr const char* cs_add_tendon_array =
    "add_tendon_array($self, positions, area, material, bond=\"bonded\", duct_dia=0.0)\n--\n\n"
    "Add one tendon at each `(x, y)` of `positions`, normal to the section, with the same area, strand and "
    "bond; when `duct_dia` > 0 (the GAINE bore, mm: the net section deducts the full duct hole) it is set on "
    "the tendons just added, and only on those. An area above 1e22 mm2 or a duct above 1e11 mm is refused, no "
    "tendon added.";

// An out-of-range index is a silent no-op, not an error. A bore of 0 or less returns the tendon to
// deducting its strand area.
inline constexpr const char* cs_set_duct_dia =
    "set_duct_dia($self, index, dia)\n--\n\n"
    "Set the GAINE bore `dia` (mm) of tendon `index`: when > 0 the net section deducts the full duct hole, "
    "otherwise the strand area. An index past the last tendon changes nothing. A bore above 1e11 mm is refused, "
    "the section unchanged.";

// Applies to every tendon present at the call, unlike `add_tendon_array`, which sets only the
// tendons it adds.
inline constexpr const char* cs_set_all_duct_dia =
    "set_all_duct_dia($self, dia)\n--\n\n"
    "Set the GAINE bore `dia` (mm) of every tendon: when > 0 the net section deducts the full duct hole. A bore "
    "above 1e11 mm is refused, the section unchanged.";

// `dimensionable` defaults to `True`; `bars` are indices into the bar list, so they depend on the
// order in which bars were added.
inline constexpr const char* cs_add_zone =
    "add_zone($self, name, bars, dimensionable=True)\n--\n\n"
    "Declare a reinforcement zone (the reference engine `FERRAILLAGE ... DIMENSIONNABLE`): the bar indices "
    "`bars` scale together by one zone factor during sizing; `dimensionable=False` freezes its area.";

// Both ends are inclusive: with `axis="y"`, `lo=0`, `hi=100`, a bar at y = 100 belongs to the
// zone.
inline constexpr const char* cs_add_zone_band =
    "add_zone_band($self, name, axis, lo, hi)\n--\n\n"
    "Declare a dimensionable zone (a `DISPOSITION` band) of the bars whose `axis` coordinate (\"x\" or \"y\") "
    "lies in `[lo, hi]`, both ends included.";

// Worked case: `k3 = 1`, `fck* = 30`, `fck = 40` gives `sigma_cmoy <= 9` and `sigma_cmax <=
// min(18, 24) = 18`.
inline constexpr const char* cs_set_pile =
    "set_pile($self, k3, fck_star)\n--\n\n"
    "Mark a `SECTION PIEU` (NF P94-262): the SLS concrete compression is capped by "
    "`sigma_cmoy <= 0.3 k3 fck*` and `sigma_cmax <= min(0.6 k3 fck*, 0.6 fck)`.";

// Changes the pivot rule of the ULS analyses rather than the geometry.
inline constexpr const char* cs_set_caisson =
    "set_caisson($self)\n--\n\n"
    "Mark a `SECTION CAISSON` (box girder): the ULS pivot is overridden B to C with the most-compressed "
    "fibre capped at `eps_c2`.";

// Names the normal section mode of the reference engine keyword.
inline constexpr const char* cs_set_normal =
    "set_normal($self)\n--\n\n"
    "Restore `SECTION NORMALE`.";

inline constexpr const char* cs_rebar_area =
    "rebar_area(dia)\n--\n\n"
    "Area `pi dia^2 / 4` (mm2) of a bar of diameter `dia` (the reference engine `DIAMETRE`, mm). A diameter "
    "that is not finite and positive, or above 1e11 mm, is refused.";

// The tuple order is area, centroid, then the three second moments, all taken about the centroid
// and not the origin.
inline constexpr const char* cs_gross_properties =
    "gross_properties($self)\n--\n\n"
    "Gross section `(area, cx, cy, i_xx, i_yy, i_xy)`: outer contour less holes, second moments about the "
    "centroid (`i_xx = int (y - cy)^2`).";

// A tendon with a duct set deducts the bore area rather than its strand area.
inline constexpr const char* cs_net_properties =
    "net_properties($self)\n--\n\n"
    "Net section `(area, cx, cy, i_xx, i_yy, i_xy)`: the gross section less the duct (or the strand area where "
    "no duct is set) of every tendon in the concrete, deducted at the tendon position. A tendon outside the "
    "concrete (beyond the outline or inside a void) deducts nothing.";

// Worked case: a 100 mm2 bar with `n = 15` adds 1500 mm2 to the area.
inline constexpr const char* cs_homog_properties =
    "homog_properties($self, n)\n--\n\n"
    "Homogenised section `(area, cx, cy, i_xx, i_yy, i_xy)` for the modular ratio `n`: the net concrete plus "
    "`n` times the area of every bar and of every tendon in the concrete (one outside it is not bonded to it and "
    "adds nothing). An `n` for which these sums overflow is refused.";

// Class docstring with no signature block.
inline constexpr const char* reinf_zone =
    "A declared dimensionable reinforcement zone (the reference engine `FERRAILLAGE ... DIMENSIONNABLE`): a "
    "named group of bar indices whose areas scale together by one zone factor during sizing.";

// Indices refer to the bar order in the section.
inline constexpr const char* reinf_zone_bars = "The indices into `ConcreteSection` bars that scale together.";

// An empty list hands the choice of points to the sizer.
inline constexpr const char* reinf_zone_control_points =
    "Explicit strain-limit control points `(x, y)` (empty => the sizer auto-selects).";

}  // namespace tavrix::py::doc
