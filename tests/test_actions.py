"""Action sets: words, partial factors and overrides, the weighted combinations, sizing targets."""

import math

import pytest

import tavrix._tavrix as m
from lock_probe import ReadsBack, refused_while_borrowed

G_ULS_DEF = 1.35 * 1.05  # the double product: 1.4175000000000002

LIMIT_STATE_MESSAGE = ("unknown limit state '{}' (expected e.g. 'elu', 'elu_accidentel', 'els_char', "
                       "'els_freq', 'els_qp', optionally suffixed '_non_fissure')")


def one_group(limit_state="elu", situation="service", **g):
    """A set holding one pre-weighted G action (one combination when its group is active)."""
    s = m.Sollicitation("S")
    s.add_action("G", limit_state=limit_state, situation=situation, pre_weighted=True, **g)
    return s


# --- the words ---------------------------------------------------------------------------------

@pytest.mark.parametrize("word, state", [
    ("elu", "elu_durable"), ("ELU_DUR", "elu_durable"), ("elu_durable", "elu_durable"),
    ("elu_nf", "elu_durable"), ("elu_acc", "elu_accidentel"), ("Elu_Accidentel", "elu_accidentel"),
    ("els", "els_caracteristique"), ("els_char", "els_caracteristique"),
    ("els_characteristic", "els_caracteristique"), ("els_caracteristique", "els_caracteristique"),
    ("els_freq", "els_frequent"), ("els_frequent", "els_frequent"), ("els_qp", "els_qp"),
    ("els_quasi", "els_qp"), ("ELS_QUASIPERMANENT", "els_qp"),
    ("ELS_CHAR_NF", "els_caracteristique_non_fissure"), ("els_char_nonfissure", "els_caracteristique_non_fissure"),
    ("els_char_non_fissure", "els_caracteristique_non_fissure"), ("els_freq_nf", "els_frequent_non_fissure"),
    ("els_nf_qp", "els_qp_non_fissure"),
])
def test_limit_state_words(word, state):
    situation = "accidentelle" if state == "elu_accidentel" else "service"
    [c] = one_group(word, situation).combine()
    assert c.limit_state == state


@pytest.mark.parametrize("word, shown", [
    ("els_rare", "els_rare"), ("ELS_RARE_NF", "els_rare"), ("Els_Non_Fissure_X", "els_x"), (" elu", " elu"),
    ("elu ", "elu "), ("", ""), ("ÉLU", "Élu"),
])
def test_unknown_limit_state_words(word, shown):
    s = m.Sollicitation("S")
    with pytest.raises(m.TavrixError) as info:
        s.add_action("G", limit_state=word)
    assert info.value.args == (LIMIT_STATE_MESSAGE.format(shown),)


@pytest.mark.parametrize("word, name", [
    ("service", "service"), ("Mise_En_Service", "service"), ("exploitation_service", "service"),
    ("infinie", "infinie"), ("temps_infini", "infinie"), ("EXPLOITATION_INFINIE", "infinie"),
    ("construction", "construction"), ("accidentelle", "accidentelle"), ("accident", "accidentelle"),
    ("seisme", "seisme"), ("SEISMIC", "seisme"),
])
def test_situation_words(word, name):
    limit_state = "elu_acc" if name in ("accidentelle", "seisme") else "elu"
    [c] = one_group(limit_state, word).combine()
    assert c.situation == name


@pytest.mark.parametrize("word, shown", [(" service", " service"), ("Service ", "service "),
                                         ("séisme", "séisme"), ("Infini", "infini")])
def test_unknown_situation_words(word, shown):
    with pytest.raises(m.TavrixError) as info:
        m.Sollicitation("S").add_action("G", situation=word)
    assert info.value.args == (f"unknown situation '{shown}' (expected 'service', 'infinie', 'construction', "
                               "'accidentelle', or 'seisme')",)


@pytest.mark.parametrize("word, letter", [("g", "G"), ("G", "G"), ("Permanent", "G"), ("p", "P"),
                                          ("PRESTRESS", "P"), ("q", "Q"), ("Q", "Q"), ("variable", "Q")])
def test_nature_words(word, letter):
    s = m.Sollicitation("S")
    if letter != "G":
        s.add_action("G", pre_weighted=True, label="base")
    s.add_action(word, n=1.0, pre_weighted=True)
    expected = {"G": ["G"], "P": ["base+P"], "Q": ["base", "base+Q"]}[letter]
    assert [c.label for c in s.combine()] == expected


@pytest.mark.parametrize("word, shown", [("Wind", "wind"), ("g ", "g "), ("", ""), ("GQ", "gq")])
def test_unknown_nature_words(word, shown):
    with pytest.raises(m.TavrixError) as info:
        m.Sollicitation("S").add_action(word)
    assert info.value.args == (f"unknown action nature '{shown}' (expected 'G', 'P', or 'Q')",)


# --- the set ----------------------------------------------------------------------------------

def test_constructor_and_getters():
    s = m.Sollicitation("deck", "P1")
    assert (s.name, s.section) == ("deck", "P1")
    assert m.Sollicitation("deck").section is None
    assert m.Sollicitation("x", frame="SECTION").combine() == []
    for frame in ("brut", "Net", "geometric", "geometrique", "drawing"):
        m.Sollicitation("x", frame=frame)


@pytest.mark.parametrize("frame, shown", [(" brut", " brut"), ("geometrique_brut", "geometrique_brut"),
                                          ("Gross", "gross")])
def test_the_frame_word_error_is_the_frame_parsers(frame, shown):
    with pytest.raises(m.TavrixError) as info:
        m.Sollicitation("x", frame=frame)
    assert info.value.args == (f"unknown effort frame '{shown}' (expected 'brut', 'geometrique', or 'section')",)


def test_signatures_and_docstrings():
    assert m.Sollicitation.__text_signature__ == '(name, section=None, frame="brut")'
    assert m.Sollicitation.add_action.__text_signature__ == (
        '($self, nature, n=0.0, m_x=0.0, m_y=0.0, situation="service", limit_state="elu", rho=0.0, '
        'pre_weighted=False, label="")')
    assert "PONDERES" in m.Sollicitation.add_action.__doc__
    assert "the value is taken as-is, factor 1" in m.Sollicitation.add_action.__doc__
    assert m.Sollicitation.set_ponderation.__text_signature__ == (
        "($self, limit_state, nature, favorable, defavorable)")
    assert m.Sollicitation.combine.__doc__ == (
        "Run the pondération engine: the weighted combinations gated by the activation matrix.")
    assert m.Sollicitation.sizing_targets.__doc__ == (
        "The combined sizing targets (envelope input to `size_reinforcement_zones`).")
    assert m.CombinedAction.__doc__ == "A weighted combination produced by the pondération engine (the reference engine)."
    assert m.CombinedAction.sizing_target.__text_signature__ == "($self)"
    assert m.SizingTarget.__text_signature__ == "(name, n=0.0, m_x=0.0, m_y=0.0)"
    with pytest.raises(TypeError):
        m.CombinedAction()


def test_add_action_checks_the_nature_then_the_situation_then_the_limit_state_and_appends_nothing():
    s = m.Sollicitation("S")
    s.add_action("G", n=1.0, label="g")
    with pytest.raises(m.TavrixError, match="unknown action nature 'x'"):
        s.add_action("X", situation="nowhere", limit_state="never")
    with pytest.raises(m.TavrixError, match="unknown situation 'nowhere'"):
        s.add_action("Q", situation="nowhere", limit_state="never")
    with pytest.raises(m.TavrixError, match="unknown limit state 'never'"):
        s.add_action("Q", limit_state="never")
    # Every argument is converted before any word is read.
    with pytest.raises(TypeError) as info:
        s.add_action("X", n=1.0, label=3)
    assert info.value.__notes__ == ["while processing 'label'"]
    with pytest.raises(TypeError) as info:
        s.add_action("G", n="1")
    assert info.value.__notes__ == ["while processing 'n'"]
    assert [c.label for c in s.combine()] == ["g[fav]", "g[def]"]


def test_numbers_are_stored_as_given_and_refused_by_the_combination_that_reads_them():
    s = m.Sollicitation("S")
    s.add_action("G", n=-1e300, m_x=1e300, rho=-3.0, pre_weighted=True)
    s.add_action("P", n=2.0, rho=-3.0, pre_weighted=True)
    [c] = s.combine()
    assert c.n == -1e300 + 2.0 and c.m_x == 1e300 and c.rho == -3.0
    s.add_action("P", n=math.inf, label="p2", pre_weighted=True)
    with pytest.raises(m.TavrixError) as info:
        s.combine()
    assert info.value.args == ("unsupported operation: action 'p2' n is not a finite number",)
    t = m.Sollicitation("T")
    t.add_action("G", n=1.0)
    t.add_action("P", rho=math.nan)
    with pytest.raises(m.TavrixError) as info:
        t.sizing_targets()
    assert info.value.args == ("unsupported operation: action 'P' rho must be a finite number, got NaN",)


def test_set_ponderation_replaces_the_cell_of_equal_limit_state_and_nature():
    s = m.Sollicitation("S")
    s.add_action("G", n=100.0)
    s.set_ponderation("elu", "G", 1.0, 1.5)
    s.set_ponderation("elu_durable", "g", 0.9, 1.2)
    assert [(c.label, c.n) for c in s.combine()] == [("G[fav]", 90.0), ("G[def]", 120.0)]
    # "els_char" and its uncracked form are distinct cells.
    t = m.Sollicitation("T")
    t.add_action("G", n=100.0, limit_state="els_char")
    t.add_action("G", n=100.0, limit_state="els_char_nf")
    t.set_ponderation("els_char", "G", 0.5, 2.0)
    t.set_ponderation("ELS_CHAR_NF", "G", 0.25, 4.0)
    t.set_ponderation("els_char", "G", 0.75, 3.0)
    assert [(c.label, c.n, c.limit_state) for c in t.combine()] == [
        ("G[fav]", 75.0, "els_caracteristique"), ("G[def]", 300.0, "els_caracteristique"),
        ("G[fav]", 25.0, "els_caracteristique_non_fissure"), ("G[def]", 400.0, "els_caracteristique_non_fissure")]


def test_set_ponderation_checks_the_limit_state_before_the_nature_and_stores_any_number():
    # Any number is stored; the combination refuses a factor that is not finite where it reads it.
    s = m.Sollicitation("S")
    with pytest.raises(m.TavrixError, match="unknown limit state 'x'"):
        s.set_ponderation("x", "y", 1.0, 1.0)
    with pytest.raises(m.TavrixError, match="unknown action nature 'y'"):
        s.set_ponderation("elu", "y", 1.0, 1.0)
    with pytest.raises(TypeError) as info:
        s.set_ponderation("x", "y", 1.0, None)
    assert info.value.__notes__ == ["while processing 'defavorable'"]
    s.add_action("G", n=1.0)
    s.set_ponderation("elu", "G", -2.0, 3.0)
    assert [c.n for c in s.combine()] == [-2.0, 3.0]
    s.set_ponderation("elu", "G", -2.0, math.inf)
    with pytest.raises(m.TavrixError) as info:
        s.combine()
    assert info.value.args == ("unsupported operation: ponderation elu_durable G defavorable must be a finite "
                               "number, got inf",)
    s.set_ponderation("els_qp", "G", math.nan, 1.0)  # a group without actions reads no cell
    s.set_ponderation("elu", "G", -2.0, 3.0)
    assert [c.n for c in s.combine()] == [-2.0, 3.0]


def test_the_mutators_borrow_the_set_exclusively_before_converting():
    s = m.Sollicitation("S")
    s.add_action("G", n=1.0, pre_weighted=True)
    seen = []

    def reenter(call):
        return refused_while_borrowed(call, seen)

    s.add_action("Q", n=ReadsBack(reenter(lambda: s.add_action("Q")), 2.0), pre_weighted=True)
    s.set_ponderation("elu", "Q", 0.0, ReadsBack(reenter(lambda: s.combine()), 1.0))
    s.add_action("Q", m_x=ReadsBack(reenter(lambda: s.set_ponderation("elu", "Q", 0.0, 1.0)), 3.0))
    assert seen == ["Already borrowed", "Already mutably borrowed", "Already borrowed"]
    assert [(c.label, c.n, c.m_x) for c in s.combine()] == [("G", 1.0, 0.0), ("G+Q", 3.0, 0.0), ("G+Q", 1.0, 3.0)]


# --- combinations -------------------------------------------------------------------------------

def g_p_q(limit_state):
    s = m.Sollicitation("S")
    s.add_action("G", n=100.0, m_x=10.0, m_y=20.0, limit_state=limit_state, label="g1")
    s.add_action("P", n=1000.0, m_x=300.0, limit_state=limit_state, rho=0.25)
    s.add_action("Q", m_y=50.0, limit_state=limit_state)
    return s


def test_the_service_group_labels_and_targets():
    combos = g_p_q("els_freq").combine()
    assert [c.label for c in combos] == [
        "g1[fav]+P[fav]", "g1[fav]+P[fav]+Q", "g1[fav]+P[def]", "g1[fav]+P[def]+Q",
        "g1[def]+P[fav]", "g1[def]+P[fav]+Q", "g1[def]+P[def]", "g1[def]+P[def]+Q"]
    c = combos[7]  # G 1.05, P 1.1, Q 1.0
    n, m_x, m_y = 1.05 * 100 + 1.1 * 1000, 1.05 * 10 + 1.1 * 300, 1.05 * 20 + 50
    assert c.target == pytest.approx((n, m_y, m_x), rel=1e-15)
    assert c.n == pytest.approx(n, rel=1e-15) and c.m_x == pytest.approx(m_x, rel=1e-15)
    assert c.m_y == pytest.approx(m_y, rel=1e-15)
    assert c.moment == pytest.approx(math.hypot(m_x, m_y), rel=1e-15)
    assert (c.rho, c.situation, c.limit_state) == (0.25, "service", "els_frequent")
    assert isinstance(c.target, tuple) and len(c.target) == 3


def test_the_durable_uls_group_labels_and_targets():
    combos = g_p_q("elu").combine()
    assert [c.label for c in combos] == ["g1[fav]+P", "g1[fav]+P+Q", "g1[def]+P", "g1[def]+P+Q"]
    assert combos[3].target == pytest.approx((G_ULS_DEF * 100 + 1000, G_ULS_DEF * 20 + 1.35 * 50,
                                              G_ULS_DEF * 10 + 300), rel=1e-15)
    s = m.Sollicitation("S")
    s.add_action("G", n=1.0)
    assert [(c.label, c.n) for c in s.combine()] == [("G[fav]", 0.95), ("G[def]", 1.4175000000000002)]


def test_the_activation_matrix():
    persistent = ("service", "infinie", "construction")
    for situation in persistent + ("accidentelle", "seisme"):
        for state in ("elu", "elu_accidentel", "els_char", "els_freq_nf", "els_qp"):
            active = (situation in persistent) != (state == "elu_accidentel")
            assert len(one_group(state, situation).combine()) == (1 if active else 0), (situation, state)


def test_the_accidental_group_weights_by_one():
    s = m.Sollicitation("S")
    for nature, n in (("G", 1.0), ("P", 10.0), ("Q", 100.0)):
        s.add_action(nature, n=n, situation="accidentelle", limit_state="elu_accidentel")
    s.add_action("Q", n=5.0, situation="accidentelle", limit_state="elu")  # skipped: no G needed
    assert [(c.label, c.n) for c in s.combine()] == [("G+P", 11.0), ("G+P+Q", 111.0)]


def test_a_group_without_g_fails_the_whole_call():
    s = m.Sollicitation("pile 3")
    s.add_action("G", n=1.0)
    s.add_action("Q", n=1.0, situation="service", limit_state="els_qp")
    message = ("unsupported operation: sollicitation 'pile 3': at least one permanent (G) effort is required "
               "per (situation, limit-state) group")
    for call in (s.combine, s.sizing_targets):
        with pytest.raises(m.TavrixError) as info:
            call()
        assert info.value.args == (message,)


def test_a_zero_q_cell_drops_the_variable_actions():
    s = m.Sollicitation("S")
    s.add_action("G", pre_weighted=True)
    s.add_action("Q", n=10.0, label="q1")
    s.add_action("Q", n=20.0, label="q2")
    assert [(c.label, c.n) for c in s.combine()] == [("G", 0.0), ("G+q1", 13.5), ("G+q2", 27.0)]
    s.set_ponderation("elu", "Q", 0.0, 0.0)
    assert [c.label for c in s.combine()] == ["G"]
    s.set_ponderation("elu", "Q", 0.0, 1.5)
    assert [(c.label, c.n) for c in s.combine()] == [("G", 0.0), ("G+q1", 15.0), ("G+q2", 30.0)]


def test_rho_is_the_prestress_actions_unscaled():
    s = m.Sollicitation("S")
    s.add_action("G", limit_state="els_char")
    s.add_action("P", n=1.0, rho=0.7, limit_state="els_char", label="p1")
    s.add_action("G", limit_state="elu")
    assert [(c.label, c.rho) for c in s.combine()] == [
        ("G[fav]+p1[fav]", 0.7), ("G[fav]+p1[def]", 0.7), ("G[def]+p1[fav]", 0.7), ("G[def]+p1[def]", 0.7),
        ("G[fav]", 0.0), ("G[def]", 0.0)]


def test_too_many_combinations_are_refused():
    s = m.Sollicitation("big")
    for _ in range(1000):
        s.add_action("G", limit_state="els_qp")
    for _ in range(500):
        s.add_action("Q", limit_state="els_qp")
    with pytest.raises(m.TavrixError) as info:
        s.combine()
    assert info.value.args == ("unsupported operation: sollicitation 'big': 1002000 combinations exceed the "
                               "supported maximum 1000000",)


def test_labels_too_long_together_are_refused():
    # 1001 combinations: the G label 268 200 characters long in each, "+q" in 1000 of them.
    s = m.Sollicitation("long")
    s.add_action("G", pre_weighted=True, label="g" * 268_200)
    for _ in range(1000):
        s.add_action("Q", label="q")
    with pytest.raises(m.TavrixError) as info:
        s.sizing_targets()
    assert info.value.args == ("unsupported operation: sollicitation 'long': combination labels of "
                               f"{1001 * 268_200 + 1000 * 2} bytes exceed the supported maximum 268435456",)


def test_each_call_returns_new_objects():
    s = one_group()
    a, b = s.combine(), s.combine()
    assert a is not b and a[0] is not b[0]


# --- sizing targets -----------------------------------------------------------------------------

def test_sizing_targets_follow_the_combinations():
    s = g_p_q("elu")
    combos, targets = s.combine(), s.sizing_targets()
    assert [(t.name, t.n, t.m_x, t.m_y) for t in targets] == [(c.label, c.n, c.m_x, c.m_y) for c in combos]
    t = combos[1].sizing_target()
    assert isinstance(t, m.SizingTarget) and (t.name, t.n, t.m_x, t.m_y) == (
        combos[1].label, combos[1].n, combos[1].m_x, combos[1].m_y)


def test_sizing_target_takes_the_user_order():
    t = m.SizingTarget("t", 1.0, 2.0, 3.0)
    assert (t.name, t.n, t.m_x, t.m_y) == ("t", 1.0, 2.0, 3.0)
    d = m.SizingTarget("d")
    assert (d.n, d.m_x, d.m_y) == (0.0, 0.0, 0.0)
    with pytest.raises(TypeError) as info:
        m.SizingTarget(None)
    assert info.value.__notes__ == ["while processing 'name'"]
