"""Numbers that no computation can use, refused before any work with a TavrixError that names
them: the materials, the creep, shrinkage and relaxation model, the prestress losses, shear and
the principal stress, the crack-width formulas, bar placement and the composite rigidities over a
reference modulus. Each refusal leaves its receiver as it was, and the valid neighbours of each
refused value are still answered."""

import math
import pathlib
import tempfile

import pytest

import tavrix._tavrix as m

from msh_files import rectangle, write_msh

NAN, INF = math.nan, math.inf
CM, SM, PM, ST = m.ConcreteMaterial, m.SteelMaterial, m.StrandMaterial, m.StructuralSteel
C30 = CM.eurocode(30)
B500 = SM.eurocode(500)
Y1860 = PM.eurocode(1600, 1860)
TD = m.TimeDependent(30)
UO = "unsupported operation: "


def snapshot(obj):
    """Every public value an object shows (its getters and, for a section, its bars and
    tendons), written so that NaN compares equal to NaN."""
    values = {}
    for name in dir(obj):
        if name.startswith("_"):
            continue
        value = getattr(obj, name)
        if not callable(value):
            values[name] = repr(value)
    return values


def beam():
    """300 x 500 C30/37 with three 20 mm bars at y = 50 and a bonded Y1860 tendon at y = 100."""
    s = m.ConcreteSection([(0, 0), (300, 0), (300, 500), (0, 500)], C30)
    s.add_bar_array([(50, 50), (150, 50), (250, 50)], math.pi * 100, B500)
    s.add_tendon(150, 100, 750, Y1860)
    return s


def prestressed(tension=1200.0):
    state = m.PrestressState(0)
    state.set(0, tension, 1.0)
    return state


def zone(rules=None, lits=None, member=None):
    return m.ZoneSpec(m.Disposition.Bottom, m.DiameterCatalogue([20.0, 25.0]), B500,
                      member or m.MemberKind.beam(0.0, 0.0), rules=rules, lits=lits)


def gmsh_mesh():
    nodes, triangles = rectangle(100.0, 50.0, 2, 2, True)
    with tempfile.TemporaryDirectory() as folder:
        return m.import_gmsh(write_msh(pathlib.Path(folder) / "r.msh", nodes, triangles))


def composite_results():
    g = m.Geometry([[(0, 0), (80, 0), (80, 200), (0, 200)]])
    return m.CompositeSection(m.CompoundGeometry([m.MaterialRegion(g, m.Material("s", 200000, 0.3, 275, 0))])).composite()


# (receiver maker or None, call on the receiver (or on nothing), the message after the prefix)
REFUSALS = {
    # ---- materials
    "concrete f_ck NaN": (None, lambda _: CM.eurocode(NAN), "concrete f_ck must be a finite positive value, got NaN"),
    "concrete f_ck 0": (None, lambda _: CM.eurocode(0), "concrete f_ck must be a finite positive value, got 0"),
    "concrete gamma_c 0": (None, lambda _: CM.eurocode(30, 0), "concrete gamma_c must be a finite positive value, got 0"),
    "concrete alpha_cc -1": (None, lambda _: CM.eurocode(30, 1.5, -1),
                             "concrete alpha_cc must be a finite positive value, got -1"),
    "steel f_yk NaN": (None, lambda _: SM.eurocode(NAN), "reinforcement f_yk must be a finite positive value, got NaN"),
    "steel f_yk -500": (None, lambda _: SM.eurocode(-500), "reinforcement f_yk must be a finite positive value, got -500"),
    "steel gamma_s 0": (None, lambda _: SM.eurocode(500, 0), "reinforcement gamma_s must be a finite positive value, got 0"),
    "strand f_p01k inf": (None, lambda _: PM.eurocode(INF, 1860),
                          "prestressing f_p01k must be a finite positive value, got inf"),
    "strand f_pk 0": (None, lambda _: PM.eurocode(1600, 0), "prestressing f_pk must be a finite positive value, got 0"),
    "strand gamma_p -1": (None, lambda _: PM.eurocode(1600, 1860, -1),
                          "prestressing gamma_p must be a finite positive value, got -1"),
    "structural gamma_m0 0": (None, lambda _: ST.eurocode(355, 0),
                              "structural steel gamma_m0 must be a finite positive value, got 0"),
    "structural eps_u at eps_yd": (lambda: ST.eurocode(355), lambda s: s.with_hardening(400, s.eps_yd),
                                   "structural steel eps_u must exceed the yield strain eps_yd = 0.0016904761904761904, "
                                   "got 0.0016904761904761904"),
    "material E 0": (None, lambda _: m.Material("m", 0, 0.3, 355, 0),
                     "material elastic_modulus must be a finite positive value, got 0"),
    "material nu -1": (None, lambda _: m.Material("m", 210000, -1, 355, 0),
                       "material poissons_ratio must lie in (-1, 0.5], got -1"),
    "material nu 0.6": (None, lambda _: m.Material("m", 210000, 0.6, 355, 0),
                        "material poissons_ratio must lie in (-1, 0.5], got 0.6"),
    "mesh warping nu -1": (gmsh_mesh, lambda mesh: mesh.warping(-1.0), "poissons_ratio must lie in (-1, 0.5], got -1"),
    "mesh warping nu NaN": (gmsh_mesh, lambda mesh: mesh.warping(NAN), "poissons_ratio must lie in (-1, 0.5], got NaN"),
    "material density NaN": (None, lambda _: m.Material("m", 210000, 0.3, 355, NAN),
                             "material density must be a finite non-negative value, got NaN"),
    "creep phi -0.5": (lambda: C30, lambda c: c.with_creep(-0.5),
                       "creep coefficient phi must be a finite non-negative value, got -0.5"),
    "modular ratio 0": (lambda: C30, lambda c: c.with_modular_ratio(0), "modular ratio n must be a finite positive value, got 0"),
    "aged strength s NaN": (lambda: C30, lambda c: c.with_aged_strength(NAN, 7),
                            "cement-class coefficient s must be a finite non-negative value, got NaN"),
    "aged strength t 0": (lambda: C30, lambda c: c.with_aged_strength(0.25, 0),
                          "concrete age t must be a finite positive value, got 0"),
    "aged strength t inf": (lambda: C30, lambda c: c.with_aged_strength(0.25, INF),
                            "concrete age t must be a finite positive value, got inf"),
    # EN 1992-1-1 3.1.2(5): C20, s = 0.38, one day: f_cm(1) = 28 exp(0.38 (1 - sqrt 28)) = 5.48 MPa.
    "aged strength C20 at 1 day": (lambda: CM.eurocode(20), lambda c: c.with_aged_strength(0.38, 1),
                                   "concrete at age t = 1 days has no positive strength: f_ck(t) = f_cm(t) - 8 = "
                                   f"{math.exp(0.38 * (1 - math.sqrt(28))) * 28 - 8!r} MPa"),
    "confinement sigma2 NaN": (lambda: C30, lambda c: c.with_confinement(NAN),
                               "concrete confining stress sigma2 must be a finite non-negative value, got NaN"),
    "aged modulus t -1": (lambda: C30, lambda c: c.aged_modulus(0.25, -1),
                          "concrete age t must be a non-negative number of days (inf for the fully aged concrete), got -1"),
    "ponderation pond 2": (lambda: C30, lambda c: c.creep_ponderation_modulus(2.0, pond=2.0),
                           "creep weighting pond must lie in [0, 1], got 2"),
    "modular ratio e_ref 0": (lambda: C30, lambda c: c.modular_ratio(0), "reference modulus e_ref must be a finite positive value, got 0"),
    "concrete stress at NaN": (lambda: C30, lambda c: c.stress(NAN), "strain eps must be a finite number, got NaN"),
    "curve break-point NaN": (None, lambda _: m.PiecewiseCubic([-0.0035, NAN, 0.001], [(0, 30000, 0, 0)] * 2, -0.0035, 0.001),
                              "PiecewiseCubic break-point 1 must be a finite number, got NaN"),
    "steel k 0": (lambda: B500, lambda s: s.with_k(0), "reinforcement hardening ratio k must be a finite positive value, got 0"),
    "steel FISSURE_MAX -0.3": (lambda: B500, lambda s: s.with_fissure_max(frequent=-0.3),
                               "reinforcement FISSURE_MAX frequent crack width must be a finite non-negative value, got -0.3"),
    # ---- time effects and losses
    "perimeter 0": (None, lambda _: m.TimeDependent.from_area_perimeter(30, 70, 150000, 0),
                    "creep model perimeter must be a finite positive value, got 0"),
    "humidity 120": (None, lambda _: m.TimeDependent(30, rh=120), "creep model rh must lie in [0, 100], got 120"),
    "creep at t -1": (lambda: TD, lambda td: td.creep_coefficient(-1, 28), "age t must be a finite non-negative value, got -1"),
    "shrinkage at t NaN": (lambda: TD, lambda td: td.shrinkage(NAN, 7), "age t must be a finite non-negative value, got NaN"),
    "relaxation above f_pk": (None, lambda _: m.relaxation_loss("2", 1900, 1860, 1000),
                              "initial stress sigma_pi must not exceed f_pk = 1860, got 1900"),
    "relaxation t_hours -1": (None, lambda _: m.relaxation_loss("2", 1395, 1860, -1),
                              "duration t_hours must be a finite non-negative value, got -1"),
    "losses at t -1": (beam, lambda s: s.prestress_losses(prestressed(), TD, -1),
                       "age t must be a finite non-negative value, got -1"),
    "phases with a NaN age": (beam, lambda s: s.phase_sequence(prestressed(), TD, [60, NAN]),
                              "ages[1] must be a finite non-negative value, got NaN"),
    "losses of a tension above f_pk": (beam, lambda s: s.after_losses(prestressed(1900.0), TD, 365),
                                       "tendon 0 tension must not exceed its f_pk = 1860 once it relaxes, got 1900"),
    # ---- shear and principal stress
    "links at 30 degrees": (beam, lambda s: s.shear(1e5, asw_s=1.0, alpha_deg=30.0),
                            "link angle alpha_deg must lie between 45 and 90 degrees, got 30"),
    "links at 180 degrees": (beam, lambda s: s.shear(1e5, asw_s=1.0, alpha_deg=180.0),
                             "link angle alpha_deg must lie between 45 and 90 degrees, got 180"),
    "shear d 0": (beam, lambda s: s.shear(1e5, d=0.0), "effective depth d must be a finite positive value, got 0"),
    "shear z -1": (beam, lambda s: s.shear(1e5, z=-1.0), "lever arm z must be a finite positive value, got -1"),
    "shear v_ed NaN": (beam, lambda s: s.shear(NAN), "shear force v_ed must be a finite number, got NaN"),
    "shear m_ed inf": (beam, lambda s: s.shear(1e5, m_ed=INF), "moment m_ed must be a finite number, got inf"),
    "prestressed shear n_ed -inf": (beam, lambda s: s.shear_prestressed(1e5, prestressed(), n_ed=-INF),
                                    "axial force n_ed must be a finite number, got -inf"),
    "principal stress v_ed inf": (beam, lambda s: s.principal_tensile(INF), "shear force v_ed must be a finite number, got inf"),
    "v_rd_s z 0": (None, lambda _: m.v_rd_s(0.5, 0, 435, 2.5), "lever arm z must be a finite positive value, got 0"),
    # ---- crack width
    "crack rho_p_eff 0": (None, lambda _: m.crack_width(250, 40, 16, 0.0, 2.9, 6.0),
                          "reinforcement ratio rho_p_eff must be a finite positive value, got 0"),
    "crack e_s 0": (None, lambda _: m.crack_width(250, 40, 16, 0.02, 2.9, 6.0, e_s=0.0),
                    "steel modulus e_s must be a finite positive value, got 0"),
    "crack e_s -200000": (None, lambda _: m.crack_width(250, 40, 16, 0.02, 2.9, 6.0, e_s=-200000.0),
                          "steel modulus e_s must be a finite positive value, got -200000"),
    "crack control h NaN": (None, lambda _: m.crack_control_k(NAN), "member depth h must be a finite positive value, got NaN"),
    # ---- placement
    "cover -40": (beam, lambda s: s.place_into(zone(rules=m.PlacementRules(cover=-40.0)), 300.0),
                  "rules cover must be a finite non-negative value, got -40"),
    "e_min -1": (beam, lambda s: s.place_zone(zone(rules=m.PlacementRules(e_min=-1.0)), 300.0),
                 "rules e_min must be a finite non-negative value, got -1"),
    "e_max -200": (beam, lambda s: s.place_into(zone(rules=m.PlacementRules(e_max=-200.0)), 300.0),
                   "rules e_max must be a finite positive value, got -200"),
    "layer pitch -30": (beam, lambda s: s.place_into(zone(lits=m.LitsSpec(2, -30.0)), 300.0),
                        "lits layer_pitch must be a finite non-negative value, got -30"),
    "min pitch of e_min NaN": (lambda: m.PlacementRules(e_min=NAN), lambda r: r.min_pitch(20.0),
                               "rules e_min must be a finite non-negative value, got NaN"),
    "min pitch of e_min -1": (lambda: m.PlacementRules(e_min=-1.0), lambda r: r.min_pitch(20.0),
                              "rules e_min must be a finite non-negative value, got -1"),
    "area limits of a beam bt -300": (beam, lambda s: s.detailing_area_limits(m.MemberKind.beam(-300, 450), B500),
                                      "beam bt must be a finite non-negative value, got -300"),
    # ---- composite results
    "get_ea e_ref 0": (composite_results, lambda r: r.get_ea(0.0), "reference modulus e_ref must be a finite positive value, got 0"),
    "get_eic e_ref -1": (composite_results, lambda r: r.get_eic(-1.0),
                         "reference modulus e_ref must be a finite positive value, got -1"),
    "get_eip e_ref NaN": (composite_results, lambda r: r.get_eip(NAN),
                          "reference modulus e_ref must be a finite positive value, got NaN"),
    "get_ez e_ref inf": (composite_results, lambda r: r.get_ez(INF),
                         "reference modulus e_ref must be a finite positive value, got inf"),
}


def assert_refused(make, call, message, seen=snapshot):
    """`call` on a fresh receiver from `make` (or on None) raises TavrixError with `message`, and
    the receiver shows afterwards what it showed before (`seen`)."""
    receiver = make() if make else None
    before = seen(receiver) if receiver is not None else None
    with pytest.raises(m.TavrixError) as info:
        call(receiver)
    assert str(info.value) == message
    if receiver is not None:
        assert seen(receiver) == before


@pytest.mark.parametrize("make, call, message", REFUSALS.values(), ids=REFUSALS.keys())
def test_refused_naming_what_is_wrong_and_the_receiver_is_unchanged(make, call, message):
    assert_refused(make, call, UO + message)


class TestValidNeighbours:
    def test_early_age_concrete_with_a_positive_strength(self):
        # C30, s = 0.25 at 2 days (precast transfer): f_cm(2) = 38 exp(0.25 (1 - sqrt 14)), f_ck(2) = f_cm(2) - 8.
        f_ck_2 = 38 * math.exp(0.25 * (1 - math.sqrt(14))) - 8
        aged = C30.with_aged_strength(0.25, 2)
        assert aged.f_ck == pytest.approx(f_ck_2, rel=1e-12)
        assert aged.f_ck == pytest.approx(11.2, abs=0.06)
        assert aged.f_cd == pytest.approx(f_ck_2 / 1.5, rel=1e-12)

    @pytest.mark.parametrize("alpha_deg", [45.0, 60.0, 90.0])
    def test_links_at_45_to_90_degrees(self, alpha_deg):
        v = beam().shear(1e5, asw_s=1.0, alpha_deg=alpha_deg)
        sin_a = math.sin(math.radians(alpha_deg))
        cot_a = 0.0 if alpha_deg == 90.0 else 1 / math.tan(math.radians(alpha_deg))
        # Eq 6.13 with the lever arm, strut and link strength the verdict reports.
        assert v.v_rd_s == pytest.approx(1.0 * v.z * 500 / 1.15 * (v.cot_theta + cot_a) * sin_a, rel=1e-12)

    def test_incompressible_material_and_zero_yield_and_density(self):
        rubber = m.Material("rubber", 5.0, 0.5, 0.0, 0.0)
        assert rubber.shear_modulus == pytest.approx(5.0 / 3.0, rel=1e-15)

    def test_zero_where_it_means_none(self):
        assert C30.with_creep(0.0).e_cm == C30.e_cm
        assert C30.with_confinement(0.0).f_cd == C30.f_cd
        assert C30.aged_modulus(0.25, 0) == C30.aged_modulus(0.25, 0.5)  # ages below half a day count as half
        assert C30.aged_modulus(0.25, INF) == pytest.approx(math.exp(0.075) * C30.e_cm_28(), rel=1e-12)
        assert TD.creep_coefficient(0, 0) == 0.0
        assert m.relaxation_loss("2", 0, 1860, 0) == 0.0
        assert m.relaxation_loss("2", 1860, 1860, 1000) == pytest.approx(1860 * 1.65 * math.exp(9.1) * 1e-5, rel=1e-12)
        assert m.crack_control_min_as(0.4, 1.0, 2.9, 75000.0, 0.0) == 0.0
        assert beam().shear(0.0).cot_theta == 2.5
        placed = beam().place_zone(zone(rules=m.PlacementRules(cover=0.0)), 300.0)
        # No cover and no links: bars of 20 mm at their radius from the soffit.
        assert {round(y, 9) for layout in placed.layers for _, y in layout.positions} == {10.0}

    def test_no_pitch_floor_beyond_the_clear_distance(self):
        # EN 1992-1-1 8.2(2): clear distance max(k1 phi, d_g + k2, 20 mm), pitch that plus phi.
        assert m.PlacementRules(d_g=32.0, e_min=0.0).min_pitch(12.0) == max(12.0, 32.0 + 5.0, 20.0) + 12.0 == 49.0
        assert m.PlacementRules(e_min=0.0).min_pitch(16.0) == max(16.0, 20.0 + 5.0, 20.0) + 16.0
        # Layers of 20 mm bars stand max(20, 25, 20) + 20 = 45 apart, a pitch of 0 asking for no
        # more, as the default 30 does not.
        apart = [beam().place_into(zone(lits=m.LitsSpec(2, pitch)), 2000.0).layers for pitch in (0.0, 30.0)]
        heights = [[layout.positions[0][1] for layout in layers] for layers in apart]
        assert heights[0] == heights[1]
        assert heights[0][1] - heights[0][0] == pytest.approx(45.0, rel=1e-12)

    def test_a_tension_above_f_pk_without_time_to_relax(self):
        # Up to the loading age nothing relaxes: the state is still answered.
        assert beam().prestress_losses(prestressed(1900.0), TD, 28.0).relaxation == 0.0
