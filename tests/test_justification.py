"""Justification of a ConcreteSection against an action set from Python: the surface, the
conversions and word errors, the report objects, the total-prestress mode, borrows and threads."""

import inspect
import math
import threading

import pytest

import tavrix._tavrix as m

C30 = m.ConcreteMaterial.eurocode(30)
B500 = m.SteelMaterial.eurocode(500)
Y1860 = m.StrandMaterial.eurocode(1600, 1860)
AS = 4 * math.pi * 25**2 / 4
F_YD = 500 / 1.15
X_B = AS * F_YD / (17 / 21 * 300 * 20)
M_RD = AS * F_YD * (540 - 99 / 238 * X_B)  # the anchor beam's pivot-B moment by hand


def anchor():
    s = m.ConcreteSection([(0, 0), (300, 0), (300, 600), (0, 600)], C30)
    for y in (60, 540):
        s.add_bar_array([(45 + 70 * i, y) for i in range(4)], math.pi * 25**2 / 4, B500)
    return s


def uls_set(*moments, frame="section"):
    s = m.Sollicitation("deck", section="S1", frame=frame)
    for k, mx in enumerate(moments):
        s.add_action("G", m_x=mx, situation=["service", "infinie", "construction"][k % 3], limit_state="elu",
                     pre_weighted=True, label=f"g{k}")
    return s


class TestSurface:
    def test_signatures_and_docstrings(self):
        assert str(inspect.signature(m.ConcreteSection.justify)) == (
            "(self, /, sollicitation, deformation='bornees', fixer='n', pivot_c=True, n_points=24, crack=False, "
            "prestress=None, reconciliation=None)")
        assert str(inspect.signature(m.ConcreteSection.justify_total_prestress)) == (
            "(self, /, sollicitation, prestress, total_prestress, reconciliation=None, deformation='bornees', "
            "fixer='n', pivot_c=True, n_points=24, crack=False)")
        assert m.EffortVerdict.__doc__ == "The per-effort justification verdict (the reference engine)."
        assert m.JustificationResult.__doc__ == (
            "The justification report over a whole sollicitation deck (the reference engine `JUSTIFICATION`).")
        for cls in (m.EffortVerdict, m.JustificationResult):
            with pytest.raises(TypeError):
                cls()

    def test_report_and_verdict_getters(self):
        r = anchor().justify(uls_set(0.5 * M_RD, 1.2 * M_RD))
        assert r.section == "S1"
        assert r.max_ratio == pytest.approx(1.2, abs=1e-6)
        assert r.justified is False
        first, second = r.verdicts
        assert (first.label, first.situation, first.limit_state) == ("g0", "service", "elu_durable")
        assert second.situation == "infinie"
        assert first.target == (0.0, 0.0, pytest.approx(0.5 * M_RD))
        assert first.ratio == pytest.approx(0.5, abs=1e-6)
        assert first.delta_m == pytest.approx(-0.5 * M_RD, rel=1e-6)
        assert first.equilibrium is True and first.justified is True
        assert first.exceeded == [] and first.exceeded is not first.exceeded
        assert r.verdicts[0] is not r.verdicts[0]

    def test_empty_set(self):
        r = anchor().justify(m.Sollicitation("empty"))
        assert (r.verdicts, r.max_ratio, r.justified, r.section) == ([], 0.0, True, None)


class TestArguments:
    def test_words_are_parsed_deformation_first(self):
        s = anchor()
        with pytest.raises(m.TavrixError) as info:
            s.justify(uls_set(1e6), deformation="Borne", fixer="z")
        assert str(info.value) == "unknown deformation mode 'borne' (expected 'bornees' or 'non_bornees')"
        with pytest.raises(m.TavrixError) as info:
            s.justify(uls_set(1e6), fixer=" my")
        assert str(info.value) == "unknown fixed component ' my' (expected 'n', 'mx', or 'my')"
        assert s.justify(uls_set(1e6), deformation="NON_BORNEES", fixer="MY").justified

    def test_reconciliation_is_type_checked_even_without_prestress(self):
        with pytest.raises(TypeError) as info:
            anchor().justify(uls_set(1e6), reconciliation="identique")
        assert "while processing 'reconciliation'" in info.value.__notes__
        plain = anchor().justify(uls_set(0.4 * M_RD))
        weighted = anchor().justify(uls_set(0.4 * M_RD), reconciliation=m.Reconciliation.weighted_law(0.5))
        assert plain.max_ratio == weighted.max_ratio

    @pytest.mark.parametrize("kwargs, name", [
        (dict(n_points=-1), "n_points"),
        (dict(pivot_c=1), "pivot_c"),
        (dict(crack="yes"), "crack"),
        (dict(prestress=3), "prestress"),
    ])
    def test_argument_errors(self, kwargs, name):
        with pytest.raises((TypeError, OverflowError)) as info:
            anchor().justify(uls_set(1e6), **kwargs)
        if name != "n_points":
            assert f"while processing '{name}'" in info.value.__notes__

    def test_total_prestress_must_be_a_tuple(self):
        s = anchor()
        s.add_tendon(150, 100, 600.0, Y1860)
        with pytest.raises(TypeError):
            s.justify_total_prestress(uls_set(1e6), m.PrestressState.uniform(1, 1000.0, 1.0), [0.0, 0.0, 0.0])


def test_total_prestress_decomposition_and_hyperstatic_actions():
    s = anchor()
    s.add_tendon(150, 100, 600.0, Y1860)
    state = m.PrestressState.uniform(1, 1000.0, 1.0)
    f = 600.0 * 1000.0
    deck = m.Sollicitation("deck", frame="section")
    deck.add_action("G", m_x=1e7, limit_state="elu", pre_weighted=True)
    deck.add_action("G", m_x=2e7, limit_state="elu_accidentel", pre_weighted=True)  # skipped group
    total = (f + 1e4, f * 100 + 5e6, f * 150)
    report, decomposition = s.justify_total_prestress(deck, state, total)
    assert decomposition.total == total
    assert decomposition.isostatic == pytest.approx((f, f * 100, f * 150), rel=1e-12)
    assert decomposition.hyperstatic == tuple(t - i for t, i in zip(total, decomposition.isostatic))
    assert [v.label for v in report.verdicts] == ["G+P_hyper"]
    assert len(deck.combine()) == 1  # the caller's set keeps its own actions
    # A total equal to the isostatic action: the same report as justify.
    same, _ = s.justify_total_prestress(deck, state, decomposition.isostatic)
    plain = s.justify(deck, prestress=state)
    assert [(v.label, v.ratio) for v in same.verdicts] == [(v.label, v.ratio) for v in plain.verdicts]


def big_deck(count=60):
    deck = m.Sollicitation("big", frame="section")
    for k in range(count):
        deck.add_action("G", n=-1e4 * k, m_x=1e6 * k, limit_state="elu", pre_weighted=True,
                        situation=["service", "infinie", "construction"][k % 3])
        deck.add_action("Q", m_x=1e5, limit_state="elu")
    return deck


def test_objects_stay_borrowed_while_the_justification_runs():
    s, deck = anchor(), big_deck()
    done, errors = threading.Event(), []

    def run():
        try:
            s.justify(deck, n_points=48)
        finally:
            done.set()

    worker = threading.Thread(target=run)
    worker.start()
    while not done.is_set():
        for call in (lambda: deck.add_action("G", m_x=1.0), lambda: s.add_bar(10, 10, 1.0, B500)):
            try:
                call()
            except RuntimeError as e:
                errors.append(str(e))
    worker.join()
    assert "Already borrowed" in errors


def test_two_justifications_in_two_threads_match_serial_runs():
    sections = [anchor(), anchor()]
    sections[1].add_bar(150, 300, 500.0, B500)
    decks = [big_deck(30), big_deck(20)]
    serial = [[(v.label, v.ratio, v.justified) for v in s.justify(d).verdicts] for s, d in zip(sections, decks)]
    got = [None, None]

    def run(i):
        got[i] = [(v.label, v.ratio, v.justified) for v in sections[i].justify(decks[i]).verdicts]

    threads = [threading.Thread(target=run, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert got == serial


def test_an_absurd_diagram_size_is_refused_only_where_a_diagram_is_built():
    s = anchor()
    service = m.Sollicitation("sls", frame="section")
    service.add_action("G", m_x=1e8, limit_state="els_char", pre_weighted=True)
    assert s.justify(service, n_points=2_000_000).max_ratio == s.justify(service).max_ratio
    with pytest.raises(m.TavrixError) as info:
        s.justify(uls_set(1e6), n_points=2_000_000)
    assert str(info.value) == "unsupported operation: n_points 2000000 exceeds the supported maximum 1000000"
    no_g = m.Sollicitation("no_g", frame="section")
    no_g.add_action("Q", m_x=1e6, limit_state="elu")
    with pytest.raises(m.TavrixError) as info:
        s.justify(no_g, n_points=2_000_000)
    assert str(info.value) == ("unsupported operation: sollicitation 'no_g': at least one permanent (G) effort is "
                               "required per (situation, limit-state) group")


def test_a_service_combination_beyond_the_section_is_not_justified_and_the_report_keeps_the_others():
    # 1000 MN of tension in the section's own frame: no plane of the cracked reading carries it.
    # That verdict reads an infinite ratio; the ULS verdicts are those of a deck without it.
    def deck(with_sls):
        s = uls_set(0.5 * M_RD, -0.8 * M_RD)
        if with_sls:
            s.add_action("G", n=1.0e9, limit_state="els_char", pre_weighted=True, label="pulled")
            s.add_action("G", n=1.0e9, limit_state="els_qp_non_fissure", pre_weighted=True, label="uncracked")
        return s

    for crack in (False, True):
        r = anchor().justify(deck(True), crack=crack)
        alone = anchor().justify(deck(False), crack=crack)
        by_label = {v.label: v for v in r.verdicts}
        assert len(r.verdicts) == 4
        for v in alone.verdicts:
            assert by_label[v.label].ratio == v.ratio
            assert by_label[v.label].justified == v.justified
        pulled = by_label["pulled"]
        assert pulled.limit_state == "els_caracteristique"
        assert pulled.ratio == math.inf and pulled.delta_m == math.inf
        assert not pulled.justified and not pulled.equilibrium and pulled.exceeded == []
        # Concrete linear in tension carries it: the uncracked reading measures a ratio.
        assert math.isfinite(by_label["uncracked"].ratio)
        assert r.max_ratio == math.inf and not r.justified


def test_hardening_bars_past_their_usable_strain_justify_nothing_in_either_mode():
    # 400 x 800, 4 HA25 + 2 HA16 of B500B with the inclined branch: the bars carry at most
    # A_s sigma(eps_ud) = 1102.2 kN (EN 1992-1-1 3.2.7, k = 1.08, eps_ud = 0.9 x 5 %), and that at
    # their own centroid, 231 mm below the gross centroid. Beyond it the biaxial diagram is empty;
    # the plane the rising branch finds strains the bars past eps_ud.
    steel = m.SteelMaterial.eurocode(500, hardening=True)
    s = m.ConcreteSection([(-200, -400), (200, -400), (200, 400), (-200, 400)], C30)
    s.add_bar_array_dia([(x, -350) for x in (-150, -50, 50, 150)], 25.0, steel)
    s.add_bar_array_dia([(x, 350) for x in (-150, 150)], 16.0, steel)
    f_yd = 500 / 1.15
    sigma_ud = f_yd + (1.08 * 500 / 1.15 - f_yd) * (0.045 - f_yd / 2e5) / (0.05 - f_yd / 2e5)
    a_bottom, a_top = 4 * math.pi * 25**2 / 4, 2 * math.pi * 16**2 / 4
    tension = (a_bottom + a_top) * sigma_ud
    y_s = (-350 * a_bottom + 350 * a_top) / (a_bottom + a_top)
    assert len(s.biaxial(1.01 * tension, 24).m_x) == 0

    def verdicts(n, m_x):
        deck = m.Sollicitation("tie", frame="brut")
        deck.add_action("G", n=n, m_x=m_x, limit_state="elu", pre_weighted=True)
        return [s.justify(deck, deformation=d).verdicts[0] for d in ("bornees", "non_bornees")]

    for bounded, unbounded in [verdicts(1.01 * tension, 0.0), verdicts(1.01 * tension, 1.01 * tension * y_s)]:
        assert bounded.ratio == unbounded.ratio == math.inf
        assert not bounded.justified and not unbounded.justified
        assert any(e.startswith("bar ") and e.endswith(" (eps_ud)") for e in bounded.exceeded)
    # Half the tension at the gross centroid is beyond the section too: the top bars cannot
    # balance the bottom ones without a moment. Its zero eccentricity is no ratio of 0.
    d = s.biaxial(0.5 * tension, 24)
    assert not d.point_in_diagram(0.0, 0.0)
    assert d.utilization(0.0, 0.0) == math.inf and d.delta_m(0.0, 0.0) == math.inf
    for v in verdicts(0.5 * tension, 0.0):
        assert v.ratio == math.inf and not v.justified
    # 95 % of it at the bars' centroid is carried (a uniform strain below eps_ud): inside the
    # diagram, measured at most 1, justified in both modes.
    n = 0.95 * tension
    assert s.biaxial(n, 24).point_in_diagram(n * y_s, 0.0)
    for v in verdicts(n, n * y_s):
        assert v.ratio <= 1.0 and v.justified and v.exceeded == []
