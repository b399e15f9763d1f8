// Sorting long lists with polls of the caller's Stop (the lists of an import, the points and
// boxes of a construction): std::sort gives no chance to stop, and a list of millions takes it a
// few tenths of a second. Short runs are
// sorted on their own, then merged pairwise, a poll every thousand elements placed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "tavrix/interrupt.hpp"

namespace tavrix::ops {

// Sorts `v` by `less` (a strict weak order), stably. False when `stop` stopped it, `v` then
// holding its elements in no particular order. T must be default-constructible.
template <class T, class Less>
bool sort_polled(std::vector<T>& v, Less less, Stop stop) {
    constexpr std::size_t kRun = 1024;  // elements sorted or placed between two polls
    const std::size_t n = v.size();
    for (std::size_t lo = 0; lo < n; lo += kRun) {
        if (stop.requested()) return false;
        std::stable_sort(v.begin() + static_cast<std::ptrdiff_t>(lo),
                         v.begin() + static_cast<std::ptrdiff_t>(std::min(lo + kRun, n)), less);
    }
    if (n <= kRun) return true;
    std::vector<T> merged(n);
    for (std::size_t width = kRun; width < n; width *= 2) {
        std::size_t out = 0;
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            std::size_t i = lo, j = mid;
            while (i < mid || j < hi) {
                if (out % kRun == 0 && stop.requested()) return false;
                // Ties go to the left run: the sort stays stable.
                const bool right = j < hi && (i == mid || less(v[j], v[i]));
                merged[out++] = std::move(right ? v[j++] : v[i++]);
            }
        }
        v.swap(merged);
    }
    return true;
}

}  // namespace tavrix::ops
