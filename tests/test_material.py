"""The elastic Material: construction, read-only values, the derived shear modulus and repr."""

import inspect
import math

import pytest

import tavrix._tavrix as m

FIELDS = ["name", "elastic_modulus", "poissons_ratio", "yield_strength", "density"]


def steel():
    return m.Material("S355", 210000, 0.3, 355, 7.85e-9)


class TestConstruction:
    def test_values_are_kept_as_given(self):
        s = steel()
        assert (s.name, s.elastic_modulus, s.poissons_ratio, s.yield_strength, s.density) == (
            "S355", 210000.0, 0.3, 355.0, 7.85e-9)
        assert all(type(getattr(s, f)) is float for f in FIELDS[1:])

    def test_shear_modulus_is_e_over_two_one_plus_nu(self):
        assert steel().shear_modulus == 210000 / 2.6
        assert m.Material("c", 30000, 0.2, 30, 2.5e-9).shear_modulus == 30000 / 2.4

    def test_the_limits_of_the_values_are_valid(self):
        # nu = 0.5 (incompressible) and just above -1; a zero yield strength and density.
        rubber = m.Material("", 1.0, 0.5, 0.0, 0.0)
        assert rubber.shear_modulus == 1.0 / 3.0
        assert m.Material("", 1.0, -0.999, 0.0, 0.0).shear_modulus == pytest.approx(500.0, rel=1e-12)

    def test_keywords_and_number_like_arguments(self):
        class Half:
            def __float__(self):
                return 0.5

        mat = m.Material(name="x", elastic_modulus=True, poissons_ratio=Half(), yield_strength=1, density=0)
        assert (mat.elastic_modulus, mat.poissons_ratio) == (1.0, 0.5)

    def test_signature_and_docstring(self):
        assert str(inspect.signature(m.Material)) == (
            "(name, elastic_modulus, poissons_ratio, yield_strength, density)")
        assert m.Material.__doc__ == "A material: elastic modulus, Poisson's ratio, yield strength, density."

    def test_read_only(self):
        s = steel()
        with pytest.raises(AttributeError):
            s.elastic_modulus = 1.0
        with pytest.raises(AttributeError):
            s.shear_modulus = 1.0


class TestArgumentErrors:
    @pytest.mark.parametrize("args, argument", [
        ((3, 1.0, 0.3, 1.0, 1.0), "name"),
        (("s", "210000", 0.3, 1.0, 1.0), "elastic_modulus"),
        (("s", 1.0, None, 1.0, 1.0), "poissons_ratio"),
        (("s", 1.0, 0.3, [1.0], 1.0), "yield_strength"),
    ])
    def test_wrong_type_names_the_argument(self, args, argument):
        with pytest.raises(TypeError) as info:
            m.Material(*args)
        assert info.value.__notes__ == [f"while processing '{argument}'"]

    def test_all_five_are_required(self):
        with pytest.raises(TypeError, match="missing 1 required positional argument: 'density'"):
            m.Material("s", 1.0, 0.3, 1.0)


class TestRepr:
    @pytest.mark.parametrize("material, text", [
        (("S355", 210000.0, 0.3, 355, 7.85e-9), 'Material(name="S355", E=210000, nu=0.3)'),
        (('say "hi"\\', 1e-7, -0.0, 0, 0), 'Material(name="say \\"hi\\"\\\\", E=0.0000001, nu=-0)'),
        (("tab\there\n", 1e21, 0.5, 0, 0), 'Material(name="tab\\there\\n", E=1000000000000000000000, nu=0.5)'),
        (("béton", 32000.5, 0.2, 0, 0), 'Material(name="béton", E=32000.5, nu=0.2)'),
    ])
    def test_repr(self, material, text):
        assert repr(m.Material(*material)) == text
