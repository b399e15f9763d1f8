"""The principal angle wherever it is read: the geometric properties of a section (plain,
composite, meshed), the gross and net effort frames of a concrete section and the gross frame of
a thin-walled section's shear. A section whose principal axes are not distinct (a square, a
regular polygon) has every pair of axes principal: its angle is exactly 0 wherever it is drawn,
never a turn read from the rounding of its moments. A section with distinct axes keeps them."""

import math

import pytest

import tavrix._tavrix as m

STEEL = m.Material("steel", 210000.0, 0.3, 355.0, 7.85e-9)
C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)

# At the origin, a hair off it, and at site coordinates.
PLACES = [(0.0, 0.0), (0.001, 0.0), (1234.5, -987.6), (-4.0e5, 2.5e5), (1.0e6, 1.0e6)]


def regular(count, radius, centre=(0.0, 0.0), start=0.0):
    """A regular polygon, counter-clockwise: I_xx = I_yy and I_xy = 0 for any count above 2."""
    cx, cy = centre
    return [(cx + radius * math.cos(start + 2 * math.pi * k / count),
             cy + radius * math.sin(start + 2 * math.pi * k / count)) for k in range(count)]


def square(side, centre):
    # A square is the regular quadrilateral turned by 45 degrees.
    return regular(4, side / math.sqrt(2), centre, math.pi / 4)


ISOTROPIC = [("square", lambda c: square(400.0, c)), ("octagon", lambda c: regular(8, 250.0, c, 0.3)),
             ("48-gon", lambda c: regular(48, 500.0, c, 0.1))]


@pytest.mark.parametrize("place", PLACES)
@pytest.mark.parametrize("name,outline", ISOTROPIC, ids=[n for n, _ in ISOTROPIC])
def test_a_section_without_distinct_principal_axes_has_the_angle_zero_wherever_it_is_drawn(name, outline, place):
    ring = outline(place)
    g = m.Geometry([ring])
    props = m.Section(g, STEEL).geometric()
    assert props.phi_deg == 0.0
    assert props.i11 == pytest.approx(props.i22, rel=1e-9)
    composite = m.CompositeSection(m.CompoundGeometry([m.MaterialRegion(g, STEEL)])).composite()
    assert composite.phi_deg == 0.0
    section = m.ConcreteSection(ring, C30)
    for frame in (section.brut_frame(), section.geometric_frame()):
        x0, y0, angle = frame
        assert angle == 0.0
        assert (x0, y0) == pytest.approx(place, abs=1e-9 * max(1.0, abs(place[0]), abs(place[1])))


@pytest.mark.parametrize("place", PLACES)
def test_a_square_column_keeps_its_service_moments_and_ratio_wherever_it_is_drawn(place):
    # Efforts in the gross frame reach the section's axes unturned: (10, 60) kN.m stays (10, 60)
    # about the centroid, and the service ratio is that of the column drawn at the origin.
    def column(dx, dy):
        s = m.ConcreteSection(square(400.0, (dx, dy)), C30)
        c = 150.0
        s.add_bar_array_dia([(dx + x, dy + y) for x, y in ((-c, -c), (0, -c), (c, -c), (c, 0), (c, c), (0, c),
                                                           (-c, c), (-c, 0))], 20.0, B500)
        return s

    def deck():
        d = m.Sollicitation("column")  # the gross frame
        d.add_action("G", n=-1.5e6, m_x=60e6, m_y=10e6, limit_state="els_char", pre_weighted=True)
        return d

    reference = column(0.0, 0.0).justify(deck()).verdicts[0]
    verdict = column(*place).justify(deck()).verdicts[0]
    n, m_y, m_x = verdict.target
    assert n == -1.5e6
    assert m_x - n * place[1] == pytest.approx(60e6, rel=1e-9)
    assert m_y - n * place[0] == pytest.approx(10e6, rel=1e-9)
    assert verdict.ratio == pytest.approx(reference.ratio, rel=1e-9)


def rectangle_turned(b, h, angle, centre):
    c, s = math.cos(angle), math.sin(angle)
    corners = [(-b / 2, -h / 2), (b / 2, -h / 2), (b / 2, h / 2), (-b / 2, h / 2)]
    return [(centre[0] + x * c - y * s, centre[1] + x * s + y * c) for x, y in corners]


@pytest.mark.parametrize("place", PLACES)
@pytest.mark.parametrize("turn_deg", [30.0, -20.0, 0.0])
def test_a_turned_rectangle_keeps_its_angle(turn_deg, place):
    # 600 x 300 with its long side turned by the angle from x: by hand, the major principal axis
    # (of the larger second moment, phi_deg's) is the short side's direction, the turn + 90 degrees
    # brought into (-90, 90]; the frames fold it into (-45, 45] by a quarter turn.
    ring = rectangle_turned(600.0, 300.0, math.radians(turn_deg), place)
    phi = turn_deg + 90.0
    phi = phi - 180.0 if phi > 90.0 else phi
    folded = phi - 90.0 if phi > 45.0 else phi + 90.0 if phi <= -45.0 else phi
    props = m.Section(m.Geometry([ring]), STEEL).geometric()
    assert props.phi_deg == pytest.approx(phi, abs=1e-9)
    _, _, angle = m.ConcreteSection(ring, C30).brut_frame()
    assert math.degrees(angle) == pytest.approx(folded, abs=1e-9)


@pytest.mark.parametrize("place", [(0.0, 0.0), (1234.5, -987.6), (1.0e6, -1.0e6)])
def test_the_gross_frame_of_a_square_tube_shear_is_its_own_axes(place):
    # A closed square tube of equal walls has no distinct principal axes: a shear given in the
    # gross frame is the same shear in the section's own axes.
    a, t = 300.0, 10.0
    dx, dy = place
    nodes = [(dx, dy), (dx + a, dy), (dx + a, dy + a), (dx, dy + a)]
    tube = m.ThinWallSection(nodes, [(i, (i + 1) % 4, t, t) for i in range(4)])
    brut = tube.shear_stress(vx=1e5, vy=-3e4, frame="brut")
    own = tube.shear_stress(vx=1e5, vy=-3e4, frame="section")
    for wb, wo in zip(brut, own):
        assert list(wb.tau) == list(wo.tau)
