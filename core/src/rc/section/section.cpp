#include "tavrix/rc/section.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace tavrix::rc {
namespace {

// Adds g as a point area at (x, y) to the origin moments.
void add_point(RingMoments& m, double g, double x, double y) {
    m.a += g;
    m.s_x += g * x;
    m.s_y += g * y;
    m.i_y0 += g * x * x;
    m.i_x0 += g * y * y;
    m.i_xy0 += g * x * y;
}

// Outer contour less holes, and with `net` less every tendon's deducted area.
RingMoments concrete_sums(const ConcreteSection& s, bool net) {
    RingMoments m = ring_raw(s.outer);
    for (const auto& hole : s.holes) {
        const RingMoments h = ring_raw(hole);
        m.a -= h.a;
        m.s_x -= h.s_x;
        m.s_y -= h.s_y;
        m.i_x0 -= h.i_x0;
        m.i_y0 -= h.i_y0;
        m.i_xy0 -= h.i_xy0;
    }
    if (net) {
        for (const Tendon& t : s.tendons) add_point(m, -t.deducted_area(), t.x, t.y);
    }
    return m;
}

SectionProperties about_centroid(const RingMoments& m) {
    SectionProperties p;
    p.area = m.a;
    p.cx = m.s_x / m.a;
    p.cy = m.s_y / m.a;
    p.i_xx = m.i_x0 - m.a * p.cy * p.cy;
    p.i_yy = m.i_y0 - m.a * p.cx * p.cx;
    p.i_xy = m.i_xy0 - m.a * p.cx * p.cy;
    return p;
}

}  // namespace

double shoelace_sum(std::span<const Point> ring) {
    const std::size_t n = ring.size();
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = ring[i];
        const Point& q = ring[(i + 1) % n];
        sum += p.x * q.y - q.x * p.y;
    }
    return sum;
}

RingMoments ring_raw(std::span<const Point> input) {
    RingMoments m;
    const std::size_t n = input.size();
    if (n == 0) return m;
    std::vector<Point> ring(input.begin(), input.end());
    if (n >= 2 && shoelace_sum(ring) < 0.0) std::reverse(ring.begin(), ring.end());
    for (std::size_t i = 0; i < n; ++i) {
        const double xi = ring[i].x, yi = ring[i].y;
        const double xj = ring[(i + 1) % n].x, yj = ring[(i + 1) % n].y;
        const double c = xi * yj - xj * yi;
        m.a += c;
        m.s_x += (xi + xj) * c;
        m.s_y += (yi + yj) * c;
        m.i_y0 += (xi * xi + xi * xj + xj * xj) * c;
        m.i_x0 += (yi * yi + yi * yj + yj * yj) * c;
        m.i_xy0 += (2.0 * xi * yi + xi * yj + xj * yi + 2.0 * xj * yj) * c;
    }
    m.a /= 2.0;
    m.s_x /= 6.0;
    m.s_y /= 6.0;
    m.i_x0 /= 12.0;
    m.i_y0 /= 12.0;
    m.i_xy0 /= 24.0;
    return m;
}

SectionProperties ConcreteSection::properties(bool net) const { return about_centroid(concrete_sums(*this, net)); }

SectionProperties ConcreteSection::homog_properties(double n) const {
    RingMoments m = concrete_sums(*this, true);
    for (const Bar& b : bars) add_point(m, n * b.area, b.x, b.y);
    for (const Tendon& t : tendons) add_point(m, n * t.area, t.x, t.y);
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

void ConcreteSection::add_zone_band(std::string name, int axis, double lo, double hi) {
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const double c = axis == 0 ? bars[i].x : bars[i].y;
        if (lo <= c && c <= hi) selected.push_back(i);  // false for a NaN coordinate
    }
    add_zone(std::move(name), std::move(selected), true);
}

Result<void> ConcreteSection::check_steel() const {
    // A non-finite area or position would reach every integral as an infinite or NaN force,
    // and the bisections that find an ultimate plane take such a residual for a sign change.
    const auto refuse = [](const char* what, std::size_t index, const char* quantity) {
        return fail(ErrorKind::UnsupportedOperation,
                    std::string(what) + " " + std::to_string(index) + " has " + quantity + " that is not a finite number");
    };
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const Bar& b = bars[i];
        if (!std::isfinite(b.area)) return refuse("bar", i, "an area");
        if (!std::isfinite(b.x) || !std::isfinite(b.y)) return refuse("bar", i, "a position");
    }
    for (std::size_t i = 0; i < tendons.size(); ++i) {
        const Tendon& t = tendons[i];
        if (!std::isfinite(t.area)) return refuse("tendon", i, "an area");
        if (!std::isfinite(t.x) || !std::isfinite(t.y)) return refuse("tendon", i, "a position");
        if (!std::isfinite(t.duct_dia)) return refuse("tendon", i, "a duct diameter");
    }
    return {};
}

}  // namespace tavrix::rc
