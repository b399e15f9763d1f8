#include "tavrix/rc/section.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "concrete_area.hpp"
#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::rc {
namespace {

using section_detail::require_at_most;

// Adds `weight` times the ring made counter-clockwise: a clockwise ring is summed from a
// reversed copy, so that a ring and its reverse give the same bits.
void add_counter_clockwise(planar::Moments& m, std::span<const Point> ring, double weight) {
    if (!(planar::signed_area(ring) < 0.0)) return m.add_ring(ring, weight);
    const Ring reversed(ring.rbegin(), ring.rend());
    m.add_ring(reversed, weight);
}

// Outer contour less holes about the section's local origin.
planar::Moments gross_sums(const ConcreteSection& s) {
    planar::Moments m{s.local_origin()};
    add_counter_clockwise(m, s.outer, 1.0);
    for (const auto& hole : s.holes) add_counter_clockwise(m, hole, -1.0);
    return m;
}

// The gross sums less the deducted area of every tendon in the concrete (`in`, per tendon).
planar::Moments net_sums(const ConcreteSection& s, const std::vector<bool>& in) {
    planar::Moments m = gross_sums(s);
    for (std::size_t i = 0; i < s.tendons.size(); ++i)
        if (in[i]) m.add_point(-s.tendons[i].deducted_area(), {s.tendons[i].x, s.tendons[i].y});
    return m;
}

bool finite(const SectionProperties& p) {
    return std::isfinite(p.area) && std::isfinite(p.cx) && std::isfinite(p.cy) && std::isfinite(p.i_xx) &&
           std::isfinite(p.i_yy) && std::isfinite(p.i_xy);
}

SectionProperties about_centroid(const planar::Moments& m) {
    const AreaMoments c = m.about_centroid();
    return {c.area, c.cx, c.cy, c.ixx_c, c.iyy_c, c.ixy_c};
}

}  // namespace

Point ConcreteSection::local_origin() const {
    Bounds box = Bounds::none();
    box.widen(outer);
    return tavrix::local_origin(box);
}

ConcreteSection ConcreteSection::translated(double dx, double dy) const {
    ConcreteSection moved = *this;
    const Point d{dx, dy};
    for (Point& p : moved.outer) p = p + d;
    for (auto& hole : moved.holes)
        for (Point& p : hole) p = p + d;
    for (ConcreteRegion& region : moved.regions)
        for (Point& p : region.polygon) p = p + d;
    for (Bar& b : moved.bars) b.x += dx, b.y += dy;
    for (Tendon& t : moved.tendons) t.x += dx, t.y += dy;
    for (ReinfZone& zone : moved.zones)
        for (Point& p : zone.control_points) p = p + d;
    return moved;
}

SectionProperties ConcreteSection::properties(bool net) const {
    if (!net) return about_centroid(gross_sums(*this));
    return about_centroid(net_sums(*this, section_detail::tendons_in_concrete(*this)));
}

Result<SectionProperties> ConcreteSection::homog_properties(double n) const {
    if (auto ok = material::require_finite_positive("modular ratio n", n); !ok)
        return std::unexpected(std::move(ok.error()));
    const std::vector<bool> in = section_detail::tendons_in_concrete(*this);
    const planar::Moments net = net_sums(*this, in);
    planar::Moments m = net;
    for (const Bar& b : bars) m.add_point(n * b.area, {b.x, b.y});
    for (std::size_t i = 0; i < tendons.size(); ++i)
        if (in[i]) m.add_point(n * tendons[i].area, {tendons[i].x, tendons[i].y});
    const SectionProperties homogenised = about_centroid(m);
    // The steel areas are bounded (kMaxSteelArea) and the net sums finite: an overflow here comes
    // from the ratio.
    if (!finite(homogenised) && finite(about_centroid(net)))
        return material::refuse_value("modular ratio n", "must leave the homogenised properties finite", n);
    return homogenised;
}

// The sums start from -0.0, the neutral element of floating addition, so that a sum of no
// terms is -0.0 and a sum of zeros keeps their sign.
double ConcreteSection::steel_area() const noexcept {
    double sum = -0.0;
    for (const Bar& b : bars) sum += b.area;
    return sum;
}

double ConcreteSection::tendon_area() const noexcept {
    double sum = -0.0;
    for (const Tendon& t : tendons) sum += t.area;
    return sum;
}

Result<void> ConcreteSection::add_bar(double x, double y, double area, const material::SteelMaterial& steel,
                                      bool confined) {
    if (auto ok = require_at_most("bar area area", area, kMaxSteelArea); !ok) return ok;
    bars.push_back(Bar{steel, x, y, area, confined});
    return {};
}

void ConcreteSection::add_hole(std::vector<Point> hole) { holes.push_back(std::move(hole)); }

void ConcreteSection::add_region(std::vector<Point> polygon, const material::ConcreteMaterial& region_material) {
    regions.push_back(ConcreteRegion{region_material, std::move(polygon)});
}

Result<void> ConcreteSection::add_bar_array(std::span<const Point> positions, double area,
                                            const material::SteelMaterial& steel, bool confined) {
    if (auto ok = require_at_most("bar area area", area, kMaxSteelArea); !ok) return ok;
    for (const Point& p : positions) bars.push_back(Bar{steel, p.x, p.y, area, confined});
    return {};
}

namespace {

// A duct of no positive bore is no duct.
double stored_duct(double dia) { return dia > 0.0 ? dia : 0.0; }

// The refusal of a tendon's strand area and duct diameter that add_tendon would store.
Result<void> check_new_tendon(double area, double duct_dia) {
    return material::first_refusal({require_at_most("tendon area area", area, kMaxSteelArea),
                                    require_at_most("duct diameter duct_dia", duct_dia, kMaxDiameter)});
}

}  // namespace

Result<void> ConcreteSection::add_tendon(double x, double y, double area, const material::StrandMaterial& strand,
                                         Bond bond, double alpha_y, double alpha_z, double duct_dia) {
    if (auto ok = check_new_tendon(area, duct_dia); !ok) return ok;
    tendons.push_back(Tendon{strand, x, y, area, alpha_y, alpha_z, stored_duct(duct_dia), bond});
    return {};
}

Result<void> ConcreteSection::add_tendon_array(std::span<const Point> positions, double area,
                                               const material::StrandMaterial& strand, Bond bond, double duct_dia) {
    if (auto ok = check_new_tendon(area, duct_dia); !ok) return ok;
    for (const Point& p : positions)
        tendons.push_back(Tendon{strand, p.x, p.y, area, 0.0, 0.0, stored_duct(duct_dia), bond});
    return {};
}

Result<void> ConcreteSection::set_duct_dia(std::uint64_t index, double dia) {
    if (auto ok = require_at_most("duct diameter dia", dia, kMaxDiameter); !ok) return ok;
    if (index < tendons.size()) tendons[index].duct_dia = dia;
    return {};
}

Result<void> ConcreteSection::set_all_duct_dia(double dia) {
    if (auto ok = require_at_most("duct diameter dia", dia, kMaxDiameter); !ok) return ok;
    for (Tendon& t : tendons) t.duct_dia = dia;
    return {};
}

void ConcreteSection::set_pile(double k3, double fck_star) {
    section_type.k3 = k3;
    section_type.fck_star = fck_star;
    section_type.kind = SectionType::Kind::Pile;
}

void ConcreteSection::set_caisson() { section_type.kind = SectionType::Kind::BoxGirder; }

void ConcreteSection::set_normal() { section_type.kind = SectionType::Kind::Normal; }

void ConcreteSection::add_zone(std::string name, std::vector<std::size_t> bar_indices, bool dimensionable) {
    zones.push_back(ReinfZone{std::move(name), std::move(bar_indices), {}, dimensionable});
}

Result<void> ConcreteSection::add_zone_band(std::string name, int axis, double lo, double hi) {
    for (const auto& [bound, value] : {std::pair{"band bound lo", lo}, std::pair{"band bound hi", hi}})
        if (std::isnan(value)) return material::refuse_value(bound, "must be a number", value);
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double c = axis == 0 ? bars[i].x : bars[i].y;
        if (lo <= c && c <= hi) selected.push_back(i);  // false for a NaN coordinate
    }
    add_zone(std::move(name), std::move(selected), true);
    return {};
}

Result<double> rebar_area(double dia) {
    // The diameter is squared: a negative one would pass for its magnitude, and one near the
    // largest double would give an infinite area.
    if (auto ok = material::first_refusal({material::require_finite_positive("bar diameter dia", dia),
                                           require_at_most("bar diameter dia", dia, kMaxDiameter)});
        !ok)
        return std::unexpected(std::move(ok.error()));
    return disc_area(dia);
}

}  // namespace tavrix::rc
