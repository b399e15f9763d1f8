// Built-up outlines of French bridge practice: the T-beam with cantilevered slab, the I with
// unequal flanges and the single-cell box girder with cantilevers. Each checks its
// parameters in a fixed order and reports the first failure.
#include <cmath>
#include <string_view>

#include "library/ring.hpp"
#include "tavrix/format.hpp"

namespace tavrix::library::steel {
namespace {

std::unexpected<TavrixError> refuse(std::string_view message) {
    return fail(ErrorKind::DegeneratePolygon, std::string(message));
}

std::unexpected<TavrixError> refuse_caisson(std::string_view message) {
    return refuse(fill("CAISSON: {}", message));
}

// Width of a haunch (joue): a height given with a width of exactly 0 means 45 degrees.
double joue_width(double hj, double lj) { return hj > 0.0 && lj == 0.0 ? hj : lj; }

}  // namespace

Result<Geometry> tee_encorbellement(double ht, double lt, double he, double ho, double le, double hj, double lj) {
    if (auto ok = detail::ShapeCheck("TE_ENCORBELLEMENT",
                                     {{"ht", ht}, {"lt", lt}, {"he", he}, {"ho", ho}, {"le", le}, {"hj", hj}, {"lj", lj}})
                      .positive({"ht", "lt"})
                      .non_negative({"le", "hj"})  // a haunch height of 0 is no haunch
                      .non_negative({"lj"}, hj > 0.0)
                      .result();
        !ok)
        return std::unexpected(ok.error());
    const double ljw = joue_width(hj, lj);
    const double bw = lt - 2.0 * le;  // web width
    const double hw = ht - ho;        // slab soffit at the cantilever root
    const double yj = hw + (ho - he) * ljw / le;
    if (bw <= 0.0) return refuse("TE_ENCORBELLEMENT: cantilevers wider than the total width (web <= 0)");
    if (he <= 0.0 || ho >= ht || ho <= 0.0)
        return refuse("TE_ENCORBELLEMENT: table thickness must satisfy 0 < ho < ht and he > 0");
    if (hj > hw || ljw > le) return refuse("TE_ENCORBELLEMENT: joue exceeds the web height or the cantilever width");

    const bool joue = hj > 0.0;
    const double hb = bw * 0.5, hl = lt * 0.5;
    const double web_top = joue ? hw - hj : hw;
    detail::RingBuilder ring;
    ring.point(-hb, 0.0).point(hb, 0.0).point(hb, web_top);
    if (joue) ring.point(hb + ljw, yj);
    ring.point(hl, ht - he).point(hl, ht).point(-hl, ht).point(-hl, ht - he);
    if (joue) ring.point(-hb - ljw, yj);
    ring.point(-hb, web_top);
    return detail::solid(ring.take());
}

Result<Geometry> i_section_asymmetric(double ht, double la, double lt_sup, double lt_inf, double ht_sup,
                                      double ht_inf, double hj_sup, double lj_sup, double hj_inf, double lj_inf) {
    if (auto ok = detail::ShapeCheck("asymmetric I",
                                     {{"ht", ht}, {"la", la}, {"lt_sup", lt_sup}, {"lt_inf", lt_inf}, {"ht_sup", ht_sup},
                                      {"ht_inf", ht_inf}, {"hj_sup", hj_sup}, {"lj_sup", lj_sup}, {"hj_inf", hj_inf},
                                      {"lj_inf", lj_inf}})
                      .positive({"ht", "la", "lt_sup", "lt_inf", "ht_sup", "ht_inf"})
                      .non_negative({"hj_sup", "hj_inf"})  // the web vertices read them as given
                      .non_negative({"lj_sup"}, hj_sup > 0.0)
                      .non_negative({"lj_inf"}, hj_inf > 0.0)
                      .result();
        !ok)
        return std::unexpected(ok.error());
    const double ljs = joue_width(hj_sup, lj_sup);
    const double lji = joue_width(hj_inf, lj_inf);
    const double hw = ht - ht_sup - ht_inf;  // clear web height
    if (hw <= 0.0) return refuse("asymmetric I: flange thicknesses exceed the total height");
    if (la > lt_sup || la > lt_inf) return refuse("asymmetric I: web is wider than a flange");
    if (hj_sup + hj_inf >= hw)
        return refuse("asymmetric I: joues consume the clear web height (hj_sup + hj_inf >= web)");
    if (la / 2.0 + lji > lt_inf / 2.0 || la / 2.0 + ljs > lt_sup / 2.0)
        return refuse("asymmetric I: joue width exceeds the flange overhang");

    const double hla = la * 0.5, hs = lt_sup * 0.5, hi = lt_inf * 0.5;
    const double y_sup = ht - ht_sup;  // soffit of the top flange
    // The web vertices use the haunch heights as given, so a zero height puts them on the flange.
    const double web_low = ht_inf + hj_inf, web_high = y_sup - hj_sup;
    detail::RingBuilder ring;
    ring.point(-hi, 0.0).point(hi, 0.0).point(hi, ht_inf);
    if (hj_inf > 0.0) ring.point(hla + lji, ht_inf);
    ring.point(hla, web_low).point(hla, web_high);
    if (hj_sup > 0.0) ring.point(hla + ljs, y_sup);
    ring.point(hs, y_sup).point(hs, ht).point(-hs, ht).point(-hs, y_sup);
    if (hj_sup > 0.0) ring.point(-hla - ljs, y_sup);
    ring.point(-hla, web_high).point(-hla, web_low);
    if (hj_inf > 0.0) ring.point(-hla - lji, ht_inf);
    ring.point(-hi, ht_inf);
    return detail::solid(ring.take());
}

Result<Geometry> caisson_section(double ht, double lt, double he, double ho, double le, double e_ext, double e_int,
                                 double e_ame, double l_int, double crete, double devers, double l_gi, double h_gi,
                                 double l_ge, double h_ge, double hj, double lj) {
    // The soffit width l_int (0 or less: webs from the root), the crown and the cross-fall take any
    // sign, a haunch or a gusset of 0 or less is none; the slabs and the webs need a thickness.
    if (auto ok = detail::ShapeCheck(
                      "CAISSON", {{"ht", ht}, {"lt", lt}, {"he", he}, {"ho", ho}, {"le", le}, {"e_ext", e_ext},
                                  {"e_int", e_int}, {"e_ame", e_ame}, {"l_int", l_int}, {"crete", crete},
                                  {"devers", devers}, {"l_gi", l_gi}, {"h_gi", h_gi}, {"l_ge", l_ge}, {"h_ge", h_ge},
                                  {"hj", hj}, {"lj", lj}})
                      .positive({"e_ext", "e_int", "e_ame"})
                      .non_negative({"lj"}, hj > 0.0)
                      .result();
        !ok)
        return std::unexpected(ok.error());
    const double ljw = joue_width(hj, lj);
    const double half = lt / 2.0;
    const double xw = half - le;   // outer web face at the cantilever root
    const double hwo = ht - ho;    // cantilever soffit at the root
    const double xb = l_int > 0.0 ? l_int / 2.0 : xw;  // half-width of the soffit
    const bool joue = hj > 0.0;
    const double xt = joue ? xw - ljw : xw;  // top of the straight outer web face
    const double yt = joue ? hwo - hj : hwo;
    // Inner web face: the outer face moved inwards by the horizontal web width.
    const double k = (xt - xb) / yt;
    const double th = e_ame * std::sqrt(k * k + 1.0);
    const auto inner_x = [&](double y) { return y * k + xb - th; };
    const double ceiling = ht - e_ext;
    const double hc = ceiling - e_int;  // cell height
    const double xi = inner_x(e_int);
    const double xs = inner_x(ceiling);
    const bool gussets_low = h_gi > 0.0 && l_gi > 0.0;
    const bool gussets_high = h_ge > 0.0 && l_ge > 0.0;
    const double gi = gussets_low ? l_gi : 0.0;
    const double ge = gussets_high ? l_ge : 0.0;
    // Deck top with crown at the centre line and cross-fall (positive raises the right side).
    const auto deck = [&](double x) { return x * devers / 100.0 + ((1.0 - 2.0 * std::fabs(x) / lt) * crete + ht); };

    if (le <= 0.0 || xw <= 0.0) return refuse_caisson("need 0 < le < lt/2 (no cantilever -> use box_girder_section)");
    if (he <= 0.0 || ho >= ht || ho <= 0.0)
        return refuse_caisson("table thickness must satisfy 0 < ho < ht and he > 0");
    if (hc <= 0.0) return refuse_caisson("slab thicknesses exceed the height (cell height <= 0)");
    if (hj > hwo || ljw >= xw)
        return refuse_caisson("cantilever joue exceeds the web height (hj) or reaches the centre (lj)");
    if (xi <= 0.0 || xs <= 0.0)
        return refuse_caisson("web thickness e_ame closes the cell (inner face crosses the centre)");
    if (h_ge >= hc || l_ge >= xs || h_gi >= hc || l_gi >= xi)
        return refuse_caisson("gusset exceeds the cell dimensions");
    if (gussets_low && gussets_high && e_int + h_gi >= ceiling - h_ge)
        return refuse_caisson("intrados and extrados gussets overlap on the web (combined height >= cell)");
    if (ht - he >= deck(half) || ht - he >= deck(-half))
        return refuse_caisson("crown/cross-fall drops an extrados tip to or below the soffit tip");

    detail::RingBuilder outer;
    outer.point(-xb, 0.0).point(xb, 0.0).point(xt, yt);
    if (joue) outer.point(xw, hwo);
    outer.point(half, ht - he).point(half, deck(half));
    if (crete > 0.0) outer.point(0.0, deck(0.0));
    outer.point(-half, deck(-half)).point(-half, ht - he);
    if (joue) outer.point(-xw, hwo);
    outer.point(-xt, yt);

    // The cell's ceiling stays horizontal whatever the crown and cross-fall.
    const double y_gi = e_int + h_gi, y_ge = ceiling - h_ge;
    detail::RingBuilder cell;
    cell.point(-(xi - gi), e_int).point(xi - gi, e_int);
    if (gussets_low) cell.point(inner_x(y_gi), y_gi);
    if (gussets_high) cell.point(inner_x(y_ge), y_ge);
    cell.point(xs - ge, ceiling).point(-(xs - ge), ceiling);
    if (gussets_high) cell.point(-inner_x(y_ge), y_ge);
    if (gussets_low) cell.point(-inner_x(y_gi), y_gi);
    return detail::hollow(outer.take(), cell.take());
}

}  // namespace tavrix::library::steel
