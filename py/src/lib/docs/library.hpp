// Docstrings of the `library` submodule, verbatim. The first line of each is the signature.
#pragma once

namespace tavrix::py::doc {

// Each callable docstring here starts with its Python signature and then the "\n--\n\n" separator,
// which is the layout CPython reads as a text signature. inspect.signature takes the parameters
// from that header, and the header is stripped from __doc__. The section builders have nothing
// after the separator, so their visible docstring body is empty.
inline constexpr const char* rectangular_section = "rectangular_section(d, b)\n--\n\n";
inline constexpr const char* circular_section = "circular_section(d, n)\n--\n\n";
inline constexpr const char* circular_section_by_area = "circular_section_by_area(area, n)\n--\n\n";
inline constexpr const char* elliptical_section = "elliptical_section(d_x, d_y, n)\n--\n\n";
inline constexpr const char* triangular_section = "triangular_section(b, h)\n--\n\n";
inline constexpr const char* cruciform_section = "cruciform_section(d, b, t, r, n_r)\n--\n\n";
inline constexpr const char* i_section = "i_section(d, b, t_f, t_w, r, n_r)\n--\n\n";
inline constexpr const char* channel_section = "channel_section(d, b, t_f, t_w, r, n_r)\n--\n\n";
inline constexpr const char* tee_section = "tee_section(d, b, t_f, t_w, r, n_r)\n--\n\n";
inline constexpr const char* i_section_asymmetric =
    "i_section_asymmetric(ht, la, lt_sup, lt_inf, ht_sup, ht_inf, hj_sup, lj_sup, hj_inf, lj_inf)\n--\n\n";
inline constexpr const char* tee_encorbellement = "tee_encorbellement(ht, lt, he, ho, le, hj, lj)\n--\n\n";
inline constexpr const char* angle_section = "angle_section(d, b, t, r_r, r_t, n_r)\n--\n\n";
inline constexpr const char* rectangular_hollow_section = "rectangular_hollow_section(d, b, t, r_out, n_r)\n--\n\n";
inline constexpr const char* circular_hollow_section = "circular_hollow_section(d, t, n)\n--\n\n";
inline constexpr const char* elliptical_hollow_section = "elliptical_hollow_section(d_x, d_y, t, n)\n--\n\n";
inline constexpr const char* cee_section = "cee_section(d, b, l, t, r_out, n_r)\n--\n\n";
inline constexpr const char* zed_section = "zed_section(d, b_l, b_r, l, t, r_out, n_r)\n--\n\n";
inline constexpr const char* bulb_section = "bulb_section(d, b, t, r, n_r)\n--\n\n";
inline constexpr const char* box_girder_section = "box_girder_section(d, b_t, b_b, t_ft, t_fb, t_w)\n--\n\n";
// Adjacent string literals are joined by the compiler with nothing inserted between them. The
// trailing space after "h_ge," is therefore what separates it from "hj" in the parsed signature.
inline constexpr const char* caisson_section =
    "caisson_section(ht, lt, he, ho, le, e_ext, e_int, e_ame, l_int, crete, devers, l_gi, h_gi, l_ge, h_ge, "
    "hj, lj)\n--\n\n";

// Unlike the section builders, the point helpers add a one-line description after the separator,
// and that line becomes their whole visible docstring. For example, n=1 gives the midpoint of the
// segment.
inline constexpr const char* points_droite =
    "points_droite(p0, p1, n)\n--\n\n"
    "`n` evenly-spaced points along the segment `p0`->`p1`, endpoints inclusive (n=1 -> midpoint).";
inline constexpr const char* points_arc =
    "points_arc(cx, cy, r, theta0, theta1, n)\n--\n\n"
    "`n` points on the arc of radius `r` at `(cx, cy)` from `theta0` to `theta1` (radians), inclusive.";
// "No closing duplicate" means the first point is not repeated at the end, so n gives n distinct
// points around the circle.
inline constexpr const char* points_cercle =
    "points_cercle(cx, cy, d, n)\n--\n\n"
    "`n` points around the full circle of diameter `d` at `(cx, cy)` (no closing duplicate).";

}  // namespace tavrix::py::doc
