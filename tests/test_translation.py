"""The same sections drawn at the origin and shifted by 1e3 ... 1e8 mm (site coordinates):
every result that does not depend on position agrees with the section at the origin, to 1e-9
relative for shifts up to 1e6 mm and 1e-6 up to 1e8 mm; positions move by the shift. The
coordinates are multiples of 1/4, so every shifted vertex is the exact shifted number."""

import numpy as np
import pytest

import tavrix._tavrix as m

STEEL = m.Material("steel", 210000.0, 0.3, 355.0, 7.85e-9)
CONCRETE = m.Material("concrete", 30000.0, 0.2, 30.0, 2.5e-9)
SHIFTS = [1e3, 1e4, 1e5, 1e6, 1e7, 1e8]


def moved(ring, dx, dy):
    return [(x + dx, y + dy) for x, y in ring]


RECT = [(0, 0), (100, 0), (100, 50), (0, 50)]
HOLE = [(10.5, 12.25), (40.5, 12.25), (40.5, 22.25), (10.5, 22.25)]
SLAB = [(0, 0), (100, 0), (100, 40), (0, 40)]
PLATE = [(35, 40), (65, 40), (65, 44), (35, 44)]
POINTS = [(60.25, 30.5), (85.5, 35.25), (5.75, 4.5)]  # in the material of every section
COMPOSITE_POINTS = [(60.25, 30.5), (50.5, 42.25), (5.75, 4.5)]  # one in the plate


def tolerance(shift):
    return 1e-9 if shift <= 1e6 else 1e-6


def close(a, b, rel, scale=1.0):
    """a == b to `rel` relative to the larger of |b| and `scale` (for values that are near zero
    by symmetry, whose size is set by the section's other values)."""
    return abs(a - b) <= rel * max(abs(b), scale)


def plain(dx, dy, with_hole):
    g = m.Geometry([moved(RECT, dx, dy)], [moved(HOLE, dx, dy)] if with_hole else None)
    return g, m.Section(g, STEEL).analyze(40.0)


GEOMETRIC = ["area", "ixx_c", "iyy_c", "ixy_c", "i11", "i22", "zxx_plus", "zxx_minus", "zyy_plus", "zyy_minus",
             "rx", "ry", "perimeter"]
WARPING = ["j", "cw", "x_se", "y_se", "x_st", "y_st", "a_sx", "a_sy", "beta_x_plus", "beta_x_minus",
           "beta_y_plus", "beta_y_minus", "x11_se", "y22_se", "a_s11", "a_s22"]
# The product shear area is area² over a product integral that symmetry makes zero: compared
# through its inverse, whose size is set by 1 / area.
INVERSE = ["a_sxy"]
LOAD = dict(n=1e3, vx=2e3, vy=3e3, mxx=4e5, myy=5e5, mzz=6e5)


@pytest.fixture(scope="module", params=[False, True], ids=["plain", "with-hole"])
def reference(request):
    return request.param, plain(0.0, 0.0, request.param)


@pytest.mark.parametrize("shift", SHIFTS)
def test_single_material_results_do_not_depend_on_where_the_section_is_drawn(reference, shift):
    with_hole, (g0, s0) = reference
    dx, dy = shift, -0.5 * shift
    g, s = plain(dx, dy, with_hole)
    rel = tolerance(shift)
    size = g0.area  # scale of moments near zero by symmetry: I ~ A * (50 mm)^2
    p0, p = s0.geometric(), s.geometric()
    for name in GEOMETRIC:
        ref = getattr(p0, name)
        assert close(getattr(p, name), ref, rel, scale=size * 100.0 if name.startswith("i") else 1.0), name
    assert close(p.cx - dx, p0.cx, rel, scale=100.0) and close(p.cy - dy, p0.cy, rel, scale=100.0)
    # The mesh is the same mesh, moved.
    n0, n = s0.mesh_nodes(), s.mesh_nodes()
    assert n.shape == n0.shape
    assert np.allclose(n - [dx, dy], n0, rtol=0, atol=rel * 100.0)
    w0, w = s0.warping(), s.warping()
    for name in WARPING:
        ref = getattr(w0, name)
        scale = abs(w0.j) if name in ("j", "cw") else 1.0
        assert close(getattr(w, name), ref, rel, scale=scale if name != "cw" else abs(w0.cw)), name
    for name in INVERSE:
        assert close(1.0 / getattr(w, name), 1.0 / getattr(w0, name), rel, scale=1.0 / g0.area), name
    f0, f = s0.stress(**LOAD), s.stress(**LOAD)
    for key in f0.keys():
        a0, a = f0.get(key), f.get(key)
        assert np.allclose(a, a0, rtol=0, atol=rel * max(np.abs(a0).max(), 1.0)), key
    at0 = s0.stress_at(POINTS, **LOAD)
    at = s.stress_at([(x + dx, y + dy) for x, y in POINTS], **LOAD)
    for q0, q in zip(at0, at):
        for name in ("sig_zz", "sig_zx", "sig_zy", "sig_vm", "sig_11", "sig_33"):
            assert close(getattr(q, name), getattr(q0, name), rel, scale=1.0), name


def composite(dx, dy):
    regions = [m.MaterialRegion(m.Geometry([moved(SLAB, dx, dy)]), CONCRETE),
               m.MaterialRegion(m.Geometry([moved(PLATE, dx, dy)]), STEEL)]
    section = m.CompositeSection(m.CompoundGeometry(regions))
    return section, section.analyze([40.0, 10.0])


@pytest.fixture(scope="module")
def composite_reference():
    return composite(0.0, 0.0)


COMPOSITE = ["area", "e_ixx_c", "e_iyy_c", "e_ixy_c", "e_i11", "e_i22", "ga", "mass", "perimeter"]
COMPOSITE_WARPING = ["ej", "egamma", "gj", "x_se", "y_se", "x_st", "y_st", "e_a_sx", "e_a_sy"]


@pytest.mark.parametrize("shift", SHIFTS)
def test_composite_results_do_not_depend_on_where_the_section_is_drawn(composite_reference, shift):
    c0, s0 = composite_reference
    dx, dy = -shift, 0.25 * shift
    c, s = composite(dx, dy)
    rel = tolerance(shift)
    r0, r = c0.composite(), c.composite()
    for name in COMPOSITE:
        ref = getattr(r0, name)
        assert close(getattr(r, name), ref, rel, scale=abs(r0.e_ixx_c) if name.startswith("e_i") else 1.0), name
    assert close(r.cx - dx, r0.cx, rel, scale=100.0) and close(r.cy - dy, r0.cy, rel, scale=100.0)
    w0, w = s0.warping(), s.warping()
    for name in COMPOSITE_WARPING:
        ref = getattr(w0, name)
        scale = abs(w0.ej) if name in ("ej", "gj") else abs(w0.egamma) if name == "egamma" else 1.0
        assert close(getattr(w, name), ref, rel, scale=scale), name
    at0 = s0.stress_at(COMPOSITE_POINTS, **LOAD)
    at = s.stress_at([(x + dx, y + dy) for x, y in COMPOSITE_POINTS], **LOAD)
    for q0, q in zip(at0, at):
        for name in ("sig_zz", "sig_zx", "sig_zy", "sig_vm"):
            assert close(getattr(q, name), getattr(q0, name), rel, scale=1.0), name
