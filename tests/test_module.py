"""Start-up of the extension module: what it registers, under which names, in which order."""

import importlib
import inspect
import os
import subprocess
import sys
import types
from pathlib import Path

import pytest

import tavrix
import tavrix._tavrix as m

CLASS_ORDER = """Material Geometry Section SolvedSection GeometricResults PlasticResults WarpingResults
StressResult PointStress MaterialRegion CompoundGeometry CompositeSection CompositeSolvedSection
CompositeResults CompositeWarpingResults YieldMoments RegionStress CompositeStressResult
CompositePointStress Mesh ThinWallSection ThinWallResults WallStress WarpingField ConcreteMaterial
PiecewiseCubic SteelMaterial ConcreteSection UltimateResult MomentCurvature MomentInteraction
BiaxialDiagram StressState SlsStressVerdict ShearVerdict PrincipalStressVerdict CrackWidth
SimplifiedCrackVerdict SizingResult SizingTarget Sollicitation CombinedAction EffortVerdict
JustificationResult SizingOptions ReinfZone ZoneSizingResult Disposition WallMode Governing
MemberKind DiameterCatalogue LitsSpec PlacementRules ZoneSpec BarLayout PlacementResult
ExposureClass StrandMaterial StructuralSteel PrestressState Reconciliation PrestressDecomposition
BrittleFailureVerdict FatigueVerdict CoverZoneVerdict Pivot3Verdict TimeDependent
PrestressLosses""".split()

FUNCTION_ORDER = """relaxation_loss transform_effort import_dxf import_dxf_composite import_gmsh crack_width
simplified_crack v_rd_c v_rd_s v_rd_max xi_1 xi_bond crack_control_min_as crack_control_k""".split()

LIBRARY_ORDER = """rectangular_section circular_section circular_section_by_area elliptical_section
triangular_section cruciform_section i_section channel_section tee_section i_section_asymmetric
tee_encorbellement angle_section rectangular_hollow_section circular_hollow_section
elliptical_hollow_section cee_section zed_section bulb_section box_girder_section caisson_section
points_droite points_arc points_cercle""".split()

STANDARD = {"__name__", "__doc__", "__package__", "__loader__", "__spec__", "__file__"}


def test_version_docstring_and_submodule():
    assert m.__version__ == "0.1.1"
    assert m.__doc__ == "The `tavrix._tavrix` compiled extension module."
    assert isinstance(m.library, types.ModuleType)
    assert m.library.__name__ == "library"
    assert m.library.__doc__ is None
    assert sys.modules["tavrix._tavrix.library"] is m.library
    assert importlib.import_module("tavrix._tavrix.library") is m.library


def test_exception_type():
    assert issubclass(m.TavrixError, Exception)
    assert m.TavrixError.__name__ == "TavrixErrorPy"
    assert m.TavrixError.__module__ == "_tavrix"
    assert m.TavrixError.__doc__ == (
        "Error raised by the Tavrix engine (degenerate geometry, meshing failure, singular warping "
        "system, out-of-domain point sample)."
    )


def _present_in_namespace_order(predicate):
    return [name for name, value in vars(m).items() if predicate(value)]


def test_classes_are_registered_in_start_up_order():
    present = _present_in_namespace_order(lambda v: isinstance(v, type) and v is not m.TavrixError)
    assert set(present) <= set(CLASS_ORDER)
    assert present == [name for name in CLASS_ORDER if name in present]
    for name in present:
        cls = getattr(m, name)
        assert cls.__module__ == "builtins" and cls.__name__ == name and cls.__qualname__ == name


def test_functions_are_registered_in_start_up_order():
    present = _present_in_namespace_order(lambda v: isinstance(v, types.BuiltinFunctionType))
    assert present == [name for name in FUNCTION_ORDER if name in present]
    for name in present:
        assert getattr(m, name).__module__ == m.__name__
    lib = [n for n, v in vars(m.library).items() if isinstance(v, types.BuiltinFunctionType)]
    assert lib == [name for name in LIBRARY_ORDER if name in lib]
    for name in lib:
        assert getattr(m.library, name).__module__ == "library"


def test_module_holds_nothing_else():
    known = set(CLASS_ORDER) | set(FUNCTION_ORDER) | {"__version__", "TavrixError", "library"} | STANDARD
    assert set(vars(m)) <= known


def test_every_callable_has_a_signature():
    callables = [getattr(m, n) for n in FUNCTION_ORDER if hasattr(m, n)]
    callables += [getattr(m.library, n) for n in LIBRARY_ORDER if hasattr(m.library, n)]
    for name in CLASS_ORDER:
        cls = getattr(m, name, None)
        if cls is None:
            continue
        callables.append(cls)
        callables += [v for v in vars(cls).values() if isinstance(v, (types.MethodDescriptorType,
                                                                    staticmethod, types.BuiltinFunctionType))]
    for fn in callables:
        fn = fn.__func__ if isinstance(fn, staticmethod) else fn
        if fn is getattr(m, "relaxation_loss", None):
            # Its first argument is named `class`, a Python keyword, so inspect cannot parse
            # the line; the line itself is still there.
            assert fn.__text_signature__ == "(class, sigma_pi, f_pk, t_hours)"
            continue
        inspect.signature(fn)  # raises ValueError when a docstring carries no signature line


def test_second_module_object_shares_types():
    spec = importlib.util.find_spec("tavrix._tavrix")
    other = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(other)
    assert other is not m
    assert other.TavrixError is m.TavrixError
    assert other.Geometry is m.Geometry


def test_classes_without_constructor_refuse_instantiation():
    for name in CLASS_ORDER:
        cls = getattr(m, name, None)
        # A class with a constructor carries its signature; one whose arguments all have
        # defaults (PlacementRules, LitsSpec) is then rightly built from nothing.
        if cls is None or getattr(cls, "__text_signature__", None):
            continue
        with pytest.raises(TypeError):
            cls()


ALLOCATOR_PROBE = """
import ctypes

class Info(ctypes.Structure):
    _fields_ = [(name, ctypes.c_size_t) for name in
                "arena ordblks smblks hblks hblkhd usmblks fsmblks uordblks fordblks keepcost".split()]

libc = ctypes.CDLL(None)
libc.mallinfo2.restype = Info
libc.malloc.restype = ctypes.c_void_p
libc.malloc.argtypes = [ctypes.c_size_t]
libc.free.argtypes = [ctypes.c_void_p]

def own_pages(size):
    before = libc.mallinfo2().hblks
    block = libc.malloc(size)
    pages = libc.mallinfo2().hblks - before
    libc.free(block)
    return pages

first = own_pages(4 << 20)
import tavrix._tavrix
print(first, own_pages(8 << 20))
"""


@pytest.mark.skipif(not sys.platform.startswith("linux"), reason="glibc's allocator")
@pytest.mark.parametrize("environment, own_pages", [({}, 0), ({"MALLOC_MMAP_THRESHOLD_": "131072"}, 1)])
def test_allocator_thresholds_unless_the_environment_sets_them(environment, own_pages):
    # In a fresh glibc process a 4 MiB block gets pages of its own (the threshold starts at
    # 128 KiB), and freeing it lifts the threshold to 4 MiB; once the module is imported an
    # 8 MiB block comes from the heap, where the next analysis can use it again. A process that
    # sets the allocator itself keeps its own threshold. (Under another allocator, such as a
    # sanitizer's, the first block has no pages of its own and there is nothing to check.)
    env = {key: value for key, value in os.environ.items() if not key.startswith("MALLOC_")}
    env.pop("GLIBC_TUNABLES", None)
    env["PYTHONPATH"] = str(Path(tavrix.__file__).resolve().parents[1])
    env.update(environment)
    done = subprocess.run([sys.executable, "-P", "-c", ALLOCATOR_PROBE], capture_output=True, text=True, env=env,
                          timeout=60)
    assert done.returncode == 0, done.stderr
    first, after_import = map(int, done.stdout.split())
    if first != 1:
        pytest.skip("the process does not allocate with glibc's malloc")
    assert after_import == own_pages
