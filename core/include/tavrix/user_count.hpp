// Counts that come from users (a number of points, entries, samples, combinations) size
// allocations; each is checked against its limit before anything is allocated, so that an
// absurd request is an error instead of an exhausted memory.
#pragma once

#include <cstdint>
#include <string_view>

#include "tavrix/error.hpp"

namespace tavrix {

// The limit of most user counts: entries of a prestress state, diagram orientations,
// stations per wall, combinations of one action set.
inline constexpr std::uint64_t kMaxUserCount = 1'000'000;

// Nothing when value <= limit; otherwise UnsupportedOperation
// "<name> <value> exceeds the supported maximum <limit>".
Result<void> check_user_count(std::string_view name, std::uint64_t value, std::uint64_t limit = kMaxUserCount);

}  // namespace tavrix
