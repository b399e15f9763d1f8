// Symmetric completion of a concrete section drawn as a half or a quarter: the outline and
// the regions completed as geometries, bars and tendons reflected step by step.
#include <cmath>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tavrix/format.hpp"
#include "tavrix/rc/section.hpp"
#include "tavrix/symmetry.hpp"

namespace tavrix::rc {
namespace {

// Two positions closer than this in x and in y are one bar (or one tendon).
constexpr double kSamePosition = 1e-9;

// The open contours of the geometry of `outers` less `holes`, completed by the mirror steps.
Result<Geometry::Contours> completed_contours(std::span<const Ring> outers, std::span<const Ring> holes,
                                              std::span<const MirrorStep> steps) {
    auto drawn = Geometry::from_contours(outers, holes);
    if (!drawn) return std::unexpected(std::move(drawn.error()));
    auto whole = symmetry::complete_geometry(drawn->polygons(), steps);
    if (!whole) return std::unexpected(std::move(whole.error()));
    return whole->contours();
}

void reflect(Bar& bar, MirrorStep step) {
    if (step == MirrorStep::ReflectX) bar.x = -bar.x;
    else bar.y = -bar.y;
}

// A tendon's direction components turn with it: across x = 0 its alpha_y changes sign, across
// y = 0 its alpha_z.
void reflect(Tendon& tendon, MirrorStep step) {
    if (step == MirrorStep::ReflectX) {
        tendon.x = -tendon.x;
        tendon.alpha_y = -tendon.alpha_y;
    } else {
        tendon.y = -tendon.y;
        tendon.alpha_z = -tendon.alpha_z;
    }
}

// The positions listed so far, ordered by x then y, for the test "an item already stands
// within the tolerance of this position" in logarithmic time, so that sections with many
// bars complete without a quadratic search. A position with a coordinate that is not finite is
// never within the tolerance of another (the difference is infinite or NaN), so it is neither
// kept nor ever found.
class ListedPositions {
public:
    void add(double x, double y) {
        if (std::isfinite(x) && std::isfinite(y)) points_.emplace(x, y);
    }

    bool near(double x, double y) const {
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        // A window a little wider than the tolerance, so that the rounding of its ends never
        // leaves a candidate out; the exact test decides.
        const double wx = window(x), wy = window(y);
        auto it = points_.lower_bound({x - wx, y - wy});
        while (it != points_.end() && it->first <= x + wx) {
            const double px = it->first;
            if (it->second < y - wy) {
                it = points_.lower_bound({px, y - wy});  // up to the window within this x
            } else if (it->second <= y + wy) {
                if (std::fabs(px - x) <= kSamePosition && std::fabs(it->second - y) <= kSamePosition) return true;
                ++it;
            } else {
                it = points_.upper_bound({px, std::numeric_limits<double>::infinity()});  // the next x
            }
        }
        return false;
    }

private:
    static double window(double v) noexcept { return 2.0 * kSamePosition + std::fabs(v) * 1e-15; }

    std::set<std::pair<double, double>> points_;
};

// For each step, the image of every item listed before the step, appended in order unless an
// item already listed (images of this step included) stands at the image's position.
template <class Item>
void mirror_items(std::vector<Item>& items, std::span<const MirrorStep> steps) {
    ListedPositions listed;
    for (const Item& item : items) listed.add(item.x, item.y);
    for (const MirrorStep step : steps) {
        const std::size_t before = items.size();
        for (std::size_t i = 0; i < before; ++i) {
            Item image = items[i];
            reflect(image, step);
            if (listed.near(image.x, image.y)) continue;
            listed.add(image.x, image.y);
            items.push_back(std::move(image));
        }
    }
}

}  // namespace

Result<ConcreteSection> ConcreteSection::complete_symmetry(Symmetry symmetry) const {
    const std::span<const MirrorStep> steps = symmetry.mirror_steps();

    auto outline = completed_contours(std::span<const Ring>(&outer, 1), holes, steps);
    if (!outline) return std::unexpected(std::move(outline.error()));
    if (outline->outers.size() != 1)
        return fail(ErrorKind::UnsupportedOperation,
                    fill("symmetric completion produced {} exterior rings; a ConcreteSection holds a single outer "
                         "contour",
                         std::to_string(outline->outers.size())));

    ConcreteSection out;
    out.concrete = concrete;
    out.section_type = section_type;
    out.outer = std::move(outline->outers.front());
    out.holes = std::move(outline->holes);

    for (const ConcreteRegion& region : regions) {
        auto completed = completed_contours(std::span<const Ring>(&region.polygon, 1), {}, steps);
        if (!completed) return std::unexpected(std::move(completed.error()));
        for (Ring& ring : completed->outers) out.regions.push_back(ConcreteRegion{region.material, std::move(ring)});
    }

    out.bars = bars;
    mirror_items(out.bars, steps);
    out.tendons = tendons;
    mirror_items(out.tendons, steps);
    out.zones = zones;
    return out;
}

}  // namespace tavrix::rc
