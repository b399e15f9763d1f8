"""Creep and shrinkage (TimeDependent) and relaxation (relaxation_loss)."""

import inspect
import math

import pytest

import tavrix._tavrix as m

# Values of the reference design engine: (f_ck, rh, h0, cement, silica), phi(10000, 28),
# phi(365, 7), eps_cs(10000, 7), eps_cs(28, 7), eps_cs(3, 7).
REFERENCE = [
    ((30, 70, 200, "N", "normal"), 1.91242, 1.90818, 3.5433e-4, 8.0833e-5, 1.4639e-5),
    ((50, 70, 200, "N", "normal"), 1.30523, 1.32088, 3.3940e-4, 1.0320e-4, 2.9278e-5),
    ((30, 50, 150, "R", "normal"), 2.37156, 2.25784, 6.6329e-4, 1.6996e-4, 1.4639e-5),
    ((60, 70, 200, "N", "with"), 0.85588, 0.76630, 2.7376e-4, 9.0733e-5, 5.1665e-5),
    ((60, 70, 200, "N", "without"), 1.72489, 1.21470, 2.6540e-4, 8.3187e-5, 5.1665e-5),
]


@pytest.mark.parametrize("args, phi1, phi2, eps1, eps2, eps3", REFERENCE)
def test_reference_values(args, phi1, phi2, eps1, eps2, eps3):
    t = m.TimeDependent(*args)
    assert t.creep_coefficient(10000, 28) == pytest.approx(phi1, abs=5e-6)
    assert t.creep_coefficient(365, 7) == pytest.approx(phi2, abs=5e-6)
    assert t.shrinkage(10000, 7) == pytest.approx(eps1, rel=5e-5)
    assert t.shrinkage(28, 7) == pytest.approx(eps2, rel=5e-5)
    assert t.shrinkage(3, 7) == pytest.approx(eps3, rel=5e-5)


def test_alternative_constructors_and_effective_modulus():
    assert m.TimeDependent.from_area_perimeter(30, 70, 200000, 2000).h0 == 200.0
    assert m.TimeDependent.from_mean_radius(30, 70, 100).h0 == 200.0
    a = m.TimeDependent.from_mean_radius(60, 70, 100, cement="r", silica="sans")
    b = m.TimeDependent(60, 70, 200, "R", "without")
    assert a.creep_coefficient(1000, 28) == b.creep_coefficient(1000, 28)
    assert m.TimeDependent(30).h0 == 200.0
    t = m.TimeDependent(30)
    phi = t.creep_coefficient(10000, 28)
    assert t.e_c_eff(32000, 10000, 28, chi=0.8) == pytest.approx(32000 / (1 + 0.8 * phi), rel=1e-15)
    assert t.e_c_eff(32000, 10000, 28) == pytest.approx(32000 / (1 + phi), rel=1e-15)
    assert t.e_c_eff(32000, 28, 28) == 32000.0


def test_edge_ages():
    t = m.TimeDependent(30)
    assert t.creep_coefficient(28, 28) == 0.0
    assert t.creep_coefficient(7, 28) == 0.0
    assert t.shrinkage(3, 7) == pytest.approx(2.5 * 20e-6 * (1 - math.exp(-0.2 * math.sqrt(3))), rel=1e-14)
    assert m.TimeDependent(8).shrinkage(100, 100) == 0.0
    weak = m.TimeDependent(16, silica="with")
    assert weak.shrinkage(20, 20) == 0.0
    assert weak.shrinkage(100, 100) < 0.0


@pytest.mark.parametrize("cement, same_as", [("n", "N"), ("N", "N"), ("s", "S"), ("r", "R")])
@pytest.mark.parametrize("silica, same_as_silica", [
    ("With", "with"), ("SFC", "with"), ("avec", "with"), ("silica", "with"), ("With_Silica_Fume", "with"),
    ("Sans", "without"), ("WITHOUT", "without"), ("without_silica_fume", "without"), ("NORMAL", "normal")])
def test_words(cement, same_as, silica, same_as_silica):
    a = m.TimeDependent(60, 70, 200, cement, silica)
    b = m.TimeDependent(60, 70, 200, same_as, same_as_silica)
    assert a.creep_coefficient(365, 7) == b.creep_coefficient(365, 7)
    assert a.shrinkage(365, 7) == b.shrinkage(365, 7)


def test_cement_and_silica_words_change_the_model():
    values = {(c, s): m.TimeDependent(60, 70, 200, c, s).creep_coefficient(365, 7)
              for c in ("S", "N", "R") for s in ("normal", "with", "without")}
    assert len(set(values.values())) == 9


@pytest.mark.parametrize("words, cls", [(("1", "class1", "Class1"), "1"), (("2", "class2", "CLASS2"), "2"),
                                        (("3", "class3", "cLaSs3"), "3")])
def test_relaxation_words(words, cls):
    factor, rho, k = EQ[cls]
    expected = 1395 * factor * rho * math.exp(k * 0.75) * 1e-5
    for word in words:
        assert m.relaxation_loss(word, 1395, 1860, 1000) == pytest.approx(expected, rel=1e-13)


def test_surface():
    assert str(inspect.signature(m.TimeDependent)) == "(f_ck, rh=70.0, h0=200.0, cement='N', silica='normal')"
    assert str(inspect.signature(m.TimeDependent.from_area_perimeter)) == (
        "(f_ck, rh, area, perimeter, cement='N', silica='normal')")
    assert str(inspect.signature(m.TimeDependent.e_c_eff)) == "(self, /, e_cm, t, t0, chi=1.0)"
    assert m.relaxation_loss.__text_signature__ == "(class, sigma_pi, f_pk, t_hours)"
    assert m.TimeDependent.shrinkage.__doc__ == "Total shrinkage strain eps_cs(t, ts) (positive magnitude)."


# EN 1992-1-1 Eq 3.28 to 3.30 with rho_1000 = 8, 2.5 and 4 %:
#   dsigma_pr = sigma_pi * factor * rho_1000 * e^(k mu) * (t/1000)^(0.75 (1 - mu)) * 1e-5
EQ = {"1": (5.39, 8.0, 6.7), "2": (0.66, 2.5, 9.1), "3": (1.98, 4.0, 8.0)}


@pytest.mark.parametrize("cls", ["1", "2", "3"])
@pytest.mark.parametrize("t", [1000.0, 500000.0])
@pytest.mark.parametrize("mu", [0.6, 0.75])
def test_relaxation_formula(cls, t, mu):
    factor, rho, k = EQ[cls]
    sigma = mu * 1860
    expected = sigma * factor * rho * math.exp(k * mu) * (t / 1000) ** (0.75 * (1 - mu)) * 1e-5
    assert m.relaxation_loss(cls, sigma, 1860, t) == pytest.approx(expected, rel=1e-13)


def test_relaxation_reference_values():
    assert m.relaxation_loss("2", 1395, 1860, 500000) == pytest.approx(67.948, abs=5e-4)
    assert m.relaxation_loss("class2", 1395, 1860, 1000) == pytest.approx(21.189, abs=5e-4)
    assert m.relaxation_loss("Class1", 1395, 1860, 1000) == pytest.approx(91.534, abs=5e-4)
    assert m.relaxation_loss("CLASS3", 1395, 1860, 1000) == pytest.approx(44.572, abs=5e-4)


def test_relaxation_duration_cap():
    cap = m.relaxation_loss("2", 1395, 1860, 500000)
    assert m.relaxation_loss("2", 1395, 1860, 1e6) == cap
    assert m.relaxation_loss("2", 0, 1860, 1000) == 0.0


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: m.TimeDependent(30, cement="x"), 'unknown cement class "X"'),
        (lambda: m.TimeDependent(30, cement="N "), 'unknown cement class "N "'),
        # The cement word is parsed before the silica word.
        (lambda: m.TimeDependent(30, cement="nr", silica="fume"), 'unknown cement class "NR"'),
        (lambda: m.TimeDependent(30, silica="Fume"),
         "unknown silica-fume model \"fume\" (expected 'normal', 'with', or 'without')"),
        (lambda: m.TimeDependent.from_mean_radius(30, 70, 100, silica="with "),
         "unknown silica-fume model \"with \" (expected 'normal', 'with', or 'without')"),
        (lambda: m.relaxation_loss("Class 2", 1395, 1860, 1000), 'unknown relaxation class "class 2"'),
        (lambda: m.relaxation_loss("4", 1395, 1860, 1000), 'unknown relaxation class "4"'),
        # The class is parsed even where the loss is 0.
        (lambda: m.relaxation_loss("II", 0, 1860, 1000), 'unknown relaxation class "ii"'),
    ],
)
def test_errors(call, message):
    with pytest.raises(m.TavrixError) as info:
        call()
    assert info.value.args == (message,)


@pytest.mark.parametrize(
    "call, argument",
    [
        (lambda: m.TimeDependent("30"), "f_ck"),
        (lambda: m.TimeDependent(30, cement=1), "cement"),
        (lambda: m.TimeDependent.from_area_perimeter(30, 70, 1, None), "perimeter"),
        (lambda: m.TimeDependent(30).e_c_eff(32000, 100, 28, chi="x"), "chi"),
        # The numbers are converted before the class word.
        (lambda: m.relaxation_loss(2, "1395", 1860, 1000), "sigma_pi"),
        (lambda: m.relaxation_loss(2, 1395, 1860, 1000), "class"),
    ],
)
def test_conversion_errors(call, argument):
    with pytest.raises(TypeError) as info:
        call()
    assert info.value.__notes__ == [f"while processing '{argument}'"]
