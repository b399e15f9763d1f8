// Ultimate bending of a concrete section by the pivot domains of EN 1992-1-1 6.1: for a
// neutral-axis orientation theta and an axial force n, the ultimate strain plane turning about
// pivot A (the governing steel at its usable strain), B (the most compressed fibre at eps_cu)
// or C (the depth where every plane of domain C has the strain eps_c), found by bisection on
// the integrated axial force.
//
// theta (radians) orients the neutral axis: the most compressed side lies in the direction
// (-sin theta, cos theta), so theta = 0 compresses the fibres of largest y. The function reads
// the section and the resolved tendons only and works on its own rotated copy: the biaxial
// diagram calls it from many pool workers at once on one section.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tavrix/effort.hpp"
#include "tavrix/error.hpp"
#include "tavrix/rc/monomial.hpp"

namespace tavrix::rc {

enum class Pivot : std::uint8_t { A = 0, B = 1, C = 2 };

struct UltimateResult {
    double d_n = 0.0;  // neutral-axis depth from the most compressed fibre, mm; +inf for a flat plane
    double k_u = 0.0;  // d_n / d, NaN when the effective depth d <= 0
    double n = 0.0;    // axial force of the final plane as integrated, N
    double m_x = 0.0;  // int sigma y about the section's coordinate origin, N.mm
    double m_y = 0.0;  // int sigma x about the section's coordinate origin, N.mm
    StrainPlane plane;  // the final plane in the section's own coordinates
    Pivot pivot = Pivot::B;
    Point centroid;  // the gross centroid of the section, about which m_rd is read

    // The resisting moment: the length of the moment vector about the gross centroid, N.mm, so
    // that the capacity does not depend on where the section is drawn.
    double m_rd() const noexcept {
        return Effort{.n = n, .m_x = m_x, .m_y = m_y}.moment_about(centroid.x, centroid.y);
    }
};

namespace ultimate {

// The pivot strains (positive magnitudes) of the section's base concrete: (eps_c, eps_cu) =
// (eps_c2, eps_c2) for a box girder whatever the law, else (eps_c1, eps_cu1) for Sargin,
// (eps_c3, eps_cu3) for the bilinear law, (eps_cu2, eps_cu2) for a user curve and
// (eps_c2, eps_cu2) for every other law.
struct PivotStrains {
    double eps_c;
    double eps_cu;
};
PivotStrains pivot_strains(const ConcreteSection& section);
// The same table by the concrete's law alone, without the box-girder cap: the strains of the
// N-M diagrams, which never cap a box girder.
PivotStrains law_pivot_strains(const material::ConcreteMaterial& concrete);

// A steel that a plane may strain no further than its usable strain, written across the
// orientation (sin theta, cos theta) = (sn, cs): its height y' = -x sn + y cs (the most
// compressed side that of the largest y'), the strain it carries before the section strains
// (a tendon's pre-strain, 0 for a bar) and its usable strain. Under the plane eps0 + kappa y'
// its total strain is eps0 + kappa y' + pre, at its limit where the plane's own strain there is
// eps_ud - pre.
struct SteelLimit {
    double y = 0.0;
    double pre = 0.0;
    double eps_ud = 0.0;
};
// The steel held within a usable strain, bars in order then tendons in order: bars whose steel
// has a tensile limit (SteelMaterial::ultimate_strain_limit); with `tendons`, the first
// min(resolved, tendon count) tendons whose strand has a finite eps_ud and whose stress follows
// the section's strain (a participation rho xi_1 other than 0: a tendon of constant stress is
// strained by nothing the section does, so it limits no plane).
std::vector<SteelLimit> steel_limits(const ConcreteSection& section,
                                     std::optional<std::span<const ResolvedTendon>> tendons, double sn, double cs);

// The steel whose usable strain a plane exceeds most. Each steel of `limits` in tension gives
// the ratio total strain / eps_ud; the first of the largest ratio governs. `strain` is the
// plane's strain at the steel when the steel sits at its limit (eps_ud - pre), `y` its height y'.
struct GoverningSteel {
    double ratio = 0.0;
    double strain = 0.0;
    double y = 0.0;
    bool found = false;
};
GoverningSteel governing_steel(std::span<const SteelLimit> limits, double eps0, double kappa);
// The same over the steel_limits of the section.
GoverningSteel governing_steel(const ConcreteSection& section, std::optional<std::span<const ResolvedTendon>> tendons,
                               double sn, double cs, double eps0, double kappa);

// The ratio beyond which the governing steel exceeds its usable strain (1 + 1e-12).
inline constexpr double kUsableStrainExceeded = 1.000000000001;

// Without `tendons` the tendons carry nothing and are never tested against their usable
// strain, but their positions still count in the extents and the effective depth. A caller
// that solves repeatedly on one thread may pass its integration workspace.
//
// Pivot A: the planes turn about the steel at its usable strain, every steel of steel_limits
// held within its own: at each curvature the plane is the one at which the first steel to reach
// its limit sits there. The result's m_x and m_y are about the section's coordinate origin;
// m_rd() is about the gross centroid (`centroid`).
//
// Errors: UnsupportedOperation "orientation theta must be a finite number, got {}"
// (check_orientation), then "target n is not a finite number" (check_axial), then the refusal of
// the section (ConcreteSection::check), all before anything is computed; DegeneratePolygon
// "zero-depth section" when the rotated depth is not positive (a checked section always has
// depth: a guard for the unchecked entry below);
// SingularWarpingSystem "ultimate bending: axial force outside the section capacity" when no
// plane of domain C reaches n (beyond the squash load, or a tension beyond domain B's reach).
Result<UltimateResult> ultimate_bending_inner(const ConcreteSection& section,
                                              std::optional<std::span<const ResolvedTendon>> tendons, double theta,
                                              double n, monomial::Workspace* workspace = nullptr);

// The same without the refusals, for a caller that made them once before many solves (the
// orientations of a diagram, the trials of sizing, a curve).
Result<UltimateResult> ultimate_bending_inner(InputsChecked, const ConcreteSection& section,
                                              std::optional<std::span<const ResolvedTendon>> tendons, double theta,
                                              double n, monomial::Workspace* workspace = nullptr);

}  // namespace ultimate
}  // namespace tavrix::rc
