// The constitutive interface shared by every stress-strain law: `stress` and `tangent` of a
// strain, and both at once. Callers always know the concrete law type, so this is a
// compile-time contract, not a table of virtual functions. Implementations are pure const
// functions of the record: interaction diagrams evaluate one material from many pool workers
// at once, so no law may keep scratch state, caches or lazily initialised globals.
#pragma once

#include <concepts>

namespace tavrix::material {

struct StressTangent {
    double stress;   // MPa, negative in compression
    double tangent;  // d stress / d strain, MPa
};

template <class Law>
concept StressStrainProfile = requires(const Law& law, double strain) {
    { law.stress(strain) } -> std::same_as<double>;
    { law.tangent(strain) } -> std::same_as<double>;
};

// Both values at one strain, bit for bit what `stress` and `tangent` return. A law that
// shares work between the two (a power, a root search, an interval lookup) provides its own
// `stress_tangent`; any other is evaluated twice.
template <StressStrainProfile Law>
StressTangent stress_tangent(const Law& law, double strain) noexcept {
    if constexpr (requires { { law.stress_tangent(strain) } -> std::same_as<StressTangent>; }) {
        return law.stress_tangent(strain);
    } else {
        return {law.stress(strain), law.tangent(strain)};
    }
}

}  // namespace tavrix::material
