// Every class bound by this module, one declaration each; the tables live in the binding
// file of each subsystem and the start-up order in module.cpp.
#pragma once

#include "binding/binding.hpp"
#include "binding/module_def.hpp"
#include "analysis.hpp"
#include "tavrix/composite_section.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/properties.hpp"
#include "tavrix/section.hpp"
#include "tavrix/material/elastic.hpp"
#include "tavrix/material/concrete.hpp"
#include "tavrix/material/piecewise.hpp"
#include "tavrix/material/steel.hpp"
#include "tavrix/material/strand.hpp"
#include "tavrix/material/structural_steel.hpp"
#include "tavrix/rc/combination.hpp"
#include "tavrix/rc/curvature.hpp"
#include "tavrix/rc/ec2/crack.hpp"
#include "tavrix/rc/ec2/factors.hpp"
#include "tavrix/rc/ec2/justify.hpp"
#include "tavrix/rc/ec2/shear.hpp"
#include "tavrix/rc/ec2/placement.hpp"
#include "tavrix/rc/ec2/sizing.hpp"
#include "tavrix/rc/prestress.hpp"
#include "tavrix/rc/interaction.hpp"
#include "tavrix/rc/justification.hpp"
#include "tavrix/rc/losses.hpp"
#include "tavrix/rc/nm_interaction.hpp"
#include "tavrix/rc/section.hpp"
#include "tavrix/rc/stress.hpp"
#include "tavrix/rc/ultimate.hpp"
#include "tavrix/rc/time.hpp"
#include "tavrix/thinwall/graph.hpp"
#include "tavrix/thinwall/sectorial.hpp"
#include "tavrix/thinwall/shear.hpp"
#include "tavrix/thinwall/warping.hpp"

namespace tavrix::py {

// Each specialization only declares the static ClassDef, and its definition lives in a single
// binding file, as Class<Section>::def does in section.cpp. A second definition of the same member
// would fail at link time.
template <> struct Class<material::Material> { static ClassDef def; };
template <> struct Class<Geometry> { static ClassDef def; };
template <> struct Class<section::Section> { static ClassDef def; };
template <> struct Class<section::SolvedSection> { static ClassDef def; };
// Both are defined in properties.cpp.
template <> struct Class<GeometricResults> { static ClassDef def; };
template <> struct Class<PlasticResults> { static ClassDef def; };
template <> struct Class<fea::WarpingResults> { static ClassDef def; };
template <> struct Class<PyStressResult> { static ClassDef def; };
template <> struct Class<stress::PointStress> { static ClassDef def; };
template <> struct Class<MaterialRegion> { static ClassDef def; };
template <> struct Class<CompositeGeometry> { static ClassDef def; };
template <> struct Class<CompositeSection> { static ClassDef def; };
template <> struct Class<CompositeSolvedSection> { static ClassDef def; };
template <> struct Class<CompositeResults> { static ClassDef def; };
template <> struct Class<PyCompositeWarpingResults> { static ClassDef def; };
template <> struct Class<YieldMoments> { static ClassDef def; };
template <> struct Class<PyRegionStress> { static ClassDef def; };
template <> struct Class<PyCompositeStressResult> { static ClassDef def; };
template <> struct Class<composite::CompositePointStress> { static ClassDef def; };
template <> struct Class<Mesh> { static ClassDef def; };
template <> struct Class<thinwall::WallGraph> { static ClassDef def; };
template <> struct Class<thinwall::ThinWallResults> { static ClassDef def; };
template <> struct Class<thinwall::WallStress> { static ClassDef def; };
template <> struct Class<thinwall::WarpingField> { static ClassDef def; };
template <> struct Class<material::ConcreteMaterial> { static ClassDef def; };
template <> struct Class<material::PiecewiseCubic> { static ClassDef def; };
// SteelMaterial objects are what make_zone and detailing_area_limits read their steel value from.
template <> struct Class<material::SteelMaterial> { static ClassDef def; };
template <> struct Class<rc::ConcreteSection> { static ClassDef def; };
template <> struct Class<rc::UltimateResult> { static ClassDef def; };
template <> struct Class<rc::MomentCurvature> { static ClassDef def; };
template <> struct Class<rc::MomentInteraction> { static ClassDef def; };
template <> struct Class<rc::BiaxialDiagram> { static ClassDef def; };
template <> struct Class<rc::StressState> { static ClassDef def; };
template <> struct Class<rc::ec2::SlsStressVerdict> { static ClassDef def; };
template <> struct Class<rc::ec2::ShearVerdict> { static ClassDef def; };
template <> struct Class<rc::ec2::PrincipalStressVerdict> { static ClassDef def; };
template <> struct Class<rc::ec2::CrackWidth> { static ClassDef def; };
template <> struct Class<rc::ec2::SimplifiedCrackVerdict> { static ClassDef def; };
template <> struct Class<rc::ReinfZone> { static ClassDef def; };
// These types, down to PlacementResult, are all defined in placement.cpp; the first three are
// enumerations built from name tables.
template <> struct Class<rc::ec2::Disposition> { static ClassDef def; };
template <> struct Class<rc::ec2::WallMode> { static ClassDef def; };
template <> struct Class<rc::ec2::Governing> { static ClassDef def; };
template <> struct Class<rc::ec2::MemberKind> { static ClassDef def; };
template <> struct Class<rc::ec2::DiameterCatalogue> { static ClassDef def; };
template <> struct Class<rc::ec2::LitsSpec> { static ClassDef def; };
template <> struct Class<rc::ec2::PlacementRules> { static ClassDef def; };
template <> struct Class<rc::ec2::ZoneSpec> { static ClassDef def; };
template <> struct Class<rc::ec2::BarLayout> { static ClassDef def; };
template <> struct Class<rc::ec2::PlacementResult> { static ClassDef def; };
template <> struct Class<rc::ec2::ExposureClass> { static ClassDef def; };
template <> struct Class<material::StrandMaterial> { static ClassDef def; };
template <> struct Class<material::StructuralSteel> { static ClassDef def; };
// These three are defined in prestress.cpp.
template <> struct Class<rc::PrestressState> { static ClassDef def; };
template <> struct Class<rc::Reconciliation> { static ClassDef def; };
template <> struct Class<rc::PrestressDecomposition> { static ClassDef def; };
template <> struct Class<rc::TimeDependent> { static ClassDef def; };
template <> struct Class<rc::PrestressLosses> { static ClassDef def; };
template <> struct Class<rc::ec2::SizingTarget> { static ClassDef def; };
template <> struct Class<rc::Sollicitation> { static ClassDef def; };
template <> struct Class<rc::CombinedAction> { static ClassDef def; };
template <> struct Class<rc::EffortVerdict> { static ClassDef def; };
template <> struct Class<rc::JustificationResult> { static ClassDef def; };
template <> struct Class<rc::ec2::BrittleFailureVerdict> { static ClassDef def; };
template <> struct Class<rc::ec2::FatigueVerdict> { static ClassDef def; };
template <> struct Class<rc::ec2::CoverZoneVerdict> { static ClassDef def; };
template <> struct Class<rc::ec2::Pivot3Verdict> { static ClassDef def; };
template <> struct Class<rc::ec2::SizingResult> { static ClassDef def; };
template <> struct Class<rc::ec2::SizingOptions> { static ClassDef def; };
template <> struct Class<rc::ec2::ZoneSizingResult> { static ClassDef def; };

// Module functions, one maker each, defined in the binding file of their subsystem.
MethodDef relaxation_loss_function();
// Unlike the classes, each module function is a maker that returns its MethodDef; it is declared
// here and defined in its subsystem file.
MethodDef transform_effort_function();
MethodDef import_dxf_function();
MethodDef import_dxf_composite_function();
MethodDef import_gmsh_function();
MethodDef crack_width_function();
MethodDef simplified_crack_function();
MethodDef v_rd_c_function();
MethodDef v_rd_s_function();
MethodDef v_rd_max_function();
MethodDef xi_1_function();
MethodDef xi_bond_function();
MethodDef crack_control_min_as_function();
MethodDef crack_control_k_function();

// The functions of the `library` submodule, in the order the submodule lists them.
std::vector<MethodDef> library_functions();

}  // namespace tavrix::py
