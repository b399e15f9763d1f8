// Non-uniform torsion of a uniform member whose section is a wall graph, warping restrained at
// its ends: twist, twist rate, bimoment, warping torque and warping-intensity rate along the
// member, in closed form. Closed profiles use the Benscoter reduction (the warping intensity
// chi' differs from the twist rate theta'); the governing equation B chi'''' - GK chi'' = m_z
// is solved with the reduced stiffness. From the solved member, the secondary (warping) shear
// stress by equilibrium and the total mid-fibre torsion shear stress of every wall at one
// station. Units: mm, N, N.mm, MPa, rad.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/material/elastic.hpp"
#include "tavrix/thinwall/graph.hpp"
#include "tavrix/thinwall/sectorial.hpp"
#include "tavrix/thinwall/shear.hpp"

namespace tavrix::thinwall {

enum class EndCondition : std::uint8_t {
    Clamped = 0,  // rotation and warping restrained
    Free = 1,     // loaded end: bimoment zero, internal torque equal to the applied end torque
    Forked = 2,   // rotation restrained, warping free (bimoment zero)
};

// "Clamped", "Free", "Forked".
std::string_view end_name(EndCondition end);

// "clamped" or "fixed", "free", "forked" or "pinned": the word compared as given (callers
// lower-case it first, with full Unicode rules; nothing is trimmed); nothing for any other.
std::optional<EndCondition> parse_end(std::string_view lowered);

struct MemberLoad {
    double m_z = 0.0;           // constant distributed torque, N.mm/mm
    double torque_left = 0.0;   // torque applied at the left end, N.mm (used only when it is free)
    double torque_right = 0.0;  // torque applied at the right end, N.mm (used only when it is free)
};

struct WarpingField {
    std::vector<double> x;            // stations from 0 (left end) to the member length, mm
    std::vector<double> theta;        // twist, rad
    std::vector<double> theta_prime;  // twist rate, rad/mm
    std::vector<double> bimoment;     // B = E I* chi'', N.mm^2
    std::vector<double> t3;           // warping torque -dB/dx, N.mm
    std::vector<double> chi_prime;    // warping-intensity rate, rad/mm (theta' when k = 1)
    double a = 0.0;                   // decay constant lambda, 1/mm (infinite for a section that does not warp)
    double k = 1.0;                   // Benscoter factor 1 - K1/Ic (1 for an open profile)
    double i_omega_eff = 0.0;         // I* = EI / E_ref, mm^6 (0 for a section that does not warp)

    // Per wall, in wall order, the torsion shear stress at member station `station` (within
    // the field's stations: the caller's check) along the effective stations of `n_wall`.
    //
    // Secondary: the warping shear by equilibrium, q / e with q = -t3 (q0 + Q(s)) / I: Q(s) the
    // integral of n_w omega e ds from the wall's start node, omega the section's sectorial
    // coordinate (n_w = E_w / e_ref for a wall with a material, 1 otherwise), q0 the closing
    // flows that meet at every node and, on closed cells, twist nothing. omega and I are those
    // of the modulus-weighted section: omega's constant and linear parts in x and y under the
    // weights n_w e are taken off, and I is the weighted integral of its square (for a
    // homogeneous section the principal coordinate and i_omega, to rounding). The flows then
    // carry t3 about the shear centre (counter-clockwise positive) and no net force. A section
    // that does not warp (i_omega_eff 0) has none: its secondary stress is 0 on every wall.
    //
    // With `total`: that plus the St-Venant mid-fibre stress of the torque G K theta' = T - t3,
    // phi G K theta' / e (the Bredt flows of the closed cells, as the shear stress of a twisting
    // moment alone gives them; nothing on open walls), G = e_ref / (2 (1 + nu_ref)).
    //
    // A section with stub walls (without_stubs) is taken without them, as its analysis was;
    // each absorbed wall carries the flow that meets continuity at its ends.
    std::vector<WallStress> torsion_shear(std::size_t station, const WallGraph& graph, const ThinWallResults& results,
                                          std::size_t n_wall, double e_ref, double nu_ref, bool total) const;
};

// The member inputs no solve can use, refused in this order (UnsupportedOperation): "length
// must be a finite positive value, got {}", "torque must be a finite value, got {}" (either end
// torque), "m_z must be a finite value, got {}".
Result<void> check_member(double length, const MemberLoad& load);

// The member response at the effective stations of `n` (both ends below 3) between the two
// end conditions, for the reference material's E and nu (G = E / (2 (1 + nu))).
//
// A closed profile (k1 > 1e-6 K and Ic > 0) has Benscoter's factor k = 1 - K1/Ic, the share of
// its twist that warping may take, formed as the sum over the walls of the integral of
// (rho - psi/e)^2 e ds over Ic (rho a wall line's distance from the shear centre, psi its flow
// under a unit twist), never negative; G K keeps the whole K. An open profile has k = 1.
//
// A section that does not warp twists uniformly: one whose warping constant is zero to rounding
// (i_omega at most 1e-12 Ip^2 / A, Ip the centroidal polar moment: an angle, a tee, a cross, a
// section whose walls all lie on one line), and a closed profile whose k is (at most 1e-12: a
// square or a circular tube). It carries the whole torque by uniform torsion, G K theta' the
// internal torque at every station, the ends included, with bimoment, t3 and i_omega_eff 0,
// chi' = theta' and `a` infinite; `k` is still its factor.
//
// Errors, in this order: those of check_member; both ends Free, UnsupportedOperation "member
// warping needs at least one rotation-restrained end (clamped or forked); Free + Free is a
// rigid-body mechanism"; G K zero, negative or not finite, or else E I* (E for a section that
// does not warp), SingularWarpingSystem "member warping: non-positive or non-finite G*K or
// E*I_omega"; a closed profile whose k is not finite (constants that are not), SingularWarpingSystem
// "member warping: degenerate Benscoter reduction (1 - K1/Ic is not finite)"; the boundary
// solve's own (4 x 4, or 2 x 2 for a section that does not warp).
Result<WarpingField> solve_member(const WallGraph& graph, const ThinWallResults& results,
                                  const material::Material& material, const MemberLoad& load, EndCondition left,
                                  double length, EndCondition right, std::size_t n);

}  // namespace tavrix::thinwall
