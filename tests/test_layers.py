"""The engine's includes run one way: no module includes a module above it, every engine file
belongs to a module, and the engine stays free of Python. The checker is tried on small trees
that break each rule, then on the engine itself."""

import importlib.util
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[1]
_spec = importlib.util.spec_from_file_location("check_layers", ROOT / "scripts" / "check_layers.py")
check_layers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_layers)


def tree(tmp_path, files):
    """A core/ folder holding `files` (path under core/ -> text)."""
    core = tmp_path / "core"
    for name, text in files.items():
        path = core / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return core


BASE = {
    "include/tavrix/geometry.hpp": "#pragma once\n#include <vector>\n",
    "include/tavrix/rc/section.hpp": '#pragma once\n#include "tavrix/geometry.hpp"\n',
    "src/geometry/geometry.cpp": '#include "tavrix/geometry.hpp"\n#include "ops/kernel.hpp"\n',
    "src/ops/kernel.hpp": '#pragma once\n#include "tavrix/geometry.hpp"\n',
    "src/rc/section/section.cpp": '#include "tavrix/rc/section.hpp"\n#include <tavrix/geometry.hpp>\n',
}


def test_includes_that_run_down_or_within_a_module_pass(tmp_path):
    assert list(check_layers.faults(tree(tmp_path, BASE))) == []


@pytest.mark.parametrize("name, text, fault", [
    # a lower module's header includes a higher one, quoted or bracketed
    ("include/tavrix/geometry.hpp", '#include "tavrix/rc/section.hpp"\n',
     "core/include/tavrix/geometry.hpp: module 'geometry' includes tavrix/rc/section.hpp of module 'rc'"),
    ("src/geometry/geometry.cpp", "#  include <tavrix/rc/section.hpp>\n",
     "core/src/geometry/geometry.cpp: module 'geometry' includes tavrix/rc/section.hpp of module 'rc'"),
    # a private header of a higher module
    ("src/ops/kernel.hpp", '#include "rc/section/section.cpp"\n',
     "core/src/ops/kernel.hpp: module 'geometry' includes rc/section/section.cpp of module 'rc'"),
    # a folder that no module holds
    ("src/orphan/orphan.cpp", '#include "tavrix/geometry.hpp"\n',
     "core/src/orphan/orphan.cpp: belongs to no module"),
    # a quoted include that names no file
    ("src/rc/section/section.cpp", '#include "tavrix/missing.hpp"\n',
     'core/src/rc/section/section.cpp: "tavrix/missing.hpp" names no engine file'),
    ("src/rc/section/section.cpp", "#include <Python.h>\n",
     "core/src/rc/section/section.cpp: the engine includes Python (Python.h)"),
])
def test_each_broken_rule_is_reported(tmp_path, name, text, fault):
    files = dict(BASE)
    files[name] = text
    found = list(check_layers.faults(tree(tmp_path, files)))
    assert len(found) == 1, found
    assert found[0].startswith(fault)


def test_the_engine_includes_run_one_way():
    found = list(check_layers.faults())
    assert found == [], "\n".join(found)
