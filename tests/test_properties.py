"""The read-only result classes of the exact geometric and plastic properties: the class
surface itself. Their values are checked where the section and mesh classes produce them
(test_section.py, test_mesh.py, test_stress.py)."""

import pytest

import tavrix._tavrix as m

GEOMETRIC_FIELDS = [
    "area", "cx", "cy", "ixx_c", "iyy_c", "ixy_c", "i11", "i22", "phi_deg",
    "zxx_plus", "zxx_minus", "zyy_plus", "zyy_minus", "rx", "ry", "perimeter",
]
PLASTIC_FIELDS = ["x_pna", "y_pna", "sxx", "syy", "sf_xx", "sf_yy"]


def attributes(cls):
    return [name for name, value in vars(cls).items() if type(value).__name__ == "getset_descriptor"]


@pytest.mark.parametrize(
    "cls, fields", [(m.GeometricResults, GEOMETRIC_FIELDS), (m.PlasticResults, PLASTIC_FIELDS)]
)
class TestResultClasses:
    def test_attributes_in_order_without_docstrings(self, cls, fields):
        assert attributes(cls) == fields
        assert all(vars(cls)[name].__doc__ is None for name in fields)

    def test_cannot_be_instantiated(self, cls, fields):
        with pytest.raises(TypeError):
            cls()
        with pytest.raises(TypeError):
            cls.__new__(cls)

    def test_no_methods_or_special_methods_of_their_own(self, cls, fields):
        own = set(vars(cls)) - set(fields) - {"__module__", "__doc__"}
        assert own == set()
        assert cls.__module__ == "builtins"


def test_docstrings():
    assert m.GeometricResults.__doc__.startswith("Geometric properties (exact, mesh-free)")
    assert m.PlasticResults.__doc__ == "Plastic properties (mesh-free)."


def test_registered_after_geometry_in_start_up_order():
    names = [n for n, v in vars(m).items() if isinstance(v, type) and n != "TavrixError"]
    assert names.index("GeometricResults") > names.index("Geometry")
    assert names.index("PlasticResults") == names.index("GeometricResults") + 1
