"""Ctrl-C during the long calls: each call below runs for many seconds to minutes at its caps. It
runs in a child interpreter (with a memory cap), which gets SIGINT half a second into the call
(the constructions of a geometry get it at several moments, from the conversion of their
argument on); the call must end in KeyboardInterrupt, and what it used must be unchanged and
usable after it: the same state as before the call, a small call of the same kind, and a change
to an object the call held borrowed."""

import math
import os
import resource
import signal
import subprocess
import sys
import tempfile
import textwrap
import threading
import time

import pytest
from dxf_drawings import Dxf
from msh_files import msh_text

SANITIZED = "asan" in os.environ.get("LD_PRELOAD", "")
# A hang guard, not a measure of speed: how long the child may take to stop after the signal.
# The calls stop within a tenth of a second or so; uninterrupted they take far longer than this.
STOP_GUARD = 5.0 * (10 if SANITIZED else 1)
# How long the child may take to build its objects before the call.
SETUP_GUARD = 60.0 * (10 if SANITIZED else 1)

# NumPy is imported first, as in the tests' own process. Imported later, by the first array
# getter, it would keep until exit float objects that the interpreter recycled from ones our
# getters had made and dropped; a leak checker knows an object by where it was first allocated
# and would blame those on our code.
PRELUDE = """
import math
import numpy
import tavrix._tavrix as m

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
BAR = math.pi * 25**2 / 4

def beam():
    s = m.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
    for y in (60, 540):
        s.add_bar_array([(45 + 70 * i, y) for i in range(4)], BAR, B500)
    return s

def disc(points, bars):
    s = m.ConcreteSection([(500 * math.cos(2 * math.pi * k / points), 500 * math.sin(2 * math.pi * k / points))
                           for k in range(points)], C30)
    s.add_bar_array([(440 * math.cos(2 * math.pi * k / bars), 440 * math.sin(2 * math.pi * k / bars))
                     for k in range(bars)], 314.0, B500)
    return s

def state(s):
    return (s.outer, s.holes, s.bars, [(z.name, z.bars, z.dimensionable) for z in s.zones], s.steel_area,
            s.tendon_area)

def combinations(d):
    return [(c.label, c.target) for c in d.combine()]

def square(side):
    return m.Geometry([[(0, 0), (side, 0), (side, side), (0, side)]])
"""

# 144 separate squares of 100 mm: meshed one by one at 0.5 mm², some twenty seconds in all.
GRID = ("sec = m.Section(m.Geometry([[(200.0 * i, 200.0 * j), (200.0 * i + 100, 200.0 * j), (200.0 * i + 100, "
        "200.0 * j + 100), (200.0 * i, 200.0 * j + 100)] for i in range(12) for j in range(12)]))")
# A ring of 100000 vertices about a small void and 30000 diameters that do not fit around it: the
# void keeps the ring from being bounded by the outline's length, so that each diameter offsets the
# whole ring before it gives up, hours of trials.
RING_AND_CATALOGUE = (
    "s = m.ConcreteSection([(5000 * math.cos(2 * math.pi * i / 100000), 5000 * math.sin(2 * math.pi * i / 100000))"
    " for i in range(100000)], C30)\n"
    "s.add_hole([(-50, -50), (50, -50), (50, 50), (-50, 50)])\n"
    "zone = m.ZoneSpec(m.Disposition.Peripheral, m.DiameterCatalogue([6.0 + 0.001 * j for j in range(30000)]),"
    " B500, m.MemberKind.beam(0.0, 0.0))")

# A circle of four million points, 10 m across.
BIG_RING = "[(5000 * math.cos(2 * math.pi * k / 4e6), 5000 * math.sin(2 * math.pi * k / 4e6)) for k in range(4000000)]"

# Each case: the objects built before the call, the state compared before and after, the long
# call, and the calls that show the objects usable after it (a change included).
CASES = {
    "biaxial": dict(
        setup="s = beam()",
        state="state(s)",
        call="s.biaxial(-1e5, 10**6)",
        after="assert len(s.biaxial(-1e5, 24).m_x) == 24\ns.add_bar(150, 300, 100.0, B500)",
    ),
    "moment_interaction": dict(
        setup="s = disc(4096, 400)",
        state="state(s)",
        call="s.moment_interaction(0.0, 10**6)",
        after="s.moment_interaction(0.0, 30)\ns.add_bar(0, 0, 100.0, B500)",
    ),
    "bounded_strain_interaction": dict(
        setup="s = disc(4096, 400)",
        state="state(s)",
        call="s.bounded_strain_interaction(0.0, 10**6)",
        after="s.bounded_strain_interaction(0.0, 30)\ns.add_bar(0, 0, 100.0, B500)",
    ),
    "moment_curvature": dict(
        setup="s = beam()",
        state="state(s)",
        call="s.moment_curvature(steps=10**6)",
        after="assert len(s.moment_curvature(steps=10).kappa) == 11\ns.add_bar(150, 300, 100.0, B500)",
    ),
    "moment_curvature_prestressed": dict(
        setup="s = beam()\ns.add_tendon(150, 100, 150.0, Y1860)\nst = m.PrestressState.uniform(1, 1000.0, 1.0)",
        state="(state(s), st.tension(0))",
        call="s.moment_curvature(steps=10**6, prestress=st)",
        after="s.moment_curvature(steps=10, prestress=st)\nst.set(0, 900.0, 1.0)\ns.add_bar(150, 300, 100.0, B500)",
    ),
    "analyze": dict(
        setup="sec = m.Section(square(1000))",
        state="sec.geometric().area",
        call="sec.analyze(1.5)",
        after="assert sec.analyze(1e4).warping().j > 0",
        memory_gb=6,
    ),
    "analyze_adaptive": dict(
        setup="sec = m.Section(square(1000))",
        state="sec.geometric().area",
        call="sec.analyze_adaptive(10.0, 0.0, 60)",
        after="sec.analyze_adaptive(1e4, 0.0, 2)",
    ),
    "warping_regions": dict(
        setup=GRID,
        state="sec.geometric().area",
        call="sec.warping_regions(0.5)",
        after="assert len(sec.warping_regions(1e4)) == 144",
    ),
    "torsion_constant": dict(
        setup=GRID,
        state="sec.geometric().area",
        call="sec.torsion_constant(0.5)",
        after="assert sec.torsion_constant(1e4) > 0",
    ),
    "composite_analyze": dict(
        setup="steel = m.Material('steel', 200000.0, 0.3, 355.0, 7.85e-6)\n"
              "alloy = m.Material('alloy', 70000.0, 0.33, 240.0, 2.7e-6)\n"
              "c = m.CompositeSection(m.CompoundGeometry([\n"
              "    m.MaterialRegion(m.Geometry([[(0, 0), (1000, 0), (1000, 500), (0, 500)]]), steel),\n"
              "    m.MaterialRegion(m.Geometry([[(0, 500), (1000, 500), (1000, 1000), (0, 1000)]]), alloy)]))",
        state="c.n_regions",
        call="c.analyze([2.0, 2.0])",
        after="c.analyze([1e4, 1e4])",
        memory_gb=6,
    ),
    "justify": dict(
        setup="s = beam()\nd = m.Sollicitation('deck', frame='section')\n"
              "for k in range(10):\n"
              "    d.add_action('G', n=-1e4 * k, m_x=1e6 * k, limit_state='elu', pre_weighted=True)",
        state="(state(s), combinations(d))",
        call="s.justify(d, n_points=10**6)",
        after="s.justify(d)\nd.add_action('G', m_x=1.0, limit_state='elu')\ns.add_bar(150, 300, 100.0, B500)",
    ),
    "justify_total_prestress": dict(
        setup="s = beam()\ns.add_tendon(150, 100, 150.0, Y1860)\nst = m.PrestressState.uniform(1, 1000.0, 1.0)\n"
              "d = m.Sollicitation('deck', frame='section')\n"
              "for k in range(10):\n"
              "    d.add_action('G', n=-1e4 * k, m_x=1e6 * k, limit_state='elu', pre_weighted=True)",
        state="(state(s), combinations(d), st.tension(0))",
        call="s.justify_total_prestress(d, st, (-1.5e5, 0.0, 0.0), n_points=10**6)",
        after="s.justify_total_prestress(d, st, (-1.5e5, 0.0, 0.0))\nd.add_action('G', m_x=1.0, limit_state='elu')",
    ),
    "size_reinforcement_zones": dict(
        setup="s = beam()\ns.add_zone('bottom', [0, 1, 2, 3])\ns.add_zone('top', [4, 5, 6, 7])\n"
              "solls = [m.SizingTarget(f't{k}', -1e3 * k, -300e6 * math.cos(k), 3e7 * math.sin(k)) for k in range(300)]",
        state="state(s)",
        call="s.size_reinforcement_zones(solls, m.SizingOptions(max_iter=1000, tol=0.0))",
        # Two zones are sized split by split, each target read by the justification: under a
        # second in all, so the signal comes early.
        delay=0.1,
        after="s.size_reinforcement_zones(solls[:2])\ns.add_bar(150, 300, 100.0, B500)",
    ),
    # Geometries of millions of points: building, turning and uniting them take seconds.
    "geometry": dict(
        setup=f"ring = {BIG_RING}",
        state="len(ring)",
        call="m.Geometry([ring])",
        after="assert m.Geometry([ring[::1000]]).area > 0",
    ),
    "geometry_from_polygons": dict(
        setup=f"ring = {BIG_RING}",
        state="len(ring)",
        call="m.Geometry.from_polygons([ring, [(x / 2, y / 2) for x, y in ring]])",
        after="assert m.Geometry.from_polygons([ring[::1000]]).area > 0",
    ),
    "geometry_rotate": dict(
        # One turn of the ring takes a few tenths of a second, less than the wait before the
        # signal: the turns are repeated, and the signal comes during one of them.
        setup=f"g = m.Geometry([{BIG_RING}])",
        state="(g.area, g.bounds)",
        call="for turn in range(20): g.rotate(10.0 + turn)",
        after="assert abs(g.shift(1.0, 0.0).area / g.area - 1) < 1e-9",
    ),
    "geometry_union": dict(
        setup=f"g = m.Geometry([{BIG_RING}[::2]])\nh = g.shift(100.0, 0.0)",
        state="(g.area, g.bounds)",
        call="g | h",
        after="assert abs((g | square(10)).area / g.area - 1) < 1e-9",
    ),
    # A quarter disc of a million points completed to the whole disc: two unions of millions.
    "geometry_complete_symmetry": dict(
        setup="g = m.Geometry([[(0.0, 0.0)] + [(5000 * math.cos(math.pi / 2 * k / 999999), "
              "5000 * math.sin(math.pi / 2 * k / 999999)) for k in range(1000000)]])",
        state="(g.area, g.bounds)",
        call="g.complete_symmetry('yz')",
        after="assert abs(square(10).complete_symmetry('yz').area - 400) < 1e-9",
    ),
    "geometry_split": dict(
        setup=f"g = m.Geometry([{BIG_RING}[::2]])",
        state="(g.area, g.bounds)",
        call="g.split((0.0, -1.0), (1.0, 1.0))",
        after="assert abs(sum(side.area for side in square(10).split((5, 0), (5, 1))) - 100) < 1e-9",
    ),
    # 164 half-plane integrals over four million points.
    "section_plastic": dict(
        setup=f"sec = m.Section(m.Geometry([{BIG_RING}]))",
        state="sec.geometric().area",
        call="sec.plastic()",
        after="assert abs(m.Section(square(10)).plastic().sxx - 250) < 1e-9",
    ),
    # A circle of a million points shrunk: the bands of its stretches, their unions and the
    # repair of the result take seconds.
    "geometry_offset_perimeter": dict(
        setup="ring = [(1000 * math.cos(2 * math.pi * k / 1e6), 1000 * math.sin(2 * math.pi * k / 1e6))"
              " for k in range(1000000)]\ng = m.Geometry([ring])",
        state="(g.area, g.bounds)",
        call="g.offset_perimeter(-10.0, 64)",
        after="assert abs(m.Geometry([ring[::100]]).offset_perimeter(-10.0, 64).area / (math.pi * 990**2) - 1) < 1e-3",
    ),
    "place_zone": dict(
        setup=RING_AND_CATALOGUE,
        state="state(s)",
        call="s.place_zone(zone, 3e6)",
        after="s.place_zone(m.ZoneSpec(m.Disposition.Peripheral, m.DiameterCatalogue([25.0]), B500,"
              " m.MemberKind.beam(0.0, 0.0)), 1e4)\ns.add_bar(0, 0, 100.0, B500)",
    ),
    "place_into": dict(
        setup=RING_AND_CATALOGUE,
        state="state(s)",
        call="s.place_into(zone, 3e6)",
        after="s.place_into(m.ZoneSpec(m.Disposition.Peripheral, m.DiameterCatalogue([25.0]), B500,"
              " m.MemberKind.beam(0.0, 0.0)), 1e4)\nassert s.n_bars > 0",
    ),
}


def squares_dxf(count):
    """A text DXF of `count` separate 10 x 10 squares, each drawn as four LINE entities: the
    import stitches them into loops."""
    lines = ["0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70", "4", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"]
    for i in range(count):
        x, y = 20.0 * (i % 1000), 20.0 * (i // 1000)
        for (x0, y0, x1, y1) in ((x, y, x + 10, y), (x + 10, y + 10, x + 10, y), (x, y + 10, x + 10, y + 10),
                                 (x, y, x, y + 10)):
            lines += ["0", "LINE", "8", "PLATE", "10", repr(x0), "20", repr(y0), "11", repr(x1), "21", repr(y1)]
    lines += ["0", "ENDSEC", "0", "EOF"]
    return "\n".join(lines) + "\n"


class Watchdog:
    """Kills the child when the block takes longer than `seconds`: a hang guard."""

    def __init__(self, proc, seconds):
        self.proc, self.seconds, self.fired = proc, seconds, False

    def _kill(self):
        self.fired = True
        self.proc.kill()

    def __enter__(self):
        self.timer = threading.Timer(self.seconds, self._kill)
        self.timer.start()
        return self

    def __exit__(self, *exc):
        self.timer.cancel()


def run_interrupted(setup, state, call, after, memory_gb=4, stops_with="KeyboardInterrupt", delay=0.5,
                    of_the_call=False):
    """Runs the case in a child and sends it SIGINT `delay` seconds after it says the call begins
    (with `of_the_call`, `delay` times what the call took when the child ran it once before,
    uninterrupted); the child reports "interrupted" when the call ends in `stops_with`, "finished"
    when it ends normally. Returns the child's return code, its output and its error output (with
    a line of ours when a guard had to end it)."""
    timing = textwrap.dedent(f"""
        import time
        start = time.perf_counter()
        {call}
        print("took", time.perf_counter() - start, flush=True)
    """) if of_the_call else ""
    # The child says so inside the try: a signal that comes before the call begins ends in the
    # same report, and does not end the child.
    code = PRELUDE + setup + "\n" + timing + textwrap.dedent(f"""
        before = {state}
        try:
            print("calling", flush=True)
            {call}
        except {stops_with}:
            print("interrupted", flush=True)
        else:
            print("finished", flush=True)
        assert {state} == before, "the call changed its objects"
    """) + after + "\nprint('usable', flush=True)\n"

    def cap():
        if not SANITIZED:  # a sanitizer's shadow memory needs the whole address space
            limit = int(memory_gb * 2**30)
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    # The error output goes to a file: the output pipe is read line by line, and a second pipe
    # left unread could fill and stall the child.
    with tempfile.TemporaryFile("w+") as err_file:
        proc = subprocess.Popen([sys.executable, "-P", "-c", code], stdout=subprocess.PIPE, stderr=err_file,
                                text=True, preexec_fn=cap, env=dict(os.environ))
        out, guards = "", []
        try:
            with Watchdog(proc, SETUP_GUARD) as setup_guard:
                took = proc.stdout.readline() if of_the_call else ""
                out += proc.stdout.readline()
            guards.append(setup_guard)
            if out == "calling\n" and (not of_the_call or took.startswith("took ")):
                time.sleep(delay * float(took.split()[1]) if of_the_call else delay)
                proc.send_signal(signal.SIGINT)
                with Watchdog(proc, STOP_GUARD) as stop_guard:
                    out += proc.stdout.readline()
                guards.append(stop_guard)
            with Watchdog(proc, SETUP_GUARD) as after_guard:
                out += proc.stdout.read()
                proc.wait()
            guards.append(after_guard)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            proc.stdout.close()
        err_file.seek(0)
        err = err_file.read()
    if any(g.fired for g in guards):
        err += "\n(the child was ended by a hang guard)"
    return proc.returncode, out, err


def expect_interrupted(returncode, out, err):
    assert out.split() == ["calling", "interrupted", "usable"], f"return code {returncode}\n{out}\n{err[-3000:]}"
    assert returncode == 0


@pytest.mark.parametrize("name", CASES)
def test_a_long_call_stops_on_ctrl_c_and_leaves_its_objects_as_they_were(name):
    expect_interrupted(*run_interrupted(**CASES[name]))


# A circle of two million points, drawn with NumPy in a few tenths of a second. Converting it takes
# the binding some tens of milliseconds, and building a geometry from it a second or two.
CONSTRUCTION_RING = ("t = numpy.linspace(0.0, 2 * math.pi, 2000000, endpoint=False)\n"
                     "ring = list(zip((5000 * numpy.cos(t)).tolist(), (5000 * numpy.sin(t)).tolist()))")
CONSTRUCTIONS = ["m.Geometry([ring])", "m.Geometry([ring], [])", "m.Geometry.from_polygons([ring])"]
# When the signal comes: seconds after the child says the call begins, while the binding converts
# the ring (before the engine starts) and as the engine begins; then fractions of the call's own
# time, in the grouping of the points and in the last stretch (Clipper's sweep of the ring, and
# what follows it). The fractions leave the call time to run faster than the child measured it.
EARLY = [0.005, 0.03, 0.1, 0.2]
LATE = [0.35, 0.65]


def construction_interrupted(call, **when):
    """`run_interrupted` on a construction from CONSTRUCTION_RING, a small one showing the module
    usable after it."""
    return run_interrupted(setup=CONSTRUCTION_RING, state="len(ring)", call=call,
                           after="assert m.Geometry([ring[::1000]]).area > 0", **when)


@pytest.mark.parametrize("call", CONSTRUCTIONS)
@pytest.mark.parametrize("delay", EARLY, ids=lambda d: f"{d} s")
def test_a_construction_stops_on_ctrl_c_from_its_start(delay, call):
    """A Ctrl-C while the binding converts the ring, or as the engine begins: the call ends in
    KeyboardInterrupt, never runs to its end and returns as if no key had been pressed. The child
    makes no interruptible call before this one, so the signal also meets the binding's first look
    for the main thread."""
    expect_interrupted(*construction_interrupted(call, delay=delay))


@pytest.mark.parametrize("call", CONSTRUCTIONS)
@pytest.mark.parametrize("fraction", LATE, ids=lambda f: f"{f:.0%} of the call")
def test_a_construction_stops_on_ctrl_c_late_in_the_call(fraction, call):
    """A Ctrl-C in the grouping of the points, or in the stretch that Clipper's sweep of the ring
    runs without a poll and what follows it: the call ends in KeyboardInterrupt all the same."""
    expect_interrupted(*construction_interrupted(call, delay=fraction, of_the_call=True))


def test_a_handler_that_raises_while_an_argument_is_converted_ends_the_call_with_its_exception():
    """The binding runs the signal handlers while it converts a long argument; what one raises
    ends the call as it was raised, with no note naming the argument (it says nothing about it)."""
    import numpy
    import tavrix._tavrix as m

    names = {"math": math, "numpy": numpy}
    exec(CONSTRUCTION_RING, names)

    class Stopped(Exception):
        pass

    def handler(*_):
        raise Stopped()

    previous = signal.signal(signal.SIGALRM, handler)
    try:
        # Some tens of milliseconds of conversion: the alarm comes a few milliseconds into it.
        signal.setitimer(signal.ITIMER_REAL, 0.005)
        with pytest.raises(Stopped) as raised:
            m.Geometry([names["ring"]])
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    assert getattr(raised.value, "__notes__", []) == []


STEEL = "m.Material('steel', 2e5, 0.3, 355.0, 7.85e-6)"

# The imports as the child calls them, on the file `path` (drawn on layer PLATE).
IMPORTS = {
    "import_dxf": "m.import_dxf({path!r}{options})",
    "import_dxf_composite": "m.import_dxf_composite({path!r}, {{'PLATE': " + STEEL + "}}{options})",
    "import_gmsh": "m.import_gmsh({path!r})",
}


def import_call(function, path, options=""):
    return IMPORTS[function].format(path=str(path), options=options)


def small_import_works(function, tmp_path):
    """A call that shows the import usable after the interrupt: two squares, or two triangles."""
    if function == "import_gmsh":
        small = tmp_path / "two.msh"
        small.write_text(msh_text([(0, 0), (1, 0), (0, 1), (1, 1)], [(0, 1, 2), (1, 3, 2)]))
        return f"assert {import_call(function, small)}.n_elements == 2"
    small = tmp_path / "two.dxf"
    small.write_text(squares_dxf(2))
    return f"assert {import_call(function, small)}.area == 200.0"


@pytest.mark.parametrize("function", ["import_dxf", "import_dxf_composite"])
def test_a_dxf_import_stops_on_ctrl_c(tmp_path, function):
    big = tmp_path / "many.dxf"
    # Reading, stitching and building 160 000 squares of four LINE entities take a couple of
    # seconds.
    big.write_text(squares_dxf(160000))
    expect_interrupted(*run_interrupted(setup="", state="0", call=import_call(function, big),
                                        after=small_import_works(function, tmp_path)))


@pytest.mark.parametrize("function", ["import_dxf", "import_dxf_composite"])
def test_a_dxf_import_stops_on_ctrl_c_while_it_tessellates(tmp_path, function):
    circles = tmp_path / "circles.dxf"
    # Sixteen circles of four million segments each, all the points one load may hold: a couple
    # of seconds of sines and cosines before anything is stitched or built.
    drawing = Dxf(4)
    for i in range(16):
        drawing.circle(100.0 * i, 0, 40, layer="PLATE")
    circles.write_bytes(drawing.text())
    expect_interrupted(*run_interrupted(setup="", state="0",
                                        call=import_call(function, circles, ", arc_segments=4 * 2**20"),
                                        after=small_import_works(function, tmp_path)))


@pytest.mark.parametrize("writer", [False, True], ids=["no writer", "a silent writer"])
@pytest.mark.parametrize("function", IMPORTS)
def test_an_import_waiting_for_its_file_stops_on_ctrl_c(tmp_path, function, writer):
    """A named pipe keeps the open waiting until a writer comes, and the reads waiting while the
    writer sends nothing. The signal breaks the wait off and the import ends in
    KeyboardInterrupt, not in an import error about an interrupted system call."""
    pipe = tmp_path / "drawing.pipe"
    os.mkfifo(pipe)
    # Opened for reading and writing, the pipe has a writer without this process waiting.
    held = os.open(pipe, os.O_RDWR) if writer else None
    try:
        expect_interrupted(*run_interrupted(setup="", state="0", call=import_call(function, pipe),
                                            after=small_import_works(function, tmp_path)))
    finally:
        if held is not None:
            os.close(held)


def test_a_signal_handler_decides():
    """The interpreter's own handlers run during the call: one that raises stops the call with
    its exception, one that returns lets it run on to the same result as without a signal."""
    raising = "import signal\n\ndef handler(*_):\n    raise ValueError('stop here')\n\n" \
              "signal.signal(signal.SIGINT, handler)\ns = beam()"
    expect_interrupted(*run_interrupted(setup=raising, state="state(s)", call="s.biaxial(-1e5, 10**6)",
                                        after="s.add_bar(150, 300, 100.0, B500)", stops_with="ValueError"))

    # About two seconds of curvature steps: the signal comes in the middle.
    quiet = "import signal\nseen = []\nsignal.signal(signal.SIGINT, lambda *_: seen.append(1))\ns = beam()\n" \
            "expected = list(s.moment_curvature(steps=8000).moment)"
    returncode, out, err = run_interrupted(setup=quiet, state="state(s)", call="got = s.moment_curvature(steps=8000)",
                                           after="assert seen == [1]\nassert list(got.moment) == expected")
    assert out.split() == ["calling", "finished", "usable"], f"return code {returncode}\n{out}\n{err[-3000:]}"
