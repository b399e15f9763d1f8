"""Hostile-argument sweep over the whole public API of tavrix._tavrix.

    PYTHONPATH=build/dev/python python3 -P bench/hostile_sweep.py [--jobs 4] [--only NAME] [--json FILE]

Every public callable (module and `library` functions, constructors, methods, static methods)
has a valid baseline call in the table CASES below; property getters are read on the objects the
baselines build and return. For each number among a baseline's arguments (a positional or keyword
argument, a default that the docstring signature gives as a number, every number of a tuple such
as a point or a wall, the first item of a list), the call is repeated with that number replaced in
turn by NaN, +inf, -inf, 0 and -1.

Each callable runs in a child process of its own under a memory cap, its variants one after the
other, each reported as a line; a child that dies or overruns the time limit of a variant is
charged with the variant it was running and restarted after it. A variant ends as:

- crash:  the child died (a signal or a non-zero exit);
- hang:   the variant overran its time limit;
- error:  an exception other than TavrixError, ValueError, TypeError, OverflowError, IndexError
          or KeyError (MemoryError included: the cap was reached);
- raised: one of those exceptions, by the call, or by the follow-up computation (the probe) that
          a case runs on what the call stored or built when the call itself gave no numbers;
- result: the call answered. Its value (unless the call only stores its input, as the building
          methods of a ConcreteSection do) and the probe's are walked: numbers, bools, sequences,
          NumPy arrays and every getter of a result object.

A case may also list named variants of its own (EXTRA below): finite values that no formula can
use (a tendon outside the concrete, flanges that cross, xi_1 = 2) and must be refused, and values
or files at the edge of what is valid (a direction on the unit circle, a mesh with clockwise
elements, lines that meet three at a point) that must be answered.

A result is flagged when a finite input (0 or -1) gave NaN or an infinity that the baseline's
result did not have, or when a non-finite input (NaN or +-inf) was answered with any number, bool
or array at all, except +inf for an argument documented to take it (an infinite age); a named
variant is flagged when it is answered though it must be refused, or refused though it must be
answered. The exit status is non-zero on any crash, hang, error, flagged result not in ALLOWED,
failed baseline, callable without a baseline or getter that no baseline reads.

Two lists are printed for reading, without failing the sweep: the refusals of a non-finite value
whose message neither names the argument nor says that a value is not finite (a heuristic: such a
refusal usually comes from a later computation that tripped over the value), and, with
--accepted, every 0 and -1 answered with finite numbers (a negative strength or cover, say).
"""

import argparse
import ast
import faulthandler
import fnmatch
import json
import math
import os
import resource
import selectors
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))

import numpy as np  # noqa: E402

import tavrix._tavrix as t  # noqa: E402
from dxf_drawings import Dxf  # noqa: E402
from msh_files import msh_text, rectangle  # noqa: E402

L = t.library
INF = math.inf
NAN = math.nan

# The replacement values, with their labels.
VALUES = (("nan", NAN), ("inf", INF), ("-inf", -INF), ("0", 0), ("-1", -1))

# Flagged results that stay non-finite on purpose: (callable, argument, value label) -> the reason.
# Only a result that is non-finite by its meaning belongs here, never one that hides a fault; and
# the few infinite or unread inputs that a part of the API gives a meaning of its own.
OPEN_BAND = "an infinite bound leaves its side of the band open: every bar up to hi, or from lo"
UNREAD = "documented as never read: no limit of the service check depends on alpha_cc"
ALLOWED = {
    ("ConcreteSection.add_zone_band", "lo", "-inf"): OPEN_BAND,
    ("ConcreteSection.add_zone_band", "hi", "inf"): OPEN_BAND,
    ("ConcreteSection.sls_stress", "alpha_cc", "nan"): UNREAD,
    ("ConcreteSection.sls_stress", "alpha_cc", "inf"): UNREAD,
    ("ConcreteSection.sls_stress", "alpha_cc", "-inf"): UNREAD,
}

# Exceptions by which a call refuses an argument.
REFUSALS = (t.TavrixError, ValueError, TypeError, OverflowError, IndexError, KeyError)

MEMORY_GB = 4
TIMEOUT = 30.0  # seconds per variant unless a case says otherwise


# --------------------------------------------------------------------------------------------
# The public API and its docstring signatures


def public_api():
    """{qualified name: kind} of every public callable and getter: "function", "constructor",
    "method", "static" or "getter". Enumeration members are values, not callables."""
    api = {}
    for name in dir(t):
        obj = getattr(t, name)
        if name.startswith("_") or obj is t.TavrixError:
            continue
        if isinstance(obj, type):
            if getattr(obj, "__text_signature__", None):
                api[name] = "constructor"
            for attr, raw in vars(obj).items():
                if attr.startswith("_"):
                    continue
                kind = type(raw).__name__
                if isinstance(raw, (staticmethod, classmethod)):
                    api[f"{name}.{attr}"] = "static"
                elif kind == "getset_descriptor":
                    api[f"{name}.{attr}"] = "getter"
                elif kind in ("method_descriptor", "builtin_function_or_method"):
                    api[f"{name}.{attr}"] = "method"
        elif type(obj).__name__ == "module":
            for attr in dir(obj):
                if not attr.startswith("_"):
                    api[f"{name}.{attr}"] = "function"
        elif callable(obj):
            api[name] = "function"
    return api


def resolve(qualname):
    """The callable object of a qualified name (an unbound method for a method)."""
    obj = t
    for part in qualname.split("."):
        obj = getattr(obj, part)
    return obj


@dataclass
class Param:
    name: str
    default: object = None  # the parsed default; REQUIRED when there is none
    raw: str = ""


REQUIRED = object()


def split_top(text):
    """Splits at the commas outside brackets and quotes."""
    parts, depth, quote, start = [], 0, None, 0
    for i, c in enumerate(text):
        if quote:
            quote = None if c == quote else quote
        elif c in "\"'":
            quote = c
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return [p.strip() for p in parts if p.strip()]


def signature(callable_obj):
    """The parameters of a docstring's first-line signature, "$self", "/" and "*" left out."""
    text = getattr(callable_obj, "__text_signature__", None)
    if text is None:
        raise LookupError("no docstring signature")
    params = []
    for item in split_top(text.strip()[1:-1]):
        if item in ("/", "*") or item.startswith("$"):
            continue
        name, eq, raw = item.partition("=")
        if not eq:
            params.append(Param(name.strip(), REQUIRED))
            continue
        raw = raw.strip()
        try:
            default = ast.literal_eval(raw)
        except (ValueError, SyntaxError):
            default = raw
        params.append(Param(name.strip(), default, raw))
    return params


def takes_inf(qualname, param):
    """+inf is documented for `param`: its default is infinite, or the docstring passes it as
    `param=float("inf")`."""
    if isinstance(param.default, float) and param.default == INF:
        return True
    return f'`{param.name}=float("inf")`' in (resolve(qualname).__doc__ or "")


# --------------------------------------------------------------------------------------------
# Receivers and argument objects: small factories, built afresh for each variant


RECT = [(0.0, 0.0), (300.0, 0.0), (300.0, 600.0), (0.0, 600.0)]
HOLE = [(100.0, 250.0), (200.0, 250.0), (200.0, 350.0), (100.0, 350.0)]


def concrete():
    return t.ConcreteMaterial.eurocode(30.0)


def steel():
    return t.SteelMaterial.eurocode(500.0)


def strand():
    return t.StrandMaterial.eurocode(1600.0, 1860.0)


def concrete50():
    return t.ConcreteMaterial.eurocode(50.0)


def structural():
    return t.StructuralSteel.eurocode(355.0)


def material():
    return t.Material("S355", 210000.0, 0.3, 355.0, 7.85e-9)


def concrete_elastic():
    return t.Material("C30", 33000.0, 0.2, 30.0, 2.5e-9)


def geometry():
    return t.Geometry([RECT], [HOLE])


def other_geometry():
    return t.Geometry([[(200.0, 500.0), (400.0, 500.0), (400.0, 700.0), (200.0, 700.0)]])


def small_geometry():
    return t.Geometry([[(0.0, 0.0), (100.0, 0.0), (100.0, 200.0), (0.0, 200.0)]])


def section():
    return t.Section(small_geometry(), material())


def solved():
    return section().analyze(800.0)


def stress_result():
    return solved().stress(n=1e4, mxx=1e6, vx=1e3, mzz=1e5)


def region():
    return t.MaterialRegion(small_geometry(), material())


def compound():
    slab = t.Geometry([[(-150.0, 0.0), (150.0, 0.0), (150.0, 100.0), (-150.0, 100.0)]])
    plate = t.Geometry([[(-50.0, 100.0), (50.0, 100.0), (50.0, 110.0), (-50.0, 110.0)]])
    return t.CompoundGeometry([t.MaterialRegion(slab, concrete_elastic()), t.MaterialRegion(plate, material())])


def composite_section():
    return t.CompositeSection(compound())


def composite_solved():
    return composite_section().analyze([1500.0, 150.0])


def composite_results():
    return composite_section().composite()


def beam(concrete_mat=None, steel_mat=None, strand_mat=None, zones=True):
    """A 300 x 600 beam of C30: three 20 mm bars at the bottom, two 12 mm at the top, one tendon
    of 300 mm2 in a 60 mm duct; the bottom and top bars are dimensionable zones."""
    s = t.ConcreteSection(RECT, concrete_mat or concrete())
    b = steel_mat or steel()
    for x in (50.0, 150.0, 250.0):
        s.add_bar_dia(x, 50.0, 20.0, b)
    for x in (50.0, 250.0):
        s.add_bar_dia(x, 550.0, 12.0, b)
    s.add_tendon(150.0, 150.0, 300.0, strand_mat or strand(), duct_dia=60.0)
    if zones:
        s.add_zone("bottom", [0, 1, 2])
        s.add_zone("top", [3, 4])
    return s


def plain_beam():
    return beam(zones=False)


def half_beam():
    """The right half of a 300 x 600 beam drawn against the x = 0 axis."""
    s = t.ConcreteSection([(0.0, 0.0), (150.0, 0.0), (150.0, 600.0), (0.0, 600.0)], concrete())
    s.add_bar_dia(100.0, 50.0, 20.0, steel())
    return s


def prestress(n=1):
    return t.PrestressState.uniform(n, 1000.0, 1.0)


def reconciliation():
    return t.Reconciliation.weighted_law(0.25)


def time_dependent():
    return t.TimeDependent(30.0, rh=70.0, h0=200.0)


def losses():
    return beam().prestress_losses(prestress(), time_dependent(), 365.0)


def interaction():
    return beam().moment_interaction(n_points=30)


def biaxial():
    return beam().biaxial(-1e5, n_points=16)


def curvature():
    return beam().moment_curvature(n=-1e5, steps=20)


def sollicitation():
    s = t.Sollicitation("deck", frame="section")
    s.add_action("G", n=-1e5, m_x=-8e7, limit_state="elu", label="dead")
    s.add_action("Q", m_x=-4e7, limit_state="elu", label="traffic")
    s.add_action("G", n=-1e5, m_x=-5e7, limit_state="els_char", label="service")
    return s


def combined():
    return sollicitation().combine()[0]


def targets():
    return [t.SizingTarget("sag", -1e5, -1.5e8, 0.0)]


def sizing_options():
    return t.SizingOptions.eurocode(beam())


def member():
    return t.MemberKind.beam(300.0, 550.0)


def catalogue():
    return t.DiameterCatalogue([12.0, 16.0, 20.0, 25.0])


def rules():
    return t.PlacementRules(cover=35.0, link_dia=8.0)


def lits():
    return t.LitsSpec(2, 40.0)


def zone_spec(rules=None, lits_=None, cat=None, member_kind=None):
    return t.ZoneSpec(t.Disposition.Bottom, cat or catalogue(), steel(), member_kind or member(),
                      rules=rules, lits=lits_ or lits())


def piecewise():
    return t.PiecewiseCubic([-0.0035, 0.0, 0.001], [(0.0, 30000.0, 0.0, 0.0), (0.0, 30000.0, 0.0, 0.0)],
                            -0.0035, 0.001)


def thinwall():
    """A box girder 300 x 200 with walls 10 and 8 thick, and a flange outstand (it warps)."""
    return t.ThinWallSection([(0.0, 0.0), (300.0, 0.0), (300.0, 200.0), (0.0, 200.0), (-100.0, 200.0)],
                             [(0, 1, 10.0, 10.0), (1, 2, 8.0, 8.0), (2, 3, 10.0, 10.0), (3, 0, 8.0, 8.0),
                              (3, 4, 12.0, 6.0)])


def mesh():
    return t.import_gmsh(FILES["msh"])


def dxf_file():
    return FILES["dxf"]


def dxf_layers_file():
    return FILES["dxf_composite"]


def msh_file():
    return FILES["msh"]


def dxf_junctions_file():
    return FILES["dxf_junctions"]


def dxf_layered_junctions_file():
    return FILES["dxf_layered_junctions"]


def msh_clockwise_file():
    return FILES["msh_clockwise"]


def msh_unused_node_file():
    return FILES["msh_unused_node"]


# The files of the import rows' other named variants, each drawing or mesh on its own: values
# that no computation can use, to be refused, and shapes at the edge of what is valid.
IMPORT_FILES = ("dxf_nan_line", "dxf_inf_line", "dxf_touching_hole", "msh_nan_used", "msh_nan_unused",
                "msh_huge_used", "msh_repeated", "msh_reversed_layer")


def import_file(key):
    return lambda: FILES[key]


for _key in IMPORT_FILES:
    globals()[_key + "_file"] = import_file(_key)


def write_import_files(folder):
    def lines(drawing, segments):
        for x0, y0, x1, y1 in segments:
            drawing.line(x0, y0, x1, y1, layer="CONCRETE")
        return drawing

    square = [(0, 0, 100, 0), (100, 0, 100, 100), (100, 100, 0, 100), (0, 100, 0, 0)]
    drawings = {
        # Two squares of lines, one coordinate of the second not finite.
        f"dxf_{label}_line": lines(Dxf(4), square + [(200, 0, 300, 0), (300, 0, 300, 100), (300, 100, v, 100),
                                                     (v, 100, 200, 0)])
        for label, v in (("nan", NAN), ("inf", INF))
    }
    # A triangular hole touching the outline where the outline's bottom line is split.
    drawings["dxf_touching_hole"] = lines(Dxf(4), [(0, 0, 200, 0), (200, 0, 400, 0), (400, 0, 400, 400),
                                                   (400, 400, 0, 400), (0, 400, 0, 0), (200, 0, 300, 100),
                                                   (300, 100, 100, 100), (100, 100, 200, 0)])
    nodes, triangles = rectangle(100.0, 200.0, 4, 8, quadratic=False)
    flip = [(a, c, b) for a, b, c in triangles]
    meshes = {
        "msh_nan_used": ([(NAN, 0.0)] + nodes[1:], triangles),
        "msh_nan_unused": (nodes + [(NAN, NAN)], triangles),
        "msh_huge_used": ([(1e308, 0.0)] + nodes[1:], triangles),
        "msh_repeated": (nodes, triangles + flip[5:6]),
        "msh_reversed_layer": (nodes, triangles + flip),
    }
    files = [(key, key + ".dxf", d.text()) for key, d in drawings.items()]
    files += [(key, key + ".msh", msh_text(*mesh).encode()) for key, mesh in meshes.items()]
    for key, name, data in files:
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        FILES[key] = path


# Files written once per child into a private temporary folder.
FILES = {}


def write_files(folder):
    d = Dxf(4)  # millimetres
    d.line(0, 0, 300, 0).line(300, 0, 300, 600).line(300, 600, 0, 600).line(0, 600, 0, 0)
    d.circle(150, 300, 50)
    d.lwpolyline([(400, 0, 0), (500, 0, 1.0), (500, 100, 0), (400, 100, 0)], True)
    composite = Dxf(4)
    composite.lwpolyline([(0, 0, 0), (300, 0, 0), (300, 100, 0), (0, 100, 0)], True, layer="CONCRETE")
    composite.lwpolyline([(100, 100, 0), (200, 100, 0), (200, 110, 0), (100, 110, 0)], True, layer="STEEL")
    # A 200 x 100 rectangle of LINEs divided at x = 100: three ends meet at two points.
    junctions = Dxf(4)
    for x0, y0, x1, y1 in ((0, 0, 100, 0), (100, 0, 200, 0), (200, 0, 200, 100), (200, 100, 100, 100),
                           (100, 100, 0, 100), (0, 100, 0, 0), (100, 0, 100, 100)):
        junctions.line(x0, y0, x1, y1)
    layered_junctions = Dxf(4)
    for x0, y0, x1, y1 in ((0, 0, 100, 0), (100, 0, 200, 0), (200, 0, 200, 100), (200, 100, 100, 100),
                           (100, 100, 0, 100), (0, 100, 0, 0), (100, 0, 100, 100)):
        layered_junctions.line(x0, y0, x1, y1, layer="CONCRETE")
    nodes, triangles = rectangle(100.0, 200.0, 4, 8, quadratic=True)
    # The same mesh with every other element clockwise, and with a node no element uses.
    clockwise = [(c0, c2, c1, m20, m12, m01) if k % 2 else (c0, c1, c2, m01, m12, m20)
                 for k, (c0, c1, c2, m01, m12, m20) in enumerate(triangles)]
    unused = [(1e4, -1e4)] + nodes, [tuple(i + 1 for i in t) for t in triangles]
    for key, name, data in (("dxf", "drawing.dxf", d.text()), ("dxf_composite", "layers.dxf", composite.text()),
                            ("dxf_junctions", "junctions.dxf", junctions.text()),
                            ("dxf_layered_junctions", "layered_junctions.dxf", layered_junctions.text()),
                            ("msh", "rect.msh", msh_text(nodes, triangles).encode()),
                            ("msh_clockwise", "clockwise.msh", msh_text(nodes, clockwise).encode()),
                            ("msh_unused_node", "unused.msh", msh_text(*unused).encode())):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        FILES[key] = path
    write_import_files(folder)


@dataclass(frozen=True)
class R:
    """An argument built by a factory of this file when the variant runs."""
    factory: str

    def __repr__(self):
        return self.factory + "()"


def build(value):
    """An argument with its factory references replaced by fresh objects."""
    if isinstance(value, R):
        return globals()[value.factory]()
    if isinstance(value, tuple):
        return tuple(build(v) for v in value)
    if isinstance(value, list):
        return [build(v) for v in value]
    if isinstance(value, dict):
        return {k: build(v) for k, v in value.items()}
    return value


# --------------------------------------------------------------------------------------------
# Probes: the follow-up computation that reads what a call stored or built


def ultimate(s, state=None):
    return s.ultimate_bending(0.0, -1e5, prestress=state).m_rd


def on_beam(**materials):
    """The capacity and a cracked service state of the beam made of these materials."""
    s = beam(**materials)
    return (ultimate(s), ultimate(s, prestress()), s.elastic_cracked_stress(-1e5, -1e8, 0.0),
            s.sls_stress(-1e5, -1e8, 0.0), s.shear(2e5, asw_s=0.5, m_ed=1e8))


def section_probe(s, state=None):
    """Everything the beam's analyses read from its outline, holes, bars and tendons."""
    return (s.gross_properties(), s.net_properties(), s.homog_properties(6.0), ultimate(s, state),
            s.elastic_uncracked_stress(-1e5, -1e8, 0.0, prestress=state), s.shear(2e5, m_ed=1e8))


def sizing_probe(s, targets_=None, options=None):
    return s.size_reinforcement_zones(targets_ or targets(), options=options)


def stress_probe(state=None, recon=None, phi=0.0):
    return beam().elastic_uncracked_stress(-1e5, -1e8, 0.0, prestress=state, reconciliation=recon, phi=phi)


# --------------------------------------------------------------------------------------------
# The baseline calls


@dataclass
class Case:
    qualname: str  # the callable, e.g. "ConcreteSection.add_bar" or "library.i_section"
    area: str
    args: dict  # keyword arguments of the valid call; R("factory") builds an object
    on: str = None  # the factory of the receiver, for a method
    probe: object = None  # probe(receiver, result) -> a value walked beside the result
    walk_result: bool = True  # False where the call only stores its input as given
    shared: bool = False  # the receiver is immutable and costly: one per child
    timeout: float = TIMEOUT
    takes_inf: tuple = ()  # arguments documented to take +inf beyond what takes_inf() reads


CASES = []


def case(qualname, area, on=None, **kw):
    args = kw.pop("args", {})
    CASES.append(Case(qualname, area, args, on, **kw))


# The class each receiver factory builds.
RECEIVERS = {
    "concrete": "ConcreteMaterial", "steel": "SteelMaterial", "strand": "StrandMaterial",
    "structural": "StructuralSteel", "piecewise": "PiecewiseCubic", "geometry": "Geometry",
    "section": "Section", "solved": "SolvedSection", "stress_result": "StressResult", "mesh": "Mesh",
    "composite_section": "CompositeSection", "composite_solved": "CompositeSolvedSection",
    "composite_results": "CompositeResults", "thinwall": "ThinWallSection", "beam": "ConcreteSection",
    "plain_beam": "ConcreteSection", "half_beam": "ConcreteSection", "interaction": "MomentInteraction",
    "biaxial": "BiaxialDiagram", "curvature": "MomentCurvature", "prestress": "PrestressState",
    "time_dependent": "TimeDependent", "losses": "PrestressLosses", "sollicitation": "Sollicitation",
    "combined": "CombinedAction", "sizing_options": "SizingOptions", "rules": "PlacementRules",
}


def cases(area, on, table, **kw):
    """Methods of one receiver: {method: args}."""
    for name, args in table.items():
        case(f"{RECEIVERS[on]}.{name}", area, on=on, args=args, **kw)


# Materials -------------------------------------------------------------------------------
concrete_probe = lambda r, out: on_beam(concrete_mat=out)  # noqa: E731
steel_probe = lambda r, out: on_beam(steel_mat=out)  # noqa: E731
strand_probe = lambda r, out: on_beam(strand_mat=out)  # noqa: E731

case("ConcreteMaterial.eurocode", "materials", args=dict(f_ck=30.0, gamma_c=1.5, alpha_cc=1.0), probe=concrete_probe)
case("ConcreteMaterial.specifique", "materials", args=dict(law=R("piecewise")), probe=concrete_probe)
case("ConcreteMaterial.beta_cc", "materials", args=dict(s=0.25, t=7.0))
# An infinite age is the documented long-term limit of the aged and weighted moduli (an absent `t`
# of the weighted ones is that age); the aged modulus and beta_cc say so in their docstrings.
AGE = ("t",)
for name, args in {
    "aged_modulus": dict(s=0.25, t=7.0),
    "creep_ponderation_modulus": dict(phi=2.0, pond=0.25, s=0.25, t=10000.0),
    "e_cm_28": {},
    "modular_ratio": dict(e_ref=200000.0),
    "stress": dict(eps=-0.002),
    "tangent": dict(eps=-0.001),
}.items():
    case(f"ConcreteMaterial.{name}", "materials", on="concrete", args=args,
         takes_inf=AGE if name == "creep_ponderation_modulus" else ())
for name, args in {
    "with_aged_modulus": dict(s=0.25, t=7.0),
    "with_aged_strength": dict(s=0.25, t=7.0),
    "with_confinement": dict(sigma2=2.0),
    "with_creep": dict(phi=2.0),
    "with_creep_ponderation": dict(phi=2.0, pond=0.25, s=0.25, t=10000.0),
    "with_els_stress_coeffs": dict(characteristic=0.6, quasi_permanent=0.45),
    "with_law_degree": dict(n=2.0),
    "with_modular_ratio": dict(n=15.0),
    "with_pic_strain": dict(eps_c2=0.002),
    "with_rupture_strain": dict(eps_cu2=0.0035),
}.items():
    case(f"ConcreteMaterial.{name}", "materials", on="concrete", args=args, probe=concrete_probe,
         takes_inf=AGE if name in ("with_aged_modulus", "with_creep_ponderation") else ())

case("SteelMaterial.eurocode", "materials", args=dict(f_yk=500.0, gamma_s=1.15, ductility="B", hardening=True),
     probe=steel_probe)
for name, args in {
    "with_e_s": dict(e_s=200000.0),
    "with_els_traction_coeffs": dict(characteristic=0.8, frequent=0.7, quasi_permanent=0.6),
    "with_eps_ud": dict(eps_ud=0.025),
    "with_exposition_xf": dict(exposure="XF1"),
    "with_fatigue_simplifie": dict(cap=300.0),
    "with_fissure_max": dict(frequent=0.3, quasi_permanent=0.2),
    "with_k": dict(k=1.08),
    "with_section_pieu": dict(factor=0.667),
    "with_sls_stress_limit": dict(limit=400.0),
}.items():
    case(f"SteelMaterial.{name}", "materials", on="steel", args=args, probe=steel_probe)

case("StrandMaterial.eurocode", "materials", args=dict(f_p01k=1600.0, f_pk=1860.0, gamma_p=1.15), probe=strand_probe)
case("StrandMaterial.stress", "materials", on="strand", args=dict(eps=0.01))
for name, args in {
    "with_e_p": dict(e_p=195000.0),
    "with_k": dict(k=1.1),
    "with_sls_stress_limit": dict(limit=1300.0),
    "with_uls_perfect_stress": dict(sigma=1300.0),
}.items():
    case(f"StrandMaterial.{name}", "materials", on="strand", args=args, probe=strand_probe)

structural_probe = lambda r, out: (out.stress(0.001), out.stress(0.02), out.stress(-0.02))  # noqa: E731
case("StructuralSteel.eurocode", "materials", args=dict(f_y=355.0, gamma_m0=1.0), probe=structural_probe)
case("StructuralSteel.charpente", "materials", args=dict(f_y=355.0, f_u=510.0, gamma_m0=1.0), probe=structural_probe)
case("StructuralSteel.stress", "materials", on="structural", args=dict(eps=0.001))
case("StructuralSteel.with_hardening", "materials", on="structural", args=dict(f_ud=400.0, eps_u=0.05),
     probe=structural_probe)


case("Material", "materials", args=dict(name="S355", elastic_modulus=210000.0, poissons_ratio=0.3,
                                        yield_strength=355.0, density=7.85e-9),
     probe=lambda r, out: (t.Section(small_geometry(), out).ea(), t.Section(small_geometry(), out).plastic()))
case("PiecewiseCubic", "materials",
     args=dict(breaks=[-0.0035, 0.0, 0.001], coeffs=[(0.0, 30000.0, 0.0, 0.0), (0.0, 30000.0, 0.0, 0.0)],
               eps_min=-0.0035, eps_max=0.001),
     probe=lambda r, out: (out.stress(-0.001), out.ultimate_strain(), t.ConcreteMaterial.specifique(out).f_cd))
cases("materials", "piecewise", {"stress": dict(eps=-0.001), "tangent": dict(eps=-0.001), "ultimate_strain": {}})
case("ExposureClass", "materials", args=dict(name="XD1"))

# Geometry -----------------------------------------------------------------------------------
case("Geometry", "geometry", args=dict(outers=[RECT], holes=[HOLE]))
case("Geometry.from_polygons", "geometry", args=dict(contours=[RECT, HOLE]))
cases("geometry", "geometry", {
    "align_center": dict(to=(10.0, 20.0)),
    "align_to": dict(other=R("other_geometry"), side="right"),
    "complete_symmetry": dict(sym="y"),
    "contours": {},
    "difference": dict(other=R("other_geometry")),
    "intersection": dict(other=R("other_geometry")),
    "mirror": dict(axis="x", about=10.0),
    "offset_perimeter": dict(amount=5.0, n_segments=16),
    "rotate": dict(angle=30.0, origin=(10.0, 20.0)),
    "shift": dict(dx=10.0, dy=-20.0),
    "split": dict(p1=(150.0, -10.0), p2=(160.0, 700.0)),
    "symmetric_difference": dict(other=R("other_geometry")),
    "union": dict(other=R("other_geometry")),
})
for name, args in {
    "angle_section": dict(d=100.0, b=75.0, t=8.0, r_r=10.0, r_t=5.0, n_r=6),
    "box_girder_section": dict(d=1000.0, b_t=2000.0, b_b=1000.0, t_ft=200.0, t_fb=150.0, t_w=100.0),
    "bulb_section": dict(d=200.0, b=30.0, t=10.0, r=5.0, n_r=4),
    "caisson_section": dict(ht=2000.0, lt=10000.0, he=200.0, ho=400.0, le=3000.0, e_ext=250.0, e_int=200.0,
                            e_ame=400.0, l_int=0.0, crete=20.0, devers=2.0, l_gi=300.0, h_gi=150.0,
                            l_ge=300.0, h_ge=150.0, hj=100.0, lj=200.0),
    "cee_section": dict(d=200.0, b=75.0, l=20.0, t=2.0, r_out=5.0, n_r=4),
    "channel_section": dict(d=200.0, b=75.0, t_f=10.0, t_w=6.0, r=10.0, n_r=4),
    "circular_hollow_section": dict(d=200.0, t=10.0, n=24),
    "circular_section": dict(d=200.0, n=24),
    "circular_section_by_area": dict(area=31416.0, n=24),
    "cruciform_section": dict(d=200.0, b=200.0, t=10.0, r=10.0, n_r=4),
    "elliptical_hollow_section": dict(d_x=300.0, d_y=200.0, t=10.0, n=24),
    "elliptical_section": dict(d_x=300.0, d_y=200.0, n=24),
    "i_section": dict(d=300.0, b=150.0, t_f=10.7, t_w=7.1, r=15.0, n_r=4),
    "i_section_asymmetric": dict(ht=1000.0, la=200.0, lt_sup=600.0, lt_inf=800.0, ht_sup=100.0, ht_inf=150.0,
                                 hj_sup=50.0, lj_sup=100.0, hj_inf=60.0, lj_inf=120.0),
    "points_arc": dict(cx=10.0, cy=20.0, r=100.0, theta0=0.0, theta1=1.5, n=8),
    "points_cercle": dict(cx=10.0, cy=20.0, d=100.0, n=8),
    "points_droite": dict(p0=(0.0, 0.0), p1=(100.0, 50.0), n=5),
    "rectangular_hollow_section": dict(d=200.0, b=100.0, t=8.0, r_out=12.0, n_r=4),
    "rectangular_section": dict(d=300.0, b=200.0),
    "tee_encorbellement": dict(ht=1000.0, lt=2000.0, he=150.0, ho=250.0, le=700.0, hj=100.0, lj=100.0),
    "tee_section": dict(d=300.0, b=200.0, t_f=12.0, t_w=8.0, r=10.0, n_r=4),
    "triangular_section": dict(b=300.0, h=200.0),
    "zed_section": dict(d=200.0, b_l=60.0, b_r=75.0, l=20.0, t=2.0, r_out=5.0, n_r=4),
}.items():
    case(f"library.{name}", "geometry (library)", args=args)

# Section, mesh and stresses -------------------------------------------------------------------
case("Section", "section", args=dict(geometry=R("small_geometry"), material=R("material")),
     probe=lambda r, out: (out.geometric(), out.ea()))
cases("section", "section", {
    "analyze": dict(mesh_size=800.0),
    "analyze_adaptive": dict(initial_mesh_size=2000.0, target_rel=0.01, max_iters=3),
    "ea": {}, "eic": {}, "geometric": {}, "plastic": {},
    "torsion_constant": dict(mesh_size=800.0),
    "warping_regions": dict(mesh_size=800.0),
})
LOAD = dict(n=1e4, vx=1e3, vy=2e3, mxx=1e6, myy=2e6, m11=0.0, m22=0.0, mzz=1e5)
cases("section", "solved", {
    "geometric": {}, "mesh_elements": {}, "mesh_nodes": {}, "plastic": {}, "warping": {}, "warping_field": {},
    "stress": dict(LOAD),
    "stress_at": dict(points=[(50.0, 100.0), (20.0, 30.0)], **LOAD),
}, shared=True)
cases("section", "stress_result", {"get": dict(key="vm"), "keys": {}}, shared=True)
cases("section", "mesh", {"geometric": {}, "mesh_nodes": {}, "warping": dict(poissons_ratio=0.3)}, shared=True)

# Composites ---------------------------------------------------------------------------------
case("MaterialRegion", "composites", args=dict(geometry=R("small_geometry"), material=R("material")))
case("CompoundGeometry", "composites", args=dict(regions=[R("region")]))
case("CompositeSection", "composites", args=dict(geometry=R("compound")),
     probe=lambda r, out: (out.composite(), out.yield_moments()))
cases("composites", "composite_section", {
    "analyze": dict(region_mesh_sizes=[1500.0, 150.0]),
    "warping": dict(region_mesh_sizes=[1500.0, 150.0]),
    "composite": {}, "yield_moments": {},
})
cases("composites", "composite_solved", {
    "composite": {}, "mesh_nodes": {}, "warping": {},
    "stress": dict(LOAD),
    "stress_at": dict(points=[(0.0, 50.0), (0.0, 105.0)], **LOAD),
}, shared=True)
cases("composites", "composite_results", {
    "get_ea": dict(e_ref=30000.0), "get_eic": dict(e_ref=30000.0), "get_eip": dict(e_ref=30000.0),
    "get_ez": dict(e_ref=30000.0), "get_e_eff": {}, "get_g_eff": {}, "get_nu_eff": {},
})

# Imports ------------------------------------------------------------------------------------
case("import_dxf", "imports", args=dict(path=R("dxf_file"), arc_segments=32, merge_tol=1e-6, unit_scale=1.0))
case("import_dxf_composite", "imports",
     args=dict(path=R("dxf_layers_file"), layer_materials={"CONCRETE": R("concrete_elastic"), "STEEL": R("material")},
               arc_segments=32, merge_tol=1e-6, unit_scale=1.0))
case("import_gmsh", "imports", args=dict(path=R("msh_file")), probe=lambda r, out: (out.geometric(), out.warping(0.3)))

# Thin walls ---------------------------------------------------------------------------------
TW_NODES = [(0.0, 0.0), (300.0, 0.0), (300.0, 200.0), (0.0, 200.0)]
TW_WALLS = [(0, 1, 10.0, 10.0), (1, 2, 8.0, 8.0), (2, 3, 10.0, 10.0), (3, 0, 8.0, 8.0)]
case("ThinWallSection", "thin walls", args=dict(nodes=TW_NODES, walls=TW_WALLS, wall_materials=None),
     probe=lambda r, out: out.analyze(), walk_result=False)
case("ThinWallSection.from_contour", "thin walls",
     args=dict(contour=[(0.0, 0.0), (200.0, 0.0), (200.0, 10.0), (0.0, 10.0), (5.0, 5.0), (5.0, 200.0),
                        (-5.0, 200.0), (-5.0, 5.0)],
               branches=[(0, 1, 2, 3), (4, 5, 6, 7)], snap_tol=1e-3),
     probe=lambda r, out: out.analyze())
case("ThinWallSection.from_morphologie", "thin walls",
     args=dict(contour=[(-100.0, 0.0), (-100.0, 10.0), (100.0, 0.0), (100.0, 10.0), (-5.0, 0.0), (5.0, 0.0),
                        (5.0, 10.0), (-5.0, 10.0), (-5.0, 200.0), (5.0, 200.0)],
               noeuds=[[0, 1], [2, 3], [4, 5, 6, 7], [8, 9]], branches=[(0, 2), (2, 1), (2, 3)], snap_tol=1e-3),
     probe=lambda r, out: out.analyze())
MEMBER = dict(material=R("material"), length=3000.0, torque=1e6)
cases("thin walls", "thinwall", {
    "analyze": {},
    "shear_stress": dict(vx=1e4, vy=2e4, mzz=1e6, n_samples=5, frame="geometrique"),
    "tau_t_max": dict(vx=1e4, vy=2e4, mzz=1e6, n_samples=5, frame="geometrique"),
    "warping": dict(MEMBER, left="clamped", right="free", n_samples=5, m_z=10.0),
    "secondary_shear": dict(MEMBER, station=2, left="clamped", right="free", n_member=5, n_wall=4),
    "total_torsion_shear": dict(MEMBER, station=2, left="clamped", right="free", n_member=5, n_wall=4),
})

# The concrete section: its model and properties ----------------------------------------------
AREA = "concrete section"
case("ConcreteSection", AREA, args=dict(outer=RECT, concrete=R("concrete")), walk_result=False,
     probe=lambda r, out: section_probe(out))
case("ConcreteSection.rebar_area", AREA, args=dict(dia=20.0))
BAR_AT = dict(x=150.0, y=100.0)
cases(AREA, "beam", {
    "add_bar": dict(BAR_AT, area=314.0, material=R("steel"), confined=True),
    "add_bar_dia": dict(BAR_AT, dia=16.0, material=R("steel")),
    "add_bar_array": dict(positions=[(100.0, 100.0), (200.0, 100.0)], area=201.0, material=R("steel")),
    "add_bar_array_dia": dict(positions=[(100.0, 100.0), (200.0, 100.0)], dia=16.0, material=R("steel")),
    "add_hole": dict(hole=HOLE),
    "add_region": dict(polygon=[(0.0, 400.0), (300.0, 400.0), (300.0, 600.0), (0.0, 600.0)],
                       material=R("concrete50")),
}, walk_result=False, probe=lambda r, out: section_probe(r))
# Clear of the beam's duct at (150, 150) and of its bottom bars.
TENDON_AT = dict(x=80.0, y=100.0)
cases(AREA, "beam", {
    "add_tendon": dict(TENDON_AT, area=150.0, material=R("strand"), bond="bonded", alpha_y=0.1, alpha_z=0.05,
                       duct_dia=50.0),
    "add_tendon_array": dict(positions=[(100.0, 100.0), (200.0, 100.0)], area=150.0, material=R("strand"),
                             duct_dia=50.0),
}, walk_result=False, probe=lambda r, out: section_probe(r, prestress(3)))
cases(AREA, "beam", {
    "set_all_duct_dia": dict(dia=70.0),
    "set_duct_dia": dict(index=0, dia=70.0),
    "set_caisson": {},
    "set_normal": {},
}, walk_result=False, probe=lambda r, out: section_probe(r, prestress()))
cases(AREA, "beam", {"set_pile": dict(k3=1.0, fck_star=25.0)}, walk_result=False,
      probe=lambda r, out: r.sls_stress(-1e6, -1e8, 0.0))
cases(AREA, "plain_beam", {
    "add_zone": dict(name="bottom", bars=[0, 1, 2], dimensionable=True),
    "add_zone_band": dict(name="bottom", axis="y", lo=0.0, hi=100.0),
}, walk_result=False, probe=lambda r, out: sizing_probe(r))
cases(AREA, "beam", {
    "brut_frame": {}, "geometric_frame": {}, "gross_properties": {}, "net_properties": {},
    "homog_properties": dict(n=6.0),
    "effort_to_analysis": dict(n=-1e5, mx=-8e7, my=1e6, frame="brut"),
    "section_forces": dict(eps0=-0.0005, chi_x=-5e-6, chi_y=1e-7),
    "detailing_area_limits": dict(member=R("member"), steel=R("steel")),
})
cases(AREA, "half_beam", {"complete_symmetry": dict(sym="z")})


# Diagrams, ultimate bending, pivot 3 -----------------------------------------------------------
STATE = dict(prestress=R("prestress"), reconciliation=R("reconciliation"))
cases("diagrams", "beam", {
    "ultimate_bending": dict(theta=10.0, n=-1e5, **STATE),
    "pivot3": dict(theta=10.0, n=-1e5, **STATE),
    "moment_interaction": dict(theta=10.0, n_points=20, **STATE),
    "bounded_strain_interaction": dict(theta=10.0, n_points=20),
    "biaxial": dict(n=-1e5, n_points=12, **STATE),
    "moment_curvature": dict(theta=10.0, n=-1e5, steps=15, **STATE),
    "nonlinear_stress": dict(n=-1e5, m_x=-1e8, m_y=1e6, **STATE),
    "m_a_column": dict(zone_bars=[0, 1, 2], eps0=-0.0005, chi_x=-5e-6, chi_y=1e-7),
})
cases("diagrams", "interaction", {
    "capacity": dict(n=-1e5),
    "delta_m": dict(n=-1e5, m=5e7),
    "point_in_diagram": dict(n=-1e5, m=5e7),
    "utilization": dict(n=-1e5, m=5e7),
}, shared=True)
cases("diagrams", "biaxial", {
    "delta_m": dict(m_x=3e7, m_y=1e7),
    "delta_m_fixed": dict(m_x=3e7, m_y=1e7, fixed="mx"),
    "point_in_diagram": dict(m_x=3e7, m_y=1e7),
    "utilization": dict(m_x=3e7, m_y=1e7),
    "utilization_fixed": dict(m_x=3e7, m_y=1e7, fixed="mx"),
}, shared=True)
cases("diagrams", "curvature", {"moment_at": dict(kappa=5e-6)}, shared=True)

# Service stresses, cracking and the limit checks -----------------------------------------------
EFFORT = dict(n=-1e5, m_x=-1e8, m_y=1e6)
cases("service and cracking", "beam", {
    "elastic_cracked_stress": dict(EFFORT, **STATE, phi=1.5),
    "elastic_uncracked_stress": dict(EFFORT, **STATE, phi=1.5),
    "sls_stress": dict(EFFORT, combination="characteristic", alpha_cc=1.0, cracked=True),
    "crack_width_section": dict(EFFORT, kt=0.4, w_max=0.3),
    "cover_zone": dict(EFFORT, prestress=R("prestress"), f_tlim_ze=0.5, f_tlim_hze=1.0,
                       reconciliation=R("reconciliation"), phi=1.5),
    "fatigue": dict(EFFORT, **STATE, direction="tous", f_ct_limit=1.0, phi=1.5),
    "brittle_failure": dict(STATE),
})
case("crack_width", "service and cracking",
     args=dict(sigma_s=250.0, cover=40.0, bar_dia=20.0, rho_p_eff=0.02, f_ct_eff=2.9, alpha_e=6.1, e_s=200000.0,
               kt=0.4, w_max=0.3))
case("crack_control_k", "service and cracking", args=dict(h=500.0))
case("crack_control_min_as", "service and cracking",
     args=dict(kc=0.4, k=0.8, fct_eff=2.9, act=90000.0, sigma_s=400.0))
case("simplified_crack", "service and cracking", args=dict(sigma_s=250.0, w_max=0.3))
case("xi_bond", "service and cracking", args=dict(kind="strand", pre_tensioned=False, high_strength=False))
case("xi_1", "service and cracking", args=dict(xi=0.5, phi_s=20.0, phi_p=15.0))

# Shear and principal stress -------------------------------------------------------------------
SHEAR = dict(v_ed=2e5, n_ed=-1e5, asw_s=0.5, f_ywk=500.0, alpha_deg=60.0, side="bottom", m_ed=1e8, alpha_l=1.0,
             b_w=300.0, d=550.0, a_sl=942.0, z=495.0, gamma_s=1.15)
cases("shear", "beam", {
    "shear": dict(SHEAR),
    "shear_prestressed": dict(SHEAR, prestress=R("prestress"), reconciliation=R("reconciliation")),
    "principal_tensile": dict(v_ed=2e5, n_ed=-1e5),
    "principal_tensile_prestressed": dict(v_ed=2e5, prestress=R("prestress"), n_ed=-1e5,
                                          reconciliation=R("reconciliation")),
})
case("v_rd_c", "shear", args=dict(c_rdc=0.12, k=1.6, rho_l=0.01, f_ck=30.0, sigma_cp=1.0, b_w=300.0, d=550.0,
                                  k1=0.15, v_min=0.35))
case("v_rd_max", "shear", args=dict(alpha_cw=1.0, b_w=300.0, z=495.0, nu1=0.528, f_cd=20.0, cot_theta=2.5,
                                    cot_alpha=0.5))
case("v_rd_s", "shear", args=dict(asw_s=0.5, z=495.0, f_ywd=435.0, cot_theta=2.5, cot_alpha=0.5, sin_alpha=0.9))

# Prestress, time effects and losses -------------------------------------------------------------
state_probe = lambda r, out: (ultimate(beam(), out), stress_probe(out))  # noqa: E731
# A prestress state stores its tensions as given; the analyses that read them are the probe.
case("PrestressState", "prestress", args=dict(n_tendons=1), probe=state_probe, walk_result=False)
case("PrestressState.uniform", "prestress", args=dict(n_tendons=1, tension=1000.0, rho=1.0), probe=state_probe,
     walk_result=False)
cases("prestress", "prestress", {
    "set": dict(tendon=0, tension=900.0, rho=0.5),
    "set_xi_1": dict(xi_1=0.8),
}, walk_result=False, probe=lambda r, out: state_probe(None, r))
cases("prestress", "prestress", {
    "dispersion_bounds": dict(r_sup=1.1, r_inf=0.9),
    "scaled": dict(r=0.9),
    "rho": dict(i=0),
    "tension": dict(i=0),
})
case("Reconciliation.weighted_law", "prestress", args=dict(pond=0.25),
     probe=lambda r, out: stress_probe(prestress(), out, phi=2.0))
case("Reconciliation.return_to_zero", "prestress", args=dict(variant="identique"),
     probe=lambda r, out: stress_probe(prestress(), out, phi=2.0))
TOTAL = (-3e5, -2e7, 1e6)
cases("prestress", "beam", {
    "prestress_isostatic_action": dict(STATE),
    "decompose_total_prestress": dict(STATE, total=TOTAL),
})
LOSS = dict(prestress=R("prestress"), time_dependent=R("time_dependent"), t0=28.0, ts=7.0, relaxation_class="2",
            sustained=(-1e5, -5e7, 1e6))
cases("time effects", "beam", {
    "prestress_losses": dict(LOSS, t=365.0),
    "after_losses": dict(LOSS, t=365.0),
    "phase_sequence": dict(LOSS, ages=[28.0, 365.0]),
})
case("TimeDependent", "time effects", args=dict(f_ck=30.0, rh=70.0, h0=200.0, cement="N", silica="normal"),
     probe=lambda r, out: (out.creep_coefficient(365.0, 28.0), out.shrinkage(365.0, 7.0)))
case("TimeDependent.from_area_perimeter", "time effects", args=dict(f_ck=30.0, rh=70.0, area=180000.0,
                                                                      perimeter=1800.0),
     probe=lambda r, out: (out.creep_coefficient(365.0, 28.0), out.shrinkage(365.0, 7.0)))
case("TimeDependent.from_mean_radius", "time effects", args=dict(f_ck=30.0, rh=70.0, rayon_moyen=100.0),
     probe=lambda r, out: (out.creep_coefficient(365.0, 28.0), out.shrinkage(365.0, 7.0)))
cases("time effects", "time_dependent", {
    "creep_coefficient": dict(t=365.0, t0=28.0),
    "shrinkage": dict(t=365.0, ts=7.0),
    "e_c_eff": dict(e_cm=33000.0, t=365.0, t0=28.0, chi=0.8),
})
case("relaxation_loss", "time effects", args={"class": "2", "sigma_pi": 1300.0, "f_pk": 1860.0, "t_hours": 5e5})
cases("time effects", "losses", {
    "elastic_shortening_for": dict(tensioning="posttension", n_tendons=4),
    "total_with_elastic_shortening": dict(tensioning="posttension", n_tendons=4),
}, shared=True)

# Actions, justification and sizing ---------------------------------------------------------------
case("Sollicitation", "actions and justification", args=dict(name="deck", section="S1", frame="brut"))
cases("actions and justification", "sollicitation", {
    "add_action": dict(nature="G", n=-1e5, m_x=-8e7, m_y=1e6, situation="service", limit_state="elu", rho=0.5,
                       pre_weighted=False, label="extra"),
    "set_ponderation": dict(limit_state="elu", nature="G", favorable=1.0, defavorable=1.35),
}, walk_result=False, probe=lambda r, out: (r.combine(), r.sizing_targets(), beam().justify(r, n_points=8)))
cases("actions and justification", "sollicitation", {"combine": {}, "sizing_targets": {}})
cases("actions and justification", "combined", {"sizing_target": {}})
cases("actions and justification", "beam", {
    "justify": dict(sollicitation=R("sollicitation"), n_points=8, crack=True, **STATE),
    "justify_total_prestress": dict(sollicitation=R("sollicitation"), prestress=R("prestress"),
                                    total_prestress=TOTAL, reconciliation=R("reconciliation"), n_points=8,
                                    crack=True),
}, timeout=60.0)
cases("sizing", "beam", {
    "size_reinforcement": dict(n=-1e5, m_x=-1.5e8, m_y=1e6, theta=0.0, **STATE),
    "size_reinforcement_zones": dict(solls=R("targets"), options=R("sizing_options"), **STATE),
}, timeout=60.0)
# Targets and options are stored as given (their getters read them back); the sizing that reads
# them is the probe.
sizing_after = lambda r, out: sizing_probe(beam(), options=out)  # noqa: E731
case("SizingTarget", "sizing", args=dict(name="sag", n=-1e5, m_x=-1.5e8, m_y=1e6),
     probe=lambda r, out: sizing_probe(beam(), [out]), timeout=60.0, walk_result=False)
case("SizingOptions", "sizing", args=dict(eps_min=-0.0035, eps_max=0.045, max_iter=30, tol=1e-4,
                                          crack_control_min_area=100.0), probe=sizing_after, timeout=60.0,
     walk_result=False)
case("SizingOptions.eurocode", "sizing", args=dict(section=R("beam")), probe=sizing_after)
cases("sizing", "sizing_options", {"with_crack_control_min": dict(as_min=200.0)}, probe=sizing_after,
      timeout=60.0, walk_result=False)

# Placement ------------------------------------------------------------------------------------
# Rules, catalogues and layer specifications are stored as supplied (their getters read them
# back); the placement that reads them is the probe.
place = lambda spec: plain_beam().place_zone(spec, 900.0)  # noqa: E731
case("PlacementRules", "placement", args=dict(cover=35.0, e_min=50.0, e_max=200.0, d_g=20.0, k1=1.0, k2=5.0,
                                              link_dia=8.0, devap_deg=22.5),
     probe=lambda r, out: (out.min_pitch(20.0), place(zone_spec(rules=out))), walk_result=False)
cases("placement", "rules", {"min_pitch": dict(phi=20.0)})
case("DiameterCatalogue", "placement", args=dict(diameters=[12.0, 16.0, 20.0, 25.0]),
     probe=lambda r, out: place(zone_spec(cat=out)), walk_result=False)
case("DiameterCatalogue.full", "placement", probe=lambda r, out: place(zone_spec(cat=out)))
case("DiameterCatalogue.standard", "placement", probe=lambda r, out: place(zone_spec(cat=out)))
case("LitsSpec", "placement", args=dict(max_layers=2, layer_pitch=40.0), probe=lambda r, out: place(zone_spec(lits_=out)),
     walk_result=False)
member_probe = lambda r, out: (plain_beam().detailing_area_limits(out, steel()),  # noqa: E731
                               place(zone_spec(member_kind=out)))
case("MemberKind.beam", "placement", args=dict(bt=300.0, d=550.0), probe=member_probe)
case("MemberKind.slab", "placement", args=dict(b=1000.0, h=200.0), probe=member_probe)
case("MemberKind.column", "placement", args=dict(n_ed=-1e6), probe=member_probe)
case("ZoneSpec", "placement", args=dict(disposition=t.Disposition.Bottom, catalogue=R("catalogue"),
                                        material=R("steel"), member=R("member"), mode=t.WallMode.Stricte,
                                        rules=R("rules"), lits=R("lits"), bundle=1),
     probe=lambda r, out: place(out))
cases("placement", "plain_beam", {
    "place_zone": dict(zone=R("zone_spec"), area_required=900.0),
    "place_into": dict(zone=R("zone_spec"), area_required=900.0),
}, probe=lambda r, out: section_probe(r))


# Transformations of efforts -----------------------------------------------------------------
case("transform_effort", "frames", args=dict(n=-1e5, mx=-8e7, my=1e6, x0=150.0, y0=300.0, angle=0.3))


# Named variants of a case: (expectation, the arguments changed). "refuse": a finite value that
# no formula can use, which must be refused; "answer": a value or file at the edge of what is
# valid, which must be answered.
EXTRA = {
    "ConcreteSection.add_tendon": [
        ("refuse", dict(y=-5000.0)),  # bonded, below the section
        ("refuse", dict(area=-300.0)),
        ("refuse", dict(alpha_y=2.0)),
        ("refuse", dict(alpha_y=0.8, alpha_z=0.8)),
        ("refuse", dict(duct_dia=1000.0)),
        ("refuse", dict(y=20.0, duct_dia=60.0)),  # the duct across the soffit
        ("answer", dict(y=-5000.0, bond="external", duct_dia=0.0)),
        ("answer", dict(alpha_y=0.6, alpha_z=0.8)),  # on the unit circle
        ("answer", dict(y=25.0)),  # the 50 mm duct touching the soffit
        ("refuse", dict(x=150.0, y=150.0)),  # over the beam's duct
        ("answer", dict(x=150.0, y=95.0)),  # touching the beam's duct
        ("refuse", dict(y=-20.0, bond="external")),  # an external duct reaching into the soffit
        ("answer", dict(y=-5000.0, bond="external", duct_dia=80.0)),  # an external duct clear of it
        ("refuse", dict(area=1e308)),  # a finite area whose force overflows
        ("refuse", dict(duct_dia=1e200)),
    ],
    "ConcreteSection.add_tendon_array": [
        ("refuse", dict(positions=[(150.0, -5000.0)])),
        ("refuse", dict(duct_dia=400.0)),
        ("answer", dict(positions=[(150.0, -5000.0)], bond="external", duct_dia=0.0)),
        ("refuse", dict(positions=[(150.0, 130.0)])),  # over the beam's duct
        ("refuse", dict(area=1e308)),
    ],
    "ConcreteSection.add_bar": [("refuse", dict(area=1e200))],
    "ConcreteSection.add_bar_array": [("refuse", dict(area=1e300))],
    "ConcreteSection.add_bar_dia": [("refuse", dict(dia=1e200))],
    "ConcreteSection.add_bar_array_dia": [("refuse", dict(dia=1e160))],
    "ConcreteSection.rebar_area": [("refuse", dict(dia=1e200)), ("answer", dict(dia=1e11))],
    "ConcreteSection.homog_properties": [("refuse", dict(n=1e306))],
    "ConcreteSection.set_duct_dia": [("refuse", dict(dia=1000.0)), ("refuse", dict(dia=1e200))],
    "ConcreteSection.set_all_duct_dia": [("refuse", dict(dia=1000.0)), ("refuse", dict(dia=1e200))],
    # A fillet count below 2 draws each arc of the shapes with a radius as its chord: a shape, never
    # its bounding box nor a ring too short to close.
    "library.i_section": [("refuse", dict(t_f=200.0)), ("refuse", dict(t_w=160.0)), ("refuse", dict(r=80.0)),
                          ("answer", dict(t_w=150.0, r=0.0)), ("answer", dict(n_r=0)), ("answer", dict(n_r=1))],
    "library.channel_section": [("refuse", dict(r=70.0)), ("answer", dict(n_r=0)), ("answer", dict(n_r=1))],
    "library.tee_section": [("refuse", dict(t_f=300.0)), ("answer", dict(n_r=0)), ("answer", dict(n_r=1))],
    "library.angle_section": [("refuse", dict(t=90.0)), ("refuse", dict(r_r=70.0)), ("answer", dict(n_r=0)),
                              ("answer", dict(n_r=1)), ("answer", dict(r_t=8.0, n_r=1))],  # a flush toe
    "library.bulb_section": [("refuse", dict(r=40.0)), ("answer", dict(n_r=0)), ("answer", dict(n_r=1))],
    # Lips of half the depth meet (2 l = d); a lip below 0 is refused, 0 is none.
    "library.cee_section": [("refuse", dict(l=120.0)), ("refuse", dict(t=100.0)), ("refuse", dict(l=100.0)),
                            ("answer", dict(l=99.999)), ("refuse", dict(l=-1.0)), ("answer", dict(l=0.0)),
                            ("answer", dict(n_r=0)), ("answer", dict(n_r=1)), ("answer", dict(l=4.0, n_r=1))],
    "library.zed_section": [("refuse", dict(l=250.0)), ("refuse", dict(l=-1.0)), ("answer", dict(l=0.0)),
                            ("answer", dict(n_r=0)), ("answer", dict(n_r=1))],
    "library.cruciform_section": [("refuse", dict(t=250.0)), ("answer", dict(t=200.0, r=0.0)),
                                  ("answer", dict(n_r=0)), ("answer", dict(n_r=1))],
    "library.circular_hollow_section": [("refuse", dict(t=100.0))],
    "library.elliptical_hollow_section": [("refuse", dict(t=100.0))],
    "library.rectangular_hollow_section": [("refuse", dict(t=50.0)), ("refuse", dict(r_out=60.0)),
                                           ("answer", dict(n_r=0)), ("answer", dict(n_r=1))],
    "library.box_girder_section": [("refuse", dict(t_ft=900.0))],
    # A haunch height below 0 is refused; 0 is no haunch.
    "library.tee_encorbellement": [("refuse", dict(hj=-1.0)), ("answer", dict(hj=0.0, lj=0.0))],
    "PrestressState.set_xi_1": [("refuse", dict(xi_1=2.0)), ("answer", dict(xi_1=1.0))],
    "Reconciliation.weighted_law": [("refuse", dict(pond=5.0)), ("answer", dict(pond=1.0))],
    "import_dxf": [("answer", dict(path=R("dxf_junctions_file"))),
                   ("refuse", dict(path=R("dxf_nan_line_file"))), ("refuse", dict(path=R("dxf_inf_line_file"))),
                   ("answer", dict(path=R("dxf_touching_hole_file")))],
    "import_dxf_composite": [("answer", dict(path=R("dxf_layered_junctions_file"))),
                             ("refuse", dict(path=R("dxf_nan_line_file"))),
                             ("refuse", dict(path=R("dxf_inf_line_file"))),
                             ("answer", dict(path=R("dxf_touching_hole_file")))],
    "import_gmsh": [("answer", dict(path=R("msh_clockwise_file"))), ("answer", dict(path=R("msh_unused_node_file"))),
                    ("refuse", dict(path=R("msh_nan_used_file"))), ("answer", dict(path=R("msh_nan_unused_file"))),
                    ("refuse", dict(path=R("msh_huge_used_file"))), ("refuse", dict(path=R("msh_repeated_file"))),
                    ("refuse", dict(path=R("msh_reversed_layer_file")))],
}


# --------------------------------------------------------------------------------------------
# Variants: the numbers of a baseline call and their replacements


def number_paths(value, path=()):
    """Paths to the numbers of an argument: every item of a tuple (a point, a wall, an effort),
    the first item of a list (a sequence of like items); bools are words, not numbers."""
    if isinstance(value, bool):
        return
    if isinstance(value, (int, float)):
        yield path
    elif isinstance(value, tuple):
        for i, v in enumerate(value):
            yield from number_paths(v, path + (i,))
    elif isinstance(value, list) and value:
        yield from number_paths(value[0], path + (0,))


def replaced(value, path, new):
    if not path:
        return new
    items = list(value)
    items[path[0]] = replaced(items[path[0]], path[1:], new)
    return type(value)(items)


def label(name, path):
    return name + "".join(f"[{i}]" for i in path)


def full_args(c):
    """The baseline's arguments plus the numeric defaults it leaves out, checked against the
    docstring signature; and the parameters by name."""
    params = {p.name: p for p in signature(resolve(c.qualname))}
    unknown = set(c.args) - set(params)
    if unknown:
        raise LookupError(f"the signature has no argument {sorted(unknown)}")
    missing = [n for n, p in params.items() if p.default is REQUIRED and n not in c.args]
    if missing:
        raise LookupError(f"the baseline leaves out the required {missing}")
    args = dict(c.args)
    for n, p in params.items():
        if n not in args and isinstance(p.default, (int, float)) and not isinstance(p.default, bool):
            args[n] = p.default
    return args, params


def plan(c):
    """[(argument label, value label, argument name, keyword arguments)] of every variant."""
    args, params = full_args(c)
    out = []
    for name, value in args.items():
        for path in number_paths(value):
            here = value
            for i in path:
                here = here[i]
            for vlabel, v in VALUES:
                if isinstance(v, int) and isinstance(here, float):
                    v = float(v)
                if type(v) is type(here) and v == here:
                    continue  # the baseline itself
                out.append((label(name, path), vlabel, name, {**args, name: replaced(value, path, v)}))
    for expect, changes in EXTRA.get(c.qualname, ()):
        unknown = set(changes) - set(params)
        if unknown:
            raise LookupError(f"a named variant changes no argument {sorted(unknown)}")
        shown = ", ".join(f"{k}={v!r}" for k, v in changes.items())
        out.append((", ".join(changes), f"{expect} {shown}", next(iter(changes)), {**args, **changes}))
    return out, params


def expectation(vlabel):
    """"refuse" or "answer" for a named variant, None for a replaced number."""
    word = vlabel.split(" ", 1)[0]
    return word if word in ("refuse", "answer") else None


# --------------------------------------------------------------------------------------------
# Walking a result


GETTERS = {}


def getters(cls):
    if cls not in GETTERS:
        GETTERS[cls] = sorted(k for k, v in vars(cls).items()
                              if not k.startswith("_") and type(v).__name__ == "getset_descriptor")
    return GETTERS[cls]


def walk(x, path, found, read, depth=0):
    """Appends (path, number) for every number, bool and array element class in `x`; `read`
    collects the getters it reads."""
    if x is None or isinstance(x, (str, bytes)) or depth > 8:
        return
    if isinstance(x, (bool, int, float, np.floating, np.integer, np.bool_)):
        found.append((path, float(x)))
    elif isinstance(x, np.ndarray):
        if x.dtype.kind in "fiub":
            a = np.asarray(x, dtype=float)
            bad = ~np.isfinite(a)
            found.append((path + "[]", float(a.flat[np.argmax(bad)]) if bad.any() else 0.0))
    elif isinstance(x, (tuple, list)):
        for i, v in enumerate(x[:64]):
            walk(v, f"{path}[{i}]", found, read, depth + 1)
    elif isinstance(x, dict):
        for k, v in x.items():
            walk(v, f"{path}[{k!r}]", found, read, depth + 1)
    elif type(x).__module__ == "builtins" and hasattr(t, type(x).__name__):
        cls = type(x)
        if isinstance(x, t.StressResult):
            for k in t.StressResult.keys():
                walk(x.get(k), f"{path}.get({k!r})", found, read, depth + 1)
        if isinstance(x, t.PrestressState):
            for i in range(4):
                walk((x.tension(i), x.rho(i)), f"{path}.tendon({i})", found, read, depth + 1)
        for g in getters(cls):
            read.add(f"{cls.__name__}.{g}")
            try:
                v = getattr(x, g)
            except Exception:  # a getter that refuses on this object reads nothing
                continue
            walk(v, f"{path}.{g}" if path else g, found, read, depth + 1)


def shown(found, usual=(), limit=4):
    """A few of the numbers found, the non-finite ones that the baseline did not have first."""
    bad = [(p, v) for p, v in found if not math.isfinite(v) and p not in usual]
    good = [(p, v) for p, v in found if math.isfinite(v) and not p.endswith("[]")]
    pick = (bad + good)[:limit]
    text = ", ".join(f"{p or 'result'}={v!r}" for p, v in pick)
    more = len(found) - len(pick)
    return text + (f" (+{more} more)" if more > 0 else "")


def message(e):
    """The exception as a line, with the argument the binding names in its note."""
    notes = " ".join(getattr(e, "__notes__", []))
    return f"{type(e).__name__}: {e}" + (f" ({notes})" if notes else "")


# --------------------------------------------------------------------------------------------
# The child: one case, its baseline then its variants from a given index


def run_one(c, kwargs, shared, baseline=False):
    """Calls the case with these arguments and runs its probe; returns (outcome, detail, found,
    read, refused): the probe's refusal, if any, is kept beside the numbers of the result. A
    baseline's result that only stores its input is still read for its getters, its numbers left
    aside."""
    found, read = [], set()
    try:
        recv = shared if shared is not None else (build(R(c.on)) if c.on else None)
        kw = build(kwargs)
    except Exception as e:
        return "setup", message(e), found, read, ""
    fn = getattr(recv, c.qualname.rsplit(".", 1)[1]) if recv is not None else resolve(c.qualname)
    stage, refused = "call", ""
    try:
        out = fn(**kw)
        if c.walk_result:
            walk(out, "", found, read)
        elif baseline:
            walk(out, "", [], read)
        if c.probe is not None:
            stage = "probe"
            try:
                walk(c.probe(recv, out), "probe", found, read)
            except REFUSALS as e:
                if not found:
                    raise
                refused = "probe: " + message(e)
    except REFUSALS as e:
        return "raised", f"{stage}: {message(e)}", found, read, ""
    except BaseException as e:  # noqa: B902 - an unexpected kind is itself a finding
        if isinstance(e, KeyboardInterrupt):
            raise
        return "error", f"{stage}: {message(e)}", found, read, ""
    return "result", "", found, read, refused


def judge(value, takes_inf_, found, usual):
    """(flag, note) of a variant answered with the numbers `found`, given the non-finite paths
    `usual` of the baseline's result."""
    new_bad = [p for p, v in found if not math.isfinite(v) and p not in usual]
    if value in ("0", "-1"):
        return ("non-finite result from a finite input", "") if new_bad else ("", "accepted")
    if value == "inf" and takes_inf_:
        return "", "documented"
    if not found:  # nothing numeric came back (None, words, an empty list)
        return "", ""
    return "non-finite input answered with " + ("non-finite numbers" if new_bad else "finite numbers"), ""


def names_the_input(detail, arg):
    """Whether a refusal of a non-finite value says what is wrong: it names the argument (or the
    binding's note does), or says that a value is not a finite number. A heuristic, for reading."""
    text = detail.lower()
    name = arg.split("[")[0].lower()
    return any(w in text for w in (f"'{name}'", f" {name} ", f" {name}:", name.replace("_", " "),
                                   "not a finite", "not finite", "must be finite", "must be a finite",
                                   "finite positive", "finite and positive", "not a number"))


def child(qualname, first, out):
    c = next(c for c in CASES if c.qualname == qualname)
    folder = tempfile.mkdtemp(prefix="hostile-")
    try:
        write_files(folder)
        try:
            variants, params = plan(c)
        except Exception as e:
            out.write(json.dumps({"ev": "base", "ok": False, "detail": f"{type(e).__name__}: {e}"}) + "\n")
            return
        shared = build(R(c.on)) if c.shared else None
        args, _ = full_args(c)
        outcome, detail, found, read, refused = run_one(c, args, shared, baseline=True)
        if refused:
            outcome, detail = "raised", refused
        walk(shared if shared is not None else build(R(c.on)) if c.on else None, "", [], read)
        usual = sorted({p for p, v in found if not math.isfinite(v)})
        out.write(json.dumps({"ev": "base", "ok": outcome == "result", "detail": detail, "read": sorted(read),
                              "nonfinite": usual, "n": len(variants),
                              "plan": [(a, v) for a, v, _, _ in variants]}) + "\n")
        if outcome != "result":
            return
        inf_ok = {n for n, p in params.items() if takes_inf(c.qualname, p)} | set(c.takes_inf)
        for i in range(first, len(variants)):
            arg, vlabel, name, kwargs = variants[i]
            out.write(json.dumps({"ev": "start", "i": i}) + "\n")
            outcome, detail, found, _, refused = run_one(c, kwargs, shared)
            flag, note = "", ""
            expect = expectation(vlabel)
            if outcome == "result":
                detail = "; ".join(x for x in (shown(found, usual), refused) if x)
                if expect == "refuse":
                    flag = "answered, where no computation can use the value"
                elif expect == "answer":
                    # Answered means by the call and by what reads its result (the probe).
                    flag = "refused, where the value is valid" if refused else judge("0", False, found, usual)[0]
                else:
                    flag, note = judge(vlabel, name in inf_ok, found, usual)
            elif outcome == "raised" and expect == "answer":
                flag = "refused, where the value is valid"
            elif outcome == "raised" and expect is None and vlabel not in ("0", "-1") and \
                    not names_the_input(detail, arg):
                note = "unnamed"
            out.write(json.dumps({"ev": "done", "i": i, "outcome": outcome, "detail": detail[:400],
                                  "flag": flag, "note": note}) + "\n")
        out.write(json.dumps({"ev": "end"}) + "\n")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# --------------------------------------------------------------------------------------------
# The parent: a child per case, restarted after a crash or a hang


@dataclass
class Report:
    qualname: str
    area: str
    baseline: str = ""  # empty when the baseline ran
    read: list = field(default_factory=list)
    nonfinite: list = field(default_factory=list)
    variants: list = field(default_factory=list)  # dicts: arg, value, outcome, detail, flag
    seconds: float = 0.0


def limits():
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    cap = int(MEMORY_GB * 2**30)
    resource.setrlimit(resource.RLIMIT_AS, (cap, cap))


def spawn(qualname, first):
    err = tempfile.TemporaryFile()
    proc = subprocess.Popen([sys.executable, "-P", os.path.abspath(__file__), "--child", qualname,
                             "--first", str(first)], stdout=subprocess.PIPE, stderr=err,
                            preexec_fn=limits, start_new_session=True)
    return proc, err


def lines(proc, deadline_of):
    """Yields the child's lines; yields None when deadline_of() passes first."""
    sel = selectors.DefaultSelector()
    sel.register(proc.stdout, selectors.EVENT_READ)
    buf = b""
    while True:
        wait = deadline_of() - time.monotonic()
        if wait <= 0 or not sel.select(wait):
            yield None
            return
        chunk = os.read(proc.stdout.fileno(), 65536)
        if not chunk:
            return
        buf += chunk
        while b"\n" in buf:
            line, buf = buf.split(b"\n", 1)
            yield json.loads(line)


def stop(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    proc.wait()


def sweep_case(c):
    rep = Report(c.qualname, c.area)
    begun = time.monotonic()
    first, planned = 0, None
    while True:
        proc, err = spawn(c.qualname, first)
        running, following, since, ended = None, first, time.monotonic(), False
        # The baseline (and the start-up) may take three variants' time.
        deadline = lambda: since + (c.timeout * (3 if planned is None else 1))  # noqa: E731
        for ev in lines(proc, deadline):
            if ev is None:
                break
            if ev["ev"] == "base":
                if not ev["ok"]:
                    rep.baseline = ev["detail"]
                elif planned is None:
                    planned = ev["plan"]
                    rep.read, rep.nonfinite = ev["read"], ev["nonfinite"]
            elif ev["ev"] == "start":
                running = ev["i"]
            elif ev["ev"] == "done":
                arg, value = planned[ev["i"]]
                rep.variants.append(dict(arg=arg, value=value, outcome=ev["outcome"], detail=ev["detail"],
                                         flag=ev["flag"], note=ev["note"]))
                running, following = None, ev["i"] + 1
            elif ev["ev"] == "end":
                ended = True
            since = time.monotonic()
        timed_out = proc.poll() is None and not ended
        stop(proc)
        err.seek(0)
        tail = err.read().decode(errors="replace").strip().splitlines()[-3:]
        err.close()
        if ended or rep.baseline:
            break
        why = "hang" if timed_out else \
            f"exit {proc.returncode}" if proc.returncode >= 0 else f"signal {-proc.returncode}"
        if not timed_out and tail:
            why += ": " + " | ".join(tail)
        if planned is None:  # the baseline itself died or hung
            rep.baseline = why
            break
        culprit = following if running is None else running
        if culprit >= len(planned):  # died after its last variant, on the way out
            rep.baseline = "died after its variants: " + why
            break
        arg, value = planned[culprit]
        outcome = "hang" if timed_out else "crash"
        rep.variants.append(dict(arg=arg, value=value, outcome=outcome,
                                 detail=f"no answer in {c.timeout:g} s" if timed_out else why, flag=outcome,
                                 note=""))
        first = culprit + 1
        if first >= len(planned):
            break
    rep.seconds = time.monotonic() - begun
    return rep


# --------------------------------------------------------------------------------------------
# Reporting


def findings(reports):
    out = []
    for r in reports:
        for v in r.variants:
            bad = v["outcome"] in ("crash", "hang", "error", "setup") or v["flag"]
            if bad:
                key = (r.qualname, v["arg"], v["value"])
                out.append(dict(area=r.area, callable=r.qualname, arg=v["arg"], value=v["value"],
                                outcome=v["outcome"], what=v["flag"] or v["outcome"], detail=v["detail"],
                                allowed=ALLOWED.get(key, "")))
    return out


def noted(reports, note):
    return [dict(callable=r.qualname, arg=v["arg"], value=v["value"], detail=v["detail"])
            for r in reports for v in r.variants if v["note"] == note]


def print_noted(items):
    """One line per callable: its arguments with their values, and the first message."""
    by = {}
    for i in items:
        by.setdefault(i["callable"], []).append(i)
    for q, its in by.items():
        args = {}
        for i in its:
            args.setdefault(i["arg"], []).append(i["value"])
        print(f"  {q}: " + ", ".join(f"{k} {' '.join(v)}" for k, v in args.items()))
        print(f"      e.g. {its[0]['arg']}={its[0]['value']}: {its[0]['detail'][:160]}")


def print_findings(found):
    """The findings by area and callable, one line per argument and outcome with its values."""
    groups = {}
    for f in found:
        key = (f["area"], f["callable"], f["arg"], f["what"], f["allowed"])
        groups.setdefault(key, []).append(f)
    area = name = None
    for (a, q, arg, what, allowed), fs in groups.items():
        if a != area:
            area = a
            n = sum(1 for f in found if f["area"] == a)
            print(f"\n== {a}: {n} findings")
        if q != name:
            name = q
            print(f"  {q}")
        values = " ".join(f["value"] for f in fs)
        mark = f" [allowed: {allowed}]" if allowed else ""
        print(f"    {arg} = {values}: {what}{mark}\n        e.g. {fs[0]['value']}: {fs[0]['detail'][:200]}")


def report(reports, api, known, elapsed, a):
    """Prints the counts, the findings and the coverage, saves them under --json; returns whether
    the sweep fails."""
    # Coverage: every callable has a baseline, every getter is read by one.
    read = set().union(*(set(r.read) for r in reports)) if reports else set()
    no_case = sorted(q for q, k in api.items() if k != "getter" and q not in known)
    unread = sorted(q for q, k in api.items() if k == "getter" and q not in read)
    failed = [(r.qualname, r.baseline) for r in reports if r.baseline]

    counts = {}
    for r in reports:
        for v in r.variants:
            counts[v["outcome"]] = counts.get(v["outcome"], 0) + 1
    found = sorted(findings(reports), key=lambda f: f["area"])
    open_findings = [f for f in found if not f["allowed"]]

    print(f"\n{len(reports)} callables swept in {elapsed:.0f} s; {sum(counts.values())} variants: "
          + ", ".join(f"{k} {n}" for k, n in sorted(counts.items())))
    flagged = [f for f in found if f["outcome"] == "result"]
    print(f"flagged results {len(flagged)} ({sum(1 for f in flagged if f['allowed'])} allowed), "
          f"crashes {counts.get('crash', 0)}, hangs {counts.get('hang', 0)}, errors {counts.get('error', 0)}")
    named = [(expectation(v["value"]), v["outcome"], v["flag"]) for r in reports for v in r.variants
             if expectation(v["value"])]
    print(f"named variants {len(named)}: to refuse {sum(e == 'refuse' for e, _, _ in named)} "
          f"(refused {sum(e == 'refuse' and o == 'raised' for e, o, _ in named)}), to answer "
          f"{sum(e == 'answer' for e, _, _ in named)} "
          f"(answered {sum(e == 'answer' and o == 'result' and not f for e, o, f in named)})")
    print_findings(found)
    notes = [(r.qualname, r.nonfinite) for r in reports if r.nonfinite]
    if notes:
        print("\nBaselines whose valid result already holds non-finite values (not flagged again):")
        for q, paths in notes:
            print(f"  {q}: {', '.join(paths[:6])}{' ...' if len(paths) > 6 else ''}")
    unnamed = noted(reports, "unnamed")
    print(f"\nRefused, but without naming the input or saying it is not finite ({len(unnamed)} variants; "
          "a heuristic on the message, not a failure):")
    print_noted(unnamed)
    accepted = noted(reports, "accepted")
    print(f"\n0 or -1 answered with finite numbers: {len(accepted)} variants "
          + ("(listed below)" if a.accepted else "(see --accepted or the JSON file)"))
    if a.accepted:
        print_noted(accepted)
    if failed:
        print("\nBASELINES THAT FAILED (fix the table):")
        for q, why in failed:
            print(f"  {q}: {why}")
    problems = bool(open_findings or failed)
    if not a.only:
        duplicates = sorted(q for q in known if sum(c.qualname == q for c in CASES) > 1)
        stale = sorted(known - set(api))
        for title, items in (("CALLABLES WITHOUT A BASELINE", no_case), ("GETTERS NO BASELINE READS", unread),
                             ("TABLE ENTRIES NAMING NO PUBLIC CALLABLE", stale),
                             ("CALLABLES WITH TWO BASELINES", duplicates)):
            if items:
                problems = True
                print(f"\n{title}:\n  " + "\n  ".join(items))
        print(f"\ncoverage: {len(known & set(api))} of {sum(1 for k in api.values() if k != 'getter')} callables, "
              f"{len(read & set(api))} of {sum(1 for k in api.values() if k == 'getter')} getters")

    if a.json:
        with open(a.json, "w") as f:
            json.dump(dict(seconds=round(elapsed, 1), jobs=a.jobs, callables=len(reports),
                           variants=sum(counts.values()), outcomes=counts, findings=found,
                           failed_baselines=failed, without_baseline=no_case, unread_getters=unread,
                           baseline_nonfinite=dict(notes), refused_unnamed=unnamed, accepted_finite=accepted,
                           calls={r.qualname: dict(area=r.area, variants=r.variants) for r in reports}),
                      f, indent=1)
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--only", action="append", default=[],
                    help="run only the callables matching this name or shell pattern (repeatable; "
                         "'ConcreteSection.*' for a class)")
    ap.add_argument("--jobs", type=int, default=1, help="children run in parallel")
    ap.add_argument("--json", help="save the counts, the findings and every variant to this file")
    ap.add_argument("--accepted", action="store_true",
                    help="also list every 0 and -1 answered with finite numbers (a negative strength, say)")
    ap.add_argument("--child", help=argparse.SUPPRESS)
    ap.add_argument("--first", type=int, default=0, help=argparse.SUPPRESS)
    a = ap.parse_args()

    if a.child:
        faulthandler.enable()  # a crash leaves the Python stack in the child's stderr
        # The protocol goes to a private copy of stdout; whatever the engine prints goes to stderr.
        out = os.fdopen(os.dup(1), "w", buffering=1)
        os.dup2(2, 1)
        child(a.child, a.first, out)
        return 0

    api = public_api()
    known = {c.qualname for c in CASES}
    chosen = [c for c in CASES if not a.only or any(fnmatch.fnmatchcase(c.qualname, p) or c.qualname == p
                                                     for p in a.only)]
    for pattern in a.only:
        if not any(fnmatch.fnmatchcase(c.qualname, pattern) or c.qualname == pattern for c in CASES):
            print(f"--only {pattern}: no callable of the table matches")
            return 2
    print(f"tavrix from {os.path.dirname(t.__file__)}; {len(chosen)} callables, {a.jobs} jobs", flush=True)

    begun = time.monotonic()
    reports, lock = [], threading.Lock()

    def one(c):
        r = sweep_case(c)
        with lock:
            reports.append(r)
            counts = {}
            for v in r.variants:
                counts[v["outcome"]] = counts.get(v["outcome"], 0) + 1
            flags = sum(1 for v in r.variants if v["flag"])
            state = f"BASELINE FAILED: {r.baseline}" if r.baseline else \
                " ".join(f"{k} {n}" for k, n in sorted(counts.items())) + (f", {flags} flagged" if flags else "")
            print(f"  [{len(reports):3d}/{len(chosen)}] {r.qualname:52s} {r.seconds:6.1f} s  {state}", flush=True)

    # The costliest cases first, so that the pool ends together.
    order = sorted(chosen, key=lambda c: -c.timeout)
    with ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        list(pool.map(one, order))
    elapsed = time.monotonic() - begun
    reports.sort(key=lambda r: [c.qualname for c in CASES].index(r.qualname))

    return 1 if report(reports, api, known, elapsed, a) else 0


if __name__ == "__main__":
    sys.exit(main())
