// Start-up of the extension module: the allocator's thresholds, version, exception type,
// classes, functions and the `library` submodule, in this order.
#include "allocator.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

// The classes, in the order the module lists them.
PyTypeObject* (*const kClasses[])() = {
    &type_of<material::Material>,
    &type_of<Geometry>,
    &type_of<section::Section>,
    &type_of<section::SolvedSection>,
    &type_of<GeometricResults>,
    &type_of<PlasticResults>,
    &type_of<fea::WarpingResults>,
    &type_of<PyStressResult>,
    &type_of<stress::PointStress>,
    &type_of<MaterialRegion>,
    &type_of<CompositeGeometry>,
    &type_of<CompositeSection>,
    &type_of<CompositeSolvedSection>,
    &type_of<CompositeResults>,
    &type_of<PyCompositeWarpingResults>,
    &type_of<YieldMoments>,
    &type_of<PyRegionStress>,
    &type_of<PyCompositeStressResult>,
    &type_of<composite::CompositePointStress>,
    &type_of<Mesh>,
    &type_of<thinwall::WallGraph>,
    &type_of<thinwall::ThinWallResults>,
    &type_of<thinwall::WallStress>,
    &type_of<thinwall::WarpingField>,
    &type_of<material::ConcreteMaterial>,
    &type_of<material::PiecewiseCubic>,
    &type_of<material::SteelMaterial>,
    &type_of<rc::ConcreteSection>,
    &type_of<rc::UltimateResult>,
    &type_of<rc::MomentCurvature>,
    &type_of<rc::MomentInteraction>,
    &type_of<rc::BiaxialDiagram>,
    &type_of<rc::StressState>,
    &type_of<rc::ec2::SlsStressVerdict>,
    &type_of<rc::ec2::ShearVerdict>,
    &type_of<rc::ec2::PrincipalStressVerdict>,
    &type_of<rc::ec2::CrackWidth>,
    &type_of<rc::ec2::SimplifiedCrackVerdict>,
    &type_of<rc::ec2::SizingResult>,
    &type_of<rc::ec2::SizingTarget>,
    &type_of<rc::Sollicitation>,
    &type_of<rc::CombinedAction>,
    &type_of<rc::EffortVerdict>,
    &type_of<rc::JustificationResult>,
    &type_of<rc::ec2::SizingOptions>,
    &type_of<rc::ReinfZone>,
    &type_of<rc::ec2::ZoneSizingResult>,
    &type_of<rc::ec2::Disposition>,
    &type_of<rc::ec2::WallMode>,
    &type_of<rc::ec2::Governing>,
    &type_of<rc::ec2::MemberKind>,
    &type_of<rc::ec2::DiameterCatalogue>,
    &type_of<rc::ec2::LitsSpec>,
    &type_of<rc::ec2::PlacementRules>,
    &type_of<rc::ec2::ZoneSpec>,
    &type_of<rc::ec2::BarLayout>,
    &type_of<rc::ec2::PlacementResult>,
    &type_of<rc::ec2::ExposureClass>,
    &type_of<material::StrandMaterial>,
    &type_of<material::StructuralSteel>,
    &type_of<rc::PrestressState>,
    &type_of<rc::Reconciliation>,
    &type_of<rc::PrestressDecomposition>,
    &type_of<rc::ec2::BrittleFailureVerdict>,
    &type_of<rc::ec2::FatigueVerdict>,
    &type_of<rc::ec2::CoverZoneVerdict>,
    &type_of<rc::ec2::Pivot3Verdict>,
    &type_of<rc::TimeDependent>,
    &type_of<rc::PrestressLosses>,
};

// Module functions, in the order the module lists them.
FunctionTable g_functions{{
    relaxation_loss_function(),
    transform_effort_function(),
    import_dxf_function(),
    import_dxf_composite_function(),
    import_gmsh_function(),
    crack_width_function(),
    simplified_crack_function(),
    v_rd_c_function(),
    v_rd_s_function(),
    v_rd_max_function(),
    xi_1_function(),
    xi_bond_function(),
    crack_control_min_as_function(),
    crack_control_k_function(),
}};

// Functions of the `library` submodule, in order.
FunctionTable g_library_functions{library_functions()};

// The submodule is attached to the parent as the attribute "library" and also stored in
// sys.modules under "tavrix._tavrix.library", so an import by that dotted name finds it.
Ref make_library(PyObject* parent) {
    Ref library = Ref::checked(PyModule_New("library"));
    add_functions(library.get(), g_library_functions);
    // PyModule_AddObjectRef and PyObject_SetItem add their own references, so the parent and
    // sys.modules keep the submodule alive after the returned Ref is dropped at the call in
    // exec_module.
    check_status(PyModule_AddObjectRef(parent, "library", library.get()));
    Ref sys = Ref::checked(PyImport_ImportModule("sys"));
    Ref modules = Ref::checked(PyObject_GetAttrString(sys.get(), "modules"));
    check_status(PyObject_SetItem(modules.get(), Ref::checked(PyUnicode_FromString("tavrix._tavrix.library")).get(),
                                  library.get()));
    return library;
}

// boundary turns a thrown C++ exception into a set Python error and a null result, which is
// reported as -1 under the Py_mod_exec protocol.
int exec_module(PyObject* module) {
    PyObject* ok = boundary([&]() -> PyObject* {
        if (!PyModule_Check(module)) raise_cannot_convert(module, "PyModule");
        // Runs before the version, the exception type and any class is added.
        settle_allocator();
        check_status(PyModule_AddStringConstant(module, "__version__", "0.1.1"));
        // A null error type means a Python error is already set. Throwing PythonErrorSet lets
        // boundary report that error unchanged.
        PyObject* error_type = tavrix_error_type();
        if (!error_type) throw PythonErrorSet{};
        check_status(PyModule_AddObjectRef(module, "TavrixError", error_type));
        // Each attribute name comes from the type's own name via PyType_GetName, so the module
        // attribute always matches the class name.
        for (auto make : kClasses) {
            PyTypeObject* type = make();
            Ref name = Ref::checked(PyType_GetName(type));
            check_status(PyObject_SetAttr(module, name.get(), reinterpret_cast<PyObject*>(type)));
        }
        add_functions(module, g_functions);
        make_library(module);
        // A new reference to None serves only as the non-null success marker and is released right
        // after.
        return Ref::borrow(Py_None).release();
    });
    if (!ok) return -1;
    Py_DECREF(ok);
    return 0;
}

// The slot array ends with a zeroed entry. The one exec slot is where exec_module runs.
PyModuleDef_Slot g_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&exec_module)},
    {0, nullptr},
};

// m_size 0 gives the module no per-module state. The method table is null because exec_module adds
// the functions.
PyModuleDef g_module{
    PyModuleDef_HEAD_INIT,
    "_tavrix",
    "The `tavrix._tavrix` compiled extension module.",
    0,
    nullptr,
    g_slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace tavrix::py

// PyModuleDef_Init returns the definition itself, and the interpreter then runs the exec slot to
// fill the module.
PyMODINIT_FUNC PyInit__tavrix() { return PyModuleDef_Init(&tavrix::py::g_module); }
