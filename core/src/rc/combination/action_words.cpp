// The option words of an action set (nature, situation, limit state) and their canonical names.
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/rc/combination.hpp"
#include "tavrix/words.hpp"

namespace tavrix::rc {
namespace {

constexpr Word<Nature> kNatures[] = {
    {"g", Nature::Permanent}, {"permanent", Nature::Permanent}, {"p", Nature::Prestress},
    {"prestress", Nature::Prestress}, {"q", Nature::Variable}, {"variable", Nature::Variable},
};

constexpr Word<Situation> kSituations[] = {
    {"service", Situation::Service},
    {"mise_en_service", Situation::Service},
    {"exploitation_service", Situation::Service},
    {"infinie", Situation::Infinite},
    {"temps_infini", Situation::Infinite},
    {"exploitation_infinie", Situation::Infinite},
    {"construction", Situation::Construction},
    {"accidentelle", Situation::Accidental},
    {"accident", Situation::Accidental},
    {"seisme", Situation::Seismic},
    {"seismic", Situation::Seismic},
};

// The limit-state words once the "not cracked" suffixes are removed; the SLS entries carry
// cracked = true, which the word's own flag replaces.
constexpr Word<LimitState> kLimitStates[] = {
    {"elu", Uls{false}},
    {"elu_dur", Uls{false}},
    {"elu_durable", Uls{false}},
    {"elu_acc", Uls{true}},
    {"elu_accidentel", Uls{true}},
    {"els", Sls{true, SlsCombination::Characteristic}},
    {"els_char", Sls{true, SlsCombination::Characteristic}},
    {"els_characteristic", Sls{true, SlsCombination::Characteristic}},
    {"els_caracteristique", Sls{true, SlsCombination::Characteristic}},
    {"els_freq", Sls{true, SlsCombination::Frequent}},
    {"els_frequent", Sls{true, SlsCombination::Frequent}},
    {"els_qp", Sls{true, SlsCombination::QuasiPermanent}},
    {"els_quasi", Sls{true, SlsCombination::QuasiPermanent}},
    {"els_quasipermanent", Sls{true, SlsCombination::QuasiPermanent}},
};

// Removes the occurrences of `piece` found scanning left to right; text joined by a removal is
// not scanned again.
void remove_all(std::string& text, std::string_view piece) {
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at))
        text.erase(at, piece.size());
}

// The lower-cased limit-state word stripped of its "not cracked" suffixes wherever they stand:
// one left-to-right pass per suffix (as a string replace), the longest suffix first.
std::string strip_uncracked(std::string folded) {
    remove_all(folded, "_non_fissure");
    remove_all(folded, "_nonfissure");
    remove_all(folded, "_nf");
    return folded;
}

}  // namespace

std::optional<Nature> parse_nature(std::string_view word) { return find_word(ascii_lower(word), kNatures); }

std::optional<Situation> parse_situation(std::string_view word) { return find_word(ascii_lower(word), kSituations); }

std::optional<LimitState> parse_limit_state(std::string_view word) {
    const std::string folded = ascii_lower(word);
    // An "nf" anywhere in the word asks for the uncracked analysis, as "non_fissure" does.
    const bool cracked = folded.find("nf") == std::string::npos && folded.find("non_fissure") == std::string::npos;
    auto state = find_word(strip_uncracked(folded), kLimitStates);
    if (state) {
        if (auto* sls = std::get_if<Sls>(&*state)) sls->cracked = cracked;
    }
    return state;
}

std::string unknown_nature_message(std::string_view word) {
    return "unknown action nature '" + ascii_lower(word) + "' (expected 'G', 'P', or 'Q')";
}

std::string unknown_situation_message(std::string_view word) {
    return "unknown situation '" + ascii_lower(word) +
           "' (expected 'service', 'infinie', 'construction', 'accidentelle', or 'seisme')";
}

std::string unknown_limit_state_message(std::string_view word) {
    return "unknown limit state '" + strip_uncracked(ascii_lower(word)) +
           "' (expected e.g. 'elu', 'elu_accidentel', 'els_char', 'els_freq', 'els_qp', optionally suffixed "
           "'_non_fissure')";
}

std::string limit_state_str(const LimitState& limit_state) {
    if (const auto* uls = std::get_if<Uls>(&limit_state)) return uls->accidental ? "elu_accidentel" : "elu_durable";
    const Sls& sls = std::get<Sls>(limit_state);
    std::string name;
    switch (sls.combination) {
        case SlsCombination::Characteristic: name = "els_caracteristique"; break;
        case SlsCombination::Frequent: name = "els_frequent"; break;
        case SlsCombination::QuasiPermanent: name = "els_qp"; break;
    }
    if (!sls.cracked) name += "_non_fissure";
    return name;
}

std::string_view situation_str(Situation situation) noexcept {
    switch (situation) {
        case Situation::Service: return "service";
        case Situation::Infinite: return "infinie";
        case Situation::Construction: return "construction";
        case Situation::Accidental: return "accidentelle";
        case Situation::Seismic: return "seisme";
    }
    return "service";
}

std::string_view nature_letter(Nature nature) noexcept {
    switch (nature) {
        case Nature::Permanent: return "G";
        case Nature::Prestress: return "P";
        case Nature::Variable: return "Q";
    }
    return "G";
}

}  // namespace tavrix::rc
