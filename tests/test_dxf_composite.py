"""import_dxf_composite: one material region per mapped DXF layer, layers in byte order, the
warning for layers without a material, and the errors."""

import pytest
from dxf_drawings import UNITLESS_WARNING, Dxf

import tavrix._tavrix as m

SKIPPED = "tavrix: DXF layers with no material in layer_materials were skipped: "
NO_MATCH = "non-positive material area: no DXF layer with closed loops matched a material in layer_materials"


def material(name, e):
    return m.Material(name, e, 0.3, 355.0, 0.0)


STEEL = material("steel", 210000.0)
CONCRETE = material("concrete", 14000.0)


def box(drawing, x0, y0, x1, y1, layer):
    """A closed LWPOLYLINE rectangle on `layer`."""
    return drawing.lwpolyline([(x0, y0, 0), (x1, y0, 0), (x1, y1, 0), (x0, y1, 0)], closed=True, layer=layer)


def lines(drawing, x0, y0, x1, y1, layer):
    """A rectangle of four LINEs on `layer`, drawn in no particular direction."""
    return (
        drawing.line(x0, y0, x1, y0, layer)
        .line(x1, y1, x1, y0, layer)
        .line(x0, y1, x1, y1, layer)
        .line(x0, y0, x0, y1, layer)
    )


def materials_in_region_order(compound, sizes):
    """The material of each region, in region order, read back through a solved section."""
    solved = m.CompositeSection(compound).analyze(sizes)
    return [r.material for r in solved.stress().regions]


def test_signature_and_docstring():
    f = m.import_dxf_composite
    assert f.__text_signature__ == "(path, layer_materials, arc_segments=64, merge_tol=1e-6, unit_scale=None)"
    assert f.__doc__.startswith("Import a DXF drawing as a multi-material `CompoundGeometry`")
    assert f.__module__ == m.__name__


@pytest.mark.parametrize("form", ["text", "binary"])
def test_two_layers_give_two_regions_the_later_layer_winning_overlaps(write, capfd, form):
    # A 100 x 60 CONCRETE slab and a 40 x 30 STEEL plate overlapping its top by 10.
    drawing = box(box(Dxf(4), 0, 0, 100, 60, "CONCRETE"), 30, 50, 70, 80, "STEEL")
    compound = m.import_dxf_composite(write(getattr(drawing, form)()), {"STEEL": STEEL, "CONCRETE": CONCRETE})
    assert isinstance(compound, m.CompoundGeometry)
    assert compound.n_regions == 2
    assert compound.area == pytest.approx(6000 + 1200)
    assert compound.ea == pytest.approx(14000.0 * 6000 + 210000.0 * 1200)
    assert capfd.readouterr().err == ""
    # CONCRETE sorts first, so STEEL, the later region, keeps the overlap.
    section = m.CompositeSection(compound)
    assert section.composite().get_ea() == pytest.approx(14000.0 * (6000 - 400) + 210000.0 * 1200)
    assert materials_in_region_order(compound, [200.0, 200.0]) == ["concrete", "steel"]


def test_layers_are_ordered_by_their_bytes(write):
    drawing = Dxf(4)
    for i, layer in enumerate(["a", "9", "B", "10"]):
        box(drawing, 10 * i, 0, 10 * i + 10, 10, layer)
    mats = {name: material(name, 1000.0 * (k + 1)) for k, name in enumerate(["a", "9", "B", "10"])}
    compound = m.import_dxf_composite(write(drawing.text()), mats)
    assert materials_in_region_order(compound, [10.0] * 4) == ["10", "9", "B", "a"]


def test_unmapped_layers_are_skipped_with_the_warning(write, capfd):
    drawing = Dxf(4)
    for i, layer in enumerate(["b", "A", "steel", 'we"ird', "STEEL"]):
        box(drawing, 10 * i, 0, 10 * i + 10, 10, layer)
    # Names are matched exactly: "steel" is not "STEEL". A key naming no layer is ignored.
    compound = m.import_dxf_composite(write(drawing.text()), {"STEEL": STEEL, "timber": CONCRETE})
    assert compound.n_regions == 1
    assert compound.ea == pytest.approx(210000.0 * 100)
    assert capfd.readouterr().err == SKIPPED + '["A", "b", "steel", "we\\"ird"]\n'


def test_a_layer_of_four_lines_and_a_layer_with_a_hole(write, capfd):
    drawing = lines(Dxf(4), 0, 0, 50, 20, "WEB")
    box(box(drawing, 0, 20, 50, 70, "FILL"), 10, 30, 40, 60, "FILL")
    compound = m.import_dxf_composite(write(drawing.text()), {"WEB": STEEL, "FILL": CONCRETE})
    assert compound.n_regions == 2
    assert compound.area == pytest.approx(50 * 20 + 50 * 50 - 30 * 30)
    assert compound.ea == pytest.approx(14000.0 * (2500 - 900) + 210000.0 * 1000)
    assert capfd.readouterr().err == ""


def test_open_pieces_are_chained_within_their_layer_only(write, capfd):
    # The four sides of one rectangle, two on each of two layers: neither layer closes.
    drawing = Dxf(4).line(0, 0, 10, 0, "L1").line(10, 0, 10, 10, "L1").line(10, 10, 0, 10, "L2").line(0, 10, 0, 0, "L2")
    box(drawing, 20, 0, 30, 10, "L3")
    compound = m.import_dxf_composite(write(drawing.text()), {"L1": STEEL, "L2": STEEL, "L3": CONCRETE})
    assert compound.n_regions == 1
    assert compound.ea == pytest.approx(14000.0 * 100)
    # A mapped layer whose pieces never close is neither a region nor reported.
    with pytest.raises(m.TavrixError) as info:
        m.import_dxf_composite(write(drawing.text()), {"L1": STEEL, "L2": STEEL})
    assert str(info.value) == NO_MATCH
    assert capfd.readouterr().err == SKIPPED + '["L3"]\n'


def test_merge_tol_stitches_a_layer(write):
    drawing = Dxf(4).line(0, 0, 10, 0, "S").line(10, 0.001, 10, 10, "S").line(10, 10, 0, 0, "S")
    with pytest.raises(m.TavrixError, match=f"^{NO_MATCH}$"):
        m.import_dxf_composite(write(drawing.text()), {"S": STEEL})
    assert m.import_dxf_composite(write(drawing.text()), {"S": STEEL}, merge_tol=0.002).area == pytest.approx(50, abs=0.01)


def test_units_and_the_unitless_warning(write, capfd):
    drawing = box(box(Dxf(), 0, 0, 3, 2, "S"), 3, 0, 4, 2, "X")
    path = write(drawing.text())
    assert m.import_dxf_composite(path, {"S": STEEL}).area == pytest.approx(6.0)
    assert capfd.readouterr().err == UNITLESS_WARNING + SKIPPED + '["X"]\n'
    assert m.import_dxf_composite(path, {"S": STEEL}, unit_scale=10.0).area == pytest.approx(600.0)
    drawing = box(Dxf(6), 0, 0, 3, 2, "S")  # metres
    assert m.import_dxf_composite(write(drawing.text()), {"S": STEEL}).area == pytest.approx(6e6)


def test_nothing_mapped_fails_after_the_warning(write, capfd):
    path = write(box(Dxf(4), 0, 0, 1, 1, "A").text())
    with pytest.raises(m.TavrixError) as info:
        m.import_dxf_composite(path, {})
    assert str(info.value) == NO_MATCH
    assert capfd.readouterr().err == SKIPPED + '["A"]\n'


def test_a_layer_that_makes_no_geometry_ends_the_import_without_a_warning(write, capfd):
    # "A" is a rectangle of no height; "0" is skipped before "A" fails.
    path = write(box(box(Dxf(4), 0, 0, 1, 0, "A"), 0, 0, 1, 1, "0").text())
    with pytest.raises(m.TavrixError) as info:
        m.import_dxf_composite(path, {"A": STEEL})
    assert not str(info.value).startswith("import error: ")
    assert capfd.readouterr().err == ""


def test_load_failures(tmp_path, capfd):
    with pytest.raises(m.TavrixError) as info:
        m.import_dxf_composite(str(tmp_path / "missing.dxf"), {"A": STEEL})
    assert str(info.value) == "import error: DXF load failed: No such file or directory"
    assert capfd.readouterr().err == ""


@pytest.mark.parametrize(
    ("kwargs", "error", "argument"),
    [
        ({"path": 3, "layer_materials": {}}, TypeError, "path"),
        ({"path": "x.dxf", "layer_materials": [("A", STEEL)]}, TypeError, "layer_materials"),
        ({"path": "x.dxf", "layer_materials": {1: STEEL}}, TypeError, "layer_materials"),
        ({"path": "x.dxf", "layer_materials": {"A": "steel"}}, TypeError, "layer_materials"),
        ({"path": "x.dxf", "layer_materials": {}, "arc_segments": -1}, OverflowError, "arc_segments"),
        ({"path": "x.dxf", "layer_materials": {}, "merge_tol": "0"}, TypeError, "merge_tol"),
        ({"path": "x.dxf", "layer_materials": {}, "unit_scale": "mm"}, TypeError, "unit_scale"),
    ],
)
def test_argument_errors_name_the_argument(kwargs, error, argument):
    with pytest.raises(error) as info:
        m.import_dxf_composite(**kwargs)
    assert f"while processing '{argument}'" in getattr(info.value, "__notes__", [])
