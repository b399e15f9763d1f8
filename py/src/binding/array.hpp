// NumPy arrays that own an engine buffer without a copy and without the NumPy C API: an
// owner object exports the buffer through the buffer protocol and numpy.frombuffer wraps
// it, so the array keeps the owner (and the engine memory) alive through its base.
#pragma once

#include <cstdint>
#include <vector>

#include "binding/object.hpp"
#include "binding/ref.hpp"

namespace tavrix::py {

// A one-dimensional float64 array taking over `data`.
Ref float_array(std::vector<double>&& data);
// A float64 array of shape (data.size() / columns, columns) taking over `data`.
Ref float_array_2d(std::vector<double>&& data, std::size_t columns);
// An unsigned 64-bit array of shape (data.size() / columns, columns) taking over `data`.
Ref u64_array_2d(std::vector<std::uint64_t>&& data, std::size_t columns);

// A getter of a list field of the held record as a new float64 array on every read (a copy:
// the array never shares the record's storage).
template <class T, std::vector<double> T::*Field>
Ref fresh_array(Object<T>& self) {
    return float_array(std::vector<double>(self.value.*Field));
}

}  // namespace tavrix::py
