// Weighted combinations of an action set: grouping and activation, the G / P / Q stages with
// their labels and factors, the count of a group, the errors, and the sizing targets.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rc_fixtures.hpp"
#include "tavrix/rc/combination.hpp"

using namespace tavrix;
using namespace tavrix::rc;
using namespace tavrix::rc::testing;

namespace {

// Uls{true} is the accidental ULS and Uls{false} the durable one. The Sls flag is the cracked one,
// so kSlsChar and kSlsQp are both cracked and differ only in their combination; Sls{false, ...}
// forms a group of its own in the grouping test below.
const LimitState kUlsDurable = Uls{false};
const LimitState kUlsAccidental = Uls{true};
const LimitState kSlsChar = Sls{true, SlsCombination::Characteristic};
const LimitState kSlsQp = Sls{true, SlsCombination::QuasiPermanent};

// Keeps the combinations in their order, so every comparison of labels checks the order in which
// they were made as well as the names.
std::vector<std::string> labels(const std::vector<CombinedAction>& list) {
    std::vector<std::string> out;
    for (const CombinedAction& c : list) out.push_back(c.label);
    return out;
}

// A failed combine() is recorded as a non-fatal test failure that carries the error message, and
// an empty list is returned, so the caller carries on with no combinations.
std::vector<CombinedAction> combined(const Sollicitation& set) {
    auto r = set.combine();
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message());
    return r ? *r : std::vector<CombinedAction>{};
}

// The arguments come as n, m_y, m_x, not in the n, m_x, m_y order of Effort's fields and of
// action(). DOUBLE_EQ allows a few ULPs because each expected value is a sum of weighted terms
// worked out on the test side.
void expect_triple(const Effort& got, double n, double m_y, double m_x) {
    EXPECT_DOUBLE_EQ(got.n, n);
    EXPECT_DOUBLE_EQ(got.m_y, m_y);
    EXPECT_DOUBLE_EQ(got.m_x, m_x);
}

// One G labelled g1, one unlabelled P and one unlabelled Q, all in one group.
Sollicitation gpq(const LimitState& state) {
    // The fourth braced member holds the actions; the others keep their defaults.
    Sollicitation s{"S", {}, {}, {}, {}};
    // action() takes the nature, then n, m_x and m_y, then the limit state, and optionally a
    // situation and a label. This G has n 100, m_x 10 and m_y 20.
    s.actions.push_back(action(Nature::Permanent, 100.0, 10.0, 20.0, state, Situation::Service, "g1"));
    s.actions.push_back(action(Nature::Prestress, 1000.0, 300.0, 0.0, state));
    // Only the P action carries a rho, and every combination copies it unchanged.
    s.actions.back().rho = 0.25;
    // Unlabelled actions show in labels by their nature letter: G, P or Q.
    s.actions.push_back(action(Nature::Variable, 0.0, 0.0, 50.0, state));
    return s;
}

}  // namespace

// Labels nest the G variants outermost, then the P variants, then Q absent or present. At the SLS,
// G and P each have two variants because their favourable and unfavourable factors differ, which
// gives 2 x 2 x 2 = 8.
TEST(Combine, AServiceGroupCrossesEveryVariantOfGAndPAloneAndWithQ) {
    const auto list = combined(gpq(kSlsChar));
    EXPECT_EQ(labels(list), (std::vector<std::string>{"g1[fav]+P[fav]", "g1[fav]+P[fav]+Q", "g1[fav]+P[def]",
                                                      "g1[fav]+P[def]+Q", "g1[def]+P[fav]", "g1[def]+P[fav]+Q",
                                                      "g1[def]+P[def]", "g1[def]+P[def]+Q"}));
    // SLS: G 0.95 / 1.05, P 0.9 / 1.1, Q 1.0; targets in the order [n, m_y, m_x].
    const double g[2] = {0.95, 1.05}, p[2] = {0.9, 1.1};
    // i picks the G variant and j the P variant, so the pair for (i, j) sits at 4 i + 2 j and the
    // next index. For i = 1, j = 0 that is g1[def]+P[fav] at 4 and its +Q sibling at 5.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const CombinedAction& base = list[4 * i + 2 * j];
            const CombinedAction& with_q = list[4 * i + 2 * j + 1];
            // For i = 0, j = 0: n = 0.95 x 100 + 0.9 x 1000 = 995, m_y = 19, and m_x = 9.5 + 270 =
            // 279.5.
            expect_triple(base.target, g[i] * 100.0 + p[j] * 1000.0, g[i] * 20.0, g[i] * 10.0 + p[j] * 300.0);
            // Q has only an m_y of 50 and a factor of 1, so it adds exactly 50 to m_y and nothing
            // else.
            expect_triple(with_q.target, g[i] * 100.0 + p[j] * 1000.0, g[i] * 20.0 + 50.0, g[i] * 10.0 + p[j] * 300.0);
            for (const CombinedAction* c : {&base, &with_q}) {
                EXPECT_EQ(c->rho, 0.25);  // the P action's, not scaled by its factor
                // Each combination carries its group's limit state and situation unchanged.
                EXPECT_EQ(c->limit_state, kSlsChar);
                EXPECT_EQ(c->situation, Situation::Service);
            }
        }
}

// At the durable ULS, P has one untagged variant weighted by 1, while G keeps its favourable and
// unfavourable variants.
TEST(Combine, AtTheDurableUlsPIsOneVariantAndQTakes135) {
    const auto list = combined(gpq(kUlsDurable));
    EXPECT_EQ(labels(list), (std::vector<std::string>{"g1[fav]+P", "g1[fav]+P+Q", "g1[def]+P", "g1[def]+P+Q"}));
    // The unfavourable G weight here is the product 1.35 x 1.05 = 1.4175.
    const double g_def = 1.35 * 1.05;
    expect_triple(list[0].target, 0.95 * 100.0 + 1000.0, 0.95 * 20.0, 0.95 * 10.0 + 300.0);
    // list[3] is g1[def]+P+Q: n = 141.75 + 1000 = 1141.75, m_y = 28.35 + 67.5 = 95.85, and m_x =
    // 14.175 + 300 = 314.175.
    expect_triple(list[3].target, g_def * 100.0 + 1000.0, g_def * 20.0 + 1.35 * 50.0, g_def * 10.0 + 300.0);
    // G alone: the exact products of the factors.
    Sollicitation alone{"S", {}, {}, {action(Nature::Permanent, 2.0, 3.0, 5.0, kUlsDurable)}, {}};
    const auto g = combined(alone);
    ASSERT_EQ(labels(g), (std::vector<std::string>{"G[fav]", "G[def]"}));
    EXPECT_EQ(g[0].target, (Effort{.n = 0.95 * 2.0, .m_x = 0.95 * 3.0, .m_y = 0.95 * 5.0}));
    // EXPECT_EQ compares Effort exactly, so the factor is written out to the last digit of its
    // double value instead of being recomputed.
    EXPECT_EQ(g[1].target, (Effort{.n = 1.4175000000000002 * 2.0, .m_x = 1.4175000000000002 * 3.0,
                                   .m_y = 1.4175000000000002 * 5.0}));
    // Without a P action, a combination's rho is 0.
    EXPECT_EQ(g[0].rho, 0.0);
}

// At the accidental ULS neither G nor P splits into variants, so labels carry no [fav] or [def].
// Here n = 10 + 100 = 110, and 111 with Q.
TEST(Combine, TheAccidentalUlsWeightsEverythingByOne) {
    Sollicitation s{"S", {}, {}, {}, {}};
    s.actions.push_back(action(Nature::Permanent, 10.0, 1.0, 2.0, kUlsAccidental, Situation::Accidental));
    s.actions.push_back(action(Nature::Prestress, 100.0, 0.0, 0.0, kUlsAccidental, Situation::Accidental));
    s.actions.push_back(action(Nature::Variable, 1.0, 0.0, 0.0, kUlsAccidental, Situation::Accidental));
    const auto list = combined(s);
    ASSERT_EQ(labels(list), (std::vector<std::string>{"G+P", "G+P+Q"}));
    EXPECT_EQ(list[0].target, (Effort{.n = 110.0, .m_x = 1.0, .m_y = 2.0}));
    EXPECT_EQ(list[1].target, (Effort{.n = 111.0, .m_x = 1.0, .m_y = 2.0}));
    // The situation comes from the group's actions, here Accidental.
    EXPECT_EQ(list[1].situation, Situation::Accidental);
}

// A pre-weighted G is used unscaled and untagged, and is labelled by its name alone.
TEST(Combine, APreWeightedGIsOneCombinationNamedAlone) {
    Sollicitation s{"S", {}, {}, {action(Nature::Permanent, 7.0, 8.0, 9.0, kUlsDurable, Situation::Service, "dead")}, {}};
    s.actions[0].pre_weighted = true;
    const auto list = combined(s);
    ASSERT_EQ(labels(list), std::vector<std::string>{"dead"});
    EXPECT_EQ(list[0].target, (Effort{.n = 7.0, .m_x = 8.0, .m_y = 9.0}));
}

// Each combination takes exactly one G and at most one Q. That gives 2 G x 2 variants x (1 + 2 Q)
// = 12, with the Qs in order of appearance inside each G variant.
TEST(Combine, TwoPermanentActionsAreNeverSummed) {
    Sollicitation s{"S", {}, {}, {}, {}};
    s.actions.push_back(action(Nature::Permanent, 1.0, 0.0, 0.0, kSlsQp, Situation::Service, "g1"));
    s.actions.push_back(action(Nature::Variable, 0.0, 1.0, 0.0, kSlsQp, Situation::Service, "wind"));
    s.actions.push_back(action(Nature::Permanent, 2.0, 0.0, 0.0, kSlsQp, Situation::Service, "g2"));
    s.actions.push_back(action(Nature::Variable, 0.0, 0.0, 1.0, kSlsQp, Situation::Service, "snow"));
    const auto list = combined(s);
    EXPECT_EQ(labels(list),
              (std::vector<std::string>{"g1[fav]", "g1[fav]+wind", "g1[fav]+snow", "g1[def]", "g1[def]+wind",
                                        "g1[def]+snow", "g2[fav]", "g2[fav]+wind", "g2[fav]+snow", "g2[def]",
                                        "g2[def]+wind", "g2[def]+snow"}));
    // list[10] is g2[def]+wind: n = 1.05 x 2 from the quasi-permanent unfavourable G factor, and
    // m_x = 1 from wind.
    EXPECT_DOUBLE_EQ(list[10].n(), 1.05 * 2.0);
    EXPECT_DOUBLE_EQ(list[10].m_x(), 1.0);
    // list[11] is g2[def]+snow, whose only nonzero moment is m_y = 1.
    EXPECT_DOUBLE_EQ(list[11].m_y(), 1.0);
    EXPECT_DOUBLE_EQ(list[11].moment(), 1.0);
}

TEST(Combine, TheCountOfAGroupIsGVariantsTimesPVariantsTimesOnePlusQ) {
    struct Case {
        int g, p, q;
    };
    // Actions are pushed Q first, then P, then G, so the count is checked with the natures
    // arriving in that order.
    const Case cases[] = {{1, 0, 0}, {1, 0, 3}, {2, 1, 0}, {3, 2, 4}, {1, 3, 1}, {4, 0, 5}};
    for (const Case& c : cases)
        for (const LimitState& state : {kSlsChar, kUlsDurable, kUlsAccidental}) {
            // The situation is one that makes the group active at each state: Seismic at the
            // accidental ULS and Construction otherwise.
            const Situation situation =
                state == kUlsAccidental ? Situation::Seismic : Situation::Construction;
            Sollicitation s{"S", {}, {}, {}, {}};
            for (int i = 0; i < c.q; ++i) s.actions.push_back(action(Nature::Variable, 1, 0, 0, state, situation));
            for (int i = 0; i < c.p; ++i) s.actions.push_back(action(Nature::Prestress, 1, 0, 0, state, situation));
            for (int i = 0; i < c.g; ++i) s.actions.push_back(action(Nature::Permanent, 1, 0, 0, state, situation));
            // Two variants where the default factors differ: G and P at SLS, G at the durable ULS.
            const int g_variants = state == kUlsAccidental ? 1 : 2;
            const int p_variants = state == kSlsChar ? 2 : 1;
            // For {3, 2, 4}: 3 x 2 x (2 x 2) x 5 = 120 at the characteristic SLS, 3 x 2 x 2 x 5 =
            // 60 at the durable ULS, and 3 x 1 x 2 x 5 = 30 at the accidental ULS. With no P the
            // middle factor is 1, not 0.
            const int expected = c.g * g_variants * (c.p ? c.p * p_variants : 1) * (1 + c.q);
            EXPECT_EQ(combined(s).size(), static_cast<std::size_t>(expected))
                << c.g << " G, " << c.p << " P, " << c.q << " Q at " << limit_state_str(state);
        }
}

TEST(Combine, GroupsAreActiveByTheSituationXorTheAccidentalUls) {
    const Situation situations[] = {Situation::Service, Situation::Infinite, Situation::Construction,
                                    Situation::Accidental, Situation::Seismic};
    const LimitState states[] = {kUlsDurable, kUlsAccidental, kSlsChar, Sls{false, SlsCombination::Frequent}, kSlsQp};
    for (Situation situation : situations)
        for (const LimitState& state : states) {
            // Situation values up to 2 count as persistent.
            const bool persistent = static_cast<int>(situation) <= 2;
            const bool accidental_uls = state == kUlsAccidental;
            // A group is active when exactly one of the two holds: persistent situations are
            // active at every state but the accidental ULS, and the others only at it.
            const bool active = persistent != accidental_uls;
            // A pre-weighted G makes an active group yield exactly one combination and an inactive
            // one none.
            Sollicitation with_g{"S", {}, {}, {action(Nature::Permanent, 1, 0, 0, state, situation)}, {}};
            with_g.actions[0].pre_weighted = true;
            EXPECT_EQ(combined(with_g).size(), active ? 1u : 0u)
                << situation_str(situation) << " x " << limit_state_str(state);
            // A skipped group is never tested for its G action.
            Sollicitation without_g{"S", {}, {}, {action(Nature::Variable, 1, 0, 0, state, situation)}, {}};
            // With only a Q, an active group fails for lacking a G, while an inactive one is
            // skipped unchecked, so success means the group is inactive.
            EXPECT_EQ(without_g.combine().has_value(), !active)
                << situation_str(situation) << " x " << limit_state_str(state);
        }
}

// Groups are keyed by situation and limit state, the cracked flag included, and are emitted in the
// order of their first action. So d joins a's group ahead of b and c.
TEST(Combine, GroupsFollowTheFirstAppearanceAndTheCrackedFlagSplitsThem) {
    const LimitState uncracked = Sls{false, SlsCombination::Characteristic};
    Sollicitation s{"S", {}, {}, {}, {}};
    s.actions.push_back(action(Nature::Permanent, 1, 0, 0, uncracked, Situation::Service, "a"));
    s.actions.push_back(action(Nature::Permanent, 1, 0, 0, kUlsDurable, Situation::Infinite, "b"));
    s.actions.push_back(action(Nature::Permanent, 1, 0, 0, kSlsChar, Situation::Service, "c"));
    s.actions.push_back(action(Nature::Permanent, 1, 0, 0, uncracked, Situation::Service, "d"));
    s.actions.push_back(action(Nature::Permanent, 1, 0, 0, kUlsDurable, Situation::Accidental, "e"));  // skipped
    for (Action& a : s.actions) a.pre_weighted = true;
    const auto list = combined(s);
    EXPECT_EQ(labels(list), (std::vector<std::string>{"a", "d", "b", "c"}));
    EXPECT_EQ(list[0].limit_state, uncracked);
    EXPECT_EQ(list[1].limit_state, uncracked);
    EXPECT_EQ(list[2].situation, Situation::Infinite);
    EXPECT_EQ(list[3].limit_state, kSlsChar);
}

TEST(Combine, AnActiveGroupWithoutGFailsTheWholeCall) {
    Sollicitation s{"deck 1", {}, {}, {}, {}};
    s.actions.push_back(action(Nature::Permanent, 1, 0, 0, kUlsDurable));
    s.actions.push_back(action(Nature::Variable, 1, 0, 0, kUlsAccidental));  // skipped: no error
    // This quasi-permanent SLS group has only a Q, which fails the whole call even though the
    // durable ULS group is complete.
    s.actions.push_back(action(Nature::Variable, 1, 0, 0, kSlsQp));
    const auto r = s.combine();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::UnsupportedOperation);
    // message() is "unsupported operation: " followed by the error's detail, and it names the
    // sollicitation in quotes.
    EXPECT_EQ(r.error().message(),
              "unsupported operation: sollicitation 'deck 1': at least one permanent (G) effort is required per "
              "(situation, limit-state) group");
    // sizing_targets fails on the same set too.
    EXPECT_FALSE(s.sizing_targets().has_value());
}

// Both an empty set and a set whose only group is inactive (seismic at the SLS) succeed with no
// combinations.
TEST(Combine, EmptyOrAllSkippedSetsGiveNothing) {
    EXPECT_TRUE(combined(Sollicitation{"S", {}, {}, {}, {}}).empty());
    Sollicitation skipped{"S", {}, {}, {action(Nature::Permanent, 1, 0, 0, kSlsChar, Situation::Seismic)}, {}};
    EXPECT_TRUE(combined(skipped).empty());
}

// with_override returns a new ponderation with the favourable and unfavourable factors of one
// (limit state, nature) cell replaced, so the result is assigned back.
TEST(Combine, AQCellOfZeroLeavesTheVariableActionsOutAndAnyOtherValueWeightsThem) {
    Sollicitation s{"S", {}, {}, {}, {}};
    // The G actions are pre-weighted with zero efforts, so n shows only the Q contribution.
    s.actions.push_back(action(Nature::Permanent, 0, 0, 0, kUlsDurable));
    s.actions.back().pre_weighted = true;
    s.actions.push_back(action(Nature::Variable, 10.0, 0, 0, kUlsDurable, Situation::Service, "q1"));
    s.actions.push_back(action(Nature::Variable, 20.0, 0, 0, kUlsDurable, Situation::Service, "q2"));
    s.actions.push_back(action(Nature::Variable, 30.0, 0, 0, kSlsChar, Situation::Service, "q3"));
    s.actions.push_back(action(Nature::Permanent, 0, 0, 0, kSlsChar));
    s.actions.back().pre_weighted = true;
    // Both factors of the durable ULS Q cell are set to zero, so q1 and q2 drop out of that group.
    s.ponderation = s.ponderation.with_override(kUlsDurable, Nature::Variable, 0.0, 0.0);
    // The SLS group keeps its Q: the cell is the durable ULS's.
    EXPECT_EQ(labels(combined(s)), (std::vector<std::string>{"G", "G", "G+q3"}));
    s.actions[2].pre_weighted = true;  // a pre-weighted Q ignores the cell
    auto list = combined(s);
    ASSERT_EQ(labels(list), (std::vector<std::string>{"G", "G+q2", "G", "G+q3"}));
    // q2 keeps its own n of 20 despite the zero cell.
    EXPECT_EQ(list[1].n(), 20.0);
    s.actions[2].pre_weighted = false;
    // With favourable 0 and unfavourable 1.5, the Q actions return weighted by 1.5: q1 goes from
    // 10 to 15 and q2 from 20 to 30.
    s.ponderation = s.ponderation.with_override(kUlsDurable, Nature::Variable, 0.0, 1.5);
    list = combined(s);
    ASSERT_EQ(labels(list), (std::vector<std::string>{"G", "G+q1", "G+q2", "G", "G+q3"}));
    EXPECT_EQ(list[1].n(), 15.0);
    EXPECT_EQ(list[2].n(), 30.0);
    // A factor that is not finite is stored, and refused by the combination that reads it.
    s.ponderation = s.ponderation.with_override(kUlsDurable, Nature::Variable, 0.0, std::nan(""));
    const auto refused = s.combine();
    ASSERT_FALSE(refused.has_value());
    // The message names the cell by its limit-state key, its nature and its side.
    EXPECT_EQ(refused.error().message(),
              "unsupported operation: ponderation elu_durable Q defavorable must be a finite number, got NaN");
}

TEST(Combine, CellFactorsDecideTheVariantsOfGAndP) {
    Sollicitation s{"S", {}, {}, {}, {}};
    s.actions.push_back(action(Nature::Permanent, 100.0, 0, 0, kSlsChar));
    s.actions.push_back(action(Nature::Prestress, 10.0, 0, 0, kSlsChar));
    // Factors equal within 1e-12: one variant at the favourable factor.
    s.ponderation = s.ponderation.with_override(kSlsChar, Nature::Permanent, 1.2, 1.2 + 5e-13);
    // A zero factor keeps the action's name in the label while it adds nothing.
    s.ponderation = s.ponderation.with_override(kSlsChar, Nature::Prestress, 0.0, 2.0);
    const auto list = combined(s);
    ASSERT_EQ(labels(list), (std::vector<std::string>{"G+P[fav]", "G+P[def]"}));
    // The G weight gives 1.2 x 100 = 120, plus 0 x 10 from P. The unfavourable P adds 2 x 10 = 20,
    // for 140.
    EXPECT_EQ(list[0].n(), 120.0);
    EXPECT_EQ(list[1].n(), 140.0);
}

TEST(Combine, MoreThanAMillionCombinationsAreRefusedBeforeAnyIsMade) {
    // Group 1 (characteristic): 250 G x 2 variants x (1 + 999 Q) = 500 000 combinations;
    // group 2 (quasi-permanent): 251 G x 2 x 1000 = 502 000; together 1 002 000.
    Sollicitation s{"big", {}, {}, {}, {}};
    // Both groups share action()'s default situation and differ only by limit state.
    for (const auto& [state, g] : {std::pair{kSlsChar, 250}, std::pair{kSlsQp, 251}}) {
        for (int i = 0; i < g; ++i) s.actions.push_back(action(Nature::Permanent, 1, 0, 0, state));
        for (int i = 0; i < 999; ++i) s.actions.push_back(action(Nature::Variable, 1, 0, 0, state));
    }
    const auto r = s.combine();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::UnsupportedOperation);
    // The count runs group by group and fails once the running total passes 1 000 000. The figure
    // reported is the total at that point, here after the second and last group.
    EXPECT_EQ(r.error().detail, "sollicitation 'big': 1002000 combinations exceed the supported maximum 1000000");
    // A group without G ahead of the count reports its own error first ...
    Sollicitation g_less_first = s;
    // Inserted at the front, the durable ULS group comes first and is checked before either large
    // group.
    g_less_first.actions.insert(g_less_first.actions.begin(), action(Nature::Variable, 1, 0, 0, kUlsDurable));
    ASSERT_FALSE(g_less_first.combine().has_value());
    EXPECT_NE(g_less_first.combine().error().detail.find("at least one permanent"), std::string::npos);
    // ... and one after the group that crosses the limit does not.
    Sollicitation g_less_last = s;
    // Appended, it forms a third group that is never reached, since the count fails at the second
    // group.
    g_less_last.actions.push_back(action(Nature::Variable, 1, 0, 0, kUlsDurable));
    ASSERT_FALSE(g_less_last.combine().has_value());
    EXPECT_EQ(g_less_last.combine().error().detail,
              "sollicitation 'big': 1002000 combinations exceed the supported maximum 1000000");
}

// 1001 x 268 200 + 2000 = 268 470 200 bytes, which is 34 744 over the 268 435 456 limit (256 MiB).
TEST(Combine, LabelsLongerThan256MiBTogetherAreRefusedBeforeAnyIsMade) {
    // One pre-weighted G of a 268 200-character label and 1000 Q "q": 1001 combinations whose
    // labels take 1001 x 268 200 + 1000 x 2 ("+q") bytes.
    Sollicitation s{"long", {}, {}, {action(Nature::Permanent, 1, 0, 0, kUlsDurable, Situation::Service,
                                            std::string(268'200, 'g'))},
                    {}};
    // Pre-weighted, so the long G label carries no tag.
    s.actions[0].pre_weighted = true;
    for (int i = 0; i < 1000; ++i) s.actions.push_back(action(Nature::Variable, 1, 0, 0, kUlsDurable, Situation::Service, "q"));
    auto r = s.combine();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::UnsupportedOperation);
    EXPECT_EQ(r.error().detail,
              "sollicitation 'long': combination labels of 268470200 bytes exceed the supported maximum 268435456");
    // With the tags: "g[fav]+<L>[fav]" and its three siblings are L + 12 long, each alone and
    // with 999 "+q": 1000 x 4 (L + 12) + 4 x 999 x 2 bytes for L = 67 200.
    Sollicitation t{"tags", {}, {}, {action(Nature::Permanent, 1, 0, 0, kSlsChar, Situation::Service, "g")}, {}};
    // "g[fav]+" takes 7 bytes and the P tag 5, giving L + 12. In total 4000 x 67 212 + 7 992 = 268
    // 855 992 bytes, over the limit.
    t.actions.push_back(action(Nature::Prestress, 1, 0, 0, kSlsChar, Situation::Service, std::string(67'200, 'p')));
    for (int i = 0; i < 999; ++i) t.actions.push_back(action(Nature::Variable, 1, 0, 0, kSlsChar, Situation::Service, "q"));
    r = t.combine();
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().detail, "sollicitation 'tags': combination labels of " +
                                    std::to_string(1000 * 4 * (67'200 + 12) + 4 * 999 * 2) +
                                    " bytes exceed the supported maximum 268435456");
}

// The sizing targets mirror the combinations one to one and in the same order, each named by the
// label and carrying the same target.
TEST(SizingTargets, OnePerCombinationNamedByItsLabel) {
    const Sollicitation s = gpq(kUlsDurable);
    const auto list = combined(s);
    const auto targets = s.sizing_targets();
    ASSERT_TRUE(targets.has_value());
    ASSERT_EQ(targets->size(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ((*targets)[i].name, list[i].label);
        EXPECT_EQ((*targets)[i].target, list[i].target);
        // A single combination's own sizing_target() gives the same name.
        EXPECT_EQ(list[i].sizing_target().name, list[i].label);
    }
}
