// The crack geometry of a section under one effort, and its crack width.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/efforts.hpp"
#include "tavrix/rc/stress.hpp"

namespace tavrix::rc::ec2 {

Result<std::optional<CrackGeometry>> crack_geometry(const ConcreteSection& section, const Effort& target) {
    if (auto ok = material::first_refusal({check_effort(target), section.check()}); !ok)
        return std::unexpected(std::move(ok.error()));
    return crack_geometry(inputs_checked, section, target);
}

namespace {

constexpr double kAxisSnap = 1e-9;

// The frame in which the crack is read: turned about the origin so that the direction u from
// the compressed face towards the tension face points straight down (the tension face the
// bottom, y' smallest) or, where u points upwards, straight up (the tension face the top). A
// section bent about the drawing's x axis is read in its own coordinates either way.
struct CrackFrame {
    double ux, uy;
    bool bottom;

    // The equilibrium settles a plane to 1e-9 of its forces, and its direction no closer: a
    // direction that near one of the drawing's axes is that axis.
    static CrackFrame across(double ux, double uy) {
        if (std::fabs(ux) <= kAxisSnap * std::fabs(uy)) ux = 0.0, uy = std::copysign(1.0, uy);
        if (std::fabs(uy) <= kAxisSnap * std::fabs(ux)) uy = 0.0, ux = std::copysign(1.0, ux);
        return {ux, uy, !(uy > 0.0)};
    }
    Point to(Point p) const {
        return bottom ? Point{-uy * p.x + ux * p.y, -ux * p.x - uy * p.y} : Point{uy * p.x - ux * p.y, ux * p.x + uy * p.y};
    }
    Ring to(const Ring& ring) const {
        Ring out;
        out.reserve(ring.size());
        for (const Point& p : ring) out.push_back(to(p));
        return out;
    }
};

// A plane whose strain varies over the outline by no more than this share of its largest
// strain has no neutral axis to read across: what varies is the equilibrium's tolerance.
constexpr double kUniformStrain = 1e-6;

// ---- A section in tension throughout, read between its two faces.

// Depths within this share of the section's depth are one depth (a bar midway between the
// faces, a bar on the edge of a strip), and so are widths and ratios within this share of
// their size: what a turn or a move of the drawing changes in them is rounding.
constexpr double kSameDepth = 1e-9;

bool same(double a, double b) { return std::fabs(a - b) <= kSameDepth * std::fmax(std::fabs(a), std::fabs(b)); }

// The vertex visits the search for the thinnest direction may spend weighing directions that
// are equally thin (some 50 ms); past it, the directions weighed are the first in the order of
// their angle.
constexpr std::size_t kDirectionVisits = std::size_t{1} << 22;

// The net area of the outline's part on the side y' <= cut (`below`) or y' >= cut of the frame.
double area_beyond(std::span<const Polygon> outline, const CrackFrame& frame, double cut, bool below) {
    // Across the frame y' = s (u_x x + u_y y), s = -1 where the frame reads from the bottom.
    const double s = frame.bottom ? -1.0 : 1.0;
    return below ? planar::area_beyond(outline, {-s * frame.ux, -s * frame.uy}, -cut)
                 : planar::area_beyond(outline, {s * frame.ux, s * frame.uy}, cut);
}

// The geometry of the strips along both faces across `frame` (face 0 the tension face of the
// frame, the more strained; face 1 the other), without the fields of the materials and the
// reading. Nothing where the strips hold no area or no bar with area.
std::optional<CrackGeometry> strips_across(const CrackFrame& frame, std::span<const Polygon> outline,
                                           const ConcreteSection& section, std::span<const std::size_t> tension,
                                           bool uniform) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double lo = kInf, hi = -kInf;
    for (const Polygon& polygon : outline) {
        for (const Point& v : polygon.exterior) {
            const double y = frame.to(v).y;
            lo = std::fmin(lo, y), hi = std::fmax(hi, y);
        }
    }
    const double h = hi - lo, tol = kSameDepth * h;
    const auto is_bottom = [&](int face) { return (face == 0) == frame.bottom; };
    const auto depth = [&](int face, double y) { return is_bottom(face) ? y - lo : hi - y; };

    // Each tension bar with its depths below the two faces, and the face it lies nearer to
    // (-1 midway); the area and first moment of each face's bars.
    struct Placed {
        std::size_t bar;
        double along;
        double depth[2];
        int face;
    };
    std::vector<Placed> bars;
    bars.reserve(tension.size());
    double area[2] = {0.0, 0.0}, moment[2] = {0.0, 0.0};
    for (std::size_t i : tension) {
        const Bar& bar = section.bars[i];
        const Point at = frame.to(Point{bar.x, bar.y});
        Placed b{i, at.x, {depth(0, at.y), depth(1, at.y)}, -1};
        if (b.depth[0] < b.depth[1] - tol) b.face = 0;
        else if (b.depth[1] < b.depth[0] - tol) b.face = 1;
        if (b.face >= 0) area[b.face] += bar.area, moment[b.face] += bar.area * b.depth[b.face];
        bars.push_back(b);
    }

    // A face with bars nearer it than the other face has its strip, h_c,ef = min(2.5 (h - d),
    // h / 2) with h - d the depth of those bars' centroid; the second strip ends where the
    // first begins.
    double strip[2] = {0.0, 0.0}, h_less_d[2] = {0.0, 0.0};
    for (int k : {0, 1}) {
        if (!(area[k] > 0.0)) continue;
        h_less_d[k] = moment[k] / area[k];
        strip[k] = std::fmax(std::fmin(2.5 * h_less_d[k], h / 2.0), 0.0);
    }
    strip[1] = std::fmin(strip[1], h - strip[0]);
    double part[2] = {0.0, 0.0};
    for (int k : {0, 1}) {
        if (!(strip[k] > 0.0)) continue;
        const double cut = is_bottom(k) ? lo + strip[k] : hi - strip[k];
        part[k] = area_beyond(outline, frame, cut, is_bottom(k));
    }
    const double a_c_eff = part[0] + part[1];
    if (!(a_c_eff > 0.0)) return std::nullopt;

    // The bars inside the strips: their area, diameters, depth below their own face and the
    // gaps between them along it.
    double a_s = 0.0, sum_phi = 0.0, sum_phi2 = 0.0;
    double shallowest[2] = {kInf, kInf};
    std::vector<double> along[2];
    for (const Placed& b : bars) {
        const bool in0 = strip[0] > 0.0 && b.depth[0] <= strip[0] + tol;
        const bool in1 = strip[1] > 0.0 && b.depth[1] <= strip[1] + tol;
        if (!in0 && !in1) continue;
        const double bar_area = section.bars[b.bar].area;
        const double phi = std::sqrt(4.0 * bar_area / std::numbers::pi);
        a_s += bar_area;
        sum_phi += phi;
        sum_phi2 += phi * phi;
        if (b.face >= 0 && (b.face == 0 ? in0 : in1)) {
            shallowest[b.face] = std::fmin(shallowest[b.face], b.depth[b.face]);
            along[b.face].push_back(b.along);
        }
    }
    if (!(a_s > 0.0)) return std::nullopt;
    const double phi_eq = sum_phi > 0.0 ? sum_phi2 / sum_phi : 0.0;

    // The crack at the face of the larger cover, or between the sparser bars, is the wider.
    double face_distance = -kInf, spacing = 0.0;
    for (int k : {0, 1}) {
        if (along[k].empty()) continue;
        face_distance = std::fmax(face_distance, shallowest[k]);
        double gap = part[k] / strip[k];
        if (along[k].size() > 1) {
            std::sort(along[k].begin(), along[k].end());
            gap = 0.0;
            for (std::size_t j = 1; j < along[k].size(); ++j) gap = std::fmax(gap, along[k][j] - along[k][j - 1]);
        }
        spacing = std::fmax(spacing, gap);
    }

    // Reported first: the more strained face, or the one with bars where it has none; without
    // a neutral axis, the deeper strip.
    int first = area[0] > 0.0 ? 0 : 1;
    if (uniform && strip[1] > strip[0] + tol) first = 1;
    CrackGeometry g{};
    g.a_c_eff = a_c_eff;
    g.rho_p_eff = a_s / a_c_eff;
    g.h_c_eff = strip[first];
    g.h_c_eff_2 = strip[1 - first];
    g.cover = std::fmax(face_distance - phi_eq / 2.0, 0.0);
    g.phi_eq = phi_eq;
    g.a_s = a_s;
    g.d = h - h_less_d[first];
    g.h = h;
    g.x = 0.0;
    g.bar_spacing = spacing;
    return g;
}

// Whether the strips of `a` open a wider crack than those of `b`: a smaller reinforcement
// ratio, then a larger cover, then a wider bar spacing.
bool wider(const CrackGeometry& a, const CrackGeometry& b) {
    if (!same(a.rho_p_eff, b.rho_p_eff)) return a.rho_p_eff < b.rho_p_eff;
    if (!same(a.cover, b.cover)) return a.cover > b.cover;
    return !same(a.bar_spacing, b.bar_spacing) && a.bar_spacing > b.bar_spacing;
}

// The directions across which the outline is thinnest, one of each parallel pair.
std::vector<Point> thinnest_directions(std::span<const Polygon> outline) {
    std::vector<Point> points;
    for (const Polygon& polygon : outline) points.insert(points.end(), polygon.exterior.begin(), polygon.exterior.end());
    return planar::thinnest_directions(points, kSameDepth);
}

// The fields of the concrete and of the first tension bar's steel.
void read_materials(CrackGeometry& g, const ConcreteSection& section, std::size_t first_tension_bar) {
    const material::SteelMaterial& steel = section.bars[first_tension_bar].steel;
    g.alpha_e = steel.e_s / section.concrete.e_cm;
    g.f_ct_eff = section.concrete.f_ctm;
    g.e_s = steel.e_s;
}

// The crack geometry of a reading that compresses no fibre: the strips along both faces, across
// the strain gradient or, without one, across the outline's thinnest direction (the one of
// those equally thin whose strips open the widest crack), and k2 of Eq 7.13.
Result<std::optional<CrackGeometry>> in_tension(const ConcreteSection& section, const StrainPlane& plane,
                                                std::span<const std::size_t> tension, double sigma_s, bool uniform,
                                                double e_min, double e_max) {
    auto outline = Geometry::from_contours(std::span<const Ring>(&section.outer, 1), section.holes);
    if (!outline) return std::unexpected(std::move(outline.error()));
    const std::span<const Polygon> polygons = outline->polygons();
    std::optional<CrackGeometry> best;
    if (!uniform) {
        const double chi = std::hypot(plane.chi_x, plane.chi_y);
        const CrackFrame frame = CrackFrame::across(plane.chi_x / chi, plane.chi_y / chi);
        best = strips_across(frame, polygons, section, tension, false);
    } else {
        std::vector<Point> across = thinnest_directions(polygons);
        std::size_t vertices = 1;
        for (const Polygon& polygon : polygons) {
            vertices += polygon.exterior.size();
            for (const Ring& hole : polygon.holes) vertices += hole.size();
        }
        across.resize(std::min(across.size(), std::max<std::size_t>(1, kDirectionVisits / vertices)));
        for (const Point& u : across) {
            auto g = strips_across(CrackFrame::across(u.x, u.y), polygons, section, tension, true);
            if (g && (!best || wider(*g, *best))) best = g;
        }
    }
    if (!best) return std::nullopt;
    best->sigma_s = sigma_s;
    read_materials(*best, section, tension.front());
    best->k2 = uniform ? 1.0 : (e_max + e_min) / (2.0 * e_max);
    return best;
}

}  // namespace

Result<std::optional<CrackGeometry>> crack_geometry(InputsChecked, const ConcreteSection& section,
                                                    const Effort& target) {
    auto state = stress::elastic_cracked_stress(inputs_checked, section, target);
    if (!state) return std::unexpected(std::move(state.error()));

    // The tension bars: strained strictly positive.
    std::vector<std::size_t> tension;
    const std::size_t rows = std::min(section.bars.size(), state->bars.size());
    for (std::size_t i = 0; i < rows; ++i)
        if (state->bars[i].strain > 0.0) tension.push_back(i);
    if (tension.empty()) return std::nullopt;

    double a_s = 0.0, sigma_s = 0.0;
    Point first_moment;
    for (std::size_t i : tension) {
        const Bar& bar = section.bars[i];
        a_s += bar.area;
        first_moment = first_moment + Point{bar.area * bar.x, bar.area * bar.y};
        sigma_s = std::fmax(sigma_s, state->bars[i].stress);
    }
    if (a_s <= 0.0) return std::nullopt;

    // Across the neutral axis, from the compressed face to the tension face: the direction in
    // which the plane's strain grows. The strains of the outline's faces are those of its
    // vertices.
    const StrainPlane& plane = state->plane;
    double e_min = std::numeric_limits<double>::infinity(), e_max = -e_min;
    for (const Point& p : section.outer) {
        const double e = plane.at(p.x, p.y);
        e_min = std::fmin(e_min, e), e_max = std::fmax(e_max, e);
    }
    const bool uniform = !(e_max - e_min > kUniformStrain * std::fmax(std::fabs(e_min), std::fabs(e_max)));
    if (!(e_min < 0.0)) return in_tension(section, plane, tension, sigma_s, uniform, e_min, e_max);
    CrackFrame frame = CrackFrame::across(0.0, 1.0);
    if (!uniform) {
        const double chi = std::hypot(plane.chi_x, plane.chi_y);
        frame = CrackFrame::across(plane.chi_x / chi, plane.chi_y / chi);
    } else {
        // Without a neutral axis, the tension bars' side of the gross centroid (the top face
        // where the two centroids coincide).
        const SectionProperties gross = section.properties(false);
        const double dx = first_moment.x / a_s - gross.cx, dy = first_moment.y / a_s - gross.cy;
        const double lever = std::hypot(dx, dy);
        if (lever > 0.0) frame = CrackFrame::across(dx / lever, dy / lever);
    }

    // The outline: the outer contour less the holes; nested regions are concrete all the same.
    std::vector<Ring> holes;
    holes.reserve(section.holes.size());
    for (const Ring& hole : section.holes) holes.push_back(frame.to(hole));
    const Ring outer = frame.to(section.outer);
    auto outline = Geometry::from_contours(std::span<const Ring>(&outer, 1), holes);
    if (!outline) return std::unexpected(std::move(outline.error()));
    const Bounds box = outline->bounds();
    const double h = box.ymax - box.ymin;

    const bool bottom = frame.bottom;
    const double y_s = frame.to(Point{first_moment.x / a_s, first_moment.y / a_s}).y;
    const double d = bottom ? box.ymax - y_s : y_s - box.ymin;
    const double spread = 2.5 * (h - d);
    const double shallower = std::fmin(spread, h / 2.0);
    const double h_c_eff = std::fmax(std::isnan(shallower) ? spread : shallower, 0.0);
    const double a_c_eff = bottom ? outline->region_below_y(box.ymin + h_c_eff).area
                                  : outline->region_above_y(box.ymax - h_c_eff).area;
    if (a_c_eff <= 0.0) return std::nullopt;

    double sum_phi = 0.0, sum_phi2 = 0.0, face_distance = std::numeric_limits<double>::infinity();
    std::vector<double> along;  // the tension bars along the neutral axis
    along.reserve(tension.size());
    for (std::size_t i : tension) {
        const Bar& bar = section.bars[i];
        const Point at = frame.to(Point{bar.x, bar.y});
        const double phi = std::sqrt(4.0 * bar.area / std::numbers::pi);
        sum_phi += phi;
        sum_phi2 += phi * phi;
        face_distance = std::fmin(face_distance, bottom ? at.y - box.ymin : box.ymax - at.y);
        along.push_back(at.x);
    }
    const double phi_eq = sum_phi > 0.0 ? sum_phi2 / sum_phi : 0.0;

    // The widest gap between neighbouring tension bars; a lone bar controls the whole width of
    // the effective area, as a strip of a slab whose bars lie that far apart.
    double spacing = a_c_eff / h_c_eff;
    if (along.size() > 1) {
        std::sort(along.begin(), along.end());
        spacing = 0.0;
        for (std::size_t k = 1; k < along.size(); ++k) spacing = std::fmax(spacing, along[k] - along[k - 1]);
    }

    CrackGeometry g{};
    g.sigma_s = sigma_s;
    g.a_c_eff = a_c_eff;
    g.rho_p_eff = a_s / a_c_eff;
    g.h_c_eff = h_c_eff;
    g.cover = std::fmax(face_distance - phi_eq / 2.0, 0.0);
    g.phi_eq = phi_eq;
    g.a_s = a_s;
    g.d = d;
    read_materials(g, section, tension.front());
    g.h = h;
    // The compressed depth of the cracked section, its strain zero on the neutral axis.
    g.x = uniform || !(e_min < 0.0) ? 0.0 : h * std::fmin(-e_min / (e_max - e_min), 1.0);
    g.bar_spacing = spacing;
    return g;
}

namespace {

// What crack_width refuses of the two numbers a caller gives, in its words, asked also where no
// bar is in tension and the formula is never reached.
Result<void> check_kt_w_max(double kt, double w_max) {
    return material::first_refusal({material::require_finite_non_negative("load-duration factor kt", kt),
                                    material::require_finite_non_negative("crack-width limit w_max", w_max)});
}

// Called once check_kt_w_max has passed: a limit that is not negative is met where no crack opens.
Result<CrackWidth> width_of(const std::optional<CrackGeometry>& geometry, double kt, double w_max,
                            const Ec2Params& params) {
    if (!geometry) return CrackWidth{0.0, 0.0, 0.0, true};
    const CrackGeometry& g = *geometry;
    const CrackInputs in{g.sigma_s, g.cover, g.phi_eq, g.rho_p_eff, g.f_ct_eff, g.alpha_e, g.e_s, kt, w_max};
    if (sparse_bars(g.bar_spacing, g.cover, g.phi_eq)) return crack_width_sparse(in, g.h - g.x);
    if (!g.k2) return crack_width(in, params);
    Ec2Params tension_params = params;
    tension_params.k2 = *g.k2;
    return crack_width(in, tension_params);
}

}  // namespace

Result<CrackWidth> crack_width_section(const ConcreteSection& section, const Effort& target,
                                       double kt, double w_max, const Ec2Params& params) {
    if (auto ok = check_kt_w_max(kt, w_max); !ok) return std::unexpected(std::move(ok.error()));
    auto geometry = crack_geometry(section, target);
    if (!geometry) return std::unexpected(std::move(geometry.error()));
    return width_of(*geometry, kt, w_max, params);
}

Result<CrackWidth> crack_width_section(InputsChecked, const ConcreteSection& section, const Effort& target,
                                       double kt, double w_max, const Ec2Params& params) {
    if (auto ok = check_kt_w_max(kt, w_max); !ok) return std::unexpected(std::move(ok.error()));
    auto geometry = crack_geometry(inputs_checked, section, target);
    if (!geometry) return std::unexpected(std::move(geometry.error()));
    return width_of(*geometry, kt, w_max, params);
}

}  // namespace tavrix::rc::ec2
