// The Python ExposureClass class and the exposure-word parser shared with SteelMaterial.
#include "binding/words.hpp"
#include "docs/exposure.hpp"
#include "material_words.hpp"
#include "registry.hpp"

namespace tavrix::py {

using rc::ec2::ExposureClass;

// Upper-cases the word before the exact lookup, so "xf1" and "XF1" reach the same class; the error
// quotes the folded text, not the raw input.
ExposureClass parse_exposure_word(const std::string& word) {
    const std::string folded = ascii_upper(word);
    const auto parsed = rc::ec2::exposure_from_name(folded);
    if (!parsed) raise_tavrix(fill("unknown exposure class {}", quoted_word(folded)));
    return *parsed;
}

namespace {

using ExposureObj = Object<ExposureClass>;

// Construction goes through the same parser as SteelMaterial, so both accept the same words.
ExposureClass construct(Args& a) { return parse_exposure_word(a.get<std::string>("name")); }

double w_max(ExposureObj& self) { return rc::ec2::crack_width_limit(self.value); }
double w_max_prestressed(ExposureObj& self) { return rc::ec2::crack_width_limit_prestressed(self.value); }

// Returns None, not an empty string, when the class names no decompression combination; otherwise
// returns that combination's name as a str.
Ref decompression(ExposureObj& self) {
    const auto combination = rc::ec2::decompression(self.value);
    if (!combination) return Ref::borrow(Py_None);
    return to_py(std::string(rc::ec2::combination_name(*combination)));
}

Ref repr(ExposureObj& self) {
    return to_py(fill("ExposureClass({})", rc::ec2::exposure_name(self.value)));
}

}  // namespace

// Registers the type: construction parses the name, repr prints the canonical name, and the three
// getters recompute their values from the stored class on each access.
ClassDef Class<ExposureClass>::def{
    .name = "ExposureClass",
    .doc = doc::exposure,
    .init = constructor<&construct>(),
    .getters =
        {
            getter<&w_max>("w_max", doc::exposure_w_max),
            getter<&w_max_prestressed>("w_max_prestressed", doc::exposure_w_max_prestressed),
            getter<&decompression>("decompression", doc::exposure_decompression),
        },
    .slots = {slot(Py_tp_repr, &unary_slot<ExposureClass, &repr>)},
};

}  // namespace tavrix::py
