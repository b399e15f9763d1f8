// The small values a bar placement is specified with: cover and spacing rules (with the minimum
// pitch of EN 1992-1-1 8.2(2)), the preferred-diameter catalogue, the layer budget, the member
// kind that selects the As,min / As,max detailing rule (9.2.1.1, 9.3.1.1, 9.5.2), and which
// faces receive bars. Plain data, stored as given; what no computation can use is refused, with
// the kind UnsupportedOperation and the field's name, by the computations that read it (the
// minimum pitch, the area limits and the placement).
//
// Units: mm, mm2, N, MPa.
#pragma once

#include <cstdint>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/material/steel.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc::ec2 {

// max(first, second), keeping `first` when the two do not compare (a NaN on either side): the
// rule of every maximum of the detailing formulas.
inline double max_keep_first(double first, double second) noexcept { return second > first ? second : first; }

// Which faces of the section receive a zone's bars.
enum class Disposition : std::uint8_t { Top = 0, Bottom = 1, Side = 2, Peripheral = 3 };

// The outer contour only, or also the faces of the holes (both faces of a wall).
enum class WallMode : std::uint8_t { Stricte = 0, Parois = 1 };

struct PlacementRules {
    double cover = 35.0;      // to the outside of the links
    double e_min = 50.0;      // smallest admissible centre-to-centre pitch
    double e_max = 200.0;     // largest spacing when bars are spread along a face
    double d_g = 20.0;        // largest aggregate size
    double k1 = 1.0;          // 8.2(2) factor on the bar diameter
    double k2 = 5.0;          // 8.2(2) allowance added to d_g
    double link_dia = 0.0;    // added to the cover
    double devap_deg = 22.5;  // a face belongs to a disposition within this angle of its direction

    // The clear distance max(k1 phi, d_g + k2, 20): k1 phi when the first two do not compare,
    // 20 when the result does not compare with 20.
    double clear_distance(double phi) const noexcept;

    // The pitch max(e_min, clear_distance(phi) + phi), e_min when the two do not compare. A
    // bundle passes its equivalent diameter. For rules already checked.
    double min_pitch(double phi) const noexcept;

    // min_pitch for a diameter a caller gives: refuses a phi that is not finite and positive
    // ("bar diameter phi must be a finite positive value, got {}"), then the fields the pitch
    // reads as check() does.
    Result<double> checked_min_pitch(double phi) const;

    // The refusals of the rules, in field order: a cover, e_min, d_g, k1, k2 or link_dia that is
    // not finite and non-negative (an e_min of 0 sets no floor beyond the clear distance), an
    // e_max that is not finite and positive ("rules cover must be a finite non-negative value,
    // got {}", "rules e_max must be a finite positive value, got {}", ...), and a face-selection angle outside (0, 90] degrees ("rules devap_deg must
    // lie in (0, 90], got {}").
    Result<void> check() const;
};

// Diameters (mm) in the order supplied; the placement sorts a copy.
struct DiameterCatalogue {
    std::vector<double> diameters;

    static DiameterCatalogue standard() { return {{20.0, 25.0}}; }
    static DiameterCatalogue full() { return {{6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 20.0, 25.0, 32.0}}; }
};

// The largest number of layers and the axis-to-axis layer pitch.
struct LitsSpec {
    std::uint64_t max_layers = 1;
    double layer_pitch = 30.0;

    // A layer pitch that is not finite and non-negative is refused: "lits layer_pitch must be a
    // finite non-negative value, got {}". Layers stand at least the clear distance plus a
    // diameter apart, so a pitch of 0 asks for nothing more.
    Result<void> check() const;
};

// The member kind and its two numbers: beam (bt the mean tension-zone width, d the effective
// depth), slab (b the width, h the overall depth), column (n_ed the design axial force, N; the
// second number unused).
struct MemberKind {
    enum class Kind : std::uint8_t { Beam = 0, Slab = 1, Column = 2 };
    Kind kind = Kind::Beam;
    double a = 0.0;
    double b = 0.0;

    static MemberKind beam(double bt, double d) noexcept { return {Kind::Beam, bt, d}; }
    static MemberKind slab(double b, double h) noexcept { return {Kind::Slab, b, h}; }
    static MemberKind column(double n_ed) noexcept { return {Kind::Column, n_ed, 0.0}; }

    // "beam", "slab" or "column".
    const char* name() const noexcept;

    // The numbers the area limits read: a beam's bt and d and a slab's b and h must be finite and
    // non-negative, 0 asking for no minimum area ("beam bt must be a finite non-negative value,
    // got {}", "beam d", "slab b", "slab h"), a column's n_ed finite ("column n_ed must be a
    // finite number, got {}").
    Result<void> check() const;
};

struct AreaLimits {
    double as_min = 0.0;
    double as_max = 0.0;
};

// As,min of the member kind with f_ctm of the section's concrete and f_yk, f_yd of `steel`, and
// As,max = 0.04 A_c, A_c the absolute gross area (ducts not deducted):
//   beam    max(0.26 f_ctm / f_yk bt d, 0.0013 bt d)
//   slab    the same with b and d = 0.9 h
//   column  max(0.1 |n_ed| / f_yd, 0.002 A_c)
// In each maximum the first term is kept when the two do not compare. Errors: those of
// member.check(), then the refusal of the section (ConcreteSection::check).
Result<AreaLimits> detailing_area_limits(const ConcreteSection& section, const MemberKind& member,
                                         const material::SteelMaterial& steel);

}  // namespace tavrix::rc::ec2
