/*
 * Rejects a user-given count above its limit, with a message naming the count, its value and the
 * limit.
 */
#include "tavrix/user_count.hpp"

#include <string>

namespace tavrix {

Result<void> check_user_count(std::string_view name, std::uint64_t value, std::uint64_t limit) {
    // A value equal to the limit passes.
    if (value <= limit) return {};
    std::string detail(name);
    detail += ' ';
    detail += std::to_string(value);
    detail += " exceeds the supported maximum ";
    detail += std::to_string(limit);
    return fail(ErrorKind::UnsupportedOperation, std::move(detail));
}

}  // namespace tavrix
