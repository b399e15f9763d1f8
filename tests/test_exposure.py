"""Exposure classes: crack-width limits and decompression rules."""

import pytest

import tavrix._tavrix as m

ALL = ["X0", "XC1", "XC2", "XC3", "XC4", "XD1", "XD2", "XD3", "XS1", "XS2", "XS3",
       "XF1", "XF2", "XF3", "XF4", "XA1", "XA2", "XA3"]


@pytest.mark.parametrize("name", ALL)
def test_every_class(name):
    e = m.ExposureClass(name.lower())
    assert repr(e) == f"ExposureClass({name})"
    # EN 1992-1-1 Table 7.1N.
    assert e.w_max == (0.4 if name in ("X0", "XC1") else 0.3)
    assert e.w_max_prestressed == 0.2
    expected = "quasi_permanent" if name[:2] == "XC" and name != "XC1" else (
        "frequent" if name[:2] in ("XD", "XS") else None)
    assert e.decompression == expected


@pytest.mark.parametrize("word", ["xd1", "Xd1", "XD1"])
def test_names_in_any_case(word):
    e = m.ExposureClass(word)
    assert (repr(e), e.w_max, e.w_max_prestressed, e.decompression) == ("ExposureClass(XD1)", 0.3, 0.2, "frequent")


@pytest.mark.parametrize("word, shown", [("XD4", "XD4"), ("xc0", "XC0"), ("XC1 ", "XC1 "), ("", ""),
                                         ("x0\n", "X0\\n"), ('x"0', 'X\\"0')])
def test_unknown_names(word, shown):
    with pytest.raises(m.TavrixError) as info:
        m.ExposureClass(word)
    assert info.value.args == (f'unknown exposure class "{shown}"',)


def test_class_surface():
    assert m.ExposureClass.__doc__ == (
        "EN 1992 Table 4.1 exposure class -> crack-width limit + decompression rule.\n"
        "`ExposureClass(\"XD1\")`, etc. (`X0`, `XC1..4`, `XD1..3`, `XS1..3`, `XF1..4`, `XA1..3`).")
    assert m.ExposureClass.__text_signature__ == "(name)"
    assert not hasattr(m.ExposureClass("XD1"), "name")
    with pytest.raises(TypeError) as info:
        m.ExposureClass(1)
    assert info.value.__notes__ == ["while processing 'name'"]
