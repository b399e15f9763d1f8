// Elastic stress fields of a solved section: the eleven stress components of one element at
// its six nodes, their averages at the mesh nodes, the fourteen components derived from them,
// and the stresses at arbitrary points. Single-material and composite sections share these
// pieces; they differ only in the section constants and in the scale factor and Poisson's
// ratio each element is evaluated with.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrix/error.hpp"
#include "tavrix/fea.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/mesh.hpp"

namespace tavrix::stress {

// The eight actions of one load case: N, N.mm.
struct LoadCase {
    double n = 0.0;    // axial force
    double vx = 0.0;   // shear force along x
    double vy = 0.0;   // shear force along y
    double mxx = 0.0;  // bending about the centroidal x axis
    double myy = 0.0;  // bending about the centroidal y axis
    double m11 = 0.0;  // bending about the principal 11 axis
    double m22 = 0.0;  // bending about the principal 22 axis
    double mzz = 0.0;  // torsion
};

// The section constants the element evaluation reads (modulus-weighted for composites).
struct StressContext {
    double area = 0.0;
    double ixx = 0.0;  // ∫y² about the centroid
    double iyy = 0.0;  // ∫x²
    double ixy = 0.0;
    double i11 = 0.0;
    double i22 = 0.0;
    double principal_angle = 0.0;  // radians, atan2(ixx - i11, ixy) as fea::principal_axes forms it
    double j = 0.0;
    double delta_s = 0.0;  // shear denominator 2 (1 + nu) (ixx iyy - ixy²)
    double nu = 0.0;
};

// The context of centroidal moments (area, ixx_c, iyy_c, ixy_c), a torsion constant and a
// Poisson's ratio. The principal axes are those of fea::principal_axes, the same axes the
// warping recovery reports its principal shear centres and shear areas on.
StressContext make_context(const AreaMoments& moments, double j, double nu);

// The detail of the torsion gate of a single-material section.
inline constexpr std::string_view kTorsionGate = "torsion stress: J ~ 0";
inline constexpr std::string_view kShearGate = "shear stress: delta_s ~ 0";

// The checks of a load case before any element is evaluated. First its actions, in the order
// n, vx, vy, mxx, myy, m11, m22, mzz: one that is not finite is refused, UnsupportedOperation
// "load <action> must be a finite number, got <value>". Then the two gates, torsion first: a
// torsion moment needs a finite j with |j| >= 1e-12 max(|ixx + iyy|, 1), failing with
// `torsion_detail`; a shear force needs a finite, non-zero delta_s. Both fail with
// SingularWarpingSystem; other actions always pass.
Result<void> check_load(const StressContext& context, const LoadCase& load, std::string_view torsion_detail);

// The eleven components of the element evaluation, in this order: sig_zz from n, mxx, myy,
// m11 and m22; sig_zx and sig_zy from mzz; sig_zx and sig_zy from vx; sig_zx and sig_zy from vy.
inline constexpr std::size_t kElementComponents = 11;

using NodeStress = std::array<double, kElementComponents>;
using ElementStress = std::array<NodeStress, 6>;  // Tri6 node order
using NodalValues = std::array<double, 6>;        // one field at an element's six nodes

// The eleven components at the six nodes of one element, from its node coordinates about
// the centroid, its nodal omega, psi and phi, the section constants, a scale factor (1, or the
// element's modulus for composites) and a Poisson's ratio. The components of an action that
// is 0 are exactly 0, whatever j and delta_s are.
ElementStress element_node_stress(const fea::ElementNodes& nodes, const NodalValues& omega, const NodalValues& psi,
                                  const NodalValues& phi, const StressContext& context, double scale, double nu,
                                  const LoadCase& load);

// The scale factors of one element: of its five normal components, of its two torsion
// components and of its four shear components.
struct ElementScales {
    double normal = 1.0;
    double torsion = 1.0;
    double shear = 1.0;
};

// The same with a scale factor for each kind of component: in a composite whose materials
// differ in Poisson's ratio, the torsion and shear stresses of a material follow from its shear
// modulus, not its elastic modulus.
ElementStress element_node_stress(const fea::ElementNodes& nodes, const NodalValues& omega, const NodalValues& psi,
                                  const NodalValues& phi, const StressContext& context, const ElementScales& scales,
                                  double nu, const LoadCase& load);

// What the evaluation reads from a solved section: its elements, its nodes less the centroid
// and its solved nodal fields, one value per node each.
struct SolvedField {
    std::span<const Tri6> elements;
    std::span<const Point> centroidal_nodes;
    std::span<const double> omega;
    std::span<const double> psi;
    std::span<const double> phi;
};

// The scale factor and Poisson's ratio of each element: `scale` and `nu` for every element,
// unless `scales` / `poisson` hold one value per element. The torsion and the shear components
// take the element's scale too, unless `torsion_scales` / `shear_scales` hold one value per
// element.
struct ElementWeights {
    double scale = 1.0;
    double nu = 0.0;
    std::span<const double> scales{};
    std::span<const double> poisson{};
    std::span<const double> torsion_scales{};
    std::span<const double> shear_scales{};

    double scale_of(std::size_t e) const { return scales.empty() ? scale : scales[e]; }
    double nu_of(std::size_t e) const { return poisson.empty() ? nu : poisson[e]; }
    ElementScales scales_of(std::size_t e) const {
        const double s = scale_of(e);
        return {s, torsion_scales.empty() ? s : torsion_scales[e], shear_scales.empty() ? s : shear_scales[e]};
    }
};

// An allocator whose elements start uninitialised: a list every slot of which a parallel loop
// fills is not first zeroed by one thread.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

using ElementStresses = std::vector<ElementStress, UninitialisedAllocator<ElementStress>>;

// Element stresses of every element, on the parallel pool, in element order. When `stop`
// stops it some elements are left unset: the caller reads `stop.stopped()` before the result.
ElementStresses element_stresses(const SolvedField& field, const StressContext& context,
                                            const LoadCase& load, const ElementWeights& weights, Stop stop = {});

// The eleven components averaged at each of `n_nodes` nodes over the elements that use it:
// sums in element order, then one multiplication by 1/count per node. With `regions`, only
// the elements whose tag equals `region` count. A node no counted element uses holds 0.
std::array<std::vector<double>, kElementComponents> average_nodes(std::span<const Tri6> elements,
                                                                  std::span<const ElementStress> stresses,
                                                                  std::size_t n_nodes,
                                                                  std::span<const std::uint64_t> regions = {},
                                                                  std::uint64_t region = 0);

// The 25 nodal stress vectors of one load case: the 11 averaged components, then the 14
// derived from them node by node. MPa, one value per mesh node.
struct StressResult {
    std::vector<double> sig_zz_n;
    std::vector<double> sig_zz_mxx;
    std::vector<double> sig_zz_myy;
    std::vector<double> sig_zz_m11;
    std::vector<double> sig_zz_m22;
    std::vector<double> sig_zx_mzz;
    std::vector<double> sig_zy_mzz;
    std::vector<double> sig_zx_vx;
    std::vector<double> sig_zy_vx;
    std::vector<double> sig_zx_vy;
    std::vector<double> sig_zy_vy;
    std::vector<double> sig_zz_m;
    std::vector<double> sig_zxy_mzz;
    std::vector<double> sig_zxy_vx;
    std::vector<double> sig_zxy_vy;
    std::vector<double> sig_zx_v;
    std::vector<double> sig_zy_v;
    std::vector<double> sig_zxy_v;
    std::vector<double> sig_zz;
    std::vector<double> sig_zx;
    std::vector<double> sig_zy;
    std::vector<double> sig_zxy;
    std::vector<double> sig_11;
    std::vector<double> sig_33;
    std::vector<double> sig_vm;
};

// Derives the 14 further components from the 11 averaged vectors, which become the first 11
// vectors of the result without a copy.
StressResult assemble_stress_result(std::array<std::vector<double>, kElementComponents>&& averaged,
                                    std::size_t n_nodes);

// One of the 25 published components: its plot key, its field name and its vector.
struct PublishedComponent {
    std::string_view plot_key;
    std::string_view field_name;
    std::vector<double> StressResult::*values;
};

// The 25 components in their published order.
inline constexpr std::array<PublishedComponent, 25> kPublished{{
    {"n_zz", "sig_zz_n", &StressResult::sig_zz_n},
    {"mxx_zz", "sig_zz_mxx", &StressResult::sig_zz_mxx},
    {"myy_zz", "sig_zz_myy", &StressResult::sig_zz_myy},
    {"m11_zz", "sig_zz_m11", &StressResult::sig_zz_m11},
    {"m22_zz", "sig_zz_m22", &StressResult::sig_zz_m22},
    {"m_zz", "sig_zz_m", &StressResult::sig_zz_m},
    {"mzz_zx", "sig_zx_mzz", &StressResult::sig_zx_mzz},
    {"mzz_zy", "sig_zy_mzz", &StressResult::sig_zy_mzz},
    {"mzz_zxy", "sig_zxy_mzz", &StressResult::sig_zxy_mzz},
    {"vx_zx", "sig_zx_vx", &StressResult::sig_zx_vx},
    {"vx_zy", "sig_zy_vx", &StressResult::sig_zy_vx},
    {"vx_zxy", "sig_zxy_vx", &StressResult::sig_zxy_vx},
    {"vy_zx", "sig_zx_vy", &StressResult::sig_zx_vy},
    {"vy_zy", "sig_zy_vy", &StressResult::sig_zy_vy},
    {"vy_zxy", "sig_zxy_vy", &StressResult::sig_zxy_vy},
    {"v_zx", "sig_zx_v", &StressResult::sig_zx_v},
    {"v_zy", "sig_zy_v", &StressResult::sig_zy_v},
    {"v_zxy", "sig_zxy_v", &StressResult::sig_zxy_v},
    {"zz", "sig_zz", &StressResult::sig_zz},
    {"zx", "sig_zx", &StressResult::sig_zx},
    {"zy", "sig_zy", &StressResult::sig_zy},
    {"zxy", "sig_zxy", &StressResult::sig_zxy},
    {"11", "sig_11", &StressResult::sig_11},
    {"33", "sig_33", &StressResult::sig_33},
    {"vm", "sig_vm", &StressResult::sig_vm},
}};

// Element stresses, nodal averages over all elements and the derived components in one call.
// An empty result when `stop` stops it (polled while the elements are evaluated, and before
// the derived components): the caller reads `stop.stopped()`.
StressResult nodal_field(const SolvedField& field, const StressContext& context, const LoadCase& load,
                         const ElementWeights& weights, Stop stop = {});

// The combined stresses at one point, MPa; x and y as the caller passed them.
struct PointStress {
    double x = 0.0;
    double y = 0.0;
    double sig_zz = 0.0;
    double sig_zx = 0.0;
    double sig_zy = 0.0;
    double sig_zxy = 0.0;
    double sig_11 = 0.0;
    double sig_33 = 0.0;
    double sig_vm = 0.0;
};

// A sampled point and the element it was found in.
struct PointSample {
    std::size_t element = 0;
    PointStress stress;
};

// The stresses at `points` (the section's own coordinates; `centroid` is subtracted to
// locate them), in point order, each from the first element in element order whose corner
// triangle holds the point (barycentric coordinates all >= -1e-9), interpolated with that
// element's quadratic shape functions. A point that is not finite is refused before any point
// is located, PointOutsideDomain "points[<i>] must be a finite point, got (<x>, <y>)" for the
// first; then a point in no element ends the call with PointOutsideDomain "point ({}, {}) is
// outside the section mesh". The load checks are the caller's. Interrupted when `stop` stops it.
Result<std::vector<PointSample>> sample_points(const SolvedField& field, const StressContext& context,
                                               const LoadCase& load, const ElementWeights& weights, Point centroid,
                                               std::span<const Point> points, Stop stop = {});

}  // namespace tavrix::stress
