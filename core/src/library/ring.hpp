// Building the rings of the library's shapes point by point.
#pragma once

#include <initializer_list>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

#include "tavrix/library.hpp"
#include "tavrix/user_number.hpp"

namespace tavrix::library::detail {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kHalfPi = kPi / 2.0;
inline constexpr double kThreeHalfPi = 3.0 * kPi / 2.0;

// Refuses, before any point is built, a parameter that is not a finite number (a NaN would pass
// every strict comparison of a shape's checks and choose a branch, an infinity would reach the
// ring): DegeneratePolygon "<shape>: <name> must be a finite number, got <value>" for the first
// such parameter in order.
Result<void> finite_parameters(std::string_view shape, std::initializer_list<NamedNumber> parameters);

// The parameters of a shape, checked in order before any point is built; the first rule that
// fails is the refusal, of kind DegeneratePolygon with the detail "<shape>: <text>":
//   every parameter (on construction): "<name> must be a finite number, got <value>", as
//     finite_parameters;
//   positive(names):     "<name> must be a finite positive value, got <value>" (a length the
//                        shape needs: a depth, a width, a thickness);
//   non_negative(names, drawn): "<name> must be a finite non-negative value, got <value>" (a
//                        radius of 0 is the sharp corner, a lip or a haunch height of 0 is none),
//                        where the value is drawn (a haunch width where its height draws the
//                        haunch);
//   fits(holds, what):   "<what>" unless `holds` (dimensions that leave no shape together:
//                        flanges that meet, a wall through the width it hollows, a radius
//                        without room).
// Rules after a failure are passed over, so a later comparison may read a refused number.
class ShapeCheck {
public:
    ShapeCheck(std::string_view shape, std::initializer_list<NamedNumber> parameters);
    ShapeCheck& positive(std::initializer_list<std::string_view> names);
    ShapeCheck& non_negative(std::initializer_list<std::string_view> names, bool drawn = true);
    ShapeCheck& fits(bool holds, std::string_view what);
    Result<void> result() const;

private:
    ShapeCheck& sign_rule(std::initializer_list<std::string_view> names, bool zero_allowed);
    std::string_view shape_;
    std::vector<NamedNumber> parameters_;
    std::optional<TavrixError> error_;
};

// Collects one open ring. The first failure (a corner or a ring with more points than the
// limit) sticks and is returned by `take`, so shape code reads as the list of its points.
class RingBuilder {
public:
    RingBuilder& point(double x, double y);
    // A `draw_radius` corner of n points sweeping s from t0, at least its two ends (the chord)
    // where the radius is not zero: a count below 2 draws the chord, as 2 does.
    RingBuilder& arc(std::uint64_t n, bool ccw, double cx, double cy, double r, double t0, double s = kHalfPi);
    // Removes the last point collected, if any.
    RingBuilder& drop_last();
    Result<Ring> take();

private:
    bool room_for(std::uint64_t more);
    Ring ring_;
    std::optional<TavrixError> error_;
};

// n points (a·cos θ_i, b·sin θ_i) with θ_i = 2iπ/n, starting on the +x axis.
Result<Ring> ellipse_ring(std::uint64_t n, double a, double b);

// The geometry of one outer ring and no hole.
Result<Geometry> solid(Result<Ring> outer);
// The geometry of one outer ring less one hole.
Result<Geometry> hollow(Result<Ring> outer, Result<Ring> hole);

}  // namespace tavrix::library::detail
