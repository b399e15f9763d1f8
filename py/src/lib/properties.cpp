// The read-only result classes of the exact geometric and plastic properties.
#include "docs/properties.hpp"
#include "registry.hpp"

namespace tavrix::py {

// No init is given. Section.geometric returns these results, and Section.plastic computes one
// internally; every field is a read-only getter under its engine name.
ClassDef Class<GeometricResults>::def{
    .name = "GeometricResults",
    .doc = doc::geometric_results,
    .getters =
        {
            getter<&GeometricResults::area>("area"),
            getter<&GeometricResults::cx>("cx"),
            getter<&GeometricResults::cy>("cy"),
            getter<&GeometricResults::ixx_c>("ixx_c"),
            getter<&GeometricResults::iyy_c>("iyy_c"),
            getter<&GeometricResults::ixy_c>("ixy_c"),
            getter<&GeometricResults::i11>("i11"),
            getter<&GeometricResults::i22>("i22"),
            getter<&GeometricResults::phi_deg>("phi_deg"),
            getter<&GeometricResults::zxx_plus>("zxx_plus"),
            getter<&GeometricResults::zxx_minus>("zxx_minus"),
            getter<&GeometricResults::zyy_plus>("zyy_plus"),
            getter<&GeometricResults::zyy_minus>("zyy_minus"),
            getter<&GeometricResults::rx>("rx"),
            getter<&GeometricResults::ry>("ry"),
            getter<&GeometricResults::perimeter>("perimeter"),
        },
};

// Returned by Section.plastic, with each of the six fields a read-only getter under its engine
// name.
ClassDef Class<PlasticResults>::def{
    .name = "PlasticResults",
    .doc = doc::plastic_results,
    .getters =
        {
            getter<&PlasticResults::x_pna>("x_pna"),
            getter<&PlasticResults::y_pna>("y_pna"),
            getter<&PlasticResults::sxx>("sxx"),
            getter<&PlasticResults::syy>("syy"),
            getter<&PlasticResults::sf_xx>("sf_xx"),
            getter<&PlasticResults::sf_yy>("sf_yy"),
        },
};

}  // namespace tavrix::py
