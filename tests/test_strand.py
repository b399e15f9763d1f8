"""Prestressing steel (StrandMaterial): families, laws and card options."""

import inspect
import math

import pytest

import tavrix._tavrix as m

Y1860 = m.StrandMaterial.eurocode(1640, 1860)


def real_strain(s, e_p=195000.0, f_p01k=1640.0):
    """The real law's strain at a stress beyond the proportional limit 0.9 f_p01k."""
    return s / e_p + 100 * (s / f_p01k - 0.9) ** 5


def test_grade_values():
    s = Y1860
    assert (s.f_p01k, s.f_pk, s.e_p, s.eps_ud) == (1640.0, 1860.0, 195000.0, 0.02)
    assert s.f_pd == pytest.approx(1640 / 1.15, rel=1e-15)
    assert s.eps_pd == pytest.approx(0.0073133, abs=1e-7)
    assert s.k == pytest.approx(1.134146, abs=1e-6)
    assert s.sls_stress_limit is None and s.uls_perfect_stress is None


def test_three_laws():
    f_pd = 1640 / 1.15
    assert Y1860.stress(0.01) == pytest.approx(f_pd, rel=1e-15)
    assert Y1860.stress(-0.01) == pytest.approx(-f_pd, rel=1e-15)

    inclined = m.StrandMaterial.eurocode(1640, 1860, law="inclined")
    slope = (1860 / 1640 * f_pd - f_pd) / (0.02 - f_pd / 195000)
    assert slope == pytest.approx(15079.09, abs=5e-3)
    assert inclined.stress(0.01) == pytest.approx(f_pd + slope * (0.01 - f_pd / 195000), rel=1e-14)
    assert inclined.stress(0.01) == pytest.approx(1466.600, abs=5e-4)

    real = m.StrandMaterial.eurocode(1640, 1860, law="real")
    assert real.stress(0.005) == 975.0
    for eps, expected in ((0.01, 1654.247), (0.02, 1741.263), (-0.01, -1654.247)):
        s = real.stress(eps)
        assert s == pytest.approx(expected, abs=5e-4)
        assert real_strain(abs(s)) == pytest.approx(abs(eps), abs=1e-11)


@pytest.mark.parametrize("word, e_p", [("strand", 195000), ("Toron", 195000), ("wire", 205000), ("fil", 205000),
                                       ("BAR", 205000), ("barre", 205000), ("wirebar", 205000), ("WIRE_BAR", 205000)])
def test_strand_types(word, e_p):
    assert m.StrandMaterial.eurocode(1640, 1860, strand_type=word).e_p == e_p


@pytest.mark.parametrize("word", ["bilinear", "Horizontal", "bilinear_horizontal", "inclined", "BILINEAR_INCLINED",
                                  "real", "nonlinear", "Real_NonLinear"])
def test_law_words(word):
    s = m.StrandMaterial.eurocode(1640, 1860, law=word)
    kind = word.lower()
    expected = (1640 / 1.15 if kind in ("bilinear", "horizontal", "bilinear_horizontal") else
                m.StrandMaterial.eurocode(1640, 1860, law="inclined").stress(0.01) if "inclined" in kind else
                m.StrandMaterial.eurocode(1640, 1860, law="real").stress(0.01))
    assert s.stress(0.01) == pytest.approx(expected, rel=1e-15)


def test_uls_cap_only_on_the_horizontal_plateau():
    capped = Y1860.with_uls_perfect_stress(1300)
    assert capped.uls_perfect_stress == 1300.0
    assert capped.stress(0.01) == 1300.0
    assert capped.stress(1300 / 195000 * 0.5) == pytest.approx(650.0)
    assert Y1860.with_uls_perfect_stress(1500).stress(0.01) == Y1860.stress(0.01)
    inclined = m.StrandMaterial.eurocode(1640, 1860, law="inclined")
    assert inclined.with_uls_perfect_stress(1300).stress(0.01) == inclined.stress(0.01)
    assert Y1860.uls_perfect_stress is None


def test_modifiers():
    wire = Y1860.with_e_p(205000)
    assert wire.e_p == 205000.0
    assert wire.eps_pd == pytest.approx(0.0069565, abs=1e-7)
    assert Y1860.e_p == 195000.0
    assert Y1860.with_k(1.2).k == 1.2
    assert Y1860.with_sls_stress_limit(1200).sls_stress_limit == 1200.0
    # k = 1 on the inclined law: a flat top at f_pd.
    flat = m.StrandMaterial.eurocode(1640, 1860, law="inclined").with_k(1.0)
    assert flat.stress(0.015) == pytest.approx(1640 / 1.15, rel=1e-15)


def test_surface():
    assert m.StrandMaterial.__doc__ == "An EN 1992 prestressing steel (grade-driven)."
    assert str(inspect.signature(m.StrandMaterial.eurocode)) == (
        "(f_p01k, f_pk, gamma_p=1.15, strand_type='strand', law='bilinear')")
    assert str(inspect.signature(m.StrandMaterial.stress)) == "(self, /, eps)"
    with pytest.raises(TypeError) as info:
        m.StrandMaterial.eurocode(1640, 1860, law=2)
    assert info.value.__notes__ == ["while processing 'law'"]


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: m.StrandMaterial.eurocode(1640, 1860, strand_type="Strands"), 'unknown strand type "strands"'),
        (lambda: m.StrandMaterial.eurocode(1640, 1860, strand_type="wire-bar"), 'unknown strand type "wire-bar"'),
        (lambda: m.StrandMaterial.eurocode(1640, 1860, law="real "), 'unknown strand law "real "'),
        (lambda: m.StrandMaterial.eurocode(1640, 1860, law="Linear"), 'unknown strand law "linear"'),
        # The type is matched before the law.
        (lambda: m.StrandMaterial.eurocode(1640, 1860, strand_type="x", law="y"), 'unknown strand type "x"'),
        (lambda: Y1860.with_e_p(-1), "unsupported operation: prestressing E_p must be a finite positive value, got -1"),
        (lambda: Y1860.with_e_p(float("inf")),
         "unsupported operation: prestressing E_p must be a finite positive value, got inf"),
        (lambda: Y1860.with_uls_perfect_stress(0),
         "unsupported operation: prestressing CONTRAINTE ELU PARFAIT must be a finite positive value, got 0"),
        (lambda: Y1860.with_uls_perfect_stress(float("nan")),
         "unsupported operation: prestressing CONTRAINTE ELU PARFAIT must be a finite positive value, got NaN"),
    ],
)
def test_errors(call, message):
    with pytest.raises(m.TavrixError) as info:
        call()
    assert info.value.args == (message,)
