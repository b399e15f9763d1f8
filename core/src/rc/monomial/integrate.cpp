#include "tavrix/rc/monomial.hpp"

#include "tavrix/material/concrete_evaluator.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <limits>

#include "tavrix/planar.hpp"
#include "tavrix/ring_position.hpp"

namespace tavrix::rc::monomial {
namespace {

using Vertex = Workspace::Vertex;
using material::ConcreteMaterial;

// The symmetric six-point rule of degree 4 on a triangle: barycentric weights a on the fan
// apex v0, b on v_k and 1 - a - b on v_(k+1); the weights w sum to 1.
struct RulePoint {
    double a, b, c, w;
};

constexpr RulePoint rule_point(double a, double b, double w) { return {a, b, 1.0 - a - b, w}; }

constexpr RulePoint kRule[6] = {
    rule_point(0.445948490915965, 0.445948490915965, 0.223381589678011),
    rule_point(0.445948490915965, 0.10810301816807, 0.223381589678011),
    rule_point(0.10810301816807, 0.445948490915965, 0.223381589678011),
    rule_point(0.091576213509771, 0.091576213509771, 0.109951743655322),
    rule_point(0.091576213509771, 0.816847572980459, 0.109951743655322),
    rule_point(0.816847572980459, 0.091576213509771, 0.109951743655322),
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// Intervals between break-points whose tangent varies by more than this fraction of its
// largest value are cut into twelve bands: the six-point rule is exact for a law of degree
// at most 3 in the strain, and twelve bands bring the other laws (a parabola of exponent
// other than 2, Sargin) close to exact.
constexpr double kFlatTangent = 1e-9;
constexpr int kSubBands = 12;

// One Sutherland-Hodgman pass keeping the side strain <= level (Upper) or strain >= level;
// a vertex on the level is inside. Crossing points get their strain from their coordinates.
template <bool Upper>
void clip(const std::vector<Vertex>& src, std::vector<Vertex>& dst, double level, const StrainPlane plane) {
    const std::size_t n = src.size();
    // Every edge adds at most a crossing and its end vertex.
    dst.resize(2 * n);
    Vertex* out = dst.data();
    if (n > 0) {
        const auto distance = [level](const Vertex& v) { return Upper ? v.strain - level : level - v.strain; };
        const Vertex* prev = &src[n - 1];
        double d_prev = distance(*prev);
        for (const Vertex& cur : src) {
            const double d_cur = distance(cur);
            const bool in_prev = d_prev <= 0.0, in_cur = d_cur <= 0.0;
            if (in_prev != in_cur) {
                const double t = d_prev / (d_prev - d_cur);
                const double x = prev->x + t * (cur.x - prev->x);
                const double y = prev->y + t * (cur.y - prev->y);
                *out++ = {x, y, plane.at(x, y)};
            }
            if (in_cur) *out++ = cur;
            prev = &cur;
            d_prev = d_cur;
        }
    }
    dst.resize(static_cast<std::size_t>(out - dst.data()));
}

// The concrete law at one strain, remembering the last strain asked for: neighbouring rule
// points often share a strain exactly (a uniform plane, a band along the neutral axis), and the
// law is a pure function of the strain's bits.
class MemoLaw {
public:
    explicit MemoLaw(const ConcreteMaterial& m) noexcept : law_(m) {}

    material::StressTangent operator()(double strain) noexcept {
        const auto bits = std::bit_cast<std::uint64_t>(strain);
        if (!has_last_ || bits != last_bits_) {
            last_ = law_(strain);
            last_bits_ = bits;
            has_last_ = true;
        }
        return last_;
    }

private:
    material::ConcreteEvaluator law_;
    material::StressTangent last_{0.0, 0.0};
    std::uint64_t last_bits_ = 0;
    bool has_last_ = false;
};

// Fans the polygon from its first vertex and integrates every triangle of non-zero signed
// area (negative areas kept, so non-convex pieces come out right) by the six-point rule.
// The sums and the plane are held in locals: through references the compiler would have to
// reload them after every store, since they could alias the vertex data.
void integrate_band(const std::vector<Vertex>& poly, const StrainPlane plane, MemoLaw& law, SectionResponse& out,
                    double sign, Workspace& ws) {
    SectionResponse acc = out;
    Workspace::Counts counts = ws.counts;
    std::vector<double>* const record = ws.record_strains;
    const Vertex v0 = poly[0];
    ++counts.bands;
    for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
        const Vertex vk = poly[k];
        const Vertex vl = poly[k + 1];
        const double area = ((vk.x - v0.x) * (vl.y - v0.y) - (vk.y - v0.y) * (vl.x - v0.x)) / 2.0;
        if (area == 0.0) continue;
        ++counts.triangles;
        counts.evaluations += std::size(kRule);
        for (const RulePoint& r : kRule) {
            const double x = r.a * v0.x + r.b * vk.x + r.c * vl.x;
            const double y = r.a * v0.y + r.b * vk.y + r.c * vl.y;
            const double strain = plane.at(x, y);
            if (record) record->push_back(strain);
            const material::StressTangent st = law(strain);
            const double v = r.w * sign * area;
            // A point that carries nothing (the tension side of a law without tension) adds
            // exact zeros, unless a coordinate is infinite, where 0 * inf must give NaN.
            if (st.stress == 0.0 && st.tangent == 0.0 && std::isfinite(v) && std::isfinite(x) && std::isfinite(y))
                continue;
            const double ev = st.tangent * v;
            const double evx = ev * x, evy = ev * y;
            acc.k00 += ev;
            acc.k01 += evx;
            acc.k02 += evy;
            acc.k11 += evx * x;
            acc.k12 += evx * y;
            acc.k22 += evy * y;
            const double sv = st.stress * v;
            acc.n += sv;
            acc.m_y += sv * x;
            acc.m_x += sv * y;
        }
    }
    out = acc;
    ws.counts = counts;
}

// The strain levels at which the ring is cut into bands, ascending: the law's break-points
// strictly inside the ring's strain range, and eleven inner levels on every interval between
// them whose tangent is not constant.
void band_cuts(double e_min, double e_max, const ConcreteMaterial& concrete, std::vector<double>& cuts) {
    cuts.clear();
    const double tol = std::fmax(std::fabs(e_max - e_min), 1.0) * 1e-12;
    for (double b : concrete.breaks)
        if (std::isfinite(b) && e_min + tol < b && b < e_max - tol) cuts.push_back(b);
    std::sort(cuts.begin(), cuts.end());
    const std::size_t inner = cuts.size();
    for (std::size_t i = 0; i <= inner; ++i) {
        const double lo = i == 0 ? e_min : cuts[i - 1];
        const double hi = i == inner ? e_max : cuts[i];
        if (!(lo < hi)) continue;
        const double delta = hi - lo;
        const double t1 = concrete.tangent(lo + 0.25 * delta);
        const double t2 = concrete.tangent(lo + 0.5 * delta);
        const double t3 = concrete.tangent(lo + 0.75 * delta);
        const double w = std::fmax(std::fabs(t1), std::fmax(std::fabs(t2), std::fabs(t3)));
        if (w == 0.0) continue;
        const double d = std::fmax(std::fabs(t1 - t2), std::fmax(std::fabs(t3 - t2), std::fabs(t1 - t3)));
        if (kFlatTangent * w >= d) continue;
        for (int k = 1; k < kSubBands; ++k) cuts.push_back(lo + k * delta / kSubBands);
    }
    // Levels of an infinite strain range are not numbers; they cannot cut anything.
    std::erase_if(cuts, [](double c) { return std::isnan(c); });
    std::sort(cuts.begin(), cuts.end());
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The region of smallest |area| (the earlier one on a tie) among those of at least three
// vertices, other than `self`, that hold `ring` (boundaries within `tol` touching: a region
// drawn against its container's edge lies in it, however the section is turned); kNone when
// there is none.
std::size_t container_of(std::span<const Point> ring, const std::vector<ConcreteRegion>& regions, std::size_t self,
                         double tol) {
    if (ring.empty()) return kNone;
    std::size_t best = kNone;
    double best_area = 0.0;
    for (std::size_t q = 0; q < regions.size(); ++q) {
        const auto& poly = regions[q].polygon;
        if (q == self || poly.size() < 3) continue;
        if (!planar::ring_within(ring, poly, tol)) continue;
        const double area = std::fabs(planar::signed_area(poly));
        if (best == kNone || area < best_area) {
            best = q;
            best_area = area;
        }
    }
    return best;
}

const ConcreteMaterial& law_of(const ConcreteSection& s, std::size_t container) {
    return container == kNone ? s.concrete : s.regions[container].material;
}

// A bar as a point area: stress and tangent weighted by its area.
void add_point(SectionResponse& acc, double stress, double tangent, double weight, double x, double y) {
    const double ea = tangent * weight;
    acc.k00 += ea;
    acc.k01 += ea * x;
    acc.k02 += ea * y;
    acc.k11 += ea * x * x;
    acc.k12 += ea * x * y;
    acc.k22 += ea * y * y;
    const double sa = stress * weight;
    acc.n += sa;
    acc.m_y += sa * x;
    acc.m_x += sa * y;
}

}  // namespace

void integrate_ring(std::span<const Point> input, const StrainPlane& plane, const ConcreteMaterial& concrete,
                    SectionResponse& acc, double sign, Workspace& ws) {
    const std::size_t n = input.size();
    // Fewer than three vertices enclose nothing, whatever a clip would make of them.
    if (n < 3) return;
    const bool reverse = planar::signed_area(input) < 0.0;
    ws.ring.resize(n);
    double e_min = kInf, e_max = -kInf;
    bool any_nan = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = input[reverse ? n - 1 - i : i];
        const double e = plane.at(p.x, p.y);
        ws.ring[i] = {p.x, p.y, e};
        e_min = std::fmin(e_min, e);
        e_max = std::fmax(e_max, e);
        any_nan = any_nan || std::isnan(e);
    }
    band_cuts(e_min, e_max, concrete, ws.cuts);

    MemoLaw law(concrete);
    const std::size_t m = ws.cuts.size();
    for (std::size_t b = 0; b <= m; ++b) {
        const double lo = b == 0 ? -kInf : ws.cuts[b - 1];
        const double hi = b == m ? kInf : ws.cuts[b];
        const std::vector<Vertex>* poly = &ws.ring;
        // A pass that would keep every vertex returns the polygon unchanged: skip it.
        if (std::isfinite(hi) && (any_nan || !(e_max <= hi))) {
            clip<true>(*poly, ws.clipped, hi, plane);
            poly = &ws.clipped;
        }
        if (std::isfinite(lo) && (poly != &ws.ring || any_nan || !(e_min >= lo))) {
            clip<false>(*poly, ws.band, lo, plane);
            poly = &ws.band;
        }
        if (poly->size() < 3) continue;
        integrate_band(*poly, plane, law, acc, sign, ws);
    }
}

SectionResponse integrate(const ConcreteSection& s, const StrainPlane& plane, Workspace& ws) {
    ++ws.counts.integrations;
    SectionResponse acc;
    integrate_ring(s.outer, plane, s.concrete, acc, 1.0, ws);
    // The tolerance of the section's own check.
    const double tol = s.regions.empty() ? 0.0 : planar::snap_tolerance(planar::finite_bounds(s.outer));
    for (const auto& hole : s.holes)
        integrate_ring(hole, plane, law_of(s, container_of(hole, s.regions, kNone, tol)), acc, -1.0, ws);
    for (std::size_t r = 0; r < s.regions.size(); ++r) {
        const ConcreteRegion& region = s.regions[r];
        integrate_ring(region.polygon, plane, region.material, acc, 1.0, ws);
        integrate_ring(region.polygon, plane, law_of(s, container_of(region.polygon, s.regions, r, tol)), acc, -1.0, ws);
    }
    for (const Bar& bar : s.bars) {
        const double e = plane.at(bar.x, bar.y);
        // An unconfined bar takes no compression; at exactly zero strain it is evaluated.
        if (!bar.confined && e < 0.0) continue;
        add_point(acc, bar.steel.stress(e), bar.steel.tangent(e), bar.area, bar.x, bar.y);
    }
    return acc;
}

SectionResponse integrate(const ConcreteSection& s, const StrainPlane& plane) {
    Workspace ws;
    return integrate(s, plane, ws);
}

SectionResponse integrate_prestressed(const ConcreteSection& s, const StrainPlane& plane,
                                      std::optional<std::span<const ResolvedTendon>> resolved, Workspace& ws) {
    SectionResponse acc = integrate(s, plane, ws);
    if (!resolved) return acc;
    const std::size_t count = std::min(s.tendons.size(), resolved->size());
    for (std::size_t i = 0; i < count; ++i) {
        const Tendon& t = s.tendons[i];
        const ResolvedTendon& r = (*resolved)[i];
        const double c = t.direction_factor();
        const TendonStress ts = tendon_stress(t.strand, r, plane.at(t.x, t.y));
        const double f = t.area * c * ts.stress;
        const double h = t.area * c * r.rho * r.xi_1 * ts.strand_tangent;
        acc.n += f;
        acc.m_y += f * t.x;
        acc.m_x += f * t.y;
        acc.k00 += h;
        acc.k01 += h * t.x;
        acc.k02 += h * t.y;
        acc.k11 += h * t.x * t.x;
        acc.k12 += h * t.x * t.y;
        acc.k22 += h * t.y * t.y;
    }
    return acc;
}

SectionResponse integrate_prestressed(const ConcreteSection& s, const StrainPlane& plane,
                                      std::optional<std::span<const ResolvedTendon>> resolved) {
    Workspace ws;
    return integrate_prestressed(s, plane, resolved, ws);
}

}  // namespace tavrix::rc::monomial

namespace tavrix::rc {

TendonStress tendon_stress(const material::StrandMaterial& strand, const ResolvedTendon& r, double e_c) noexcept {
    const double total = r.pre_strain + e_c;
    const double s_pre = strand.stress(r.pre_strain);
    const material::StressTangent tot = material::stress_tangent(strand, total);
    const double overstress = r.rho * r.xi_1 * (tot.stress - s_pre);
    return {total, s_pre + overstress, overstress, tot.tangent};
}

}  // namespace tavrix::rc
