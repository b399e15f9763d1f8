// Candidates for "the smallest ring that contains this one": boxes kept by size, found from a
// point they must cover, so that nesting depth does not make the search quadratic.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>
#include <unordered_map>
#include <vector>

#include "ops/grid.hpp"

namespace tavrix::ops {

class BoxIndex {
public:
    // `boxes[i]` and `sizes[i]` (any measure that grows with containment, such as area) of
    // every candidate container.
    BoxIndex(std::span<const IBox> boxes, std::span<const double> sizes);

    // Calls test(i) for the candidates whose box contains `box`, those of size at least
    // `min_size` only, in increasing size (ties in index order), until test returns true;
    // returns that candidate or -1.
    template <class Test>
    std::int64_t smallest(const IBox& box, double min_size, Test&& test) const {
        const std::vector<std::uint32_t>* local = nullptr;
        if (const auto it = cells_.find(key(cell(box.xmin - origin_.x), cell(box.ymin - origin_.y))); it != cells_.end())
            local = &it->second;
        auto first_at_least = [&](const std::vector<std::uint32_t>& list) {
            return std::lower_bound(list.begin(), list.end(), min_size,
                                    [&](std::uint32_t i, double s) { return sizes_[i] < s; }) -
                   list.begin();
        };
        std::size_t i = first_at_least(big_), j = local ? first_at_least(*local) : 0;
        const std::size_t ni = big_.size(), nj = local ? local->size() : 0;
        while (i < ni || j < nj) {
            std::uint32_t c = 0;
            if (j >= nj || (i < ni && rank_[big_[i]] < rank_[(*local)[j]])) c = big_[i++];
            else c = (*local)[j++];
            if (boxes_[c].contains(box) && test(c)) return c;
        }
        return -1;
    }

private:
    std::int64_t cell(std::int64_t v) const { return v / size_; }  // v >= 0 within the index
    static std::uint64_t key(std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint64_t>(cy);
    }

    std::vector<IBox> boxes_;
    std::vector<double> sizes_;
    std::vector<std::uint32_t> rank_;  // position in increasing size
    IPoint origin_;
    std::int64_t size_ = 1;
    std::vector<std::uint32_t> big_;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

}  // namespace tavrix::ops
