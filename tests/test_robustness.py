"""Hostile and careless input to geometry construction, meshing and analysis: each ends in a
result or a TavrixError. The cases that once killed, hung or exhausted the process run in a
child process with a memory cap and a time limit, so a relapse fails one test instead of the
whole run."""

import os
import resource
import subprocess
import sys
import textwrap

import pytest

import tavrix._tavrix as m

SANITIZED = "asan" in os.environ.get("LD_PRELOAD", "")


def run_child(code, memory_gb=4, timeout=120):
    """Runs `code` in a fresh interpreter under an address-space cap (none under a sanitizer,
    whose shadow memory needs the whole space) and returns the completed process."""

    def cap():
        if not SANITIZED:
            limit = int(memory_gb * 2**30)
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    return subprocess.run(
        [sys.executable, "-P", "-c", textwrap.dedent(code)],
        capture_output=True,
        text=True,
        timeout=timeout,
        preexec_fn=cap,
        env=dict(os.environ),
    )


def outcome(code, **kw):
    """The child's last line: it prints "ok ..." for a result or "error <message>"."""
    proc = run_child(
        "from tavrix._tavrix import Geometry, Section, TavrixError\n"
        "try:\n" + textwrap.indent(textwrap.dedent(code), "    ") + "\n"
        "except TavrixError as e:\n    print('error', e)\n",
        **kw,
    )
    assert proc.returncode == 0, f"child died with {proc.returncode}: {proc.stderr[-2000:]}"
    return proc.stdout.strip().splitlines()[-1]


SLIT = [(0, 0), (100, 0), (100, 50), (50, 50), (50, 1e-6), (49.999999, 50), (0, 50)]
THIN_SPIKE = [(0, 0), (100, 0), (100, 25), (2147483647, 25), (100, 26), (100, 50), (0, 50)]
SPIKE_NO_PROGRESS = [(100, 100), (0, 2147483647), (0, 100), (100, 0)]


class TestMesherNeverKillsTheProcess:
    def test_a_slit_one_micrometre_wide_meshes_or_is_refused(self):
        line = outcome(f"""
            g = Geometry([{SLIT!r}])
            s = Section(g).analyze(10.0)
            print('ok', s.area, g.area)
        """)
        if line.startswith("ok"):
            # The slit removes half of a 1e-6 x 50 strip: the area is the rectangle's.
            _, mesh_area, exact_area = line.split()
            assert float(mesh_area) == pytest.approx(5000.0, rel=1e-6)
            assert float(exact_area) == pytest.approx(5000.0 - 0.5 * 1e-6 * 50, rel=1e-12)
        else:
            assert line.startswith("error mesh refinement did not converge: ")
            assert "slit, spike or sliver" in line

    @pytest.mark.parametrize("mesh_size", [1e9, 1e6, 1e3, 10.0])
    def test_a_spike_out_to_two_to_the_31_meshes_or_is_refused_at_every_size(self, mesh_size):
        line = outcome(f"""
            print('ok', Section(Geometry([{THIN_SPIKE!r}])).analyze({mesh_size!r}).area)
        """)
        assert line.startswith("ok") or line.startswith("error mesh refinement did not converge: ")

    def test_refinement_that_makes_no_progress_stops_with_did_not_converge(self):
        line = outcome(f"""
            g = Geometry([{SPIKE_NO_PROGRESS!r}])
            print('ok', Section(g).analyze(g.area / 200).area)
        """, timeout=60)
        assert line.startswith("error mesh refinement did not converge: ")
        assert "no progress" in line
