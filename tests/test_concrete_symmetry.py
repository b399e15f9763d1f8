"""ConcreteSection.complete_symmetry: a section drawn as a half or a quarter completed into a new
section, against the whole section's hand properties and the reflected reinforcement."""

import inspect

import pytest

import tavrix._tavrix as m

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def rect_gross(b, h, cx, cy):
    """(area, cx, cy, i_xx, i_yy, i_xy) of a b x h rectangle centred at (cx, cy)."""
    return (b * h, cx, cy, b * h**3 / 12, h * b**3 / 12, 0.0)


def expect_gross(section, want):
    got = section.gross_properties()
    for g, w, name in zip(got, want, ("area", "cx", "cy", "i_xx", "i_yy", "i_xy")):
        assert g == pytest.approx(w, rel=1e-12, abs=1e-6), name


def test_signature_and_docstring():
    assert str(inspect.signature(m.ConcreteSection.complete_symmetry)) == "(self, /, sym)"
    assert "SECTION SYMETRIE" in m.ConcreteSection.complete_symmetry.__doc__


@pytest.mark.parametrize("outer, sym, want", [
    (rect(0, 0, 150, 500), "z", rect_gross(300, 500, 0, 250)),
    (rect(0, 0, 150, 500), "y", rect_gross(150, 1000, 75, 0)),
    (rect(0, 0, 200, 300), "yz", rect_gross(400, 600, 0, 0)),
    (rect(0, 0, 200, 300), " ZY ", rect_gross(400, 600, 0, 0)),
    (rect(0, 0, 200, 300), "Yz", rect_gross(400, 600, 0, 0)),
])
def test_halves_and_quarters_have_the_whole_sections_gross_properties(outer, sym, want):
    expect_gross(m.ConcreteSection(outer, C30).complete_symmetry(sym), want)


def test_a_hole_open_on_the_axis_becomes_one_closed_void():
    half = m.ConcreteSection(rect(0, 0, 200, 400), C30)
    half.add_hole(rect(0, 100, 100, 300))
    box = half.complete_symmetry("z")
    assert len(box.holes) == 1
    assert sorted({x for x, _ in box.holes[0]}) == [-100.0, 100.0]
    area, cx, cy, i_xx, i_yy, _ = box.gross_properties()
    assert area == pytest.approx(400 * 400 - 200 * 200)
    assert i_xx == pytest.approx((400 * 400**3 - 200 * 200**3) / 12)
    assert (cx, cy) == (pytest.approx(0, abs=1e-9), pytest.approx(200))


def test_a_drawing_that_does_not_reach_the_axis_is_refused_and_the_receiver_kept():
    s = m.ConcreteSection(rect(0, 100, 150, 500), C30)
    with pytest.raises(m.TavrixError) as err:
        s.complete_symmetry("y")
    assert str(err.value) == ("unsupported operation: symmetric completion produced 2 exterior rings; "
                              "a ConcreteSection holds a single outer contour")
    assert s.outer == rect(0, 100, 150, 500)


@pytest.mark.parametrize("word, shown", [("x", '"x"'), (" X ", '"x"'), ("yzz", '"yzz"'), ("", '""')])
def test_unknown_symmetry_words(word, shown):
    with pytest.raises(m.TavrixError) as err:
        m.ConcreteSection(rect(0, 0, 150, 500), C30).complete_symmetry(word)
    assert str(err.value) == f"unsupported operation: unknown SYMETRIE {shown} (expected Y, Z, or YZ)"


def test_sym_must_be_a_string():
    with pytest.raises(TypeError) as err:
        m.ConcreteSection(rect(0, 0, 150, 500), C30).complete_symmetry(1)
    assert err.value.__notes__ == ["while processing 'sym'"]


def test_bars_on_the_axis_are_not_doubled_and_images_follow():
    half = m.ConcreteSection(rect(0, 0, 150, 500), C30)
    half.add_bar(0, 40, 314, B500)
    half.add_bar(1e-10, 40, 201, B500)
    half.add_bar(50, 40, 113, B500, confined=True)
    done = half.complete_symmetry("z")
    assert done.bars == [(0, 40, 314, False), (1e-10, 40, 201, False), (50, 40, 113, True), (-50, 40, 113, True)]
    assert len(half.bars) == 3


def test_a_quarter_lists_the_bar_then_its_x_image_then_their_y_images():
    quarter = m.ConcreteSection(rect(0, 0, 150, 250), C30)
    quarter.add_bar(50, 40, 100, B500)
    assert [(x, y) for x, y, _, _ in quarter.complete_symmetry("yz").bars] == [
        (50, 40), (-50, 40), (50, -40), (-50, -40)]
    on_axis = m.ConcreteSection(rect(0, 0, 150, 250), C30)
    on_axis.add_bar(0, 40, 100, B500)
    assert [(x, y) for x, y, _, _ in on_axis.complete_symmetry("yz").bars] == [(0, 40), (0, -40)]


def test_tendons_are_mirrored_with_their_force():
    # Two tendons at +-30 carry the same force: the isostatic moment about the y axis cancels.
    half = m.ConcreteSection(rect(0, 0, 150, 500), C30)
    half.add_tendon(30, 100, 150, Y1860, alpha_y=0.1, alpha_z=0.2)
    done = half.complete_symmetry("z")
    assert done.tendon_area == 300.0
    state = m.PrestressState.uniform(2, 1000.0, 1.0)
    n, m_x, m_y = done.prestress_isostatic_action(state)
    n1, m_x1, _ = half.prestress_isostatic_action(m.PrestressState.uniform(1, 1000.0, 1.0))
    assert n == pytest.approx(2 * n1)
    assert m_x == pytest.approx(2 * m_x1)
    assert m_y == pytest.approx(0.0, abs=1e-6 * abs(n1) * 30)


def test_zones_keep_their_indices():
    half = m.ConcreteSection(rect(0, 0, 150, 500), C30)
    half.add_bar(50, 40, 100, B500)
    half.add_bar(50, 460, 100, B500)
    half.add_zone("top", [1])
    done = half.complete_symmetry("z")
    assert [(z.name, z.bars) for z in done.zones] == [("top", [1])]
    assert done.bars[1][:2] == (50, 460)
    assert done is not half
