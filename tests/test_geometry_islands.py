"""A fuzz of islands in holes, apart from their hole and touching it at points: every construction
of a random drawing, moved, turned and rebuilt from its contours, keeps the drawing's area and one
form. The drawings and checks are in island_drawings.py; bench/island_fuzz.py runs many more."""

import random

import pytest

from island_drawings import check, drawing


@pytest.mark.parametrize("seed", range(8))
def test_islands_in_holes_keep_their_area_and_form(seed):
    rnd = random.Random(seed)
    seen = set()
    for _ in range(40):
        outers, holes, area, how = drawing(rnd)
        seen.add(how)
        failures, _ = check(rnd, outers, holes, area)
        assert failures == [], (how, outers, holes)
    assert len(seen) >= 3
