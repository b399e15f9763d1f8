#include "tavrix/rc/section.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "tavrix/material/checks.hpp"
#include "tavrix/planar.hpp"

namespace tavrix::rc {
namespace {

// Adds `weight` times the ring made counter-clockwise: a clockwise ring is summed from a
// reversed copy, so that a ring and its reverse give the same bits.
void add_counter_clockwise(planar::Moments& m, std::span<const Point> ring, double weight) {
    if (!(planar::signed_area(ring) < 0.0)) return m.add_ring(ring, weight);
    const Ring reversed(ring.rbegin(), ring.rend());
    m.add_ring(reversed, weight);
}

// Outer contour less holes, and with `net` less every tendon's deducted area, about the
// section's local origin.
planar::Moments concrete_sums(const ConcreteSection& s, bool net) {
    planar::Moments m{s.local_origin()};
    add_counter_clockwise(m, s.outer, 1.0);
    for (const auto& hole : s.holes) add_counter_clockwise(m, hole, -1.0);
    if (net) {
        for (const Tendon& t : s.tendons) m.add_point(-t.deducted_area(), {t.x, t.y});
    }
    return m;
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

SectionProperties ConcreteSection::properties(bool net) const { return about_centroid(concrete_sums(*this, net)); }

Result<SectionProperties> ConcreteSection::homog_properties(double n) const {
    if (auto ok = material::require_finite_positive("modular ratio n", n); !ok)
        return std::unexpected(std::move(ok.error()));
    planar::Moments m = concrete_sums(*this, true);
    for (const Bar& b : bars) m.add_point(n * b.area, {b.x, b.y});
    for (const Tendon& t : tendons) m.add_point(n * t.area, {t.x, t.y});
    return about_centroid(m);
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

void ConcreteSection::add_bar(double x, double y, double area, const material::SteelMaterial& steel,
                              bool confined) {
    bars.push_back(Bar{steel, x, y, area, confined});
}

void ConcreteSection::add_hole(std::vector<Point> hole) { holes.push_back(std::move(hole)); }

void ConcreteSection::add_region(std::vector<Point> polygon, const material::ConcreteMaterial& region_material) {
    regions.push_back(ConcreteRegion{region_material, std::move(polygon)});
}

void ConcreteSection::add_bar_array(std::span<const Point> positions, double area,
                                    const material::SteelMaterial& steel, bool confined) {
    for (const Point& p : positions) bars.push_back(Bar{steel, p.x, p.y, area, confined});
}

namespace {

// A duct of no positive bore is no duct.
double stored_duct(double dia) { return dia > 0.0 ? dia : 0.0; }

}  // namespace

void ConcreteSection::add_tendon(double x, double y, double area, const material::StrandMaterial& strand, Bond bond,
                                 double alpha_y, double alpha_z, double duct_dia) {
    tendons.push_back(Tendon{strand, x, y, area, alpha_y, alpha_z, stored_duct(duct_dia), bond});
}

void ConcreteSection::add_tendon_array(std::span<const Point> positions, double area,
                                       const material::StrandMaterial& strand, Bond bond, double duct_dia) {
    for (const Point& p : positions) add_tendon(p.x, p.y, area, strand, bond, 0.0, 0.0, duct_dia);
}

void ConcreteSection::set_duct_dia(std::uint64_t index, double dia) {
    if (index < tendons.size()) tendons[index].duct_dia = dia;
}

void ConcreteSection::set_all_duct_dia(double dia) {
    for (Tendon& t : tendons) t.duct_dia = dia;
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
    // The diameter is squared: a negative one would pass for its magnitude.
    if (auto ok = material::require_finite_positive("bar diameter dia", dia); !ok)
        return std::unexpected(std::move(ok.error()));
    return disc_area(dia);
}

}  // namespace tavrix::rc
