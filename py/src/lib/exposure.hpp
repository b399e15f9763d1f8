// The exposure-class word of the Python surface, shared by ExposureClass and SteelMaterial.
#pragma once

#include <string>

#include "tavrix/rc/ec2/factors.hpp"

namespace tavrix::py {

// The class named by `word` (upper-cased, matched exactly); otherwise raises TavrixError
// "unknown exposure class {:?}".
rc::ec2::ExposureClass parse_exposure_word(const std::string& word);

}  // namespace tavrix::py
