"""Inputs that no analysis of a ConcreteSection can carry, from Python: a target axial force or
moment that is not a finite number, and a bar or tendon whose area, position or duct diameter is
not a finite number. Each analysis refuses them with a TavrixError that names them, instead of an
answer found at another axial force or integrated with an infinite bar. (The whole table of the
section's refusals is in test_concrete_refusals.py.)"""

import math

import pytest

import tavrix._tavrix as m

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
NAN = math.nan
INF = math.inf


def beam():
    """300 x 600, C30/37, four 25 mm bars at y = 60 (bars 0 to 3) in one dimensionable zone."""
    s = m.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
    s.add_bar_array([(45 + 70 * i, 60) for i in range(4)], math.pi * 25**2 / 4, B500)
    s.add_zone("bottom", [0, 1, 2, 3])
    return s


# ---------------------------------------------------------------- targets that are not numbers

# Each entry point with a whole target (n, m_x, m_y), with and without a prestress state.
TARGET_CALLS = {
    "nonlinear_stress": lambda s, t, p: s.nonlinear_stress(*t, **p),
    "elastic_cracked_stress": lambda s, t, p: s.elastic_cracked_stress(*t, **p),
    "elastic_uncracked_stress": lambda s, t, p: s.elastic_uncracked_stress(*t, **p),
    "size_reinforcement": lambda s, t, p: s.size_reinforcement(*t, **p),
}

# Each entry point with an axial force alone.
AXIAL_CALLS = {
    "ultimate_bending": lambda s, n, p: s.ultimate_bending(0.0, n, **p),
    "moment_curvature": lambda s, n, p: s.moment_curvature(n=n, **p),
    "biaxial": lambda s, n, p: s.biaxial(n, **p),
}

PRESTRESS = {"without prestress": lambda: {}, "with prestress": lambda: {"prestress": m.PrestressState(0)}}


def target_with(component, value):
    """(n, m_x, m_y) = (-100 kN, -100 kN.m, 0), sagging the bars' side, with one component replaced."""
    t = {"n": -1e5, "m_x": -1e8, "m_y": 0.0}
    t[component] = value
    return (t["n"], t["m_x"], t["m_y"])


def one_action(component, value, label="g1"):
    """A set of one pre-weighted ULS action, the target above with one component replaced."""
    so = m.Sollicitation("deck", frame="section")
    n, m_x, m_y = target_with(component, value)
    so.add_action("G", n=n, m_x=m_x, m_y=m_y, limit_state="elu", pre_weighted=True, label=label)
    return so


def refusal(call):
    with pytest.raises(m.TavrixError) as info:
        call()
    return str(info.value)


NOT_FINITE = {"nan": NAN, "inf": INF, "-inf": -INF}


@pytest.mark.parametrize("value", NOT_FINITE.values(), ids=NOT_FINITE.keys())
@pytest.mark.parametrize("prestress", PRESTRESS.values(), ids=PRESTRESS.keys())
@pytest.mark.parametrize("component", ["n", "m_x", "m_y"])
@pytest.mark.parametrize("name", TARGET_CALLS)
def test_a_target_component_that_is_not_a_finite_number_is_refused(name, component, prestress, value):
    call = TARGET_CALLS[name]
    assert refusal(lambda: call(beam(), target_with(component, value), prestress())) == (
        f"unsupported operation: target {component} is not a finite number")


@pytest.mark.parametrize("value", NOT_FINITE.values(), ids=NOT_FINITE.keys())
@pytest.mark.parametrize("prestress", PRESTRESS.values(), ids=PRESTRESS.keys())
@pytest.mark.parametrize("name", AXIAL_CALLS)
def test_an_axial_force_that_is_not_a_finite_number_is_refused(name, prestress, value):
    call = AXIAL_CALLS[name]
    assert refusal(lambda: call(beam(), value, prestress())) == (
        "unsupported operation: target n is not a finite number")


def test_an_axial_force_that_is_not_finite_is_refused_rather_than_answered_elsewhere():
    # An infinite force was "outside the section capacity", or an empty diagram.
    s = beam()
    for n in (NAN, INF, -INF):
        for call in (lambda: s.ultimate_bending(0.0, n), lambda: s.biaxial(n, 24),
                     lambda: s.size_reinforcement(n, 1e8, 0.0)):
            assert refusal(call) == "unsupported operation: target n is not a finite number"


@pytest.mark.parametrize("value", NOT_FINITE.values(), ids=NOT_FINITE.keys())
def test_an_orientation_that_is_not_finite_is_refused_by_name(value):
    # It was "zero-depth section", which named no argument. Named before the axial force.
    s = beam()
    for call in (lambda: s.ultimate_bending(value, 0.0), lambda: s.ultimate_bending(value, NAN),
                 lambda: s.pivot3(value), lambda: s.moment_curvature(value, steps=8),
                 lambda: s.moment_interaction(value, 12), lambda: s.bounded_strain_interaction(value, 12),
                 lambda: s.size_reinforcement(-1e5, -1e8, 0.0, theta=value)):
        assert refusal(call) == f"unsupported operation: orientation theta must be a finite number, got {value!r}".replace(
            "nan", "NaN")


@pytest.mark.parametrize("value", NOT_FINITE.values(), ids=NOT_FINITE.keys())
@pytest.mark.parametrize("component", ["n", "m_x", "m_y"])
def test_zone_sizing_names_the_target(component, value):
    targets = [m.SizingTarget("ELU1", -1e5, -1e8, 0.0), m.SizingTarget("ELU2", *target_with(component, value))]
    for prestress in PRESTRESS.values():
        assert refusal(lambda: beam().size_reinforcement_zones(targets, **prestress())) == (
            f"unsupported operation: target 'ELU2' {component} is not a finite number")


@pytest.mark.parametrize("value", NOT_FINITE.values(), ids=NOT_FINITE.keys())
@pytest.mark.parametrize("component", ["n", "m_x", "m_y"])
def test_justify_names_the_action_by_its_label(component, value):
    for prestress in PRESTRESS.values():
        assert refusal(lambda: beam().justify(one_action(component, value), **prestress())) == (
            f"unsupported operation: action 'g1' {component} is not a finite number")
    # Without a label, by its nature letter, as in the combination labels; refused even at SLS.
    so = m.Sollicitation("deck", frame="section")
    so.add_action("G", m_x=1e7, limit_state="els_char")
    so.add_action("Q", m_y=value, limit_state="els_char")
    assert refusal(lambda: beam().justify(so)) == "unsupported operation: action 'Q' m_y is not a finite number"
    # The total prestress is refused as such, before it is split into the P_hyper action.
    assert refusal(lambda: beam().justify_total_prestress(one_action("n", -1e5), m.PrestressState(0),
                                                         (value, 0.0, 0.0))) == (
        "unsupported operation: total prestress n is not a finite number")


def test_justify_names_a_combination_that_overflows_by_its_label():
    # Two finite actions whose weighted sum is not finite.
    so = m.Sollicitation("deck", frame="section")
    so.add_action("G", n=-1e308, m_x=-1e8, limit_state="elu", pre_weighted=True, label="g1")
    so.add_action("Q", n=-1e308, limit_state="elu", label="q1")
    assert refusal(lambda: beam().justify(so)) == (
        "unsupported operation: combination 'g1+q1' n is not a finite number")


def test_finite_targets_are_still_answered():
    s = beam()
    assert s.ultimate_bending(0.0, -1e5).m_rd > 1e8
    assert s.justify(one_action("n", -1e5)).verdicts[0].justified


# ---------------------------------------------------------------- bars and tendons that are not finite


def bar(x=50.0, y=50.0, area=200.0):
    def add(s):
        s.add_bar(x, y, area, B500)
        return "bar 4"
    return add


def tendon(x=150.0, y=100.0, area=600.0, duct_dia=0.0):
    def add(s):
        s.add_tendon(x, y, area, Y1860, duct_dia=duct_dia)
        return "tendon 0"
    return add


def duct_set_later(dia):
    def add(s):
        s.add_tendon(150.0, 100.0, 600.0, Y1860, duct_dia=60.0)
        s.set_duct_dia(0, dia)
        return "tendon 0"
    return add


STEEL = {
    "bar area inf": (bar(area=INF), "area must be a finite non-negative value, got inf"),
    "bar area -inf": (bar(area=-INF), "area must be a finite non-negative value, got -inf"),
    "bar area nan": (bar(area=NAN), "area must be a finite non-negative value, got NaN"),
    "bar x nan": (bar(x=NAN), "position must be a finite point, got (NaN, 50)"),
    "bar y inf": (bar(y=INF), "position must be a finite point, got (50, inf)"),
    "tendon area inf": (tendon(area=INF), "area must be a finite number, got inf"),
    "tendon area nan": (tendon(area=NAN), "area must be a finite number, got NaN"),
    "tendon x inf": (tendon(x=INF), "position must be a finite point, got (inf, 100)"),
    "tendon y nan": (tendon(y=NAN), "position must be a finite point, got (150, NaN)"),
    # (add_tendon refuses such a duct itself, since it stores a duct not above 0 as none.)
    "duct inf set later": (duct_set_later(INF), "duct diameter duct_dia must be a finite number, got inf"),
    "duct nan set later": (duct_set_later(NAN), "duct diameter duct_dia must be a finite number, got NaN"),
}


# Each analysis that reads the bars and tendons, with the prestress state its tendons need.
ANALYSES = {
    "ultimate_bending": lambda s, p: s.ultimate_bending(0.0, -1e5),
    "ultimate_bending prestressed": lambda s, p: s.ultimate_bending(0.0, -1e5, prestress=p),
    "biaxial": lambda s, p: s.biaxial(-1e5),
    "biaxial prestressed": lambda s, p: s.biaxial(-1e5, prestress=p),
    "moment_curvature": lambda s, p: s.moment_curvature(n=-1e5),
    "moment_interaction": lambda s, p: s.moment_interaction(),
    "nonlinear_stress": lambda s, p: s.nonlinear_stress(-1e5, -1e8, 0.0),
    "elastic_cracked_stress": lambda s, p: s.elastic_cracked_stress(-1e5, -1e8, 0.0),
    "elastic_uncracked_stress prestressed": lambda s, p: s.elastic_uncracked_stress(-1e5, -1e8, 0.0, prestress=p),
    "sls_stress": lambda s, p: s.sls_stress(-1e5, -1e8, 0.0),
    "shear": lambda s, p: s.shear(1e5),
    "shear with its geometry supplied": lambda s, p: s.shear(1e5, b_w=300.0, d=540.0, a_sl=1963.0, z=486.0),
    "shear_prestressed": lambda s, p: s.shear_prestressed(1e5, p),
    "principal_tensile": lambda s, p: s.principal_tensile(1e5),
    "justify": lambda s, p: s.justify(one_action("n", -1e5)),
    "justify prestressed": lambda s, p: s.justify(one_action("n", -1e5), prestress=p),
    "justify_total_prestress": lambda s, p: s.justify_total_prestress(one_action("n", -1e5), p, (0.0, 0.0, 0.0)),
    "size_reinforcement": lambda s, p: s.size_reinforcement(-1e5, -1e8, 0.0),
    "size_reinforcement_zones": lambda s, p: s.size_reinforcement_zones([m.SizingTarget("t", -1e5, -1e8, 0.0)]),
}


@pytest.mark.parametrize("analysis", ANALYSES)
@pytest.mark.parametrize("case", STEEL)
def test_steel_that_is_not_finite_is_refused_by_every_analysis(case, analysis):
    add, what = STEEL[case]
    s = beam()
    name = add(s)
    state = m.PrestressState(1 if name.startswith("tendon") else 0)
    assert refusal(lambda: ANALYSES[analysis](s, state)) == f"unsupported operation: {name} {what}"


def test_the_steel_is_stored_as_supplied():
    s = beam()
    s.add_bar(50.0, 50.0, INF, B500)
    assert s.bars[4] == (50.0, 50.0, INF, False)
    # No answer at another axial force.
    assert refusal(lambda: s.ultimate_bending(0, 0)) == (
        "unsupported operation: bar 4 area must be a finite non-negative value, got inf")


def test_the_first_bad_bar_is_named_then_the_first_bad_tendon():
    s = beam()
    tendon(y=NAN)(s)
    s.add_bar(NAN, 50.0, 100.0, B500)
    s.add_bar(50.0, 50.0, NAN, B500)
    assert refusal(lambda: s.ultimate_bending()) == (
        "unsupported operation: bar 4 position must be a finite point, got (NaN, 50)")


# ---------------------------------------------------------------- finite sizes whose areas overflow

AREA_LIMIT = "must be at most 10000000000000000000000, got "  # 1e22 mm2
DIA_LIMIT = "must be at most 100000000000, got "  # 1e11 mm
HUGE = 1.7976931348623157e308  # the largest double


def digits(value):
    """A whole float written out in full, as the messages write numbers."""
    return str(int(value))


def prestressed_beam():
    s = beam()
    s.add_tendon(150.0, 150.0, 600.0, Y1860, duct_dia=60.0)
    return s


def stored(s):
    """What a refused call must leave as it was: the bars, the steel and tendon areas, the
    properties and the ultimate moment of the section."""
    return (s.bars, s.steel_area, s.tendon_area, s.gross_properties(), s.net_properties(), s.homog_properties(6.0),
            s.ultimate_bending(0.0, -1e5, prestress=m.PrestressState.uniform(1, 1000.0, 1.0)).m_rd)


# Sizes whose area pi d^2 / 4, force A sigma or sums A d^2 would not be finite: refused by the
# argument's name before the section changes.
OVERFLOWING = {
    "add_bar area 1e200": (lambda s: s.add_bar(50.0, 50.0, 1e200, B500),
                           "bar area area " + AREA_LIMIT + digits(1e200)),
    "add_bar_array area 2e22": (lambda s: s.add_bar_array([(50.0, 50.0), (250.0, 50.0)], 2e22, B500),
                                "bar area area " + AREA_LIMIT + "20000000000000000000000"),
    "add_bar_dia 1e200": (lambda s: s.add_bar_dia(50.0, 50.0, 1e200, B500),
                          "bar diameter dia " + DIA_LIMIT + digits(1e200)),
    "add_bar_array_dia largest": (lambda s: s.add_bar_array_dia([(50.0, 50.0)], HUGE, B500),
                                  "bar diameter dia " + DIA_LIMIT + digits(HUGE)),
    "add_tendon area 1e308": (lambda s: s.add_tendon(150.0, 400.0, 1e308, Y1860),
                              "tendon area area " + AREA_LIMIT + digits(1e308)),
    "add_tendon duct 1e12": (lambda s: s.add_tendon(150.0, 400.0, 600.0, Y1860, duct_dia=1e12),
                             "duct diameter duct_dia " + DIA_LIMIT + "1000000000000"),
    "add_tendon_array area largest": (lambda s: s.add_tendon_array([(150.0, 400.0)], HUGE, Y1860, duct_dia=HUGE),
                                      "tendon area area " + AREA_LIMIT + digits(HUGE)),
    "set_duct_dia 2e11": (lambda s: s.set_duct_dia(0, 2e11), "duct diameter dia " + DIA_LIMIT + "200000000000"),
    "set_all_duct_dia 1e300": (lambda s: s.set_all_duct_dia(1e300), "duct diameter dia " + DIA_LIMIT + digits(1e300)),
    "homog_properties n 1e306": (lambda s: s.homog_properties(1e306),
                                 "modular ratio n must leave the homogenised properties finite, got " + digits(1e306)),
}


@pytest.mark.parametrize("call, message", OVERFLOWING.values(), ids=OVERFLOWING.keys())
def test_a_finite_size_whose_area_overflows_is_refused_and_changes_nothing(call, message):
    s = prestressed_beam()
    before = stored(s)
    assert refusal(lambda: call(s)) == "unsupported operation: " + message
    assert stored(s) == before


def test_rebar_area_refuses_a_diameter_whose_area_overflows():
    assert refusal(lambda: m.ConcreteSection.rebar_area(1e200)) == (
        "unsupported operation: bar diameter dia " + DIA_LIMIT + digits(1e200))
    # The largest diameter's area, pi 1e22 / 4, is within the area limit.
    assert m.ConcreteSection.rebar_area(1e11) == pytest.approx(math.pi * 1e22 / 4, rel=1e-15)


def test_sizes_at_their_limits_are_answered_with_finite_numbers():
    # A bar of 1e22 mm2 at y = 60 in the 300 x 600 beam: the net concrete plus 6 A at the bar.
    s = beam()
    s.add_bar(150.0, 60.0, 1e22, B500)
    a = 300 * 600 + 4 * math.pi * 25**2 / 4 * 6 + 6e22
    area, cx, cy, ixx, iyy, ixy = s.homog_properties(6.0)
    assert area == pytest.approx(a, rel=1e-12)
    assert cy == pytest.approx(60.0, rel=1e-9)
    assert all(math.isfinite(v) for v in (cx, ixx, iyy, ixy))
    # An external tendon of 1e22 mm2 in a duct of 1e11 mm, clear of the section far below it.
    s.add_tendon(150.0, -1e11, 1e22, Y1860, bond="external", duct_dia=1e11)
    assert s.net_properties() == s.gross_properties()
    n, m_x, m_y = s.prestress_isostatic_action(m.PrestressState.uniform(1, 1000.0, 0.0))
    assert (n, m_x, m_y) == pytest.approx((1000.0 * 1e22, 1000.0 * 1e22 * -1e11, 1000.0 * 1e22 * 150.0), rel=1e-12)
