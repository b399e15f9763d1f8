"""Engine errors reach Python as TavrixError with the kind's prefix; binding messages are bare."""

import pytest

from tavrix._tavrix import Geometry, TavrixError

SQUARE = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]


@pytest.mark.parametrize(
    "make, message",
    [
        (lambda: Geometry([]), "non-positive material area: no outer contours"),
        (lambda: Geometry([[(0, 0), (1, 1)]]), "degenerate polygon: contour has 2 vertices (minimum 3)"),
        (lambda: Geometry([SQUARE], [SQUARE]), "non-positive material area: net area <= 0"),
        (lambda: Geometry.from_polygons([]), "non-positive material area: no contours"),
        (
            lambda: Geometry.from_polygons([[(0, 0), (1, 0), (1, 1e-10)]]),
            "degenerate polygon: contour has 2 distinct vertices (minimum 3)",
        ),
    ],
)
def test_engine_error_message_and_type(make, message):
    with pytest.raises(TavrixError) as info:
        make()
    assert str(info.value) == message
    assert info.value.args == (message,)
    assert isinstance(info.value, Exception)
    assert type(info.value).__name__ == "TavrixErrorPy"


def test_failed_operation_leaves_operands_unchanged():
    a = Geometry([SQUARE])
    with pytest.raises(TavrixError):
        a - a
    assert a.area == 1.0
