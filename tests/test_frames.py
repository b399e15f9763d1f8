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
