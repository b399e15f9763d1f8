"""Strain-plane analyses of a ConcreteSection from Python: forward integration of a plane and
ultimate bending."""

import inspect
import math

import pytest

import tavrix._tavrix as m

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
L_SHAPE = [(0, 0), (400, 0), (400, 120), (130, 120), (130, 700), (0, 700)]


class TestSectionForces:
    def test_signature(self):
        assert str(inspect.signature(m.ConcreteSection.section_forces)) == "(self, /, eps0, chi_x, chi_y)"

    def test_uniform_compression_of_plain_concrete_acts_at_the_gross_centroid(self):
        s = m.ConcreteSection(L_SHAPE, C30)
        area, cx, cy, *_ = s.gross_properties()
        eps = -0.0012
        n, mx, my = s.section_forces(eps, 0, 0)
        # Parabola-rectangle, exponent 2: sigma = -f_cd (1 - (1 + eps / eps_c2)^2).
        assert n == pytest.approx(-20.0 * (1 - (1 + eps / 0.002) ** 2) * area, rel=1e-12)
        assert mx == pytest.approx(n * cy, rel=1e-12)
        assert my == pytest.approx(n * cx, rel=1e-12)

    def test_zero_plane_and_tendons_ignored(self):
        s = m.ConcreteSection(L_SHAPE, C30)
        assert s.section_forces(0, 0, 0) == (0.0, 0.0, 0.0)
        before = s.section_forces(-0.001, 1e-6, -2e-6)
        s.add_tendon(60, 60, 150.0, Y1860, duct_dia=50.0)
        assert s.section_forces(-0.001, 1e-6, -2e-6) == before

    def test_moments_come_back_in_user_order(self):
        # A bar alone (no concrete area) in tension at (100, 40): n = sigma A, m_x = n y, m_y = n x.
        s = m.ConcreteSection([], C30)
        s.add_bar(100, 40, 314.0, B500)
        n, mx, my = s.section_forces(0.001, 0, 0)
        assert n == pytest.approx(200000 * 0.001 * 314.0, rel=1e-15)
        assert (mx, my) == pytest.approx((n * 40, n * 100), rel=1e-15)

    def test_arguments_are_floats(self):
        s = m.ConcreteSection(L_SHAPE, C30)
        with pytest.raises(TypeError) as info:
            s.section_forces(0, "0", 0)
        assert "while processing 'chi_x'" in info.value.__notes__
