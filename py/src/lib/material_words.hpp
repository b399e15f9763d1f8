// Option words of the materials that bindings in other files read too: the exposure class
// (ExposureClass, SteelMaterial.with_exposition_xf) and the relaxation class (relaxation_loss
// and the prestress losses of the concrete section).
#pragma once

#include <string>

#include "tavrix/rc/ec2/factors.hpp"
#include "tavrix/rc/time.hpp"

namespace tavrix::py {

// Upper-cased (ASCII), matched exactly against the 18 names; otherwise TavrixError
// "unknown exposure class {:?}".
rc::ec2::ExposureClass parse_exposure_word(const std::string& word);

// Lower-cased (ASCII): "1"/"class1", "2"/"class2", "3"/"class3"; otherwise TavrixError
// "unknown relaxation class {:?}".
rc::RelaxationClass parse_relaxation_word(const std::string& word);

}  // namespace tavrix::py
