// Docstrings of the placement classes (rules, catalogues, layer budget, member kinds, the
// enumerations, the zone's placement settings and the results) and of the ConcreteSection
// placement methods, verbatim. The first line of each callable's docstring is its signature.
#pragma once

namespace tavrix::py::doc {

// This header is a constructor signature, so it has no `$self`. All eight parameters have
// defaults, and inspect.signature(PlacementRules) lists them exactly as written.
inline constexpr const char* placement_rules =
    "PlacementRules(cover=35.0, e_min=50.0, e_max=200.0, d_g=20.0, k1=1.0, k2=5.0, link_dia=0.0, "
    "devap_deg=22.5)\n--\n\n"
    "Cover / spacing rules for a placement (recommended EN 1992 values).";

// `phi` has no default, so min_pitch always needs a diameter argument.
inline constexpr const char* placement_rules_min_pitch =
    "min_pitch($self, phi)\n--\n\n"
    "The binding minimum centre-to-centre pitch for diameter `phi` (EN 1992 cl. 8.2(2)).";

// `diameters` is required. The separator splits it from the description that states the ascending
// order and the shared diameter per zone.
inline constexpr const char* diameter_catalogue =
    "DiameterCatalogue(diameters)\n--\n\n"
    "The ascending preferred-diameter catalogue (mm); all bars in a zone share one diameter.";

// standard() and full() carry no `$self`, so their parsed signatures take no parameters at all.
inline constexpr const char* diameter_catalogue_standard =
    "standard()\n--\n\n"
    "The reference engine default catalogue `[20, 25]`.";

inline constexpr const char* diameter_catalogue_full =
    "full()\n--\n\n"
    "The full the reference engine catalogue `[6, 8, 10, 12, 14, 16, 20, 25, 32]`.";

inline constexpr const char* lits_spec =
    "LitsSpec(max_layers=1, layer_pitch=30.0)\n--\n\n"
    "Layer budget (the reference engine `LITS`): the maximum number of layers and the axis-to-axis layer "
    "pitch.";

// This has no signature header, so the class has no text signature of its own. Each of the three
// constructors below has its own header.
inline constexpr const char* member_kind =
    "The member kind, selecting the EN 1992 `As,min` / `As,max` detailing rule. Build one with the `beam` / "
    "`slab` / `column` constructors.";

inline constexpr const char* member_kind_beam =
    "beam(bt, d)\n--\n\n"
    "Beam (EN 1992 cl. 9.2.1.1): `bt` the mean tension-zone width, `d` the effective depth.";

inline constexpr const char* member_kind_slab =
    "slab(b, h)\n--\n\n"
    "Slab (cl. 9.3.1.1): `b` the slab width, `h` the overall depth (`d ~ 0.9 h`).";

inline constexpr const char* member_kind_column =
    "column(n_ed)\n--\n\n"
    "Column (cl. 9.5.2): `n_ed` the design axial force (>= 4 bars).";

// The enumeration docstrings have no signature header and are taken whole as __doc__.
inline constexpr const char* disposition =
    "Which face(s) a zone's bars sit on (the reference engine `DISPOSITION`).";

inline constexpr const char* wall_mode = "Outer contour only (`Stricte`) or both faces of a wall (`Parois`).";

inline constexpr const char* governing = "What limited a placement (the reference engine escalation outcome).";

// The first four parameters are required and the last four are optional. `bundle` defaults to the
// integer 1, while the other three optional parameters default to None.
inline constexpr const char* zone_spec =
    "ZoneSpec(disposition, catalogue, material, member, mode=None, rules=None, lits=None, bundle=1)\n--\n\n"
    "A zone's full set of placement options (the reference engine `OPTIONS_FERRAILLAGE_AUTOMATIQUE`).";

// The result-class and field docstrings from here down have no signature header. They are used
// whole, as plain attribute or class documentation.
inline constexpr const char* bar_layout = "One emitted layer of bars (the reference engine `LIT`).";

inline constexpr const char* bar_layout_positions = "The bar centre coordinates `(x, y)` of this layer.";

inline constexpr const char* placement_result =
    "The result of placing a zone's reinforcement (the reference engine `FERRAILLAGE`).";

inline constexpr const char* placement_result_layers = "The emitted bar layers.";
inline constexpr const char* placement_result_area_placed = "Total steel area actually placed (mm^2).";
inline constexpr const char* placement_result_area_required =
    "The required area that drove the placement (mm^2).";
inline constexpr const char* placement_result_diameter = "The chosen bar diameter (mm).";
inline constexpr const char* placement_result_governing = "What limited the placement.";

// `member` and `steel` are both required. The docstring names the Python types each one expects.
inline constexpr const char* cs_detailing_area_limits =
    "detailing_area_limits($self, member, steel)\n--\n\n"
    "The EN 1992 detailing limits `(As_min, As_max)` (mm^2) of this section for the `MemberKind` `member` "
    "and the `SteelMaterial` `steel` (`As,max = 0.04 A_c`).";

// Both parameters are required. The description points to place_into as the variant that changes
// the section.
inline constexpr const char* cs_place_zone =
    "place_zone($self, zone, area_required)\n--\n\n"
    "Place a zone's reinforcement to cover `area_required` (mm^2): the diameter and the number of bars are "
    "chosen from the catalogue, spilling into further layers when one has no room, subject to the EN 1992 "
    "cover, spacing, `As,min` and `As,max` rules. Returns the layout without modifying the section (see "
    "`place_into`).";

// This takes the same (zone, area_required) pair as place_zone, so a call can switch between the
// two methods without changing its arguments.
inline constexpr const char* cs_place_into =
    "place_into($self, zone, area_required)\n--\n\n"
    "Place a zone and append the chosen bars to this section (the placed bars are unconfined).";

}  // namespace tavrix::py::doc
