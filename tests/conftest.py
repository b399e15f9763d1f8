"""Fixtures shared by the test modules."""

import pytest


@pytest.fixture
def write(tmp_path):
    """Writes bytes to a fresh file under tmp_path and returns its path as a str."""
    count = iter(range(1000))

    def write(data, name="drawing.dxf"):
        path = tmp_path / f"{next(count)}_{name}"
        path.write_bytes(data)
        return str(path)

    return write
