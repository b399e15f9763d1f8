// Exact, mesh-free integration of a concrete section under a strain plane: resultants and
// their tangent stiffness, concrete by polygon bands and a six-point triangle rule, bars and
// tendons as point areas.
//
// Sign convention: strains and stresses are negative in compression; the strain at (x, y) is
// eps0 + chi_x x + chi_y y (curvatures in 1/mm); m_x = int sigma y, m_y = int sigma x about
// the coordinate origin. The tangent stiffness pairs n, m_y and m_x with eps0, chi_x and chi_y.
//
// Threading: the functions only read the section and keep nothing between calls; many pool
// workers integrate one section at once. A caller that integrates repeatedly may pass its
// own Workspace so that the working buffers are allocated once; a workspace is never shared
// between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tavrix/effort.hpp"
#include "tavrix/rc/section.hpp"

namespace tavrix::rc {

struct StrainPlane {
    double eps0 = 0.0;   // strain at the coordinate origin
    double chi_x = 0.0;  // 1/mm
    double chi_y = 0.0;  // 1/mm

    double at(double x, double y) const noexcept { return eps0 + chi_x * x + chi_y * y; }
};

// The integrals of E_t {1, x, y, x^2, xy, y^2} (the symmetric Jacobian of (n, m_y, m_x) with
// respect to (eps0, chi_x, chi_y)), then the resultants. N, N.mm, N.mm2.
struct SectionResponse {
    double k00 = 0.0;
    double k01 = 0.0;
    double k02 = 0.0;
    double k11 = 0.0;
    double k12 = 0.0;
    double k22 = 0.0;
    double n = 0.0;
    double m_y = 0.0;
    double m_x = 0.0;

    Effort resultants() const noexcept { return {.n = n, .m_x = m_x, .m_y = m_y}; }
};

// A tendon's prestress as the integration receives it: the strand's locked-in strain (with
// the sign of the tension), its overstress participation and the section-wide overstress
// weight.
struct ResolvedTendon {
    double pre_strain = 0.0;
    double rho = 0.0;
    double xi_1 = 0.0;
};

// A tendon's stress with the section strain e_c at its position: the strand's stress at the
// pre-strain plus the tendon's share of the overstress,
// s(pre) + rho xi_1 (s(pre + e_c) - s(pre)); and the strand's tangent at the total strain, from
// which the integration forms the tendon's stiffness. Its force along the member axis is
// A_p c times the stress, c the tendon's direction factor.
struct TendonStress {
    double total_strain;    // pre + e_c
    double stress;          // MPa
    double overstress;      // rho xi_1 (s(pre + e_c) - s(pre)), part of `stress`
    double strand_tangent;  // E_t(pre + e_c)
};
TendonStress tendon_stress(const material::StrandMaterial& strand, const ResolvedTendon& resolved, double e_c) noexcept;

namespace monomial {

// Working buffers of the integration, reusable across calls on one thread, and counts of
// the work done through it (read by the benchmarks; nothing in the engine depends on them).
struct Workspace {
    struct Vertex {
        double x, y, strain;
    };
    struct Counts {
        std::uint64_t integrations = 0;  // whole-section integrations
        std::uint64_t bands = 0;        // bands that kept three vertices or more
        std::uint64_t triangles = 0;    // fan triangles of non-zero area
        std::uint64_t evaluations = 0;  // concrete law evaluations at rule points
    };
    std::vector<Vertex> ring, clipped, band;
    std::vector<double> cuts;
    Counts counts;
    // When set, every strain at which the concrete law is evaluated is appended here.
    std::vector<double>* record_strains = nullptr;
};

// Adds sign x (the integrals of `ring` filled with the law of `concrete` under `plane`) to
// `acc`, sign being +1 or -1. The ring is made counter-clockwise on a copy first; it is cut
// into bands at the law's break-points (and into twelve bands wherever the tangent varies
// between them), each band fanned into triangles and integrated by the six-point rule.
void integrate_ring(std::span<const Point> ring, const StrainPlane& plane, const material::ConcreteMaterial& concrete,
                    SectionResponse& acc, double sign, Workspace& ws);

// Concrete, holes, regions (innermost region's law wins), then bars; tendons ignored. A hole
// is removed with the law of the innermost region that holds it, or with the base concrete's
// law when none does. A ring drawn against the edge of a region lies in it
// (planar::ring_within, within the tolerance of the section's check).
SectionResponse integrate(const ConcreteSection& section, const StrainPlane& plane, Workspace& ws);
SectionResponse integrate(const ConcreteSection& section, const StrainPlane& plane);

// `integrate`, then, when `resolved` is given, tendon i for every i below both the tendon
// count and the number of resolved entries; without it tendons carry nothing.
SectionResponse integrate_prestressed(const ConcreteSection& section, const StrainPlane& plane,
                                      std::optional<std::span<const ResolvedTendon>> resolved, Workspace& ws);
SectionResponse integrate_prestressed(const ConcreteSection& section, const StrainPlane& plane,
                                      std::optional<std::span<const ResolvedTendon>> resolved);

}  // namespace monomial
}  // namespace tavrix::rc
