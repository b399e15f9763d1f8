// The element evaluation of the stress components, the nodal field and point sampling.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <cmath>
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/point_location.hpp"
#include "tavrix/properties.hpp"
#include "tavrix/stress.hpp"
#include "tavrix/user_number.hpp"
#include "tavrix/warping.hpp"

namespace tavrix::stress {
namespace {

// Elements evaluated, or points sampled, between two polls of the caller's Stop: each takes a
// fraction of a microsecond.
constexpr std::size_t kPollEvery = 16;

// The shape functions and their natural derivatives at the six nodes, in Tri6 order:
// c0 (1, 0), c1 (0, 1), c2 (0, 0), m01 (1/2, 1/2), m12 (0, 1/2), m20 (1/2, 0).
const std::array<fea::ShapePoint, 6>& node_shapes() {
    // Built once. These are the shape functions and natural derivatives evaluated at each of the
    // six node positions, so that map_point at node k gives the physical derivatives exactly at
    // that node.
    static const std::array<fea::ShapePoint, 6> table{
        fea::shape_point(1.0, 0.0), fea::shape_point(0.0, 1.0), fea::shape_point(0.0, 0.0),
        fea::shape_point(0.5, 0.5), fea::shape_point(0.0, 0.5), fea::shape_point(0.5, 0.0),
    };
    return table;
}

// Sums the nodal values times one shape-function derivative, which gives the derivative of the
// interpolated field at the mapped point.
double dot6(const NodalValues& f, const std::array<double, 6>& dn) {
    double s = 0.0;
    for (int k = 0; k < 6; ++k) s += f[k] * dn[k];
    return s;
}

// One element's nodes and nodal fields, gathered from the mesh.
struct ElementData {
    fea::ElementNodes nodes;
    NodalValues omega, psi, phi;
};

// Local node k is mapped through element_indices to a global index. The three fields are read at
// the same global indices, so their values line up with `nodes`.
ElementData gather(const SolvedField& field, std::size_t e) {
    const Tri6& el = field.elements[e];
    ElementData d{fea::element_nodes(el, field.centroidal_nodes), {}, {}, {}};
    const auto g = fea::element_indices(el);
    for (int k = 0; k < 6; ++k) {
        d.omega[k] = field.omega[g[k]];
        d.psi[k] = field.psi[g[k]];
        d.phi[k] = field.phi[g[k]];
    }
    return d;
}

ElementStress evaluate(const SolvedField& field, std::size_t e, const StressContext& context, const LoadCase& load,
                       const ElementWeights& weights) {
    const ElementData d = gather(field, e);
    // Scales and Poisson's ratio are looked up by element index, so different elements can be
    // weighted differently.
    return element_node_stress(d.nodes, d.omega, d.psi, d.phi, context, weights.scales_of(e), weights.nu_of(e), load);
}

// The combined stresses of one point from its normal and two shear stresses.
PointStress combine(Point at, double zz, double zx, double zy) {
    PointStress s;
    s.x = at.x;
    s.y = at.y;
    s.sig_zz = zz;
    s.sig_zx = zx;
    s.sig_zy = zy;
    // The shear resultant is the magnitude of (zx, zy). The principal stresses are zz/2 ±
    // sqrt(tau² + (zz/2)²), and von Mises is sqrt(zz² + 3 tau²). For example, zz = 6, zx = 3, zy =
    // 4 gives tau = 5, root ≈ 5.831, sig_11 ≈ 8.831, sig_33 ≈ -2.831 and sig_vm = sqrt(111) ≈
    // 10.54.
    s.sig_zxy = std::hypot(zx, zy);
    const double h = zz / 2.0;
    const double root = std::sqrt(s.sig_zxy * s.sig_zxy + h * h);
    s.sig_11 = h + root;
    s.sig_33 = h - root;
    s.sig_vm = std::sqrt(3.0 * s.sig_zxy * s.sig_zxy + zz * zz);
    return s;
}

}  // namespace

StressContext make_context(const AreaMoments& moments, double j, double nu) {
    const double ixx = moments.ixx_c, iyy = moments.iyy_c, ixy = moments.ixy_c;
    // The principal moments and angle come from the centroidal moments. The shear denominator
    // delta_s is 2(1 + nu) times the moment determinant, and it divides vx and vy in
    // element_node_stress.
    const fea::PrincipalAxes axes = fea::principal_axes(ixx, iyy, ixy);
    return StressContext{moments.area, ixx,       iyy, ixy, axes.i11, axes.i22, axes.angle,
                         j,            2.0 * (1.0 + nu) * properties::moment_determinant(ixx, iyy, ixy), nu};
}

Result<void> check_load(const StressContext& c, const LoadCase& load, std::string_view torsion_detail) {
    if (auto ok = check_finite(ErrorKind::UnsupportedOperation,
                               {{"n", load.n},
                                {"vx", load.vx},
                                {"vy", load.vy},
                                {"mxx", load.mxx},
                                {"myy", load.myy},
                                {"m11", load.m11},
                                {"m22", load.m22},
                                {"mzz", load.mzz}},
                               "load ");
        !ok)
        return ok;
    // J is checked only when torsion is applied, so a section with a degenerate J still accepts
    // axial and bending loads. For example, ixx + iyy = 1e8 sets the floor at 1e-4, so a J of 1e-5
    // fails.
    if (load.mzz != 0.0) {
        // J is at most the polar moment ixx + iyy: the floor is relative to it, so that small
        // sections (or sections drawn in metres) keep their torsion.
        const double floor = 1e-12 * std::fabs(c.ixx + c.iyy);
        // The negated comparison also rejects a NaN J.
        if (!std::isfinite(c.j) || c.j == 0.0 || !(std::fabs(c.j) >= floor)) {
            return fail(ErrorKind::SingularWarpingSystem, std::string(torsion_detail));
        }
    }
    // The shear denominator is checked only when a shear force is present.
    if (load.vx != 0.0 || load.vy != 0.0) {
        if (!std::isfinite(c.delta_s) || c.delta_s == 0.0) {
            return fail(ErrorKind::SingularWarpingSystem, std::string(kShearGate));
        }
    }
    return {};
}

ElementStress element_node_stress(const fea::ElementNodes& nodes, const NodalValues& omega, const NodalValues& psi,
                                  const NodalValues& phi, const StressContext& c, double scale, double nu,
                                  const LoadCase& load) {
    return element_node_stress(nodes, omega, psi, phi, c, ElementScales{scale, scale, scale}, nu, load);
}

ElementStress element_node_stress(const fea::ElementNodes& nodes, const NodalValues& omega, const NodalValues& psi,
                                  const NodalValues& phi, const StressContext& c, const ElementScales& scales,
                                  double nu, const LoadCase& load) {
    const double scale = scales.normal, torsion_scale = scales.torsion, shear_scale = scales.shear;
    // This is the determinant of the centroidal second moments, the denominator of the mxx and myy
    // bending terms.
    const double d = c.ixx * c.iyy - c.ixy * c.ixy;
    const double cs = std::cos(c.principal_angle), sn = std::sin(c.principal_angle);
    const double torsion = load.mzz / c.j;
    const double shear_x = load.vx / c.delta_s;
    const double shear_y = load.vy / c.delta_s;
    const bool with_torsion = load.mzz != 0.0, with_vx = load.vx != 0.0, with_vy = load.vy != 0.0;
    const double half_nu = nu / 2.0;
    const auto& shapes = node_shapes();
    ElementStress out;
    for (int k = 0; k < 6; ++k) {
        const double x = nodes[k].x, y = nodes[k].y;
        NodeStress& s = out[k];
        // Slots 0 to 4 are the normal stress parts from n, mxx, myy, m11 and m22. The axial part
        // is the same at all six nodes.
        s[0] = (load.n / c.area) * scale;
        s[1] = ((c.iyy * y - c.ixy * x) * load.mxx / d) * scale;
        s[2] = ((c.ixy * y - c.ixx * x) * load.myy / d) * scale;
        // Node coordinates are rotated into the principal axes: y' = y cos a - x sin a and x' = x
        // cos a + y sin a.
        s[3] = ((y * cs - x * sn) * load.m11 / c.i11) * scale;
        s[4] = ((x * cs + y * sn) * (-load.m22) / c.i22) * scale;
        // The shear and torsion slots start at zero, so a load component that is absent
        // contributes nothing to the sums downstream.
        s[5] = s[6] = s[7] = s[8] = s[9] = s[10] = 0.0;
        // Under pure axial and bending loads, the node mapping and derivative work is skipped
        // entirely.
        if (!with_torsion && !with_vx && !with_vy) continue;
        // The derivatives of the fields are needed only by the shear and torsion components.
        const fea::MappedPoint mp = fea::map_point(nodes, shapes[k]);
        if (with_torsion) {
            // The torsion shear is the warping gradient corrected by (-y, x), scaled by mzz / J.
            s[5] = (dot6(omega, mp.dndx) - y) * torsion * torsion_scale;
            s[6] = (dot6(omega, mp.dndy) + x) * torsion * torsion_scale;
        }
        if (with_vx || with_vy) {
            // q = x² - y² and p = 2xy feed the Poisson correction terms of the shear functions.
            const double q = x * x - y * y;
            const double p = (x + x) * y;
            if (with_vx) {
                s[7] = (dot6(psi, mp.dndx) - half_nu * (c.ixx * q - c.ixy * p)) * shear_x * shear_scale;
                s[8] = (dot6(psi, mp.dndy) - half_nu * (c.ixx * p + c.ixy * q)) * shear_x * shear_scale;
            }
            if (with_vy) {
                s[9] = (dot6(phi, mp.dndx) - half_nu * (c.iyy * p - c.ixy * q)) * shear_y * shear_scale;
                s[10] = (dot6(phi, mp.dndy) - half_nu * (-c.iyy * q - c.ixy * p)) * shear_y * shear_scale;
            }
        }
    }
    return out;
}

ElementStresses element_stresses(const SolvedField& field, const StressContext& context, const LoadCase& load,
                                 const ElementWeights& weights, Stop stop) {
    // The output is sized up front, so each parallel task writes only its own element slots
    // without locking.
    ElementStresses out(field.elements.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, field.elements.size()),
                      [&](const tbb::blocked_range<std::size_t>& range) {
                          for (std::size_t e = range.begin(); e != range.end(); ++e) {
                              // Polling only every kPollEvery elements keeps the check cheap.
                              // Elements left unevaluated after a stop keep default values, which
                              // is why nodal_field checks the stop before using them.
                              if (e % kPollEvery == 0 && stop.requested()) return;
                              out[e] = evaluate(field, e, context, load, weights);
                          }
                      });
    return out;
}

std::array<std::vector<double>, kElementComponents> average_nodes(std::span<const Tri6> elements,
                                                                  std::span<const ElementStress> stresses,
                                                                  std::size_t n_nodes,
                                                                  std::span<const std::uint64_t> regions,
                                                                  std::uint64_t region) {
    // The eleven sums of a node side by side: one node's update touches one or two cache
    // lines instead of eleven.
    std::vector<NodeStress> sums(n_nodes, NodeStress{});
    std::vector<std::uint32_t> count(n_nodes, 0);
    for (std::size_t e = 0; e < elements.size(); ++e) {
        // An empty `regions` selects every element. Otherwise only elements whose tag equals
        // `region` are averaged.
        if (!regions.empty() && regions[e] != region) continue;
        const auto g = fea::element_indices(elements[e]);
        for (int k = 0; k < 6; ++k) {
            NodeStress& sum = sums[g[k]];
            // A node shared by several elements gets the mean of each element's value there. For
            // example, 2 from one element and 4 from another gives 3.
            ++count[g[k]];
            for (std::size_t c = 0; c < kElementComponents; ++c) sum[c] += stresses[e][k][c];
        }
    }
    std::array<std::vector<double>, kElementComponents> out;
    for (auto& v : out) v.resize(n_nodes);
    for (std::size_t n = 0; n < n_nodes; ++n) {
        // A node touched by no selected element gets zero instead of a division by a zero count.
        if (count[n] == 0) {
            for (std::size_t c = 0; c < kElementComponents; ++c) out[c][n] = 0.0;
            continue;
        }
        const double r = 1.0 / count[n];
        for (std::size_t c = 0; c < kElementComponents; ++c) out[c][n] = sums[n][c] * r;
    }
    return out;
}

// Indices 0 to 10 follow the slot order of element_node_stress.
StressResult assemble_stress_result(std::array<std::vector<double>, kElementComponents>&& a, std::size_t n_nodes) {
    StressResult r;
    r.sig_zz_n = std::move(a[0]);
    r.sig_zz_mxx = std::move(a[1]);
    r.sig_zz_myy = std::move(a[2]);
    r.sig_zz_m11 = std::move(a[3]);
    r.sig_zz_m22 = std::move(a[4]);
    r.sig_zx_mzz = std::move(a[5]);
    r.sig_zy_mzz = std::move(a[6]);
    r.sig_zx_vx = std::move(a[7]);
    r.sig_zy_vx = std::move(a[8]);
    r.sig_zx_vy = std::move(a[9]);
    r.sig_zy_vy = std::move(a[10]);
    for (auto member : {&StressResult::sig_zz_m, &StressResult::sig_zxy_mzz, &StressResult::sig_zxy_vx,
                        &StressResult::sig_zxy_vy, &StressResult::sig_zx_v, &StressResult::sig_zy_v,
                        &StressResult::sig_zxy_v, &StressResult::sig_zz, &StressResult::sig_zx, &StressResult::sig_zy,
                        &StressResult::sig_zxy, &StressResult::sig_11, &StressResult::sig_33, &StressResult::sig_vm}) {
        (r.*member).resize(n_nodes);
    }
    for (std::size_t i = 0; i < n_nodes; ++i) {
        // The four bending parts are summed in a fixed order, so repeated runs give identical
        // values.
        r.sig_zz_m[i] = ((r.sig_zz_mxx[i] + r.sig_zz_myy[i]) + r.sig_zz_m11[i]) + r.sig_zz_m22[i];
        r.sig_zxy_mzz[i] = std::hypot(r.sig_zx_mzz[i], r.sig_zy_mzz[i]);
        r.sig_zxy_vx[i] = std::hypot(r.sig_zx_vx[i], r.sig_zy_vx[i]);
        r.sig_zxy_vy[i] = std::hypot(r.sig_zx_vy[i], r.sig_zy_vy[i]);
        r.sig_zx_v[i] = r.sig_zx_vx[i] + r.sig_zx_vy[i];
        r.sig_zy_v[i] = r.sig_zy_vx[i] + r.sig_zy_vy[i];
        r.sig_zxy_v[i] = std::hypot(r.sig_zx_v[i], r.sig_zy_v[i]);
        // Nodal results carry no coordinates, so the point is left default and only the stress
        // fields are copied out.
        const PointStress s = combine(Point{}, r.sig_zz_n[i] + r.sig_zz_m[i], r.sig_zx_mzz[i] + r.sig_zx_v[i],
                                      r.sig_zy_mzz[i] + r.sig_zy_v[i]);
        r.sig_zz[i] = s.sig_zz;
        r.sig_zx[i] = s.sig_zx;
        r.sig_zy[i] = s.sig_zy;
        r.sig_zxy[i] = s.sig_zxy;
        r.sig_11[i] = s.sig_11;
        r.sig_33[i] = s.sig_33;
        r.sig_vm[i] = s.sig_vm;
    }
    return r;
}

StressResult nodal_field(const SolvedField& field, const StressContext& context, const LoadCase& load,
                         const ElementWeights& weights, Stop stop) {
    const ElementStresses stresses = element_stresses(field, context, load, weights, stop);
    // A stopped or requested stop yields an empty result; callers detect it through the Stop, not
    // through the result.
    if (stop.stopped()) return {};
    const std::size_t n_nodes = field.centroidal_nodes.size();
    auto averaged = average_nodes(field.elements, stresses, n_nodes);
    if (stop.requested()) return {};
    return assemble_stress_result(std::move(averaged), n_nodes);
}

Result<std::vector<PointSample>> sample_points(const SolvedField& field, const StressContext& context,
                                               const LoadCase& load, const ElementWeights& weights, Point centroid,
                                               std::span<const Point> points, Stop stop) {
    // A point that is not finite lies in no element; it is refused by its place in the list
    // before any point is located.
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Every point is checked before the locator is built, so a bad entry is reported by its
        // index without any work being spent on the mesh.
        const Point p = points[i];
        if (std::isfinite(p.x) && std::isfinite(p.y)) continue;
        return std::unexpected(
            check_finite_point(ErrorKind::PointOutsideDomain, fill("points[{}]", std::to_string(i)), p.x, p.y).error());
    }
    // The point count is passed as the expected number of queries, so the locator builds its grid
    // only when enough points justify it.
    const ElementLocator locator(field.elements, field.centroidal_nodes, points.size());
    if (stop.requested()) return interrupted();
    std::vector<PointSample> out;
    out.reserve(points.size());
    for (const Point p : points) {
        if (out.size() % kPollEvery == 0 && stop.requested()) return interrupted();
        // Points are shifted by the centroid into the mesh's centroid-relative frame.
        const auto at = locator.locate(p.x - centroid.x, p.y - centroid.y);
        if (!at) {
            return fail(ErrorKind::PointOutsideDomain,
                        fill("point ({}, {}) is outside the section mesh", fmt_num(p.x), fmt_num(p.y)));
        }
        // Each point evaluates its element's six nodal stresses afresh and then interpolates them.
        const ElementStress es = evaluate(field, at->element, context, load, weights);
        const double l0 = at->l0, l1 = at->l1, l2 = at->l2;
        // These are the quadratic Tri6 shape functions in node_shapes order: three corners, then
        // the mid-sides m01, m12 and m20. At l0 = l1 = l2 = 1/3, each corner weight is -1/9 and
        // each mid-side weight is 4/9, and they sum to 1.
        const NodalValues n{(2.0 * l0 - 1.0) * l0, (2.0 * l1 - 1.0) * l1, (2.0 * l2 - 1.0) * l2,
                            4.0 * l0 * l1,         4.0 * l1 * l2,         4.0 * l0 * l2};
        double zz = 0.0, zx = 0.0, zy = 0.0;
        for (int k = 0; k < 6; ++k) {
            const NodeStress& s = es[k];
            // The normal parts are summed into zz, and the torsion plus both shear parts into zx
            // and zy, before interpolation.
            zz += n[k] * ((((s[0] + s[1]) + s[2]) + s[3]) + s[4]);
            zx += n[k] * ((s[5] + s[7]) + s[9]);
            zy += n[k] * ((s[6] + s[8]) + s[10]);
        }
        // The reported coordinates are the caller's original point, not the shifted one.
        out.push_back(PointSample{at->element, combine(p, zz, zx, zy)});
    }
    return out;
}

}  // namespace tavrix::stress
