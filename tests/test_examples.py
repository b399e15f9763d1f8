"""The runnable examples of the README run to the end and print what they promise."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

import tavrix

EXAMPLES = Path(__file__).resolve().parents[1] / "examples"


def run(name):
    env = dict(os.environ)
    # The examples import the same tavrix as these tests.
    env["PYTHONPATH"] = str(Path(tavrix.__file__).resolve().parents[1])
    done = subprocess.run([sys.executable, "-P", str(EXAMPLES / name)], capture_output=True, text=True,
                          env=env, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stderr == ""
    return done.stdout


@pytest.mark.parametrize("name, expected", [
    ("section_properties.py", ["box girder", "box + plate"]),
    ("rolled_i_section.py", ["torsion constant J", "warping constant I_w", "shear centre",
                             "largest von Mises stress", "von Mises utilisation"]),
])
def test_example_runs(name, expected):
    out = run(name)
    for text in expected:
        assert text in out
