// Symmetric completion of a concrete section drawn as a half or a quarter: the outline and
// the regions completed as geometries, bars and tendons reflected step by step.
#include <cmath>
#include <span>
#include <string>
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

// For each step, the image of every item listed before the step, appended in order unless an
// item already listed (images of this step included) stands at the image's position.
template <class Item>
void mirror_items(std::vector<Item>& items, std::span<const MirrorStep> steps) {
    for (const MirrorStep step : steps) {
        const std::size_t before = items.size();
        for (std::size_t i = 0; i < before; ++i) {
            Item image = items[i];
            reflect(image, step);
            bool taken = false;
            for (const Item& other : items) {
                if (std::fabs(other.x - image.x) <= kSamePosition && std::fabs(other.y - image.y) <= kSamePosition) {
                    taken = true;
                    break;
                }
            }
            if (!taken) items.push_back(std::move(image));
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
