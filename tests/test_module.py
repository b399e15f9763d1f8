import sys

import tavrix._tavrix as m


def test_version_and_library_submodule():
    assert m.__version__ == "0.1.1"
    assert m.library.__name__ == "library"
    assert sys.modules["tavrix._tavrix.library"] is m.library
