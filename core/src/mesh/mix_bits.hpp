// The bit mixer of the mesher's hash tables.
#pragma once

#include <cstdint>

namespace tavrix::mesh {

// Spreads the bits of `key` over the whole word (the finaliser of MurmurHash3), so that the low
// bits of the result, which pick a slot, depend on every bit of the key.
inline std::uint64_t mix_bits(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key;
}

}  // namespace tavrix::mesh
