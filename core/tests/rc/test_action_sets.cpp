// Action sets: the nature, situation and limit-state words, canonical names, the default
// partial factors, user overrides and the factor rule of one action.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrix/rc/combination.hpp"

using namespace tavrix::rc;

namespace {

// The flag of Uls marks the accidental state: the table below parses "elu_acc" to Uls{true} and
// "elu" to Uls{false}.
const LimitState kUlsDurable = Uls{false};
const LimitState kUlsAccidental = Uls{true};
// The cracked flag defaults to true; only the "_nf" and "_non_fissure" suffixes below give false.
LimitState sls(SlsCombination c, bool cracked = true) { return Sls{cracked, c}; }
constexpr auto kChar = SlsCombination::Characteristic;
constexpr auto kFreq = SlsCombination::Frequent;
constexpr auto kQp = SlsCombination::QuasiPermanent;

}  // namespace

// parse_nature accepts each alias in any letter case. A word with a blank, two letters joined, a
// longer word or a non-ASCII letter is refused.
TEST(NatureWords, EveryAliasInAnyCaseAndNothingElse) {
    const std::pair<const char*, Nature> table[] = {
        {"g", Nature::Permanent}, {"G", Nature::Permanent},  {"permanent", Nature::Permanent},
        {"Permanent", Nature::Permanent}, {"p", Nature::Prestress}, {"P", Nature::Prestress},
        {"PRESTRESS", Nature::Prestress}, {"q", Nature::Variable}, {"Q", Nature::Variable},
        {"variable", Nature::Variable}, {"VaRiAbLe", Nature::Variable},
    };
    for (const auto& [word, nature] : table) {
        const auto parsed = parse_nature(word);
        ASSERT_TRUE(parsed.has_value()) << word;
        EXPECT_EQ(*parsed, nature) << word;
    }
    for (const char* word : {"", "g ", " q", "gq", "permanente", "prestressed", "É"})
        EXPECT_FALSE(parse_nature(word).has_value()) << '"' << word << '"';
    // The refusal message quotes the word lower-cased: "Wind" becomes 'wind'.
    EXPECT_EQ(unknown_nature_message("Wind"), "unknown action nature 'wind' (expected 'G', 'P', or 'Q')");
}

// Situation words also match in any case, but neither a shortened word ("infini") nor the accented
// "séisme" is an alias.
TEST(SituationWords, EveryAliasInAnyCaseAndBlanksAreNotTrimmed) {
    const std::pair<const char*, Situation> table[] = {
        {"service", Situation::Service},
        {"MISE_EN_SERVICE", Situation::Service},
        {"exploitation_service", Situation::Service},
        {"infinie", Situation::Infinite},
        {"Temps_Infini", Situation::Infinite},
        {"exploitation_infinie", Situation::Infinite},
        {"construction", Situation::Construction},
        {"accidentelle", Situation::Accidental},
        {"ACCIDENT", Situation::Accidental},
        {"seisme", Situation::Seismic},
        {"seismic", Situation::Seismic},
    };
    for (const auto& [word, situation] : table) {
        const auto parsed = parse_situation(word);
        ASSERT_TRUE(parsed.has_value()) << word;
        EXPECT_EQ(*parsed, situation) << word;
    }
    for (const char* word : {" service", "service ", "infini", "séisme", ""})
        EXPECT_FALSE(parse_situation(word).has_value()) << '"' << word << '"';
    // The message lower-cases the word but keeps its trailing blank, so "Service " is quoted as
    // 'service '.
    EXPECT_EQ(unknown_situation_message("Service "),
              "unknown situation 'service ' (expected 'service', 'infinie', 'construction', 'accidentelle', or "
              "'seisme')");
}

// A bare "els" is the characteristic combination. The non-cracked suffix clears the flag of an
// SLS, and the next two rows show it may stand before the combination or be repeated.
TEST(LimitStateWords, EveryAliasWithTheCrackedFlagOfItsSuffix) {
    const std::pair<const char*, LimitState> table[] = {
        {"elu", kUlsDurable},
        {"ELU_DUR", kUlsDurable},
        {"elu_durable", kUlsDurable},
        {"elu_nf", kUlsDurable},  // a ULS ignores the flag
        {"elu_acc", kUlsAccidental},
        {"elu_accidentel", kUlsAccidental},
        {"elu_accidentel_non_fissure", kUlsAccidental},
        {"els", sls(kChar)},
        {"els_char", sls(kChar)},
        {"els_characteristic", sls(kChar)},
        {"ELS_CARACTERISTIQUE", sls(kChar)},
        {"els_freq", sls(kFreq)},
        {"els_frequent", sls(kFreq)},
        {"els_qp", sls(kQp)},
        {"els_quasi", sls(kQp)},
        {"els_quasipermanent", sls(kQp)},
        {"ELS_CHAR_NF", sls(kChar, false)},
        {"els_char_nonfissure", sls(kChar, false)},
        {"els_char_non_fissure", sls(kChar, false)},
        {"els_nf", sls(kChar, false)},
        {"els_freq_non_fissure", sls(kFreq, false)},
        {"els_nf_qp", sls(kQp, false)},  // the suffix is removed wherever it stands
        {"els_qp_nf_nf", sls(kQp, false)},
    };
    for (const auto& [word, state] : table) {
        const auto parsed = parse_limit_state(word);
        ASSERT_TRUE(parsed.has_value()) << word;
        EXPECT_EQ(*parsed, state) << word;
    }
    // Refused words: surrounding blanks, a trailing underscore, "quasi_permanent" split by an
    // underscore, a suffix glued on without its underscore, and a suffix on its own.
    for (const char* word : {"", " elu", "elu ", "elu_", "els_quasi_permanent", "eluacc", "els_charnf", "nf"})
        EXPECT_FALSE(parse_limit_state(word).has_value()) << '"' << word << '"';
}

// The message's word is lower-cased with its suffixes removed wherever they stand:
// "Els_Non_Fissure_X" is quoted as 'els_x'.
TEST(LimitStateWords, TheRefusalQuotesTheLowerCasedWordWithoutItsSuffixes) {
    const std::string tail =
        "' (expected e.g. 'elu', 'elu_accidentel', 'els_char', 'els_freq', 'els_qp', optionally suffixed "
        "'_non_fissure')";
    EXPECT_EQ(unknown_limit_state_message("ELS_RARE_NF"), "unknown limit state 'els_rare" + tail);
    EXPECT_EQ(unknown_limit_state_message("Els_Non_Fissure_X"), "unknown limit state 'els_x" + tail);
    EXPECT_EQ(unknown_limit_state_message(" elu"), "unknown limit state ' elu" + tail);
    // One left-to-right pass per suffix: text joined by a removal is not scanned again.
    EXPECT_EQ(unknown_limit_state_message("x__nfnf"), "unknown limit state 'x_nf" + tail);
    // The single pass turns "elu__nfnf" into "elu_nf", which is not a base word, so it is refused
    // even though "elu_nf" parses on its own.
    EXPECT_FALSE(parse_limit_state("elu__nfnf").has_value());
}

// Equality needs the same variant, the same accidental flag for a ULS, and the same cracked flag
// and combination for an SLS.
TEST(LimitStates, CompareByVariantAndEveryPayloadField) {
    EXPECT_EQ(kUlsDurable, LimitState(Uls{false}));
    EXPECT_NE(kUlsDurable, kUlsAccidental);
    EXPECT_NE(sls(kChar), sls(kChar, false));
    EXPECT_NE(sls(kChar), sls(kFreq));
    EXPECT_NE(LimitState(Uls{false}), sls(kChar));
}

// Canonical names use the long French spellings. "els_qp" stays short, and every name parses back
// to the state it names.
TEST(CanonicalNames, LimitStatesSituationsAndNatureLetters) {
    EXPECT_EQ(limit_state_str(kUlsDurable), "elu_durable");
    EXPECT_EQ(limit_state_str(kUlsAccidental), "elu_accidentel");
    EXPECT_EQ(limit_state_str(sls(kChar)), "els_caracteristique");
    EXPECT_EQ(limit_state_str(sls(kFreq)), "els_frequent");
    EXPECT_EQ(limit_state_str(sls(kQp)), "els_qp");
    EXPECT_EQ(limit_state_str(sls(kChar, false)), "els_caracteristique_non_fissure");
    EXPECT_EQ(limit_state_str(sls(kFreq, false)), "els_frequent_non_fissure");
    EXPECT_EQ(limit_state_str(sls(kQp, false)), "els_qp_non_fissure");
    // Every canonical name reads back as the state it names.
    for (const LimitState& s : {kUlsDurable, kUlsAccidental, sls(kChar), sls(kFreq), sls(kQp), sls(kChar, false),
                                sls(kFreq, false), sls(kQp, false)})
        EXPECT_EQ(parse_limit_state(limit_state_str(s)), s) << limit_state_str(s);
    // Each situation's canonical name is also one of its parse aliases, so the two functions
    // round-trip.
    const std::pair<Situation, const char*> situations[] = {
        {Situation::Service, "service"},           {Situation::Infinite, "infinie"},
        {Situation::Construction, "construction"}, {Situation::Accidental, "accidentelle"},
        {Situation::Seismic, "seisme"},
    };
    for (const auto& [situation, name] : situations) {
        EXPECT_EQ(situation_str(situation), name);
        EXPECT_EQ(parse_situation(name), situation);
    }
    EXPECT_EQ(nature_letter(Nature::Permanent), "G");
    EXPECT_EQ(nature_letter(Nature::Prestress), "P");
    EXPECT_EQ(nature_letter(Nature::Variable), "Q");
}

// Factors for the favourable and unfavourable case of each nature. Every SLS row is the same
// whether cracked or not, and a variable action never has a favourable part.
TEST(DefaultFactors, TheTableOfEveryLimitStateAndNature) {
    struct Row {
        LimitState state;
        double g_fav, g_def, p_fav, p_def, q_fav, q_def;
    };
    const Row rows[] = {
        {sls(kChar), 0.95, 1.05, 0.9, 1.1, 0.0, 1.0},
        {sls(kFreq, false), 0.95, 1.05, 0.9, 1.1, 0.0, 1.0},
        {sls(kQp), 0.95, 1.05, 0.9, 1.1, 0.0, 1.0},
        {kUlsDurable, 0.95, 1.4175000000000002, 1.0, 1.0, 0.0, 1.35},
        {kUlsAccidental, 1.0, 1.0, 1.0, 1.0, 0.0, 1.0},
    };
    for (const Row& r : rows) {
        const std::string at = limit_state_str(r.state);
        EXPECT_EQ(default_factors(r.state, Nature::Permanent).favorable, r.g_fav) << at;
        EXPECT_EQ(default_factors(r.state, Nature::Permanent).defavorable, r.g_def) << at;
        EXPECT_EQ(default_factors(r.state, Nature::Prestress).favorable, r.p_fav) << at;
        EXPECT_EQ(default_factors(r.state, Nature::Prestress).defavorable, r.p_def) << at;
        EXPECT_EQ(default_factors(r.state, Nature::Variable).favorable, r.q_fav) << at;
        EXPECT_EQ(default_factors(r.state, Nature::Variable).defavorable, r.q_def) << at;
    }
    // The double product, not the decimal.
    volatile double gamma = 1.35, k = 1.05;
    EXPECT_EQ(default_factors(kUlsDurable, Nature::Permanent).defavorable, gamma * k);
    EXPECT_NE(default_factors(kUlsDurable, Nature::Permanent).defavorable, 1.4175);
}

// Trace: after the first four overrides the cells are [ULS G, SLS char Q, SLS char non-cracked Q,
// ULS P]. Overriding ULS G again drops that cell and appends the new one, giving [SLS char Q, SLS
// char non-cracked Q, ULS P, ULS G 0.9/1.2], still four cells.
TEST(Ponderation, AnOverrideReplacesTheCellOfEqualLimitStateAndNatureAtTheEnd) {
    Ponderation p;
    p = p.with_override(kUlsDurable, Nature::Permanent, 1.0, 1.5);
    p = p.with_override(sls(kChar), Nature::Variable, 0.0, 0.8);
    p = p.with_override(sls(kChar, false), Nature::Variable, 0.0, 0.7);  // a distinct cell
    p = p.with_override(kUlsDurable, Nature::Prestress, 0.8, 1.2);
    ASSERT_EQ(p.cells.size(), 4u);
    p = p.with_override(kUlsDurable, Nature::Permanent, 0.9, 1.2);
    ASSERT_EQ(p.cells.size(), 4u);
    EXPECT_EQ(p.cells[0].limit_state, sls(kChar));
    EXPECT_EQ(p.cells[1].limit_state, sls(kChar, false));
    EXPECT_EQ(p.cells[2].nature, Nature::Prestress);
    EXPECT_EQ(p.cells[3].limit_state, kUlsDurable);
    EXPECT_EQ(p.cells[3].nature, Nature::Permanent);
    EXPECT_EQ(p.cells[3].favorable, 0.9);
    EXPECT_EQ(p.cells[3].defavorable, 1.2);
    EXPECT_EQ(p.find(sls(kChar), Nature::Variable)->defavorable, 0.8);
    EXPECT_EQ(p.find(sls(kChar, false), Nature::Variable)->defavorable, 0.7);
    // find gives nullptr when no cell matches both the limit state and the nature, here the
    // frequent SLS.
    EXPECT_EQ(p.find(sls(kFreq), Nature::Variable), nullptr);
}

// The lookup order is: a pre-weighted action gets 1/1, else the override cell for the group's
// limit state and the action's nature, else the default table.
TEST(PartialFactors, PreWeightedThenTheCellThenTheDefaults) {
    Ponderation p;
    p = p.with_override(kUlsDurable, Nature::Permanent, 0.8, -2.0);
    Action g;
    g.nature = Nature::Permanent;
    const PartialFactors cell = partial_factors(g, kUlsDurable, p);
    EXPECT_EQ(cell.favorable, 0.8);
    EXPECT_EQ(cell.defavorable, -2.0);  // stored and applied as given
    // The cell's limit state is the group's, not the action's.
    const PartialFactors acc = partial_factors(g, kUlsAccidental, p);
    // No cell exists for the accidental ULS, so the defaults 1.0/1.0 apply.
    EXPECT_EQ(acc.favorable, 1.0);
    EXPECT_EQ(acc.defavorable, 1.0);
    const PartialFactors sls_default = partial_factors(g, sls(kQp), p);
    // The quasi-permanent SLS also falls back to the permanent-action defaults 0.95/1.05.
    EXPECT_EQ(sls_default.favorable, 0.95);
    EXPECT_EQ(sls_default.defavorable, 1.05);
    // Being pre-weighted takes precedence over the matching override cell, which would otherwise
    // give 0.8/-2.0.
    g.pre_weighted = true;
    const PartialFactors one = partial_factors(g, kUlsDurable, p);
    EXPECT_EQ(one.favorable, 1.0);
    EXPECT_EQ(one.defavorable, 1.0);
}
