"""ConcreteMaterial and PiecewiseCubic from Python: grades, law words, laws, modifiers,
service moduli, the user curve, messages and signatures.

Expected numbers are EN 1992-1-1 expressions written out here (Table 3.1, Eq 3.14, 3.17,
3.1.2(6), 3.1.3(3), 3.1.9) or hand calculations."""

import inspect
import math

import pytest

import tavrix._tavrix as m

CM = m.ConcreteMaterial
PC = m.PiecewiseCubic
INF = float("inf")
NAN = float("nan")


def approx(x, rel=1e-12):
    return pytest.approx(x, rel=rel, abs=1e-15)


@pytest.fixture
def c30():
    return CM.eurocode(30)


PROPERTIES = [
    "f_ck", "f_cd", "f_cm", "f_ctm", "e_cm", "eps_c2", "eps_cu2", "n", "sls_char_coeff", "sls_qp_coeff",
    "eps_c1", "eps_cu1", "e_cd", "k_sargin", "eps_c3", "eps_cu3",
]


def snapshot(material):
    return {name: getattr(material, name) for name in PROPERTIES}


# ---------------------------------------------------------------- grade values


def table31(f_ck, gamma_c=1.5, alpha_cc=1.0):
    """EN 1992-1-1 Table 3.1 and 3.1.7(3), strains in per mille converted to strains."""
    f_cm = f_ck + 8
    high = f_ck > 50
    r = ((90 - f_ck) / 100) ** 4
    e_cm = 22.0 * (f_cm / 10) ** 0.3 * 1000
    f_cd = alpha_cc * f_ck / gamma_c
    eps_c1 = min(0.7 * f_cm**0.31, 2.8) / 1000
    return {
        "f_ck": f_ck,
        "f_cm": f_cm,
        "f_cd": f_cd,
        "f_ctm": 2.12 * math.log(1 + f_cm / 10) if high else 0.30 * f_ck ** (2 / 3),
        "e_cm": e_cm,
        "e_cd": e_cm / 1.2,
        "eps_c1": eps_c1,
        "eps_cu1": (2.8 + 27 * ((98 - f_cm) / 100) ** 4 if high else 3.5) / 1000,
        "k_sargin": 1.05 * (e_cm / 1.2) * eps_c1 / f_cd,
        "eps_c2": (2.0 + 0.085 * (f_ck - 50) ** 0.53 if high else 2.0) / 1000,
        "eps_cu2": (2.6 + 35 * r if high else 3.5) / 1000,
        "n": 1.4 + 23.4 * r if high else 2.0,
        "eps_c3": (1.75 + 0.55 * (f_ck - 50) / 40 if high else 1.75) / 1000,
        "eps_cu3": (2.6 + 35 * r if high else 3.5) / 1000,
        "sls_char_coeff": None,
        "sls_qp_coeff": None,
    }


@pytest.mark.parametrize("f_ck", [12, 16, 20.0, 25, 30, 35, 40, 45, 50, 50.5, 55, 60, 70, 80, 90])
def test_grade_values_follow_table31(f_ck):
    got = snapshot(CM.eurocode(f_ck, 1.35, alpha_cc=0.85))
    expected = table31(f_ck, 1.35, 0.85)
    for name in PROPERTIES:
        assert got[name] == (approx(expected[name]) if expected[name] is not None else None), name


def test_reference_grades():
    c30 = CM.eurocode(30)
    assert (c30.f_cm, c30.f_cd) == (38.0, 20.0)
    assert c30.f_ctm == pytest.approx(2.8965, abs=5e-5)
    assert c30.e_cm == pytest.approx(32836.6, abs=0.05)
    assert c30.e_cd == pytest.approx(27363.8, abs=0.05)
    assert c30.k_sargin == pytest.approx(3.1058, abs=5e-5)
    c60 = CM.eurocode(60)
    assert c60.eps_cu2 == pytest.approx(0.002884, abs=5e-7)
    assert c60.n == pytest.approx(1.5895, abs=5e-5)
    # 50 exactly keeps the normal-strength values; just above switches.
    assert CM.eurocode(50).eps_cu2 == 0.0035
    assert CM.eurocode(50.000001).eps_cu2 == pytest.approx(0.003496, abs=1e-6)
    assert CM.eurocode(90).eps_c1 == CM.eurocode(90).eps_cu1 == 0.0028
    # Any Python number converts.
    assert CM.eurocode(True).f_ck == 1.0


def test_properties_are_read_only_and_hidden_fields_are_absent(c30):
    with pytest.raises(AttributeError):
        c30.f_ck = 40
    for hidden in ["gamma_c", "alpha_cc", "lambda", "eta", "breaks", "law"]:
        assert not hasattr(c30, hidden)
    with pytest.raises(TypeError):
        CM()


# ---------------------------------------------------------------- laws and law words


def en_stress(law, material, eps):
    """The laws of EN 1992-1-1 in compression-positive terms, signed back (compression < 0)."""
    f_cd = material.f_cd
    ec = -eps
    if law == "service":
        return material.e_cm * eps
    if law == "cracked":
        return material.e_cm * eps if eps < 0 else 0.0
    if ec <= 0:
        return 0.0
    if law == "parabola":  # Eq 3.17, 3.18
        return -(f_cd * (1 - (1 - ec / material.eps_c2) ** material.n) if ec < material.eps_c2 else f_cd)
    if law == "block":  # 3.1.7(3): lambda = 0.8, eta = 1 up to C50
        return -f_cd if ec >= 0.2 * material.eps_cu2 else 0.0
    if law == "sargin":  # Eq 3.14 with f_cd and E_cd (5.8.6(3)), capped at eps_cu1
        eta = min(ec, material.eps_cu1) / material.eps_c1
        k = 1.05 * material.e_cd * material.eps_c1 / f_cd
        return -f_cd * (k * eta - eta**2) / (1 + (k - 2) * eta)
    if law == "bilinear":  # Figure 3.4
        return -(f_cd * ec / material.eps_c3 if ec < material.eps_c3 else f_cd)
    raise AssertionError(law)


LAW_WORDS = [
    ("parabola", "parabola"), ("ultimate", "parabola"), ("parabola_rectangle", "parabola"), ("PARABOLA", "parabola"),
    ("block", "block"), ("rectangular_block", "block"), ("Rectangular_Block", "block"),
    ("sargin", "sargin"), ("Sargin", "sargin"), ("SARGIN", "sargin"),
    ("bilinear", "bilinear"), ("elasto_plastic", "bilinear"), ("Elasto_Plastic", "bilinear"),
    ("service", "service"), ("service_linear", "service"), ("SERVICE", "service"),
    ("cracked", "cracked"), ("service_no_tension", "cracked"), ("Cracked", "cracked"),
]
STRAINS = [0.001, 0.0, -0.0003, -0.0006, -0.0008, -0.0012, -0.0018, -0.0021, -0.0026, -0.0035, -0.005]


@pytest.mark.parametrize("word, law", LAW_WORDS)
@pytest.mark.parametrize("f_ck", [25, 45])
def test_law_words_select_the_laws(word, law, f_ck):
    material = CM.eurocode(f_ck, law=word)
    for eps in STRAINS:
        assert material.stress(eps) == approx(en_stress(law, material, eps)), eps


@pytest.mark.parametrize(
    "word, shown",
    [
        (" sargin", '" sargin"'),  # not trimmed
        ("sargin ", '"sargin "'),
        ("Parabola-Rectangle", '"parabola-rectangle"'),  # lower-cased in the message
        ("ÉLASTIQUE", '"Élastique"'),  # ASCII folding leaves É alone
        ("", '""'),
        ('Say "hi"\\', '"say \\"hi\\"\\\\"'),
        ("specifique", '"specifique"'),  # the user curve has no word
    ],
)
def test_unknown_law_word_is_rejected(word, shown):
    with pytest.raises(m.TavrixError) as info:
        CM.eurocode(30, law=word)
    assert str(info.value) == f"unknown concrete law {shown}"


def test_named_points_of_the_laws(c30):
    assert (c30.stress(-0.002), c30.tangent(-0.002)) == (-20.0, 0.0)
    assert (c30.stress(-0.01), c30.tangent(-0.01)) == (-20.0, 0.0)
    assert c30.tangent(0.0) == pytest.approx(2 * 20 / 0.002)
    block = CM.eurocode(30, law="block")
    assert (block.stress(-0.0006), block.stress(-0.0007)) == (0.0, -20.0)
    cracked = CM.eurocode(30, law="cracked")
    assert (cracked.stress(0.0), cracked.tangent(0.0)) == (0.0, cracked.e_cm)
    assert (cracked.stress(0.001), cracked.tangent(0.001)) == (0.0, 0.0)
    sargin = CM.eurocode(30, law="sargin")
    assert sargin.stress(-0.006) == sargin.stress(-sargin.eps_cu1)
    assert sargin.tangent(-0.006) == 0.0


# ---------------------------------------------------------------- engine modifiers


def test_parameter_overrides(c30):
    assert c30.with_law_degree(1.5).stress(-0.001) == approx(-20 * (1 - 0.5**1.5))
    pic = c30.with_pic_strain(0.0025)
    assert pic.eps_c2 == 0.0025
    assert pic.stress(-0.0025) == -20.0  # the plateau starts at the new peak strain
    assert (pic.eps_c1, pic.k_sargin, pic.e_cd) == (c30.eps_c1, c30.k_sargin, c30.e_cd)
    rupture = CM.eurocode(30, law="block").with_rupture_strain(0.005)
    assert rupture.eps_cu2 == 0.005
    assert rupture.stress(-0.0009) == 0.0  # the block now starts at 0.2 * 0.005
    assert rupture.stress(-0.0010) == -20.0


def test_els_coefficients(c30):
    both = c30.with_els_stress_coeffs(0.5, quasi_permanent=0.4)
    assert (both.sls_char_coeff, both.sls_qp_coeff) == (0.5, 0.4)
    only_char = both.with_els_stress_coeffs(characteristic=0.5)
    assert (only_char.sls_char_coeff, only_char.sls_qp_coeff) == (0.5, None)
    cleared = both.with_els_stress_coeffs()
    assert (cleared.sls_char_coeff, cleared.sls_qp_coeff) == (None, None)
    explicit_none = both.with_els_stress_coeffs(None, None)
    assert (explicit_none.sls_char_coeff, explicit_none.sls_qp_coeff) == (None, None)


def test_aged_strength(c30):
    early = c30.with_els_stress_coeffs(0.5, 0.4).with_law_degree(1.8).with_aged_strength(0.25, 7)
    # 3.1.2(6): beta_cc(7) = exp(0.25 (1 - sqrt(28/7))); f_ck(t) = beta_cc f_cm - 8.
    f_ck7 = math.exp(0.25 * (1 - math.sqrt(28 / 7))) * 38 - 8
    assert f_ck7 == pytest.approx(21.5944, abs=5e-5)
    expected = table31(f_ck7)
    for name in PROPERTIES:
        assert getattr(early, name) == (approx(expected[name]) if expected[name] is not None else None), name
    # 28 days gives the grade back, without the earlier overrides; partial factors and law stay.
    back = CM.eurocode(40, 1.2, 0.85, law="sargin").with_els_stress_coeffs(0.5).with_aged_strength(0.38, 28)
    assert snapshot(back) == pytest.approx(snapshot(CM.eurocode(40, 1.2, 0.85)), rel=1e-14)
    assert back.stress(-0.001) == approx(en_stress("sargin", back, -0.001))


AGES = [3, 7, 14, 27.9, 28, 28.1, 90, 365, 10000]


@pytest.mark.parametrize("f_ck", [30, 50, 70])
@pytest.mark.parametrize("s", [0.20, 0.25, 0.38])
@pytest.mark.parametrize("t", AGES)
def test_aged_strength_rises_until_28_days_and_the_modulus_beyond(f_ck, s, t):
    # 3.1.2(6), Eq 3.1 and 3.2: f_cm(t) = beta_cc(t) f_cm, beta_cc(t) = exp(s (1 - sqrt(28 / t))).
    beta = math.exp(s * (1 - math.sqrt(28 / t)))
    f_cm = f_ck + 8
    # 3.1.2(5): f_ck(t) = f_cm(t) - 8 before 28 days, f_ck from 28 days on.
    f_ck_t = beta * f_cm - 8 if t < 28 else f_ck
    expected = table31(f_ck_t, 1.35, 0.85)
    # Eq 3.5: E_cm(t) = (f_cm(t) / f_cm)^0.3 E_cm, the mean strength going on rising after 28 days.
    expected["e_cm"] = beta**0.3 * 22000 * (f_cm / 10) ** 0.3
    aged = CM.eurocode(f_ck, 1.35, 0.85, law="bilinear").with_law_degree(1.7).with_aged_strength(s, t)
    got = snapshot(aged)
    for name in PROPERTIES:
        assert got[name] == (approx(expected[name]) if expected[name] is not None else None), name
    assert aged.stress(-0.001) == approx(en_stress("bilinear", aged, -0.001))
    if t >= 28:
        # The grade itself, but for the modulus the aged_modulus query gives.
        assert aged.e_cm == CM.eurocode(f_ck, 1.35, 0.85).aged_modulus(s, t)
        assert {k: v for k, v in got.items() if k != "e_cm"} == {
            k: v for k, v in snapshot(CM.eurocode(f_ck, 1.35, 0.85)).items() if k != "e_cm"}


def test_an_aged_strength_never_raises_the_grade():
    c30 = CM.eurocode(30)
    for t in (365, 10000):
        aged = c30.with_aged_strength(0.25, t)
        assert (aged.f_ck, aged.f_cd) == (30.0, 20.0)
    # A C50 stays a normal-strength grade: Table 3.1 eps_cu2 3.5 per mille and n = 2.
    c50 = CM.eurocode(50).with_aged_strength(0.25, 365)
    assert (c50.f_ck, c50.eps_cu2, c50.n) == (50.0, 0.0035, 2.0)


# ---------------------------------------------------------------- binding-layer modifiers


def test_confinement(c30):
    assert snapshot(c30.with_confinement(0.0)) == snapshot(c30)
    # 3.1.9: sigma2 <= 0.05 f_ck gives f_ck,c = f_ck (1 + 5 sigma2/f_ck).
    low = c30.with_confinement(1.0)
    r = 1 + 5 * 1.0 / 30
    assert r == pytest.approx(1.16667, abs=5e-6)
    assert (low.f_cd, low.eps_c2, low.eps_cu2) == (approx(20 * r), approx(0.002 * r**2), approx(0.0035 + 0.2 / 30))
    assert (low.eps_c2, low.eps_cu2) == (pytest.approx(0.0027222, abs=5e-8), pytest.approx(0.0101667, abs=5e-8))
    assert (low.f_ck, low.f_cm) == (30.0, 38.0)
    # Above 0.05 f_ck: f_ck,c = f_ck (1.125 + 2.5 sigma2/f_ck).
    high = c30.with_confinement(3.0)
    assert high.f_cd == approx(20 * 1.375)
    assert high.stress(-0.004) == approx(-20 * 1.375)  # parabola rebuilt on the new strains
    assert CM.eurocode(30, law="sargin").with_confinement(1.0).stress(-0.001) != CM.eurocode(30, law="sargin").stress(-0.001)


def test_service_moduli(c30):
    e28 = 22000 * (38 / 10) ** 0.3
    assert c30.e_cm_28() == approx(e28)
    assert e28 == pytest.approx(32836.57, abs=5e-3)
    assert c30.modular_ratio() == pytest.approx(6.0908, abs=5e-5)
    assert c30.modular_ratio(195000) == approx(195000 / e28)

    crept = c30.with_creep(2.0)
    assert crept.e_cm == approx(e28 / 3)
    assert crept.with_creep(1.0).e_cm == approx(e28 / 6)  # compounds on the current modulus
    assert crept.e_cm_28() == approx(e28)  # the 28-day modulus is recomputed from f_cm
    assert crept.e_cd == c30.e_cd

    # 3.1.3(3): E_cm(t) = (f_cm(t)/f_cm)^0.3 E_cm with f_cm(t) = beta_cc(t) f_cm.
    beta7 = math.exp(0.25 * (1 - math.sqrt(4)))
    assert c30.aged_modulus(0.25, 7) == approx(beta7**0.3 * e28)
    assert c30.aged_modulus(0.2, INF) == approx(math.exp(0.3 * 0.2) * e28)
    assert c30.with_aged_modulus(0.25, 7).e_cm == approx(beta7**0.3 * e28)

    ratio15 = c30.with_modular_ratio(15)
    assert ratio15.e_cm == pytest.approx(13333.33, abs=5e-3)
    assert ratio15.modular_ratio() == approx(15)

    # Hand calculation: E_t = exp(0.075) E28, E_d = 1 / (1/E_t + 2 / (1.05 E28)), 0.25 E_t + 0.75 E_d.
    e_t = math.exp(0.25 * 0.3) * e28
    e_d = 1 / (1 / e_t + 2.0 / (1.05 * e28))
    assert (e_t, e_d) == (pytest.approx(35394.02, abs=5e-3), pytest.approx(11592.76, abs=5e-3))
    assert c30.creep_ponderation_modulus(2.0) == approx(0.25 * e_t + 0.75 * e_d)
    assert c30.creep_ponderation_modulus(2.0) == pytest.approx(17543.08, abs=5e-3)
    assert c30.creep_ponderation_modulus(2.0, t=INF) == c30.creep_ponderation_modulus(2.0)
    e_t28 = e28  # beta_cc(28) = 1
    e_d28 = 1 / (1 / e_t28 + 1.5 / (1.05 * e28))
    assert c30.creep_ponderation_modulus(1.5, 0.4, 0.38, 28) == approx(0.4 * e_t28 + 0.6 * e_d28)
    assert c30.with_creep_ponderation(2.0).e_cm == c30.creep_ponderation_modulus(2.0)


@pytest.mark.parametrize(
    "modify",
    [
        lambda c: c.with_creep(1.0),
        lambda c: c.with_aged_modulus(0.25, 90),
        lambda c: c.with_modular_ratio(15),
        lambda c: c.with_creep_ponderation(2.0, t=365),
    ],
)
@pytest.mark.parametrize("law", ["parabola", "block", "sargin", "bilinear", "cracked"])
def test_modulus_modifiers_switch_to_the_linear_service_law(modify, law):
    material = modify(CM.eurocode(35, law=law))
    for eps in [0.001, -0.0005, -0.01]:  # tension included
        assert material.stress(eps) == approx(material.e_cm * eps)
        assert material.tangent(eps) == material.e_cm


def test_beta_cc():
    assert CM.beta_cc(0.25, 28) == 1.0
    assert CM.beta_cc(0.25, INF) == approx(math.exp(0.25))
    assert CM.beta_cc(0.25, 0) == CM.beta_cc(0.25, 0.5) == approx(math.exp(0.25 * (1 - math.sqrt(56))))
    assert CM.beta_cc(0.25, 0.5) == pytest.approx(0.19773, abs=5e-6)
    assert CM.beta_cc(0.38, 3) == approx(math.exp(0.38 * (1 - math.sqrt(28 / 3))))


@pytest.mark.parametrize(
    "modify",
    [
        lambda c: c.with_law_degree(1.7),
        lambda c: c.with_pic_strain(0.0022),
        lambda c: c.with_rupture_strain(0.004),
        lambda c: c.with_els_stress_coeffs(0.5, 0.4),
        lambda c: c.with_aged_strength(0.25, 7),
        lambda c: c.with_confinement(2.0),
        lambda c: c.with_creep(2.0),
        lambda c: c.with_aged_modulus(0.25, 7),
        lambda c: c.with_modular_ratio(15),
        lambda c: c.with_creep_ponderation(2.0),
    ],
)
def test_modifiers_never_change_the_receiver(modify):
    receiver = CM.eurocode(30).with_els_stress_coeffs(0.55)
    before = snapshot(receiver)
    changed = modify(receiver)
    assert changed is not receiver
    assert snapshot(receiver) == before
    assert receiver.stress(-0.001) == -15.0


# ---------------------------------------------------------------- user curve


def linear_curve():
    return PC([-0.0035, 0], [(0, 30000, 0, 0)], -0.0035, 0.001)


def test_piecewise_cubic_evaluation():
    curve = linear_curve()
    assert curve.stress(-0.001) == approx(-30)
    assert curve.stress(0.002) == approx(60)  # beyond the last break-point and eps_max
    assert [curve.tangent(e) for e in (-0.01, 0, 0.002)] == [30000.0] * 3
    assert curve.ultimate_strain() == (0.0035, 0.001)
    # Two cubics meeting at -0.002: a strain on the break-point takes the one that starts there.
    two = PC(breaks=(-0.004, -0.002, 0.001), coeffs=[(1, 2, 3, 4), (-5, 1000, 0, 0)], eps_min=-0.004, eps_max=0.001)
    assert two.stress(-0.002) == approx(-5 + 1000 * -0.002)
    assert two.stress(-0.003) == approx(1 + 2 * -0.003 + 3 * 0.003**2 + 4 * -(0.003**3))
    assert two.tangent(-0.003) == approx(2 + 6 * -0.003 + 12 * 0.003**2)
    # Compression-only domain is accepted.
    assert PC([-1, 0], [(0, 1, 0, 0)], -0.0035, -0.001).ultimate_strain() == (0.0035, -0.001)


def test_specifique_hosts_a_copy_of_the_curve():
    curve = linear_curve()
    host = CM.specifique(curve)
    assert (host.e_cm, host.e_cd, host.f_cd) == (30000.0, 30000.0, approx(105))
    assert (host.f_ck, host.f_cm, host.f_ctm, host.n, host.k_sargin) == (0.0, 0.0, 0.0, 2.0, 0.0)
    assert {host.eps_c2, host.eps_cu2, host.eps_c1, host.eps_cu1, host.eps_c3, host.eps_cu3} == {0.0035}
    assert host.stress(0.0005) == approx(15)  # tension as the curve gives it
    assert host.tangent(-0.002) == 30000.0
    assert curve.stress(-0.001) == approx(-30)  # the Python curve stays usable
    # Probe stresses below 1 in magnitude: f_cd is floored at 1.
    assert CM.specifique(PC([-0.001, 0.001], [(0, 100, 0, 0)], -0.001, 0.001)).f_cd == 1.0
    # A curve material comes back unchanged from the early-age strength.
    assert snapshot(host.with_aged_strength(0.25, 7)) == snapshot(host)


# ---------------------------------------------------------------- messages and conversions

UNSUPPORTED = "unsupported operation: "


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda c: c.with_law_degree(0), "concrete parabola law degree n must be a finite positive value, got 0"),
        (lambda c: c.with_law_degree(NAN), "concrete parabola law degree n must be a finite positive value, got NaN"),
        (lambda c: c.with_law_degree(-2.5), "concrete parabola law degree n must be a finite positive value, got -2.5"),
        (lambda c: c.with_pic_strain(INF), "concrete PIC strain eps_c2 must be a finite positive value, got inf"),
        (lambda c: c.with_pic_strain(-0.0001), "concrete PIC strain eps_c2 must be a finite positive value, got -0.0001"),
        (lambda c: c.with_rupture_strain(-INF), "concrete RUPTURE strain eps_cu2 must be a finite positive value, got -inf"),
        (
            lambda c: c.with_els_stress_coeffs(0.0),
            "concrete ELS characteristic stress coefficient must be a finite positive value, got 0",
        ),
        (
            lambda c: c.with_els_stress_coeffs(quasi_permanent=-0.45),
            "concrete ELS quasi_permanent stress coefficient must be a finite positive value, got -0.45",
        ),
        (
            lambda c: c.with_els_stress_coeffs(NAN, -1),
            "concrete ELS characteristic stress coefficient must be a finite positive value, got NaN",
        ),
        (lambda c: PC([0.0], [], -1, 1), "PiecewiseCubic needs at least two break-points (one interval)"),
        (
            lambda c: PC([-1, 0, 1], [(0, 1, 0, 0)], -1, 1),
            "PiecewiseCubic: 1 coefficient sets for 3 break-points (need breaks - 1)",
        ),
        (
            lambda c: PC([-1, 0], [(0, 1, 0, 0)] * 2, -1, 1),
            "PiecewiseCubic: 2 coefficient sets for 2 break-points (need breaks - 1)",
        ),
        (lambda c: PC([0, 0], [(0, 1, 0, 0)], -1, 1), "PiecewiseCubic break-points must be strictly increasing"),
        (lambda c: PC([-1, 0], [(0, 1, 0, 0)], 0.5, 0.5), "PiecewiseCubic needs eps_max > eps_min"),
    ],
)
def test_engine_errors(c30, call, message):
    before = snapshot(c30)
    with pytest.raises(m.TavrixError) as info:
        call(c30)
    assert str(info.value) == UNSUPPORTED + message
    assert snapshot(c30) == before


@pytest.mark.parametrize(
    "call, error, argument",
    [
        (lambda c: CM.eurocode("30"), TypeError, "f_ck"),
        (lambda c: CM.eurocode(30, gamma_c="1.5"), TypeError, "gamma_c"),
        (lambda c: CM.eurocode(30, 1.5, None), TypeError, "alpha_cc"),
        (lambda c: CM.eurocode(30, law=2), TypeError, "law"),
        (lambda c: c.stress("0.001"), TypeError, "eps"),
        (lambda c: c.tangent(None), TypeError, "eps"),
        (lambda c: c.with_law_degree("2"), TypeError, "n"),
        (lambda c: c.with_pic_strain([0.002]), TypeError, "eps_c2"),
        (lambda c: c.with_rupture_strain("x"), TypeError, "eps_cu2"),
        (lambda c: c.with_els_stress_coeffs("0.6"), TypeError, "characteristic"),
        (lambda c: c.with_els_stress_coeffs(0.6, "0.45"), TypeError, "quasi_permanent"),
        (lambda c: c.with_aged_strength("N", 7), TypeError, "s"),
        (lambda c: c.with_aged_modulus(0.25, "7"), TypeError, "t"),
        (lambda c: c.with_confinement("1"), TypeError, "sigma2"),
        (lambda c: c.with_creep(None), TypeError, "phi"),
        (lambda c: c.with_creep_ponderation(2.0, pond="x"), TypeError, "pond"),
        (lambda c: c.creep_ponderation_modulus(2.0, t="inf"), TypeError, "t"),
        (lambda c: c.modular_ratio("200000"), TypeError, "e_ref"),
        (lambda c: CM.specifique(c), TypeError, "law"),
        (lambda c: PC("abc", [(0, 1, 0, 0)], -1, 1), TypeError, "breaks"),
        (lambda c: PC([-1, 0], "abcd", -1, 1), TypeError, "coeffs"),
        (lambda c: PC([-1, 0], [[0, 1, 0, 0]], -1, 1), TypeError, "coeffs"),
        (lambda c: PC([-1, 0], [(0, 1, 0)], -1, 1), ValueError, "coeffs"),
        (lambda c: PC([-1, 0], [(0, 1, 0, "0")], -1, 1), TypeError, "coeffs"),
        (lambda c: PC([-1, 0], [(0, 1, 0, 0)], "-1", 1), TypeError, "eps_min"),
        (lambda c: PC([-1, 0], [(0, 1, 0, 0)], -1, None), TypeError, "eps_max"),
    ],
)
def test_conversion_errors_name_the_argument(c30, call, error, argument):
    with pytest.raises(error) as info:
        call(c30)
    assert info.value.__notes__ == [f"while processing '{argument}'"]


def test_conversion_order_of_the_curve_arguments():
    # Arguments convert in order, before any construction check runs.
    with pytest.raises(TypeError) as info:
        PC([0.0], "bad", "bad", "bad")
    assert info.value.__notes__ == ["while processing 'coeffs'"]


# ---------------------------------------------------------------- signatures and docstrings


@pytest.mark.parametrize(
    "function, signature",
    [
        (CM.eurocode, "(f_ck, gamma_c=1.5, alpha_cc=1.0, law='parabola')"),
        (CM.specifique, "(law)"),
        (CM.beta_cc, "(s, t)"),
        (CM.stress, "(self, /, eps)"),
        (CM.tangent, "(self, /, eps)"),
        (CM.with_law_degree, "(self, /, n)"),
        (CM.with_pic_strain, "(self, /, eps_c2)"),
        (CM.with_rupture_strain, "(self, /, eps_cu2)"),
        (CM.with_els_stress_coeffs, "(self, /, characteristic=None, quasi_permanent=None)"),
        (CM.with_aged_strength, "(self, /, s, t)"),
        (CM.with_confinement, "(self, /, sigma2)"),
        (CM.with_creep, "(self, /, phi)"),
        (CM.with_aged_modulus, "(self, /, s, t)"),
        (CM.with_modular_ratio, "(self, /, n)"),
        (CM.with_creep_ponderation, "(self, /, phi, pond=0.25, s=0.25, t=Ellipsis)"),
        (CM.e_cm_28, "(self, /)"),
        (CM.aged_modulus, "(self, /, s, t)"),
        (CM.modular_ratio, "(self, /, e_ref=200000.0)"),
        (CM.creep_ponderation_modulus, "(self, /, phi, pond=0.25, s=0.25, t=Ellipsis)"),
        (PC, "(breaks, coeffs, eps_min, eps_max)"),
        (PC.stress, "(self, /, eps)"),
        (PC.ultimate_strain, "(self, /)"),
    ],
)
def test_signatures(function, signature):
    assert str(inspect.signature(function)) == signature


def test_docstrings():
    assert CM.__doc__ == "An EN 1992 concrete material (grade-driven)."
    assert CM.__module__ == "builtins"
    assert CM.eurocode.__doc__ == '`ConcreteMaterial.eurocode(f_ck, gamma_c=1.5, alpha_cc=1.0, law="parabola")`.'
    assert CM.specifique.__doc__.startswith("`ConcreteMaterial.specifique(law)` - host a user `PiecewiseCubic` curve")
    assert CM.n.__doc__ == (
        "Parabola-rectangle law degree `n` (EN 1992 Eq 3.17 exponent; the reference engine `Degre_parabole_ELU`)."
    )
    assert CM.sls_qp_coeff.__doc__ == (
        "SLS quasi-permanent concrete-compression coefficient override; `None` defers to `k_sls_qp` (0.45)."
    )
    assert CM.with_creep.__doc__ == "Effective-modulus creep adjustment: a new material with `E_c,eff = E_cm/(1+phi)`."
    assert CM.beta_cc.__doc__.endswith('`t=float("inf")` gives the limit `exp(s)`.')
    assert PC.__doc__.startswith("A piecewise-cubic stress-strain law (the reference engine `MATERIAU SPECIFIQUE`;")
    assert PC.stress.__doc__ == "Stress at strain `eps` (MPa, tension positive)."
    assert PC.tangent.__doc__ == "Tangent modulus dsigma/deps at strain `eps` (MPa)."
    assert PC.ultimate_strain.__doc__ == "Usable strain limits `(compressive, tensile)` as positive magnitudes."


def test_module_order_places_the_concrete_classes_together():
    names = [name for name, value in vars(m).items() if isinstance(value, type) and name != "TavrixError"]
    assert names.index("PiecewiseCubic") == names.index("ConcreteMaterial") + 1
