// The constitutive interface shared by every stress-strain law: `stress` and `tangent` of a
// strain. Callers always know the concrete law type, so this is a compile-time contract, not
// a table of virtual functions. Implementations are pure const functions of the record:
// interaction diagrams evaluate one material from many pool workers at once, so no law may
// keep scratch state, caches or lazily initialised globals.
#pragma once

#include <concepts>

namespace tavrix::material {

template <class Law>
concept StressStrainProfile = requires(const Law& law, double strain) {
    { law.stress(strain) } -> std::same_as<double>;   // MPa, negative in compression
    { law.tangent(strain) } -> std::same_as<double>;  // d stress / d strain, MPa
};

}  // namespace tavrix::material
