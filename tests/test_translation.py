"""The same sections drawn at the origin and shifted by 1e3 ... 1e8 mm (site coordinates):
every result that does not depend on position agrees with the section at the origin, to 1e-9
relative for shifts up to 1e6 mm and 1e-6 up to 1e8 mm; positions move by the shift. The
coordinates are multiples of 1/4, so every shifted vertex is the exact shifted number."""

import math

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


# Concrete sections: a 300 x 500 outline with a hole, five bars (one confined) and a tendon in a
# duct, drawn with its lower-left corner at the origin and then shifted. Moments about the
# coordinate origin move by n times the shift; everything else stays.
C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
OUTLINE = [(0, 0), (300, 0), (300, 500), (0, 500)]
VOID = [(100.5, 250.25), (200.5, 250.25), (200.5, 450.25), (100.5, 450.25)]  # 100 x 200
BARS = [(50, 50), (150, 50), (250, 50), (50, 460), (250.5, 460.25)]
DUCT = 60.0
FORCE = 300 * 500 * 20.0  # b h f_cd, the section's force scale


def concrete(dx, dy):
    s = m.ConcreteSection(moved(OUTLINE, dx, dy), C30)
    s.add_hole(moved(VOID, dx, dy))
    for k, (x, y) in enumerate(BARS):
        s.add_bar_dia(x + dx, y + dy, 20.0, B500, confined=k == 0)
    s.add_tendon(150.25 + dx, 120.5 + dy, 150.0, Y1860, duct_dia=DUCT)
    return s


def concrete_closed_forms():
    """Gross and net (area, cx, cy, i_xx, i_yy, i_xy) of the section at the origin, by hand:
    each rectangle about its own centroid moved by Steiner, the duct a point area."""
    parts = [(300.0, 500.0, 150.0, 250.0, 1.0), (100.0, 200.0, 150.5, 350.25, -1.0)]
    a = sum(s * b * h for b, h, _, _, s in parts)
    cx = sum(s * b * h * x for b, h, x, _, s in parts) / a
    cy = sum(s * b * h * y for b, h, _, y, s in parts) / a
    ixx = sum(s * (b * h**3 / 12 + b * h * (y - cy) ** 2) for b, h, _, y, s in parts)
    iyy = sum(s * (h * b**3 / 12 + b * h * (x - cx) ** 2) for b, h, x, _, s in parts)
    ixy = sum(s * b * h * (x - cx) * (y - cy) for b, h, x, y, s in parts)
    g, gx, gy = math.pi * DUCT**2 / 4, 150.25, 120.5
    an = a - g
    cxn, cyn = (a * cx - g * gx) / an, (a * cy - g * gy) / an
    net = (an, cxn, cyn, ixx + a * (cy - cyn) ** 2 - g * (gy - cyn) ** 2,
           iyy + a * (cx - cxn) ** 2 - g * (gx - cxn) ** 2, ixy + a * (cx - cxn) * (cy - cyn) - g * (gx - cxn) * (gy - cyn))
    return (a, cx, cy, ixx, iyy, ixy), net


def same_properties(p, want, dx, dy, rel):
    area, cx, cy, ixx, iyy, ixy = want
    assert close(p[0], area, rel)
    assert close(p[1] - dx, cx, rel, scale=100.0) and close(p[2] - dy, cy, rel, scale=100.0)
    assert close(p[3], ixx, rel) and close(p[4], iyy, rel)
    assert close(p[5], ixy, rel, scale=ixx)


def shifted_concrete(shift):
    """The section shifted by (shift, -shift / 2), the shift and the tolerance at that shift."""
    dx, dy = shift, -0.5 * shift
    return concrete(dx, dy), dx, dy, tolerance(shift)


@pytest.fixture(scope="module")
def concrete_reference():
    return concrete(0.0, 0.0)


@pytest.mark.parametrize("shift", SHIFTS)
def test_concrete_properties_keep_their_closed_forms_wherever_the_section_is_drawn(concrete_reference, shift):
    s, dx, dy, rel = shifted_concrete(shift)
    gross, net = concrete_closed_forms()
    same_properties(s.gross_properties(), gross, dx, dy, max(rel, 1e-12))
    same_properties(s.net_properties(), net, dx, dy, max(rel, 1e-12))
    h0 = concrete_reference.homog_properties(15.0)
    same_properties(s.homog_properties(15.0), h0, dx, dy, rel)


ULTIMATE_CASES = [(0.0, 0.0), (0.3, -1e6), (2.0, -5e5), (-2.5, 2e5)]


@pytest.mark.parametrize("shift", SHIFTS)
def test_concrete_ultimate_bending_and_diagrams_do_not_depend_on_where_the_section_is_drawn(concrete_reference, shift):
    s0 = concrete_reference
    s, dx, dy, rel = shifted_concrete(shift)
    for theta, n in ULTIMATE_CASES:
        u0, u = s0.ultimate_bending(theta, n), s.ultimate_bending(theta, n)
        assert u.pivot == u0.pivot
        assert close(u.n, u0.n, rel, scale=FORCE)
        assert close(u.m_x - u.n * dy, u0.m_x, rel, scale=u0.m_rd)
        assert close(u.m_y - u.n * dx, u0.m_y, rel, scale=u0.m_rd)
        assert close(u.d_n, u0.d_n, rel) and close(u.k_u, u0.k_u, rel)
        # The resisting moment is about the gross centroid: the same wherever the section lies.
        assert close(u.m_rd, u0.m_rd, rel)
    b0, b = s0.biaxial(-1e6, 24), s.biaxial(-1e6, 24)
    assert b.n == b0.n and len(b.m_x) == len(b0.m_x) == 24
    size = max(np.abs(b0.m_x).max(), np.abs(b0.m_y).max())
    assert np.allclose(b.m_x - b.n * dy, b0.m_x, rtol=0, atol=rel * size)
    assert np.allclose(b.m_y - b.n * dx, b0.m_y, rtol=0, atol=rel * size)
    # Ratios and margins are measured from the gross centroid: a moment moved with the section
    # reads the same.
    _, cx0, cy0, _, _, _ = s0.gross_properties()
    for fx, fy in ((0.4, 0.1), (-0.3, 0.25), (0.9, -0.8), (0.01, 0.0)):
        # About the centroid (fx, fy) x size, about each drawing's origin that plus (n c_y, n c_x).
        p0 = (fx * size + b.n * cy0, fy * size + b.n * cx0)
        p = (p0[0] + b.n * dy, p0[1] + b.n * dx)
        assert close(b.utilization(*p), b0.utilization(*p0), rel, scale=1.0)
        assert close(b.delta_m(*p), b0.delta_m(*p0), rel, scale=size)
        assert b.point_in_diagram(*p) == b0.point_in_diagram(*p0)
        for fixed in ("mx", "my"):
            # A held component beyond the diagram's range reads +inf at every position.
            r0, r = b0.utilization_fixed(*p0, fixed), b.utilization_fixed(*p, fixed)
            assert r == r0 if math.isinf(r0) else close(r, r0, rel, scale=1.0)
            m0, mm = b0.delta_m_fixed(*p0, fixed), b.delta_m_fixed(*p, fixed)
            assert mm == m0 if math.isinf(m0) else close(mm, m0, rel, scale=size)
    # Both N-M diagrams are about the gross centroid.
    i0, i = s0.bounded_strain_interaction(0.2, 60), s.bounded_strain_interaction(0.2, 60)
    assert len(i.n) == len(i0.n)
    assert np.allclose(i.n, i0.n, rtol=0, atol=rel * np.abs(i0.n).max())
    assert np.allclose(i.m, i0.m, rtol=0, atol=rel * np.abs(i0.m).max())
    p0, p = s0.moment_interaction(0.7, 30), s.moment_interaction(0.7, 30)
    assert len(p.n) == len(p0.n)
    assert np.allclose(p.n, p0.n, rtol=0, atol=rel * np.abs(p0.n).max())
    assert np.allclose(p.m, p0.m, rtol=0, atol=rel * np.abs(p0.m).max())


@pytest.mark.parametrize("shift", SHIFTS)
def test_concrete_moment_curvature_does_not_depend_on_where_the_section_is_drawn(concrete_reference, shift):
    s, _, _, rel = shifted_concrete(shift)
    for theta, n in ((0.3, -1e6), (2.0, -5e5), (0.0, 0.0)):
        c0, c = concrete_reference.moment_curvature(theta, n, 12), s.moment_curvature(theta, n, 12)
        assert close(c.moment_ult, c0.moment_ult, rel) and close(c.kappa_ult, c0.kappa_ult, rel)
        assert np.allclose(c.kappa, c0.kappa, rtol=0, atol=rel * c0.kappa_ult)
        assert np.allclose(c.moment, c0.moment, rtol=0, atol=rel * c0.moment_ult)
        for marker, marker0 in ((c.cracking, c0.cracking), (c.first_yield, c0.first_yield)):
            assert (marker is None) == (marker0 is None)
            assert marker is None or close(marker[1], marker0[1], rel)
        # The ultimate moment is the resisting moment of ultimate bending.
        assert c.moment_ult == s.ultimate_bending(theta, n).m_rd


ACTIONS = (-5e5, 8e7, 1e7)  # n, then m_x and m_y about the gross centroid


@pytest.mark.parametrize("shift", SHIFTS)
def test_concrete_stresses_do_not_depend_on_where_the_section_is_drawn(concrete_reference, shift):
    s0 = concrete_reference
    s, dx, dy, rel = shifted_concrete(shift)
    n, mxc, myc = ACTIONS
    _, cx, cy, _, _, _ = s0.gross_properties()
    mx, my = mxc + n * cy, myc + n * cx  # about the coordinate origin
    for reading in ("nonlinear_stress", "elastic_cracked_stress", "elastic_uncracked_stress"):
        a0 = getattr(s0, reading)(n, mx, my)
        a = getattr(s, reading)(n, mx + n * dy, my + n * dx)
        size = max(abs(a0.concrete_stress_min), abs(a0.concrete_stress_max))
        assert close(a.concrete_stress_min, a0.concrete_stress_min, rel, scale=size), reading
        assert close(a.concrete_stress_max, a0.concrete_stress_max, rel, scale=size), reading
        for (_, _, e, sigma), (_, _, e0, sigma0) in zip(a.bars, a0.bars):
            assert close(e, e0, rel, scale=1e-3) and close(sigma, sigma0, rel, scale=100.0), reading
        (_, chi_x, chi_y), (_, chi_x0, chi_y0) = a.plane, a0.plane
        curvature = math.hypot(chi_x0, chi_y0)
        assert close(chi_x, chi_x0, rel, scale=curvature) and close(chi_y, chi_y0, rel, scale=curvature), reading
    c0 = s0.sls_stress(n, mx, my)
    c = s.sls_stress(n, mx + n * dy, my + n * dx)
    assert close(c.sigma_c, c0.sigma_c, rel, scale=1.0) and close(c.sigma_s, c0.sigma_s, rel, scale=1.0)


@pytest.mark.parametrize("shift", SHIFTS)
def test_bar_placement_moves_with_the_section(concrete_reference, shift):
    s, dx, dy, rel = shifted_concrete(shift)
    # The top bars keep their cover from the void 49.75 below the top face: two bars of 16 mm, one
    # either side of it, where 1500 mm2 has no room.
    for disposition, area in ((m.Disposition.Peripheral, 1500.0), (m.Disposition.Bottom, 1500.0),
                              (m.Disposition.Top, 400.0)):
        spec = m.ZoneSpec(disposition, m.DiameterCatalogue([16.0, 20.0, 25.0]), B500, m.MemberKind.beam(0.0, 0.0))
        p0, p = concrete_reference.place_zone(spec, area), s.place_zone(spec, area)
        assert (p.diameter, p.area_placed) == (p0.diameter, p0.area_placed)
        got = [q for layer in p.layers for q in layer.positions]
        want = [q for layer in p0.layers for q in layer.positions]
        assert len(got) == len(want) > 0
        for (x, y), (x0, y0) in zip(got, want):
            assert close(x - dx, x0, rel, scale=300.0) and close(y - dy, y0, rel, scale=300.0)


# Thin walls: a doubly symmetric I (flanges 200 x 12 with 400 mm between their mid-lines, web 8)
# with closed forms, and an I of unequal flanges, each drawn at the origin and shifted.
def symmetric_i(dx, dy):
    nodes = moved([(-100, 200), (0, 200), (100, 200), (-100, -200), (0, -200), (100, -200)], dx, dy)
    return m.ThinWallSection(nodes, [(0, 1, 12, 12), (1, 2, 12, 12), (1, 4, 8, 8), (3, 4, 12, 12), (4, 5, 12, 12)])


def unequal_i(dx, dy):
    nodes = moved([(-100, 200), (0, 200), (100, 200), (0, 0), (-80, 0), (80, 0)], dx, dy)
    return m.ThinWallSection(nodes, [(0, 1, 12, 12), (1, 2, 12, 12), (1, 3, 8, 8), (4, 3, 10, 10), (3, 5, 10, 10)])


THIN_WALL_SCALARS = ["k0", "k1", "k", "i_omega", "s_omega", "ic"]


@pytest.mark.parametrize("shift", SHIFTS)
@pytest.mark.parametrize("make", [symmetric_i, unequal_i])
def test_thin_wall_constants_and_stresses_do_not_depend_on_where_the_section_is_drawn(make, shift):
    dx, dy = -0.5 * shift, shift
    rel = tolerance(shift)
    s0, s = make(0.0, 0.0), make(dx, dy)
    r0, r = s0.analyze(), s.analyze()
    for name in THIN_WALL_SCALARS:
        assert close(getattr(r, name), getattr(r0, name), rel, scale=abs(r0.k0)), name
    for got, want in zip(r.a_red, r0.a_red):
        assert close(got, want, rel)
    # The coupling shear area of a symmetric section is infinite: compared through its inverse.
    assert close(1.0 / r.a_sxy, 1.0 / r0.a_sxy, rel, scale=1.0 / r0.a_red[0])
    for got, want in zip(r.shear_centre, r0.shear_centre):  # offsets from the centroid
        assert close(got, want, rel, scale=100.0)
    for name in ("omega", "phi", "b_k", "i_omega_k"):
        got, want = getattr(r, name), getattr(r0, name)
        assert np.allclose(got, want, rtol=0, atol=rel * max(np.abs(want).max(), 1.0)), name
    for frame in ("geometrique", "brut"):
        t0, t = s0.shear_stress(1e4, 2e4, 1e6, 7, frame), s.shear_stress(1e4, 2e4, 1e6, 7, frame)
        size = max(np.abs(w.tau).max() for w in t0)
        for w, w0 in zip(t, t0):
            assert np.allclose(w.tau, w0.tau, rtol=0, atol=rel * size), frame
    if make is symmetric_i:
        # I_w = t_f b^3 h^2 / 24, k0 = sum of b t^3 / 3, the shear centre at the centroid.
        assert r.i_omega == pytest.approx(12 * 200**3 * 400**2 / 24, rel=max(rel, 1e-12))
        assert r.k0 == pytest.approx(2 * 200 * 12**3 / 3 + 400 * 8**3 / 3, rel=1e-12)
        assert abs(r.shear_centre[0]) <= rel * 100 and abs(r.shear_centre[1]) <= rel * 100
