// The bond-factor module functions: xi_bond (the tendon word parsed here) and xi_1.
#include "binding/words.hpp"
#include "docs/bond_factors.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using rc::ec2::BondFamily;

// Tendon words, matched after ASCII lower-casing, nothing trimmed.
constexpr Word<BondFamily> kBondFamilyWords[] = {
    {"smooth", BondFamily::SmoothBarsWires},   {"wire", BondFamily::SmoothBarsWires},
    {"wires", BondFamily::SmoothBarsWires},    {"smooth_bars_wires", BondFamily::SmoothBarsWires},
    {"strand", BondFamily::Strands},           {"strands", BondFamily::Strands},
    {"toron", BondFamily::Strands},            {"torons", BondFamily::Strands},
    {"indented", BondFamily::IndentedWires},   {"indented_wires", BondFamily::IndentedWires},
    {"ribbed", BondFamily::RibbedBars},        {"ribbed_bars", BondFamily::RibbedBars},
    {"ha", BondFamily::RibbedBars},
};

// The three arguments are read in the order kind, pre_tensioned, high_strength. The kind is
// lower-cased and then looked up in kBondFamilyWords, so "Strands" and "TORON" both give
// BondFamily::Strands. A word not in the table goes to parse_word's error path with the message
// "unknown bond kind {}".
Ref xi_bond(Args& a) {
    const std::string kind = a.get<std::string>("kind");
    const bool pre_tensioned = a.get<bool>("pre_tensioned");
    const bool high_strength = a.get<bool>("high_strength");
    const BondFamily family = parse_word(ascii_lower(kind), kBondFamilyWords, "unknown bond kind {}");
    return to_py(rc::ec2::xi_bond(family, pre_tensioned, high_strength));
}

}  // namespace

// xi_1 needs no word parsing, so the engine function is forwarded directly. xi_bond goes through
// the local wrapper above.
MethodDef xi_1_function() { return function<&forward<&rc::ec2::xi_1>>(doc::xi_1); }
MethodDef xi_bond_function() { return function<&xi_bond>(doc::xi_bond); }

}  // namespace tavrix::py
