#include "ops/box_index.hpp"

#include <cmath>

namespace tavrix::ops {
namespace {

// A box over more cells than this is searched from every point.
constexpr std::int64_t kMaxCellsPerBox = 16;
// Cells per axis: about the square root of the number of boxes, at most this.
constexpr std::int64_t kMaxCellsPerAxis = 1 << 20;

}  // namespace

BoxIndex::BoxIndex(std::span<const IBox> boxes, std::span<const double> sizes)
    : boxes_(boxes.begin(), boxes.end()), sizes_(sizes.begin(), sizes.end()), rank_(boxes.size()) {
    const std::size_t n = boxes_.size();
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    // Sizes are finite (areas of grid rings); ties keep index order.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return sizes_[a] < sizes_[b]; });
    for (std::uint32_t k = 0; k < n; ++k) rank_[order[k]] = k;
    if (n == 0) return;
    IBox all;
    for (const IBox& b : boxes_) {
        all.widen(IPoint{b.xmin, b.ymin});
        all.widen(IPoint{b.xmax, b.ymax});
    }
    origin_ = IPoint{all.xmin, all.ymin};
    const auto per_axis = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::sqrt(static_cast<double>(n))), 1,
                                                   kMaxCellsPerAxis);
    const std::int64_t extent = std::max(all.xmax - all.xmin, all.ymax - all.ymin);
    size_ = std::max<std::int64_t>(extent / per_axis + 1, 1);
    for (const std::uint32_t i : order) {
        const IBox& b = boxes_[i];
        const std::int64_t x0 = cell(b.xmin - origin_.x), x1 = cell(b.xmax - origin_.x);
        const std::int64_t y0 = cell(b.ymin - origin_.y), y1 = cell(b.ymax - origin_.y);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerBox) {
            big_.push_back(i);
            continue;
        }
        for (std::int64_t cx = x0; cx <= x1; ++cx)
            for (std::int64_t cy = y0; cy <= y1; ++cy) cells_[key(cx, cy)].push_back(i);
    }
}

}  // namespace tavrix::ops
