"""Hostile-argument sweep over the public API: for every public callable a valid call, then the
same call with each numeric argument replaced in turn by NaN, inf, -inf, 0 and -1, each callable
in a child process (a crash or a hang fails only its own line).

A variant fails the sweep when
  - the child crashes or times out;
  - a finite argument (0 or -1) is answered with NaN or an infinity somewhere in the result;
  - a non-finite argument is accepted into a numeric result (no exception raised).
Results that stay non-finite on purpose are listed in ON_PURPOSE with their reason and counted
apart. Callables without a valid call here are listed as not covered.

    PYTHONPATH=build/dev/python python3 bench/hostile_sweep.py [name-filter]
"""

import json
import math
import os
import subprocess
import sys
import textwrap

HOSTILE = [("nan", "float('nan')"), ("inf", "float('inf')"), ("-inf", "float('-inf')"), ("0", "0.0"), ("-1", "-1.0")]

# Shared receivers, built in every child.
PRELUDE = r"""
import math, tempfile, os
import tavrix._tavrix as m
L = m.library
RECT = [(0, 0), (300, 0), (300, 500), (0, 500)]
G = m.Geometry([RECT])
MAT = m.Material("s", 210000, 0.3, 355, 7.85e-9)
C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
def cs():
    s = m.ConcreteSection(RECT, C30)
    s.add_bar_array([(50, 50), (150, 50), (250, 50)], 314.0, B500)
    s.add_bar_array([(50, 450), (250, 450)], 201.0, B500)
    s.add_tendon(150, 150, 750, Y1860)
    s.add_zone("bottom", [0, 1, 2])
    return s
def ps():
    p = m.PrestressState(1); p.set(0, 1200.0, 1.0); return p
def soll():
    so = m.Sollicitation("s")
    so.add_action("G", 0.0, 1e8, 0.0)
    so.add_action("G", 0.0, 5e7, 0.0, limit_state="els_char")
    return so
def zone():
    return m.ZoneSpec(m.Disposition.Bottom, m.DiameterCatalogue([16.0, 20.0]), B500, m.MemberKind.beam(300, 450))
def composite():
    return m.CompositeSection(m.CompoundGeometry([m.MaterialRegion(G, MAT)]))
def thinwall():
    return m.ThinWallSection([(0, 0), (100, 0), (100, 200)], [(0, 1, 10.0, 10.0), (1, 2, 10.0, 10.0)])
def msh():
    path = os.path.join(tempfile.mkdtemp(), "t.msh")
    with open(path, "w") as f:
        f.write("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n6\n1 0 0 0\n2 2 0 0\n3 0 2 0\n"
                "4 1 0 0\n5 1 1 0\n6 0 1 0\n$EndNodes\n$Elements\n1\n1 9 2 1 1 1 2 3 4 5 6\n$EndElements\n")
    return path
def dxf():
    path = os.path.join(tempfile.mkdtemp(), "t.dxf")
    lines = ["0", "SECTION", "2", "ENTITIES", "0", "LWPOLYLINE", "8", "A", "90", "4", "70", "1",
             "10", "0", "20", "0", "10", "300", "20", "0", "10", "300", "20", "500", "10", "0", "20", "500",
             "0", "ENDSEC", "0", "EOF"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path
"""

# Receivers by class: an expression giving a fresh instance.
RECEIVERS = {
    "Geometry": "G", "Section": "m.Section(G, MAT)", "SolvedSection": "m.Section(G, MAT).analyze(5000.0)",
    "StressResult": "m.Section(G, MAT).analyze(5000.0).stress(n=1000.0)",
    "CompositeSection": "composite()", "CompositeSolvedSection": "composite().analyze([5000.0])",
    "CompositeResults": "composite().composite()",
    "ConcreteMaterial": "C30", "SteelMaterial": "B500", "StrandMaterial": "Y1860",
    "StructuralSteel": "m.StructuralSteel.eurocode(355)",
    "PiecewiseCubic": "m.PiecewiseCubic([-0.0035, 0.0], [(0.0, 30000.0, 0.0, 0.0)], -0.0035, 0.001)",
    "TimeDependent": "m.TimeDependent(30)", "ConcreteSection": "cs()", "PrestressState": "ps()",
    "Reconciliation": "m.Reconciliation.identique()" , "Sollicitation": "soll()",
    "PlacementRules": "m.PlacementRules()", "MemberKind": "m.MemberKind.beam(300, 450)",
    "DiameterCatalogue": "m.DiameterCatalogue([16.0, 20.0])",
    "PrestressLosses": "cs().prestress_losses(ps(), m.TimeDependent(30), 365.0)",
    "MomentInteraction": "cs().moment_interaction(n_points=24)", "Mesh": "m.import_gmsh(msh())",
    "CombinedAction": "soll().combine()[0]", "BiaxialDiagram": "cs().biaxial(0.0, n_points=24)",
    "MomentCurvature": "cs().moment_curvature(0.0)", "ThinWallSection": "thinwall()",
    "SizingOptions": "m.SizingOptions()", "ExposureClass": "m.ExposureClass('XC1')",
}

# Valid values of required arguments, by name (overridden per callable in CALLS).
VALUES = {
    "eps": "-0.001", "f_ck": "30.0", "f_yk": "500.0", "f_p01k": "1600.0", "f_pk": "1860.0", "f_y": "355.0",
    "f_u": "510.0", "f_ud": "400.0", "eps_u": "0.02", "n": "0.0", "m_x": "0.0", "m_y": "0.0", "phi": "2.0",
    "s": "0.25", "t": "365.0", "t0": "28.0", "ts": "7.0", "sigma2": "1.0", "e_s": "200000.0", "e_p": "195000.0",
    "k": "1.1", "eps_ud": "0.025", "limit": "300.0", "factor": "0.66", "cap": "300.0", "sigma": "1300.0",
    "eps_c2": "0.002", "eps_cu2": "0.0035", "e_ref": "200000.0", "rh": "70.0", "rayon_moyen": "100.0",
    "area": "150000.0", "perimeter": "1600.0", "e_cm": "32000.0", "h": "500.0", "kc": "0.4", "fct_eff": "2.9",
    "act": "75000.0", "sigma_s": "250.0", "cover": "40.0", "bar_dia": "16.0", "rho_p_eff": "0.02",
    "f_ct_eff": "2.9", "alpha_e": "6.0", "w_max": "0.3", "c_rdc": "0.12", "rho_l": "0.01", "asw_s": "0.5",
    "z": "405.0", "f_ywd": "435.0", "cot_theta": "2.5", "alpha_cw": "1.0", "b_w": "300.0", "nu1": "0.528",
    "f_cd": "20.0", "v_ed": "100000.0", "mesh_size": "5000.0", "initial_mesh_size": "5000.0", "bt": "300.0",
    "d": "450.0", "b": "1000.0", "n_ed": "-1e6", "area_required": "500.0", "x": "150.0", "y": "100.0",
    "mx": "1e7", "my": "0.0", "angle": "30.0", "dx": "10.0", "dy": "10.0", "amount": "5.0", "lo": "0.0",
    "hi": "100.0", "theta": "0.0", "kappa": "1e-6", "eps0": "-0.001", "chi_x": "0.0", "chi_y": "1e-6",
    "torque": "1e6", "length": "3000.0", "station": "1000.0", "tension": "1000.0", "rho": "1.0", "xi_1": "1.0",
    "r": "0.9", "dia": "60.0", "k3": "1.0", "fck_star": "25.0", "n_tendons": "1", "index": "0", "tendon": "0",
    "i": "0", "m": "1e8",
}

# Callables whose valid call is written out: name -> (receiver expression or None, call source with
# the receiver as `obj`). The arguments named in `numeric` (source fragments) are swept.
CALLS = {
    "relaxation_loss": (None, "m.relaxation_loss('2', {sigma_pi}, {f_pk}, {t_hours})",
                        {"sigma_pi": "1395.0", "f_pk": "1860.0", "t_hours": "1000.0"}),
    "ConcreteSection.prestress_losses": ("cs()", "obj.prestress_losses(ps(), m.TimeDependent(30), {t}, {t0}, {ts})",
                                         {"t": "365.0", "t0": "28.0", "ts": "7.0"}),
    "ConcreteSection.after_losses": ("cs()", "obj.after_losses(ps(), m.TimeDependent(30), {t}, {t0}, {ts})",
                                     {"t": "365.0", "t0": "28.0", "ts": "7.0"}),
    "ConcreteSection.phase_sequence": ("cs()", "obj.phase_sequence(ps(), m.TimeDependent(30), [{age}], {t0}, {ts})",
                                       {"age": "365.0", "t0": "28.0", "ts": "7.0"}),
    "ConcreteSection.shear": ("cs()", "obj.shear({v_ed}, n_ed={n_ed}, asw_s={asw_s}, f_ywk={f_ywk}, alpha_deg={alpha_deg}, "
                                      "m_ed={m_ed}, alpha_l={alpha_l}, gamma_s={gamma_s})",
                              {"v_ed": "1e5", "n_ed": "0.0", "asw_s": "0.5", "f_ywk": "500.0", "alpha_deg": "60.0",
                               "m_ed": "1e7", "alpha_l": "1.0", "gamma_s": "1.15"}),
    "ConcreteSection.shear_prestressed": ("cs()", "obj.shear_prestressed({v_ed}, ps(), n_ed={n_ed}, asw_s={asw_s})",
                                          {"v_ed": "1e5", "n_ed": "0.0", "asw_s": "0.5"}),
    "ConcreteSection.place_zone": ("cs()", "obj.place_zone(m.ZoneSpec(m.Disposition.Bottom, m.DiameterCatalogue([16.0, 20.0]), "
                                           "B500, m.MemberKind.beam({bt}, {d}), rules=m.PlacementRules(cover={cover}, "
                                           "e_min={e_min}, e_max={e_max}, d_g={d_g}, k1={k1}, k2={k2}, link_dia={link_dia}, "
                                           "devap_deg={devap_deg}), lits=m.LitsSpec(2, {layer_pitch})), {area})",
                                   {"bt": "300.0", "d": "450.0", "cover": "35.0", "e_min": "50.0", "e_max": "200.0",
                                    "d_g": "20.0", "k1": "1.0", "k2": "5.0", "link_dia": "0.0", "devap_deg": "22.5",
                                    "layer_pitch": "30.0", "area": "500.0"}),
    "ConcreteSection.detailing_area_limits": ("cs()", "obj.detailing_area_limits(m.MemberKind.column({n_ed}), B500)",
                                              {"n_ed": "-1e6"}),
    "ConcreteMaterial.with_creep_ponderation": ("C30", "obj.with_creep_ponderation({phi}, {pond}, {s}, {t})",
                                                {"phi": "2.0", "pond": "0.25", "s": "0.25", "t": "365.0"}),
    "ConcreteMaterial.creep_ponderation_modulus": ("C30", "obj.creep_ponderation_modulus({phi}, {pond}, {s}, {t})",
                                                   {"phi": "2.0", "pond": "0.25", "s": "0.25", "t": "365.0"}),
    "PiecewiseCubic": (None, "m.PiecewiseCubic([{b0}, 0.0], [({a0}, {a1}, 0.0, 0.0)], {eps_min}, {eps_max})",
                       {"b0": "-0.0035", "a0": "0.0", "a1": "30000.0", "eps_min": "-0.0035", "eps_max": "0.001"}),
    "ConcreteMaterial.with_law_degree": ("C30", "obj.with_law_degree({n})", {"n": "1.7"}),
    "ConcreteMaterial.with_modular_ratio": ("C30", "obj.with_modular_ratio({n})", {"n": "15.0"}),
    "ConcreteMaterial.specifique": (None, "m.ConcreteMaterial.specifique(m.PiecewiseCubic([-0.0035, 0.0], "
                                          "[(0.0, 30000.0, 0.0, 0.0)], -0.0035, 0.001))", {}),
    "SteelMaterial.with_exposition_xf": ("B500", "obj.with_exposition_xf('XF1')", {}),
    "MaterialRegion": (None, "m.MaterialRegion(G, MAT)", {}),
    "Material": (None, "m.Material('s', {e}, {nu}, {fy}, {rho})",
                 {"e": "210000.0", "nu": "0.3", "fy": "355.0", "rho": "7.85e-9"}),
}



def call(target, receiver=None, **values):
    """A CALLS entry calling `target` with every value by keyword; the receiver is `obj`."""
    values = {k: str(v) for k, v in values.items()}
    return receiver, f"{target}(" + ", ".join(f"{k}={{{k}}}" for k in values) + ")", values


def fixed(receiver, source):
    """A CALLS entry without a numeric argument: only its valid call is run."""
    return receiver, source, {}


PTS = "[(150.0, 250.0)]"
CALLS.update({
    "CompositeSection": fixed(None, "m.CompositeSection(m.CompoundGeometry([m.MaterialRegion(G, MAT)]))"),
    "CompoundGeometry": fixed(None, "m.CompoundGeometry([m.MaterialRegion(G, MAT)])"),
    "CompositeSection.analyze": (("composite()", "obj.analyze([{size}])", {"size": "5000.0"})),
    "CompositeSection.warping": (("composite()", "obj.warping([{size}])", {"size": "5000.0"})),
    "CompositeSolvedSection.stress_at": ("composite().analyze([5000.0])", "obj.stress_at([({x}, {y})], n={n}, mzz={mzz})",
                                         {"x": "150.0", "y": "250.0", "n": "1000.0", "mzz": "1e5"}),
    "SolvedSection.stress_at": ("m.Section(G, MAT).analyze(5000.0)", "obj.stress_at([({x}, {y})], n={n}, mzz={mzz})",
                                {"x": "150.0", "y": "250.0", "n": "1000.0", "mzz": "1e5"}),
    "ConcreteSection": ("None", "m.ConcreteSection([(0, 0), ({b}, 0), ({b}, {h}), (0, {h})], C30)",
                        {"b": "300.0", "h": "500.0"}),
    "ConcreteSection.add_bar": call("obj.add_bar", "cs()", x=150.0, y=50.0, area=314.0, material="B500"),
    "ConcreteSection.add_bar_dia": call("obj.add_bar_dia", "cs()", x=150.0, y=50.0, dia=20.0, material="B500"),
    "ConcreteSection.add_bar_array": ("cs()", "obj.add_bar_array([({x}, 50.0)], {area}, B500)", {"x": "150.0", "area": "314.0"}),
    "ConcreteSection.add_bar_array_dia": ("cs()", "obj.add_bar_array_dia([({x}, 50.0)], {dia}, B500)",
                                          {"x": "150.0", "dia": "20.0"}),
    "ConcreteSection.add_hole": ("cs()", "obj.add_hole([(100, 200), ({x}, 200), (200, 300), (100, 300)])", {"x": "200.0"}),
    "ConcreteSection.add_region": ("cs()", "obj.add_region([(0, 400), ({x}, 400), (300, 500), (0, 500)], C30)", {"x": "300.0"}),
    "ConcreteSection.add_tendon": call("obj.add_tendon", "cs()", x=150.0, y=120.0, area=150.0, material="Y1860",
                                       alpha_y=0.0, alpha_z=0.0, duct_dia=60.0),
    "ConcreteSection.add_tendon_array": ("cs()", "obj.add_tendon_array([({x}, 120.0)], {area}, Y1860, duct_dia={duct})",
                                         {"x": "150.0", "area": "150.0", "duct": "60.0"}),
    "ConcreteSection.add_zone": fixed("cs()", "obj.add_zone('z', [0, 1])"),
    "ConcreteSection.add_zone_band": call("obj.add_zone_band", "cs()", name="'z'", axis="'y'", lo=0.0, hi=100.0),
    "ConcreteSection.brittle_failure": fixed("cs()", "obj.brittle_failure(ps())"),
    "ConcreteSection.complete_symmetry": fixed("m.ConcreteSection([(0, 0), (150, 0), (150, 500), (0, 500)], C30)",
                                               "obj.complete_symmetry('z')"),
    "ConcreteSection.cover_zone": call("obj.cover_zone", "cs()", n=0.0, m_x=1e7, m_y=0.0, prestress="ps()", f_tlim_ze=0.0,
                                       phi=0.0),
    "ConcreteSection.decompose_total_prestress": ("cs()", "obj.decompose_total_prestress(ps(), ({n}, {m_x}, 0.0))",
                                                  {"n": "-9e5", "m_x": "1e7"}),
    "ConcreteSection.effort_to_analysis": call("obj.effort_to_analysis", "cs()", n=0.0, mx=1e7, my=0.0, frame="'brut'"),
    "ConcreteSection.justify": call("obj.justify", "cs()", sollicitation="soll()", n_points=24),
    "ConcreteSection.justify_total_prestress": call("obj.justify_total_prestress", "cs()", sollicitation="soll()",
                                                    prestress="ps()", total_prestress="(-9e5, 1e7, 0.0)", n_points=24),
    "ConcreteSection.m_a_column": call("obj.m_a_column", "cs()", zone_bars="[0, 1, 2]", eps0=-0.001, chi_x=0.0, chi_y=1e-6),
    "ConcreteSection.place_into": call("obj.place_into", "cs()", zone="zone()", area_required=500.0),
    "ConcreteSection.prestress_isostatic_action": fixed("cs()", "obj.prestress_isostatic_action(ps())"),
    "ConcreteSection.principal_tensile_prestressed": call("obj.principal_tensile_prestressed", "cs()", v_ed=1e5,
                                                          prestress="ps()", n_ed=0.0),
    "ConcreteSection.size_reinforcement_zones": fixed("cs()", "obj.size_reinforcement_zones([m.SizingTarget('t', 0.0, 1e7, 0.0)])"),
    "DiameterCatalogue": ("None", "m.DiameterCatalogue([{d}, 20.0])", {"d": "16.0"}),
    "ExposureClass": fixed(None, "m.ExposureClass('XD1')"),
    "Section": fixed(None, "m.Section(G, MAT)"),
    "Geometry": ("None", "m.Geometry([[(0, 0), ({b}, 0), ({b}, {h}), (0, {h})]])", {"b": "300.0", "h": "500.0"}),
    "Geometry.align_to": fixed("G", "obj.align_to(m.Geometry([[(400, 0), (500, 0), (500, 100), (400, 100)]]), 'left')"),
    "Geometry.complete_symmetry": fixed("G", "obj.complete_symmetry('y')"),
    "Geometry.difference": fixed("G", "obj.difference(m.Geometry([[(100, 100), (200, 100), (200, 200), (100, 200)]]))"),
    "Geometry.intersection": fixed("G", "obj.intersection(m.Geometry([[(100, 100), (400, 100), (400, 200), (100, 200)]]))"),
    "Geometry.union": fixed("G", "obj.union(m.Geometry([[(100, 100), (400, 100), (400, 200), (100, 200)]]))"),
    "Geometry.symmetric_difference": fixed("G", "obj.symmetric_difference(m.Geometry([[(100, 100), (400, 100), (400, 200), (100, 200)]]))"),
    "Geometry.from_polygons": ("None", "m.Geometry.from_polygons([[(0, 0), ({b}, 0), ({b}, 500), (0, 500)]])", {"b": "300.0"}),
    "Geometry.mirror": call("obj.mirror", "G", axis="'x'", about=0.0),
    "Geometry.split": ("G", "obj.split((0.0, {y}), (300.0, {y}))", {"y": "250.0"}),
    "PrestressLosses.elastic_shortening_for": fixed(RECEIVERS["PrestressLosses"], "obj.elastic_shortening_for('post', 2)"),
    "PrestressLosses.total_with_elastic_shortening": fixed(RECEIVERS["PrestressLosses"],
                                                           "obj.total_with_elastic_shortening('post', 2)"),
    "SizingOptions.eurocode": fixed(None, "m.SizingOptions.eurocode(cs())"),
    "SizingOptions.with_crack_control_min": call("obj.with_crack_control_min", "m.SizingOptions()", as_min=100.0),
    "SizingTarget": call("m.SizingTarget", None, name="'t'", n=0.0, m_x=1e8, m_y=0.0),
    "CombinedAction.sizing_target": fixed("soll().combine()[0]", "obj.sizing_target()"),
    "Sollicitation": fixed(None, "m.Sollicitation('s')"),
    "Sollicitation.add_action": call("obj.add_action", "soll()", nature="'Q'", n=0.0, m_x=1e7, m_y=0.0, rho=0.0),
    "Sollicitation.combine": fixed("soll()", "obj.combine()"),
    "Sollicitation.sizing_targets": fixed("soll()", "obj.sizing_targets()"),
    "Sollicitation.set_ponderation": call("obj.set_ponderation", "soll()", limit_state="'elu'", nature="'G'",
                                          favorable=1.0, defavorable=1.35),
    "StressResult.get": fixed(RECEIVERS["StressResult"], "obj.get('vm')"),
    "ThinWallSection": ("None", "m.ThinWallSection([(0, 0), ({x}, 0), (100, 200)], [(0, 1, {t}, 10.0), (1, 2, 10.0, 10.0)])",
                        {"x": "100.0", "t": "10.0"}),
    "ThinWallSection.analyze": fixed("thinwall()", "obj.analyze()"),
    "ThinWallSection.from_contour": ("None", "m.ThinWallSection.from_contour([(0, 0), ({x}, 0), (100, 10), (0, 10)], "
                                             "[(0, 1, 2, 3)], snap_tol={tol})", {"x": "100.0", "tol": "0.0"}),
    "ThinWallSection.from_morphologie": ("None", "m.ThinWallSection.from_morphologie([({x}, 0), (-100, 10), (100, 0), "
                                                 "(100, 10), (-5, 0), (5, 0), (5, 10), (-5, 10), (-5, 200), (5, 200)], "
                                                 "[[0, 1], [2, 3], [4, 5, 6, 7], [8, 9]], [(0, 2), (2, 1), (2, 3)], "
                                                 "snap_tol={tol})", {"x": "-100.0", "tol": "0.0"}),
    "ThinWallSection.secondary_shear": call("obj.secondary_shear", "thinwall()", material="MAT", length=3000.0,
                                            torque=1e6, station=3),
    "ThinWallSection.total_torsion_shear": call("obj.total_torsion_shear", "thinwall()", material="MAT", length=3000.0,
                                                torque=1e6, station=3),
    "ThinWallSection.warping": call("obj.warping", "thinwall()", material="MAT", length=3000.0, torque=1e6, m_z=0.0),
    "ThinWallSection.shear_stress": call("obj.shear_stress", "thinwall()", vx=1000.0, vy=0.0, mzz=1e5),
    "ThinWallSection.tau_t_max": fixed("thinwall()", "obj.tau_t_max(1e5)"),
    "ZoneSpec": fixed(None, "zone()"),
    "import_dxf": call("m.import_dxf", None, path="dxf()", merge_tol=1e-6),
    "import_dxf_composite": call("m.import_dxf_composite", None, path="dxf()", layer_materials="{'A': MAT}", merge_tol=1e-6),
    "import_gmsh": fixed(None, "m.import_gmsh(msh())"),
    "transform_effort": call("m.transform_effort", None, n=0.0, mx=1e7, my=0.0, x0=10.0, y0=20.0, angle=0.3),
    "xi_1": call("m.xi_1", None, xi=0.5, phi_s=16.0, phi_p=12.0),
    "xi_bond": fixed(None, "m.xi_bond('strand')"),
    "library.angle_section": call("L.angle_section", d=100, b=80, t=10, r_r=5, r_t=3, n_r=4),
    "library.box_girder_section": call("L.box_girder_section", d=1000, b_t=500, b_b=400, t_ft=100, t_fb=100, t_w=50),
    "library.bulb_section": call("L.bulb_section", d=200, b=30, t=10, r=5, n_r=4),
    "library.caisson_section": call("L.caisson_section", ht=2000, lt=10000, he=200, ho=400, le=3000, e_ext=250, e_int=200,
                                    e_ame=400, l_int=0, crete=0, devers=0, l_gi=0, h_gi=0, l_ge=0, h_ge=0, hj=0, lj=0),
    "library.cee_section": call("L.cee_section", d=200, b=75, l=20, t=2, r_out=5, n_r=6),
    "library.channel_section": call("L.channel_section", d=200, b=75, t_f=10, t_w=6, r=5, n_r=4),
    "library.circular_hollow_section": call("L.circular_hollow_section", d=100, t=5, n=32),
    "library.circular_section": call("L.circular_section", d=100, n=16),
    "library.circular_section_by_area": call("L.circular_section_by_area", area=100, n=16),
    "library.cruciform_section": call("L.cruciform_section", d=200, b=100, t=10, r=5, n_r=4),
    "library.elliptical_hollow_section": call("L.elliptical_hollow_section", d_x=200, d_y=100, t=10, n=64),
    "library.elliptical_section": call("L.elliptical_section", d_x=200, d_y=100, n=32),
    "library.i_section": call("L.i_section", d=200, b=100, t_f=10, t_w=6, r=5, n_r=4),
    "library.i_section_asymmetric": call("L.i_section_asymmetric", ht=1000, la=200, lt_sup=600, lt_inf=800, ht_sup=100,
                                         ht_inf=150, hj_sup=0, lj_sup=0, hj_inf=0, lj_inf=0),
    "library.points_arc": call("L.points_arc", cx=0, cy=0, r=1, theta0=0, theta1=1, n=3),
    "library.points_cercle": call("L.points_cercle", cx=0, cy=0, d=1, n=8),
    "library.points_droite": ("None", "L.points_droite(({x}, 0.0), (10.0, 10.0), {n})", {"x": "0.0", "n": "3"}),
    "library.rectangular_hollow_section": call("L.rectangular_hollow_section", d=200, b=100, t=10, r_out=5, n_r=4),
    "library.rectangular_section": call("L.rectangular_section", d=300, b=200),
    "library.tee_encorbellement": call("L.tee_encorbellement", ht=1000, lt=1400, he=150, ho=250, le=500, hj=0, lj=0),
    "library.tee_section": call("L.tee_section", d=100, b=100, t_f=10, t_w=8, r=5, n_r=4),
    "library.triangular_section": call("L.triangular_section", b=3, h=4),
    "library.zed_section": call("L.zed_section", d=200, b_l=60, b_r=75, l=20, t=2, r_out=5, n_r=4),
})

# Constructors whose Part stores their numbers as given; the computations that read them refuse
# what they cannot use (the placement, the minimum pitch and the area limits).
STORED_AS_GIVEN = {"PlacementRules", "LitsSpec", "DiameterCatalogue", "MemberKind.beam", "MemberKind.slab",
                   "MemberKind.column"}

# Non-finite results, or accepted non-finite arguments, that stay so on purpose.
ON_PURPOSE = {
    ("ConcreteMaterial.beta_cc", "t", "inf"): "t = inf is the fully aged concrete, exp(s) (documented)",
    ("ConcreteMaterial.aged_modulus", "t", "inf"): "t = inf is the fully aged modulus (documented)",
    ("ConcreteMaterial.with_aged_modulus", "t", "inf"): "t = inf is the fully aged modulus (documented)",
    ("ConcreteMaterial.creep_ponderation_modulus", "t", "inf"): "t = inf is the omitted age (documented)",
    ("ConcreteMaterial.with_creep_ponderation", "t", "inf"): "t = inf is the omitted age (documented)",
}

CHILD = r"""
import json, math, sys, numbers
{prelude}
def numbers_of(value, depth=0):
    out = []
    if isinstance(value, bool) or value is None or isinstance(value, str):
        return out
    if isinstance(value, numbers.Real):
        return [float(value)]
    if depth > 2:
        return out
    if isinstance(value, (list, tuple)):
        for v in value:
            out += numbers_of(v, depth + 1)
        return out
    if hasattr(value, "dtype"):
        return [float(v) for v in value.ravel()[:100000]]
    if type(value).__module__ in ("builtins", "_tavrix", "tavrix._tavrix"):
        for name in dir(value):
            if name.startswith("_"):
                continue
            try:
                attr = getattr(value, name)
            except Exception:
                continue
            if not callable(attr):
                out += numbers_of(attr, depth + 1)
    return out
for line in sys.stdin:
    job = json.loads(line)
    try:
        obj = eval(job["receiver"]) if job["receiver"] else None
        result = eval(job["call"])
        nums = numbers_of(result)
        print(json.dumps({{"id": job["id"], "ok": True, "nonfinite": any(not math.isfinite(v) for v in nums)}}), flush=True)
    except BaseException as e:
        print(json.dumps({{"id": job["id"], "ok": False, "error": type(e).__name__ + ": " + str(e)[:200]}}), flush=True)
"""


def signature_jobs(target, func, receiver):
    """A job from the signature of `func`, called as `target`: required arguments from VALUES,
    numeric defaults as they are. A method (its first parameter `self`) runs on `receiver`."""
    import inspect
    try:
        sig = inspect.signature(func)
    except (ValueError, TypeError):
        return None
    params = list(sig.parameters.values())
    is_method = bool(params) and params[0].name == "self"
    if is_method:
        if receiver is None:
            return None
        params = params[1:]
        target = "obj." + target.split(".")[-1]
    values = {}
    for p in params:
        if p.default is not inspect.Parameter.empty:
            if isinstance(p.default, bool) or not isinstance(p.default, (int, float)):
                continue
            values[p.name] = repr(p.default)
        elif p.name in VALUES:
            values[p.name] = VALUES[p.name]
        else:
            return None
    args = ", ".join(f"{k}={{{k}}}" for k in values)
    return (receiver if is_method else None), f"{target}({args})", values


def collect():
    import tavrix._tavrix as m
    entries = {}
    for cname in sorted(dir(m)):
        c = getattr(m, cname)
        if cname.startswith("_") or cname == "TavrixError":
            continue
        if not isinstance(c, type):
            if callable(c):
                entries[cname] = CALLS.get(cname) or signature_jobs(f"m.{cname}", c, None)
            continue
        for mname in sorted(dir(c)):
            f = getattr(c, mname)
            if mname.startswith("_") or not callable(f) or isinstance(f, type):
                continue
            full = f"{cname}.{mname}"
            entries[full] = CALLS.get(full) or signature_jobs(f"m.{full}", f, RECEIVERS.get(cname))
        if c.__text_signature__ not in (None, "()", "($self, /, *args, **kwargs)") or cname in CALLS:
            entries[cname] = CALLS.get(cname) or signature_jobs(f"m.{cname}", c, None)
    for lname in sorted(dir(m.library)):
        if not lname.startswith("_"):
            entries[f"library.{lname}"] = CALLS.get(f"library.{lname}") or signature_jobs(
                f"L.{lname}", getattr(m.library, lname), None)
    return entries


def run(entries, pattern):
    child = CHILD.format(prelude=PRELUDE)
    counts = {"callables": 0, "not covered": 0, "variants": 0, "refused": 0, "answered finite": 0,
              "on purpose": 0, "failures": 0}
    failures, uncovered = [], []
    for name, entry in sorted(entries.items()):
        if pattern and pattern not in name:
            continue
        counts["callables"] += 1
        if entry is None:
            counts["not covered"] += 1
            uncovered.append(name)
            continue
        receiver, call, values = entry
        receiver = None if receiver == "None" else receiver
        jobs = [{"id": "valid", "receiver": receiver, "call": call.format(**values)}]
        for arg in values:
            for label, src in HOSTILE:
                jobs.append({"id": f"{arg}={label}", "receiver": receiver,
                                 "call": call.format(**{**values, arg: src})})
        try:
            proc = subprocess.run([sys.executable, "-P", "-c", child], input="\n".join(json.dumps(j) for j in jobs),
                                  capture_output=True, text=True, timeout=300, env=dict(os.environ))
            lines = [json.loads(x) for x in proc.stdout.splitlines() if x.startswith("{")]
            crashed = proc.returncode != 0
        except subprocess.TimeoutExpired:
            lines, crashed = [], True
        done = {x["id"]: x for x in lines}
        if "valid" not in done or not done["valid"]["ok"]:
            counts["not covered"] += 1
            uncovered.append(f"{name} (valid call failed: {done.get('valid', {}).get('error', 'crash or timeout')})")
            continue
        for job in jobs[1:]:
            counts["variants"] += 1
            arg, label = job["id"].split("=")
            got = done.get(job["id"])
            if got is None:
                counts["failures"] += 1
                failures.append(f"{name} {job['id']}: crash or timeout" + (" (child died)" if crashed else ""))
                continue
            if not got["ok"]:
                counts["refused"] += 1
                continue
            bad_input = label in ("nan", "inf", "-inf")
            if not bad_input and not got["nonfinite"]:
                counts["answered finite"] += 1
                continue
            reason = ON_PURPOSE.get((name, arg, label)) or (
                "stored as given" if bad_input and name in STORED_AS_GIVEN else None)
            if reason:
                counts["on purpose"] += 1
                continue
            counts["failures"] += 1
            failures.append(f"{name} {job['id']}: " + ("non-finite argument accepted" if bad_input
                                                        else "non-finite result from a finite argument"))
    return counts, failures, uncovered


def main():
    pattern = sys.argv[1] if len(sys.argv) > 1 else ""
    counts, failures, uncovered = run(collect(), pattern)
    for line in failures:
        print("FAIL", line)
    for line in uncovered:
        print("NOT COVERED", line)
    for key, (arg, label) in ((k, (k[1], k[2])) for k in ON_PURPOSE):
        print("ON PURPOSE", key[0], f"{arg}={label}:", ON_PURPOSE[key])
    for name in sorted(STORED_AS_GIVEN):
        print("ON PURPOSE", name, "non-finite arguments: stored as given by its Part, refused where read")
    print(json.dumps(counts))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
