"""What no computation of a concrete section can use, refused before any work with a TavrixError
that names it: an outline, hole, region, bar or tendon that the section stores as given and every
analysis refuses; a target, prestress state, factor or option that is not a finite number; the
numbers given to the queries of a diagram or a curve. Each refusal leaves its receiver as it was,
and the sections and values next to the refused ones (a bar of zero area, a bar on the outline or
at a corner, an open band) are still answered, also drawn far from the origin and turned."""

import math

import pytest

import tavrix._tavrix as m

from test_input_refusals import assert_refused

NAN, INF = math.nan, math.inf
C30 = m.ConcreteMaterial.eurocode(30)
C50 = m.ConcreteMaterial.eurocode(50)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
UO = "unsupported operation: "
DP = "degenerate polygon: "
NPA = "non-positive material area: "
RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (0.0, 600.0)]
HOLE = [(100.0, 250.0), (200.0, 250.0), (200.0, 350.0), (100.0, 350.0)]
AREA = math.pi * 100  # a 20 mm bar


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def area_of(points):
    """|shoelace area|."""
    return abs(sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]))) / 2


def shown(value):
    """A value as a Python user sees it, the module's objects by their getters, NaN equal to NaN."""
    if isinstance(value, (list, tuple)):
        return [shown(v) for v in value]
    if type(value).__module__ == "builtins" and hasattr(m, type(value).__name__) and not isinstance(
            value, (bool, int, float, str)):
        return {k: shown(getattr(value, k)) for k in dir(value)
                if not k.startswith("_") and not callable(getattr(value, k))}
    return repr(value)


def snapshot(obj):
    values = shown(obj)
    if isinstance(obj, m.PrestressState):
        values["entries"] = repr([(obj.tension(i), obj.rho(i)) for i in range(4)])
    return values


def beam(outer=RECT):
    """300 x 600 C30/37, three 20 mm bars at y = 50 in a dimensionable zone, a bonded tendon at
    y = 120 in a 60 mm duct."""
    s = m.ConcreteSection(outer, C30)
    s.add_bar_array([(50, 50), (150, 50), (250, 50)], AREA, B500)
    s.add_tendon(150, 120, 600, Y1860, duct_dia=60.0)
    s.add_zone("bottom", [0, 1, 2])
    return s


def with_(*steps):
    """The beam after the building calls `steps`, each stored as given."""
    def make():
        s = beam()
        for step in steps:
            step(s)
        return s
    return make


def state(tension=1200.0, rho=1.0, xi_1=None):
    p = m.PrestressState.uniform(1, tension, rho)
    if xi_1 is not None:
        p.set_xi_1(xi_1)
    return p


def set_entry(p, tendon, tension, rho):
    p.set(tendon, tension, rho)
    return p


def deck(n=-1e5, label="dead", then=lambda so: None):
    """A ULS set of a dead load and a variable one, then the building call `then`."""
    so = m.Sollicitation("deck", frame="section")
    so.add_action("G", n=n, m_x=-8e7, limit_state="elu", label=label)
    so.add_action("Q", m_x=-4e7, limit_state="elu", label="traffic")
    then(so)
    return so


def interaction():
    return beam().moment_interaction(n_points=12)


def biaxial():
    return beam().biaxial(-1e5, n_points=12)


def curve():
    return beam().moment_curvature(n=-1e5, steps=8)


# (receiver maker, call on the receiver, the whole message)
REFUSALS = {
    # ---- the outline, at the analyses and properties
    "outline vertex NaN": (lambda: beam([(0, 0), (300, 0), (300, NAN), (0, 600)]), lambda s: s.ultimate_bending(),
                           DP + "outer contour vertex 2 must be a finite point, got (300, NaN)"),
    "outline vertex inf": (lambda: beam([(-INF, 0), (300, 0), (300, 600), (0, 600)]), lambda s: s.gross_properties(),
                           DP + "outer contour vertex 0 must be a finite point, got (-inf, 0)"),
    "outline of two points": (lambda: beam([(0, 0), (300, 0), (0, 0)]), lambda s: s.net_properties(),
                              DP + "outer contour has 2 distinct vertices (minimum 3)"),
    "outline without area": (lambda: beam([(0, 0), (150, 300), (300, 600)]), lambda s: s.brut_frame(),
                             NPA + "outer contour encloses no area"),
    "outline crossing itself": (lambda: beam(RECT + [(150, -100)]), lambda s: s.moment_interaction(),
                                DP + "outer contour crosses itself (edges 0 and 3)"),
    # ---- holes and regions
    "hole vertex inf": (with_(lambda s: s.add_hole([(100, 300), (INF, 300), (200, 400)])),
                        lambda s: s.homog_properties(6.0),
                        DP + "hole 0 vertex 1 must be a finite point, got (inf, 300)"),
    "hole outside": (with_(lambda s: s.add_hole([(400, 100), (450, 100), (450, 200), (400, 200)])),
                     lambda s: s.elastic_cracked_stress(-1e5, -1e8, 0.0),
                     DP + "hole 0 lies outside the outer contour"),
    "hole across the outline": (with_(lambda s: s.add_hole([(250, 300), (350, 300), (350, 400), (250, 400)])),
                                lambda s: s.sls_stress(-1e5, -1e8, 0.0),
                                DP + "hole 0 crosses the outer contour"),
    "hole eating the outline": (with_(lambda s: s.add_hole(RECT)), lambda s: s.geometric_frame(),
                                NPA + "outer contour less its holes encloses no area"),
    "region outside": (with_(lambda s: s.add_region([(0, 700), (300, 700), (300, 800), (0, 800)], C50)),
                       lambda s: s.nonlinear_stress(-1e5, -1e8, 0.0),
                       DP + "region 0 lies outside the outer contour"),
    "holes over each other": (with_(lambda s: s.add_hole(HOLE), lambda s: s.add_hole(rect(150, 300, 250, 400))),
                              lambda s: s.ultimate_bending(), DP + "hole 1 overlaps hole 0"),
    "a hole in a hole": (with_(lambda s: s.add_hole(rect(50, 200, 250, 450)), lambda s: s.add_hole(HOLE)),
                         lambda s: s.gross_properties(), DP + "hole 1 overlaps hole 0"),
    "a region over part of a hole": (with_(lambda s: s.add_hole(HOLE), lambda s: s.add_region(rect(0, 300, 300, 600), C50)),
                                     lambda s: s.section_forces(-0.002, 0.0, 0.0), DP + "region 0 overlaps hole 0"),
    "regions over each other": (with_(lambda s: s.add_region(rect(0, 300, 300, 600), C50),
                                      lambda s: s.add_region(rect(100, 200, 200, 400), C50)),
                                lambda s: s.moment_curvature(), DP + "region 1 overlaps region 0"),
    # ---- bars and tendons, by their index
    "bar of negative area": (with_(lambda s: s.add_bar(150, 550, -1.0, B500)),
                             lambda s: s.size_reinforcement(-1e5, -1e8, 0.0),
                             UO + "bar 3 area must be a finite non-negative value, got -1"),
    "bar of NaN area": (with_(lambda s: s.add_bar(150, 550, NAN, B500)), lambda s: s.biaxial(0.0),
                        UO + "bar 3 area must be a finite non-negative value, got NaN"),
    "bar outside the concrete": (with_(lambda s: s.add_bar(150, 620, AREA, B500)), lambda s: s.shear(1e5),
                                 UO + "bar 3 at (150, 620) lies outside the concrete"),
    "bar inside a hole": (with_(lambda s: s.add_hole(HOLE), lambda s: s.add_bar(150, 300, AREA, B500)),
                          lambda s: s.justify(deck(), n_points=8),
                          UO + "bar 3 at (150, 300) lies inside hole 0"),
    "bar position inf": (with_(lambda s: s.add_bar_array([(60, INF)], AREA, B500)), lambda s: s.section_forces(0, 0, 0),
                         UO + "bar 3 position must be a finite point, got (60, inf)"),
    "tendon area NaN": (with_(lambda s: s.add_tendon(150, 500, NAN, Y1860)), lambda s: s.moment_curvature(),
                        UO + "tendon 1 area must be a finite number, got NaN"),
    "tendon position NaN": (with_(lambda s: s.add_tendon_array([(NAN, 500)], 600, Y1860)),
                            lambda s: s.crack_width_section(-1e5, -1e8, 0.0),
                            UO + "tendon 1 position must be a finite point, got (NaN, 500)"),
    "tendon alpha_y NaN": (with_(lambda s: s.add_tendon(150, 500, 600, Y1860, alpha_y=NAN)),
                           lambda s: s.prestress_isostatic_action(m.PrestressState(2)),
                           UO + "tendon 1 direction alpha_y must be a finite number, got NaN"),
    "tendon alpha_z inf": (with_(lambda s: s.add_tendon(150, 500, 600, Y1860, alpha_z=INF)),
                           lambda s: s.pivot3(), UO + "tendon 1 direction alpha_z must be a finite number, got inf"),
    "duct NaN set later": (with_(lambda s: s.set_duct_dia(0, NAN)), lambda s: s.net_properties(),
                           UO + "tendon 0 duct diameter duct_dia must be a finite number, got NaN"),
    "duct inf for all": (with_(lambda s: s.set_all_duct_dia(INF)), lambda s: s.bounded_strain_interaction(),
                         UO + "tendon 0 duct diameter duct_dia must be a finite number, got inf"),
    # A duct that is not above 0 is stored as none: one that is not finite is refused as given.
    "add_tendon duct NaN": (beam, lambda s: s.add_tendon(150, 500, 600, Y1860, duct_dia=NAN),
                            UO + "duct diameter duct_dia must be a finite number, got NaN"),
    "add_tendon_array duct -inf": (beam, lambda s: s.add_tendon_array([(150, 500)], 600, Y1860, duct_dia=-INF),
                                   UO + "duct diameter duct_dia must be a finite number, got -inf"),
    # ---- the numbers of the section's own methods
    "homog_properties n 0": (beam, lambda s: s.homog_properties(0.0),
                             UO + "modular ratio n must be a finite positive value, got 0"),
    "homog_properties n NaN": (beam, lambda s: s.homog_properties(NAN),
                               UO + "modular ratio n must be a finite positive value, got NaN"),
    "rebar_area dia inf": (None, lambda _: m.ConcreteSection.rebar_area(INF),
                           UO + "bar diameter dia must be a finite positive value, got inf"),
    "add_zone_band lo NaN": (beam, lambda s: s.add_zone_band("band", "y", NAN, 100.0),
                             UO + "band bound lo must be a number, got NaN"),
    "add_zone_band hi NaN": (beam, lambda s: s.add_zone_band("band", "x", 0.0, NAN),
                             UO + "band bound hi must be a number, got NaN"),
    "effort_to_analysis n inf": (beam, lambda s: s.effort_to_analysis(INF, 0.0, 0.0, "brut"),
                                 UO + "axial force n must be a finite number, got inf"),
    "effort_to_analysis my NaN": (beam, lambda s: s.effort_to_analysis(0.0, 0.0, NAN, "section"),
                                  UO + "moment my must be a finite number, got NaN"),
    "transform_effort angle NaN": (None, lambda _: m.transform_effort(1.0, 0.0, 0.0, 10.0, 20.0, NAN),
                                   UO + "frame angle must be a finite number, got NaN"),
    "transform_effort x0 -inf": (None, lambda _: m.transform_effort(1.0, 0.0, 0.0, -INF, 20.0, 0.0),
                                 UO + "frame origin x0 must be a finite number, got -inf"),
    "section_forces chi_y inf": (beam, lambda s: s.section_forces(0.0, 0.0, INF),
                                 UO + "strain plane chi_y must be a finite number, got inf"),
    "m_a_column eps0 NaN": (beam, lambda s: s.m_a_column([0, 1], NAN, 0.0, 1e-5),
                            UO + "strain plane eps0 must be a finite number, got NaN"),
    "pile k3 NaN": (with_(lambda s: s.set_pile(NAN, 25.0)), lambda s: s.sls_stress(-1e6, -1e8, 0.0),
                    UO + "pile k3 must be a finite positive value, got NaN"),
    "pile fck_star -inf": (with_(lambda s: s.set_pile(1.0, -INF)), lambda s: s.sls_stress(-1e6, -1e8, 0.0),
                           UO + "pile fck_star must be a finite positive value, got -inf"),
    "crack kt -1": (beam, lambda s: s.crack_width_section(-1e5, -1e8, 0.0, kt=-1.0),
                    UO + "load-duration factor kt must be a finite non-negative value, got -1"),
    # With no bar in tension the width is 0 without a formula: its limit is still refused.
    "crack w_max NaN in compression": (beam, lambda s: s.crack_width_section(-1e6, 0.0, 0.0, w_max=NAN),
                                       UO + "crack-width limit w_max must be a finite non-negative value, got NaN"),
    "cover_zone f_tlim_ze NaN": (beam, lambda s: s.cover_zone(-1e5, -1e8, 0.0, state(), f_tlim_ze=NAN),
                                 UO + "tensile limit f_tlim_ze must be a finite number, got NaN"),
    "fatigue f_ct_limit inf": (beam, lambda s: s.fatigue(-1e5, -1e8, 0.0, f_ct_limit=INF),
                               UO + "tensile limit f_ct_limit must be a finite number, got inf"),
    "phi -1": (beam, lambda s: s.elastic_uncracked_stress(-1e5, -1e8, 0.0, prestress=state(), phi=-1.0),
               UO + "creep coefficient phi must be a finite non-negative value, got -1"),
    "phi inf": (beam, lambda s: s.elastic_cracked_stress(-1e5, -1e8, 0.0, prestress=state(), phi=INF),
                UO + "creep coefficient phi must be a finite non-negative value, got inf"),
    "pond NaN": (beam, lambda s: s.elastic_uncracked_stress(-1e5, -1e8, 0.0, prestress=state(),
                                                            reconciliation=m.Reconciliation.weighted_law(NAN), phi=2.0),
                 UO + "reconciliation pond must be a finite number, got NaN"),
    "size_reinforcement theta NaN": (beam, lambda s: s.size_reinforcement(-1e5, -1e8, 0.0, theta=NAN),
                                     UO + "orientation theta must be a finite number, got NaN"),
    "ultimate_bending theta inf": (beam, lambda s: s.ultimate_bending(INF), UO + "orientation theta must be a finite "
                                                                                "number, got inf"),
    "pivot3 theta NaN": (beam, lambda s: s.pivot3(NAN, -1e5, prestress=state()),
                         UO + "orientation theta must be a finite number, got NaN"),
    "moment_curvature theta -inf": (beam, lambda s: s.moment_curvature(-INF, -1e5, steps=8),
                                    UO + "orientation theta must be a finite number, got -inf"),
    "moment_interaction theta NaN": (beam, lambda s: s.moment_interaction(NAN),
                                     UO + "orientation theta must be a finite number, got NaN"),
    "bounded_strain_interaction theta inf": (beam, lambda s: s.bounded_strain_interaction(INF),
                                             UO + "orientation theta must be a finite number, got inf"),
    # ---- targets that are not finite
    "ultimate_bending n inf": (beam, lambda s: s.ultimate_bending(0.0, INF),
                               UO + "target n is not a finite number"),
    "biaxial n -inf": (beam, lambda s: s.biaxial(-INF), UO + "target n is not a finite number"),
    "nonlinear_stress m_y inf": (beam, lambda s: s.nonlinear_stress(0.0, 0.0, INF),
                                 UO + "target m_y is not a finite number"),
    "justify action n inf": (beam, lambda s: s.justify(deck(n=INF), n_points=8),
                             UO + "action 'dead' n is not a finite number"),
    "justify total prestress inf": (beam, lambda s: s.justify_total_prestress(deck(), state(), (0.0, INF, 0.0),
                                                                              n_points=8),
                                    UO + "total prestress m_x is not a finite number"),
    # ---- the queries of a diagram or a curve
    "capacity n NaN": (interaction, lambda d: d.capacity(NAN), UO + "axial force n must be a finite number, got NaN"),
    "N-M utilization n inf": (interaction, lambda d: d.utilization(INF, 1e7),
                              UO + "axial force n must be a finite number, got inf"),
    "N-M delta_m m NaN": (interaction, lambda d: d.delta_m(0.0, NAN), UO + "moment m must be a finite number, got NaN"),
    "N-M point_in_diagram m -inf": (interaction, lambda d: d.point_in_diagram(0.0, -INF),
                                    UO + "moment m must be a finite number, got -inf"),
    "biaxial utilization m_x NaN": (biaxial, lambda d: d.utilization(NAN, 0.0),
                                    UO + "moment m_x must be a finite number, got NaN"),
    "biaxial delta_m m_y inf": (biaxial, lambda d: d.delta_m(0.0, INF), UO + "moment m_y must be a finite number, got inf"),
    "biaxial point_in_diagram m_x inf": (biaxial, lambda d: d.point_in_diagram(INF, 0.0),
                                         UO + "moment m_x must be a finite number, got inf"),
    "biaxial utilization_fixed m_y NaN": (biaxial, lambda d: d.utilization_fixed(1e7, NAN, "mx"),
                                          UO + "moment m_y must be a finite number, got NaN"),
    "biaxial delta_m_fixed m_x -inf": (biaxial, lambda d: d.delta_m_fixed(-INF, 1e7, "my"),
                                       UO + "moment m_x must be a finite number, got -inf"),
    "moment_at kappa NaN": (curve, lambda c: c.moment_at(NAN), UO + "curvature kappa must be a finite number, got NaN"),
    # ---- prestress states stored as given, refused where an analysis reads them
    "uniform tension inf": (lambda: state(INF), lambda p: beam().ultimate_bending(prestress=p),
                            UO + "tendon 0 tension must be a finite number, got inf"),
    "rho NaN": (lambda: state(rho=NAN), lambda p: beam().nonlinear_stress(-1e5, -1e8, 0.0, prestress=p),
                UO + "tendon 0 rho must be a finite number, got NaN"),
    "xi_1 inf": (lambda: state(xi_1=INF), lambda p: beam().moment_interaction(prestress=p),
                 UO + "xi_1 must be a finite number, got inf"),
    "state in shear": (lambda: state(-INF), lambda p: beam().shear_prestressed(1e5, p),
                       UO + "tendon 0 tension must be a finite number, got -inf"),
    "scaled r NaN": (state, lambda p: p.scaled(NAN), UO + "scale factor r must be a finite number, got NaN"),
    "dispersion r_sup inf": (state, lambda p: p.dispersion_bounds(r_sup=INF),
                             UO + "dispersion factor r_sup must be a finite number, got inf"),
    "decompose total NaN": (state, lambda p: beam().decompose_total_prestress(p, (NAN, 0.0, 0.0)),
                            UO + "total prestress n is not a finite number"),
    # ---- action sets stored as given, refused where they are combined
    "add_action n inf": (lambda: deck(then=lambda so: so.add_action("Q", n=INF, label="q2")),
                         lambda so: so.combine(), UO + "action 'q2' n is not a finite number"),
    "add_action rho NaN": (lambda: deck(then=lambda so: so.add_action("P", rho=NAN)), lambda so: so.sizing_targets(),
                           UO + "action 'P' rho must be a finite number, got NaN"),
    "set_ponderation NaN": (lambda: deck(then=lambda so: so.set_ponderation("elu", "G", NAN, 1.35)),
                            lambda so: beam().justify(so, n_points=8),
                            UO + "ponderation elu_durable G favorable must be a finite number, got NaN"),
    "set_ponderation Q inf": (lambda: deck(then=lambda so: so.set_ponderation("elu", "Q", 0.0, INF)),
                              lambda so: so.combine(),
                              UO + "ponderation elu_durable Q defavorable must be a finite number, got inf"),
    # ---- sizing targets and options stored as given, refused where the sizing reads them
    "sizing target inf": (None, lambda _: beam().size_reinforcement_zones([m.SizingTarget("sag", 0.0, -INF)]),
                          UO + "target 'sag' m_x is not a finite number"),
    "options eps_min NaN": (None, lambda _: beam().size_reinforcement_zones(
        [m.SizingTarget("sag", 0.0, -1e8)], options=m.SizingOptions(eps_min=NAN)),
        UO + "strain limit eps_min must be a finite number, got NaN"),
    "options tol -1": (None, lambda _: beam().size_reinforcement_zones(
        [m.SizingTarget("sag", 0.0, -1e8)], options=m.SizingOptions(tol=-1.0)),
        UO + "tolerance tol must be a finite non-negative value, got -1"),
    "options crack floor inf": (None, lambda _: beam().size_reinforcement_zones(
        [m.SizingTarget("sag", 0.0, -1e8)], options=m.SizingOptions().with_crack_control_min(INF)),
        UO + "crack-control area crack_control_min_area must be a finite number, got inf"),
    # ---- the bond weight
    "xi_1 of the n/a cell": (None, lambda _: m.xi_1(m.xi_bond("smooth", pre_tensioned=True), 20.0, 10.0),
                             UO + "bond ratio xi must be a finite non-negative value, got NaN"),
    "xi_1 phi_s inf": (None, lambda _: m.xi_1(0.5, INF, 10.0),
                       UO + "bar diameter phi_s must be a finite non-negative value, got inf"),
}


@pytest.mark.parametrize("make, call, message", REFUSALS.values(), ids=REFUSALS.keys())
def test_refused_naming_what_is_wrong_and_the_receiver_is_unchanged(make, call, message):
    assert_refused(make, call, message, seen=snapshot)


# Tendons and their ducts, stored as given and refused by their index at every analysis: the beam's
# tendon 0 lies at (150, 120) in a 60 mm duct; tendon 1 is the one added.
TENDONS = {
    "negative area": (with_(lambda s: s.add_tendon(150, 500, -300, Y1860)), lambda s: s.sls_stress(-1e5, -1e8, 0.0),
                      UO + "tendon 1 area must be a finite non-negative value, got -300"),
    "negative area in an array": (with_(lambda s: s.add_tendon_array([(100, 500), (200, 500)], -1.0, Y1860)),
                                  lambda s: s.net_properties(),
                                  UO + "tendon 1 area must be a finite non-negative value, got -1"),
    "bonded, below the section": (with_(lambda s: s.add_tendon(150, -5000, 600, Y1860)),
                                  lambda s: s.ultimate_bending(),
                                  UO + "tendon 1 at (150, -5000) lies outside the concrete (only an unbonded tendon "
                                       "may)"),
    "injected, beside the section": (with_(lambda s: s.add_tendon_array([(300.5, 300)], 600, Y1860, bond="injected")),
                                     lambda s: s.moment_interaction(),
                                     UO + "tendon 1 at (300.5, 300) lies outside the concrete (only an unbonded "
                                          "tendon may)"),
    "bonded, in a hole": (with_(lambda s: s.add_hole(HOLE), lambda s: s.add_tendon(150, 300, 600, Y1860)),
                          lambda s: s.elastic_cracked_stress(-1e5, -1e8, 0.0),
                          UO + "tendon 1 at (150, 300) lies inside hole 0 (only an unbonded tendon may)"),
    "direction alpha_y 2": (with_(lambda s: s.add_tendon(150, 500, 600, Y1860, alpha_y=2.0)),
                            lambda s: s.ultimate_bending(),
                            UO + "tendon 1 direction (alpha_y, alpha_z) must lie within the unit disc, got (2, 0)"),
    "direction 0.8 and 0.8": (with_(lambda s: s.add_tendon(150, 500, 600, Y1860, alpha_y=0.8, alpha_z=0.8)),
                              lambda s: s.prestress_isostatic_action(state()),
                              UO + "tendon 1 direction (alpha_y, alpha_z) must lie within the unit disc, got "
                                   "(0.8, 0.8)"),
    "direction alpha_z -1.5": (with_(lambda s: s.add_tendon(150, 500, 600, Y1860, bond="unbonded", alpha_z=-1.5)),
                               lambda s: s.moment_curvature(),
                               UO + "tendon 1 direction (alpha_y, alpha_z) must lie within the unit disc, got "
                                    "(0, -1.5)"),
    "a 1000 mm duct": (with_(lambda s: s.set_duct_dia(0, 1000.0)), lambda s: s.net_properties(),
                       UO + "tendon 0 duct of diameter 1000 at (150, 120) does not lie inside the concrete"),
    "ducts wider than the web": (with_(lambda s: s.set_all_duct_dia(301.0)), lambda s: s.homog_properties(6.0),
                                 UO + "tendon 0 duct of diameter 301 at (150, 120) does not lie inside the "
                                      "concrete"),
    "a duct across the soffit": (with_(lambda s: s.add_tendon(150, 20, 600, Y1860, duct_dia=60.0)),
                                 lambda s: s.geometric_frame(),
                                 UO + "tendon 1 duct of diameter 60 at (150, 20) does not lie inside the concrete"),
    "a duct over a hole": (with_(lambda s: s.add_hole(HOLE),
                                 lambda s: s.add_tendon_array([(150, 230)], 600, Y1860, duct_dia=60.0)),
                           lambda s: s.shear(1e5),
                           UO + "tendon 1 duct of diameter 60 at (150, 230) does not lie inside the concrete"),
    "a duct around a hole": (with_(lambda s: s.add_hole(rect(140, 440, 160, 460)),
                                   lambda s: s.add_tendon(150, 450, 600, Y1860, bond="unbonded", duct_dia=60.0)),
                             lambda s: s.pivot3(),
                             UO + "tendon 1 duct of diameter 60 at (150, 450) does not lie outside the concrete"),
    "an external tendon's duct reaching into the soffit": (
        with_(lambda s: s.add_tendon(150, -20, 600, Y1860, bond="external", duct_dia=60.0)),
        lambda s: s.net_properties(),
        UO + "tendon 1 duct of diameter 60 at (150, -20) does not lie outside the concrete"),
}


@pytest.mark.parametrize("make, call, message", TENDONS.values(), ids=TENDONS.keys())
def test_tendons_and_ducts_no_analysis_can_use_are_refused_by_index(make, call, message):
    assert_refused(make, call, message, seen=snapshot)


# Bar diameters are squared: refused where they are given, the section unchanged.
BAR_DIAMETERS = {
    "add_bar_dia -20": (beam, lambda s: s.add_bar_dia(150, 100, -20.0, B500),
                        UO + "bar diameter dia must be a finite positive value, got -20"),
    "add_bar_dia 0": (beam, lambda s: s.add_bar_dia(150, 100, 0.0, B500),
                      UO + "bar diameter dia must be a finite positive value, got 0"),
    "add_bar_dia NaN": (beam, lambda s: s.add_bar_dia(150, 100, NAN, B500, confined=True),
                        UO + "bar diameter dia must be a finite positive value, got NaN"),
    "add_bar_array_dia -20": (beam, lambda s: s.add_bar_array_dia([(100, 100), (200, 100)], -20.0, B500),
                              UO + "bar diameter dia must be a finite positive value, got -20"),
    "add_bar_array_dia -inf": (beam, lambda s: s.add_bar_array_dia([(100, 100)], -INF, B500),
                               UO + "bar diameter dia must be a finite positive value, got -inf"),
    "rebar_area -20": (beam, lambda s: s.rebar_area(-20.0),
                       UO + "bar diameter dia must be a finite positive value, got -20"),
    "rebar_area 0": (None, lambda _: m.ConcreteSection.rebar_area(0.0),
                     UO + "bar diameter dia must be a finite positive value, got 0"),
}


@pytest.mark.parametrize("make, call, message", BAR_DIAMETERS.values(), ids=BAR_DIAMETERS.keys())
def test_bar_diameters_that_are_not_positive_are_refused_where_given(make, call, message):
    assert_refused(make, call, message, seen=snapshot)


# Prestress states and reconciliations, stored as given: refused by the analyses that read them;
# the factors of a new state refused where they are given.
PRESTRESS = {
    "uniform tension -1000": (lambda: m.PrestressState.uniform(1, -1000.0, 1.0),
                              lambda p: beam().ultimate_bending(prestress=p),
                              UO + "tendon 0 tension must be a finite non-negative value, got -1000"),
    "set tension -1": (lambda: set_entry(m.PrestressState(1), 0, -1.0, 1.0), lambda p: beam().biaxial(0.0, prestress=p),
                       UO + "tendon 0 tension must be a finite non-negative value, got -1"),
    "rho -1": (lambda: state(rho=-1.0), lambda p: beam().nonlinear_stress(-1e5, -1e8, 0.0, prestress=p),
               UO + "tendon 0 rho must be a finite non-negative value, got -1"),
    "xi_1 -1": (lambda: state(xi_1=-1.0), lambda p: beam().ultimate_bending(prestress=p),
                UO + "xi_1 must lie in (0, 1], got -1"),
    "xi_1 0": (lambda: state(xi_1=0.0), lambda p: beam().moment_curvature(prestress=p),
               UO + "xi_1 must lie in (0, 1], got 0"),
    "xi_1 2": (lambda: state(xi_1=2.0), lambda p: beam().justify(deck(), prestress=p, n_points=8),
               UO + "xi_1 must lie in (0, 1], got 2"),
    "in the losses": (lambda: state(-100.0), lambda p: beam().prestress_losses(p, m.TimeDependent(30), 365.0),
                      UO + "tendon 0 tension must be a finite non-negative value, got -100"),
    "scaled -1": (state, lambda p: p.scaled(-1.0), UO + "scale factor r must be a finite non-negative value, got -1"),
    "dispersion r_sup -1": (state, lambda p: p.dispersion_bounds(-1.0, 0.9),
                            UO + "dispersion factor r_sup must be a finite non-negative value, got -1"),
    "dispersion r_inf -0.5": (state, lambda p: p.dispersion_bounds(r_inf=-0.5),
                              UO + "dispersion factor r_inf must be a finite non-negative value, got -0.5"),
    "weighted law pond -1": (state, lambda p: beam().elastic_uncracked_stress(
        -1e5, -1e8, 0.0, prestress=p, reconciliation=m.Reconciliation.weighted_law(-1.0), phi=2.0),
        UO + "reconciliation pond must lie in [0, 1], got -1"),
    "weighted law pond 5": (state, lambda p: beam().cover_zone(
        -1e5, -1e8, 0.0, p, reconciliation=m.Reconciliation.weighted_law(5.0), phi=2.0),
        UO + "reconciliation pond must lie in [0, 1], got 5"),
}


@pytest.mark.parametrize("make, call, message", PRESTRESS.values(), ids=PRESTRESS.keys())
def test_prestress_states_no_analysis_can_use_are_refused_by_name(make, call, message):
    assert_refused(make, call, message, seen=snapshot)


def test_a_set_refused_by_its_reader_can_be_mended():
    # Stored as given and read, not changed: the set that was refused combines once its factor
    # is finite.
    so = deck(then=lambda so: so.set_ponderation("elu", "G", NAN, 1.35))
    with pytest.raises(m.TavrixError):
        so.combine()
    so.set_ponderation("elu", "G", 1.0, 1.35)
    assert [(c.label, c.n) for c in so.combine()] == [
        ("dead[fav]", -1e5), ("dead[fav]+traffic", -1e5), ("dead[def]", -1.35e5), ("dead[def]+traffic", -1.35e5)]


def far_and_turned(points, dx=1e7, dy=-3e6, angle=0.5):
    c, s = math.cos(angle), math.sin(angle)
    return [(x * c - y * s + dx, x * s + y * c + dy) for x, y in points]


class TestValidNeighbours:
    """The sections next to the refused ones, answered where they are drawn, far away and turned."""

    @staticmethod
    def built(outer, holes=(), regions=(), bars=(), tendons=(), place=lambda pts: list(pts)):
        s = m.ConcreteSection(place(outer), C30)
        for h in holes:
            s.add_hole(place(h))
        for r in regions:
            s.add_region(place(r), C50)
        for (x, y), area in bars:
            [(px, py)] = place([(x, y)])
            s.add_bar(px, py, area, B500)
        for (x, y), bond in tendons:
            [(px, py)] = place([(x, y)])
            s.add_tendon(px, py, 600, Y1860, bond=bond)
        return s

    NEIGHBOURS = {
        "a bar of zero area": dict(bars=[((150, 50), 0.0), ((50, 50), AREA)]),
        "a bar on the bottom edge": dict(bars=[((150, 0), AREA)]),
        "a bar at a corner": dict(bars=[((300, 0), AREA), ((0, 600), AREA)]),
        "a bar on a hole's edge": dict(holes=[HOLE], bars=[((150, 250), AREA), ((50, 50), AREA)]),
        "a hole sharing the top edge": dict(holes=[[(100, 500), (200, 500), (200, 600), (100, 600)]],
                                            bars=[((150, 50), AREA)]),
        "an external tendon below the section": dict(bars=[((150, 50), AREA)], tendons=[((150, -100), "external")]),
        "holes sharing an edge and a corner": dict(holes=[HOLE, rect(100, 150, 200, 250), rect(200, 350, 250, 400)],
                                                   bars=[((150, 50), AREA)]),
        "a region in a region's corner": dict(regions=[rect(0, 300, 300, 600), rect(200, 500, 300, 600)],
                                              bars=[((150, 50), AREA)]),
        "a region inside a hole": dict(holes=[rect(50, 250, 250, 450)], regions=[HOLE], bars=[((150, 50), AREA)]),
        "a hole within a region": dict(holes=[HOLE], regions=[rect(0, 200, 300, 600)], bars=[((150, 50), AREA)]),
        "a hole on a region's edge": dict(holes=[HOLE], regions=[rect(0, 350, 300, 600)], bars=[((150, 50), AREA)]),
    }

    @pytest.mark.parametrize("where", ["here", "far and turned"])
    @pytest.mark.parametrize("name", NEIGHBOURS)
    def test_answered(self, name, where):
        place = (lambda pts: list(pts)) if where == "here" else far_and_turned
        s = self.built(RECT, place=place, **self.NEIGHBOURS[name])
        area = s.gross_properties()[0]
        holes = sum(area_of(h) for h in self.NEIGHBOURS[name].get("holes", ()))
        assert area == pytest.approx(300 * 600 - holes, rel=1e-9)
        assert s.ultimate_bending(0.5 if where == "far and turned" else 0.0, 0.0).m_rd > 0
        assert s.elastic_cracked_stress(0.0, 0.0, 0.0).bars is not None

    @pytest.mark.parametrize("where", ["here", "far and turned"])
    def test_a_bar_on_a_sloping_edge(self, where):
        # The triangle (0, 0), (300, 0), (0, 600): the bar at x = 100 on its hypotenuse, whose
        # coordinates far away and turned are rounded off the edge by a few ulps.
        place = (lambda pts: list(pts)) if where == "here" else far_and_turned
        s = m.ConcreteSection(place([(0, 0), (300, 0), (0, 600)]), C30)
        [(x, y)] = place([(100.0, 600.0 - 2.0 * 100.0)])
        s.add_bar(x, y, AREA, B500)
        assert s.gross_properties()[0] == pytest.approx(300 * 600 / 2, rel=1e-9)
        [(x, y)] = place([(100.0, 400.5)])
        s.add_bar(x, y, AREA, B500)
        with pytest.raises(m.TavrixError) as info:
            s.gross_properties()
        assert str(info.value).startswith(UO + "bar 1 at (") and str(info.value).endswith(") lies outside the concrete")

    @pytest.mark.parametrize("where", ["here", "far and turned"])
    def test_the_faults_stay_refused(self, where):
        place = (lambda pts: list(pts)) if where == "here" else far_and_turned
        outside = self.built(RECT, bars=[((150, 601), AREA)], place=place)
        in_hole = self.built(RECT, holes=[HOLE], bars=[((150, 300), AREA)], place=place)
        crossing = self.built(RECT + [(150, -100)], place=place)
        holes = self.built(RECT, holes=[HOLE, rect(150, 300, 250, 400)], place=place)
        regions = self.built(RECT, regions=[rect(0, 300, 300, 600), rect(100, 200, 200, 400)], place=place)
        hole_under_region = self.built(RECT, holes=[HOLE], regions=[rect(0, 300, 300, 600)], place=place)
        for s, message in ((outside, UO + "bar 0 at"), (in_hole, UO + "bar 0 at"),
                           (crossing, DP + "outer contour crosses itself"), (holes, DP + "hole 1 overlaps hole 0"),
                           (regions, DP + "region 1 overlaps region 0"),
                           (hole_under_region, DP + "region 0 overlaps hole 0")):
            with pytest.raises(m.TavrixError) as info:
                s.ultimate_bending()
            assert str(info.value).startswith(message)

    @pytest.mark.parametrize("where", ["here", "far and turned"])
    @pytest.mark.parametrize("region", [rect(0, 200, 300, 600), rect(0, 350, 300, 600), rect(0, 250, 300, 600)])
    def test_a_hole_within_or_beside_a_region_removes_the_concrete_it_lies_in(self, region, where):
        # At a uniform strain of eps_c2 each concrete stands at -f_cd over the area it fills: C30
        # over the rectangle less the region, C50 over the region, less the hole from the one
        # that holds it (the 100 x 100 hole at y 250..350).
        place = (lambda pts: list(pts)) if where == "here" else far_and_turned
        s = self.built(RECT, holes=[HOLE], regions=[region], place=place)
        hole_in_region = region[0][1] <= 250
        a_region = area_of(region)
        c30 = 300 * 600 - a_region - (0 if hole_in_region else 100 * 100)
        c50 = a_region - (100 * 100 if hole_in_region else 0)
        n = s.section_forces(-C30.eps_c2, 0.0, 0.0)[0]
        assert C30.eps_c2 == C50.eps_c2
        assert n == pytest.approx(-(C30.f_cd * c30 + C50.f_cd * c50), rel=1e-9)

    def test_values_that_keep_their_meaning(self):
        s = beam()
        # An open band: every bar up to hi, or from lo; a band the wrong way round selects none.
        s.add_zone_band("all", "y", -INF, INF)
        s.add_zone_band("up to 60", "y", -INF, 60.0)
        s.add_zone_band("none", "y", INF, -INF)
        assert [z.bars for z in s.zones[1:]] == [[0, 1, 2], [0, 1, 2], []]
        # A duct not above 0 is none.
        s.add_tendon(150, 500, 600, Y1860, duct_dia=-5.0)
        assert s.net_properties()[0] == pytest.approx(300 * 600 - math.pi * 900 - 600, rel=1e-12)
        # Queries below and beyond the curve, at a curvature of 0, outside the axial range.
        c = curve()
        assert c.moment_at(-1.0) == c.moment[0] and c.moment_at(0.0) == c.moment[0]
        d = interaction()
        assert d.capacity(d.n[0] - 1.0) == 0.0 and d.utilization(d.n[-1] + 1.0, 0.0) == 0.0
        # A tendon diameter of 0 makes the bond weight full.
        assert m.xi_1(0.5, 20.0, 0.0) == 1.0
        # A zero scale keeps the state, without tension.
        assert m.PrestressState.uniform(1, 1200.0, 1.0).scaled(0.0).tension(0) == 0.0


class TestTendonAndPrestressNeighbours:
    """The tendons, diameters and states next to the refused ones, answered where they are drawn,
    far away and turned."""

    # (position, bond, duct, direction) of the added tendons; the expected net area deducts the
    # duct's disc, or the strand area where there is none, of each tendon in the concrete: the
    # unbonded ones here lie outside it (below the section, in the hole) and take none away.
    TENDONS = {
        "external, below the section": [((150, -100), "external", 0.0, (0.0, 0.0))],
        "unbonded, in a hole": [((150, 300), "unbonded", 0.0, (0.0, 0.0))],
        "bonded, on the soffit and at a corner": [((150, 0), "bonded", 0.0, (0.0, 0.0)),
                                                  ((300, 600), "bonded", 0.0, (0.0, 0.0))],
        "a duct touching the soffit": [((150, 30), "bonded", 60.0, (0.0, 0.0))],
        "a duct touching a hole and the side": [((150, 220), "bonded", 60.0, (0.0, 0.0)),
                                                ((270, 450), "bonded", 60.0, (0.0, 0.0))],
        "directions inside and on the unit circle": [((150, 500), "bonded", 0.0, (0.28, 0.96)),
                                                     ((100, 500), "bonded", 0.0, (0.6, -0.8)),
                                                     ((200, 500), "bonded", 0.0, (-1.0, 0.0))],
    }

    @staticmethod
    def built(tendons, place, area=600.0):
        s = m.ConcreteSection(place(RECT), C30)
        s.add_hole(place(HOLE))
        [(x, y)] = place([(150, 50)])
        s.add_bar(x, y, AREA, B500)
        for (pos, bond, duct, (ay, az)) in tendons:
            [(x, y)] = place([pos])
            s.add_tendon(x, y, area, Y1860, bond=bond, alpha_y=ay, alpha_z=az, duct_dia=duct)
        return s

    @pytest.mark.parametrize("where", ["here", "far and turned"])
    @pytest.mark.parametrize("name", TENDONS)
    def test_answered(self, name, where):
        place = (lambda pts: list(pts)) if where == "here" else far_and_turned
        tendons = self.TENDONS[name]
        s = self.built(tendons, place)
        deducted = sum(math.pi * duct ** 2 / 4 if duct > 0 else 600.0 for _, bond, duct, _ in tendons
                       if bond == "bonded")
        assert s.net_properties()[0] == pytest.approx(300 * 600 - 100 * 100 - deducted, rel=1e-9)
        p = m.PrestressState.uniform(len(tendons), 1000.0, 1.0)
        assert s.ultimate_bending(0.5 if where == "far and turned" else 0.0, 0.0, prestress=p).m_rd > 0
        assert s.elastic_uncracked_stress(0.0, 0.0, 0.0, prestress=p).tendons is not None

    @pytest.mark.parametrize("where", ["here", "far and turned"])
    def test_a_duct_a_hair_too_wide_and_a_bonded_tendon_a_hair_outside_stay_refused(self, where):
        place = (lambda pts: list(pts)) if where == "here" else far_and_turned
        duct = self.built([((150, 30), "bonded", 60.01, (0.0, 0.0))], place)
        outside = self.built([((150, -0.01), "bonded", 0.0, (0.0, 0.0))], place)
        for s, message in ((duct, "tendon 0 duct of diameter 60.01 at ("), (outside, "tendon 0 at (")):
            with pytest.raises(m.TavrixError) as info:
                s.ultimate_bending()
            assert str(info.value).startswith(UO + message)

    def test_a_tendon_on_the_unit_circle_carries_nothing(self):
        # The force factor sqrt(1 - alpha_y^2 - alpha_z^2) is 0 on the circle and 0.8 at
        # (0.36, 0.48), whose squares add to 0.36.
        s = m.ConcreteSection(RECT, C30)
        for ay, az in ((0.6, 0.8), (0.0, -1.0), (0.36, 0.48)):
            s.add_tendon(150, 300, 600, Y1860, alpha_y=ay, alpha_z=az)
        n, _, _ = s.prestress_isostatic_action(m.PrestressState.uniform(3, 1000.0, 1.0))
        assert n == pytest.approx(1000.0 * 600 * 0.8, rel=1e-12)

    def test_the_bonded_and_ducted_tendon_is_named_by_its_index_whatever_the_order(self):
        for order in ((0, 1), (1, 0)):
            s = m.ConcreteSection(RECT, C30)
            made = [lambda: s.add_tendon(150, 300, 600, Y1860), lambda: s.add_tendon(150, 700, 600, Y1860)]
            for i in order:
                made[i]()
            with pytest.raises(m.TavrixError) as info:
                s.net_properties()
            assert str(info.value).startswith(UO + f"tendon {order.index(1)} at (150, 700) lies outside")

    def test_diameters_and_states_at_the_edge_of_their_range(self):
        s = beam()
        s.add_bar_dia(150, 100, 20.0, B500)
        s.add_bar_array_dia([(100, 100)], 1e-3, B500)
        assert s.steel_area == pytest.approx(4 * math.pi * 100 + math.pi * 1e-6 / 4, rel=1e-15)
        assert m.ConcreteSection.rebar_area(5e-324) == 0.0  # the area underflows; the diameter is valid
        # xi_1 = 1 is the full prestress of an unset weight; a tension or share of 0, and factors
        # of 0, are valid.
        full = beam().ultimate_bending(prestress=state()).m_rd
        assert beam().ultimate_bending(prestress=state(xi_1=1.0)).m_rd == full
        assert beam().ultimate_bending(prestress=state(xi_1=1e-9)).m_rd > 0
        assert beam().ultimate_bending(prestress=state(0.0, 0.0)).m_rd > 0
        sup, inf = state().dispersion_bounds(0.0, 0.0)
        assert sup.tension(0) == inf.tension(0) == 0.0
        assert beam().moment_curvature(prestress=state().scaled(0.0), steps=8).moment[-1] != 0
