"""Effort frames: the transformation of an effort triple into the analysis frame."""

import math

import pytest

import tavrix._tavrix as m


def test_the_origin_adds_n_times_its_offsets():
    assert m.transform_effort(1000.0, 0.0, 0.0, 10.0, 20.0, 0.0) == (1000.0, 10000.0, 20000.0)


@pytest.mark.parametrize("angle", [0.0, 0.3, -1.2, math.pi / 2, 3.0])
def test_the_angle_rotates_the_moment_pair(angle):
    assert m.transform_effort(0.0, 1.0, 0.0, 0.0, 0.0, angle) == (0.0, math.cos(angle), math.sin(angle))
    assert m.transform_effort(0.0, 0.0, 1.0, 0.0, 0.0, angle) == (0.0, -math.sin(angle), math.cos(angle))


def test_a_force_of_a_turned_frame_is_moved_to_the_section_origin():
    # N at (x', y') = (2, 3) of a frame at (10, 20) turned by 90 degrees lies at (7, 22): its moments
    # about the origin (sum N x, sum N y) are 7 N and 22 N; mx is the one paired with x.
    n = 4.0
    out = m.transform_effort(n, 2.0 * n, 3.0 * n, 10.0, 20.0, math.pi / 2)
    assert out == pytest.approx((n, 7.0 * n, 22.0 * n), abs=1e-12)


def test_the_section_frame_gives_the_triple_back():
    assert m.transform_effort(-7.5, 1e300, -0.125, 0.0, 0.0, 0.0) == (-7.5, 1e300, -0.125)


def test_signature_docstring_and_argument_errors():
    assert m.transform_effort.__text_signature__ == "(n, mx, my, x0, y0, angle)"
    assert m.transform_effort.__doc__.startswith("Transform an effort triple `[N, Mx, My]` from a source frame")
    assert m.transform_effort.__doc__.endswith("pair with `ConcreteSection.brut_frame()` / `geometric_frame()`.")
    with pytest.raises(TypeError) as info:
        m.transform_effort(1.0, 2.0, 3.0, "0", 0.0, 0.0)
    assert info.value.__notes__ == ["while processing 'x0'"]
    with pytest.raises(TypeError):
        m.transform_effort(1.0, 2.0, 3.0, 0.0, 0.0)


# --- the frames of a concrete section ---------------------------------------------------------

def l_section():
    """L 200 x 100 x 20, the long leg along y, with its hand centroid and centroidal moments."""
    rects = [(0, 0, 20, 200), (20, 0, 100, 20)]
    area = sum((x1 - x0) * (y1 - y0) for x0, y0, x1, y1 in rects)
    cx = sum((x1 - x0) * (y1 - y0) * (x0 + x1) / 2 for x0, y0, x1, y1 in rects) / area
    cy = sum((x1 - x0) * (y1 - y0) * (y0 + y1) / 2 for x0, y0, x1, y1 in rects) / area
    ixx = iyy = ixy = 0.0
    for x0, y0, x1, y1 in rects:
        b, h, a = x1 - x0, y1 - y0, (x1 - x0) * (y1 - y0)
        dx, dy = (x0 + x1) / 2 - cx, (y0 + y1) / 2 - cy
        ixx += b * h ** 3 / 12 + a * dy * dy
        iyy += h * b ** 3 / 12 + a * dx * dx
        ixy += a * dx * dy
    section = m.ConcreteSection([(0, 0), (100, 0), (100, 20), (20, 20), (20, 200), (0, 200)],
                                m.ConcreteMaterial.eurocode(30.0))
    return section, (cx, cy, 0.5 * math.atan(-2 * ixy / (ixx - iyy)))


def test_brut_frame_of_an_unequal_angle():
    section, hand = l_section()
    frame = section.brut_frame()
    assert isinstance(frame, tuple) and len(frame) == 3
    assert frame == pytest.approx(hand, rel=1e-12)
    assert section.geometric_frame() == pytest.approx(hand, rel=1e-12)  # no tendon: nothing deducted


def test_geometric_frame_deducts_the_duct():
    section = m.ConcreteSection([(0, 0), (400, 0), (400, 600), (0, 600)], m.ConcreteMaterial.eurocode(35.0))
    section.add_tendon(200.0, 100.0, 150.0, m.StrandMaterial.eurocode(1600.0, 1860.0), duct_dia=80.0)
    a, a_d = 400.0 * 600.0, math.pi * 80.0 ** 2 / 4
    assert section.brut_frame() == pytest.approx((200.0, 300.0, 0.0), abs=1e-9)
    # Doubly symmetric, the duct on the axis x = 200: the frame slides along that axis only.
    assert section.geometric_frame() == pytest.approx((200.0, (a * 300 - a_d * 100) / (a - a_d), 0.0), abs=1e-9)


@pytest.mark.parametrize("word, kind", [
    ("brut", "gross"), ("BRUT", "gross"), ("Brut", "gross"), ("net", "net"), ("geometric", "net"),
    ("Geometrique", "net"), ("section", "own"), ("SECTION", "own"), ("drawing", "own"),
    ("geometrique_brut", "own"), ("GEOMETRIQUE_BRUT", "own"),
])
def test_effort_to_analysis_words(word, kind):
    section, _ = l_section()
    section.add_tendon(10.0, 150.0, 100.0, m.StrandMaterial.eurocode(1600.0, 1860.0), duct_dia=16.0)
    frame = {"gross": section.brut_frame(), "net": section.geometric_frame(), "own": (0.0, 0.0, 0.0)}[kind]
    n, mx, my = 1000.0, 2.0e6, -3.0e6
    got = section.effort_to_analysis(n, mx, my, word)
    assert got == m.transform_effort(n, mx, my, *frame)
    if kind == "own":
        assert got == (n, mx, my)
    else:
        x0, y0, angle = frame
        assert got == pytest.approx((n, mx * math.cos(angle) - my * math.sin(angle) + n * x0,
                                     mx * math.sin(angle) + my * math.cos(angle) + n * y0), rel=1e-14)


@pytest.mark.parametrize("word, shown", [(" brut", " brut"), ("Gross", "gross"), ("", ""),
                                         ("geometrique brut", "geometrique brut")])
def test_effort_to_analysis_refuses_other_words_with_a_value_error(word, shown):
    section, _ = l_section()
    with pytest.raises(ValueError) as info:
        section.effort_to_analysis(1.0, 2.0, 3.0, word)
    assert type(info.value) is ValueError
    assert info.value.args == (f"unknown effort frame '{shown}' (expected 'brut', 'geometrique', or 'section')",)


def test_effort_to_analysis_argument_errors_name_the_argument():
    section, _ = l_section()
    with pytest.raises(TypeError) as info:
        section.effort_to_analysis(1.0, 2.0, 3.0, None)
    assert info.value.__notes__ == ["while processing 'frame'"]
    with pytest.raises(TypeError) as info:
        section.effort_to_analysis(1.0, "2", 3.0, "nowhere")  # the numbers convert before the word is read
    assert info.value.__notes__ == ["while processing 'mx'"]


def test_section_method_docstrings():
    assert m.ConcreteSection.brut_frame.__text_signature__ == "($self)"
    assert m.ConcreteSection.brut_frame.__doc__ == (
        "The `REPERE_EFFORTS BRUT` frame `(x0, y0, angle)`: the gross-section centroid and principal-axis "
        "rotation (radians). Compose with [`transform_effort`].")
    assert m.ConcreteSection.geometric_frame.__doc__ == (
        "The `REPERE_EFFORTS GEOMETRIQUE` frame `(x0, y0, angle)`: the net-section (ducts deducted) centroid "
        "and principal-axis rotation (radians).")
    assert m.ConcreteSection.effort_to_analysis.__text_signature__ == "($self, n, mx, my, frame)"
    assert m.ConcreteSection.effort_to_analysis.__doc__ == (
        "Transform an effort triple `[N, Mx, My]` expressed in the named `frame` (`\"brut\"` | `\"geometrique\"` "
        "| `\"section\"`) into the Tavrix analysis frame (moments about the section coordinate origin), ready "
        "for `ultimate_bending` / equilibrium.")


def test_the_frame_readers_borrow_the_section_shared():
    section, _ = l_section()
    seen = []

    class Reentrant:
        def __float__(self):
            for read in (section.brut_frame, section.geometric_frame,
                         lambda: section.effort_to_analysis(0.0, 0.0, 0.0, "brut")):
                with pytest.raises(RuntimeError) as info:
                    read()
                seen.append(str(info.value))
            return 10.0

    section.add_bar(Reentrant(), 10.0, 50.0, m.SteelMaterial.eurocode(500.0))
    assert seen == ["Already mutably borrowed"] * 3
