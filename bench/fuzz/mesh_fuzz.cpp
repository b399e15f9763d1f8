// Fuzz target of geometry construction, meshing and analysis: the bytes describe rings drawn
// the way careless or hostile drawings are (slivers, spikes, slits, near-touching edges, tiny
// islands far from the rest, coordinates from 1e-6 to 1e10 mm), which are built into a
// Geometry, meshed with a small budget and solved, and meshed again as two regions of a
// composite section. Nothing may crash, hang or read out of bounds; every refusal is an
// ordinary error result.
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "analyse.hpp"
#include "bytes.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/mesh.hpp"

namespace {

using tavrix::Point;
using tavrix::Ring;
using tavrix::fuzz::Bytes;
using tavrix::fuzz::decade;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    Bytes in(data, size);
    // The drawing's size (1e-6 ... 1e6 mm) and where it sits (0 ... 1e10 mm from the origin).
    const double scale = decade(in, -6, 6);
    // The bytes are read in one order whatever the compiler: the order in which a call's
    // arguments or an operator's operands are evaluated is unspecified, and builds by clang and
    // by g++ drew an input transposed, so a finding did not replay across them.
    const double sign = in.byte() % 2 ? 1.0 : -1.0;
    const double offset = sign * (in.byte() % 4 == 0 ? 0.0 : decade(in, -6, 10));
    auto at = [&](double u, double v) { return Point{offset + scale * u, offset + scale * v}; };
    // The next point of the drawing from two values, x first, each times `reach`.
    auto next_at = [&](double reach) {
        const double u = in.unit() * reach;
        const double v = in.unit() * reach;
        return at(u, v);
    };

    std::vector<Ring> rings(1);
    while (!in.empty() && rings.size() <= 64) {
        Ring& ring = rings.back();
        const Point last = ring.empty() ? at(0.0, 0.0) : ring.back();
        switch (in.byte() % 8) {
            case 0:
            case 1:  // an ordinary vertex
                ring.push_back(next_at(1.0));
                break;
            case 2: {  // a spike: out far, back next to where it started
                const double reach = decade(in, 0, 9);
                ring.push_back(next_at(reach));
                const double gap = scale * decade(in, -12, 0);
                ring.push_back(Point{last.x + gap * in.unit(), last.y + gap * in.unit()});
                break;
            }
            case 3: {  // a slit: in to a point and out again a hair's breadth beside the way in
                const Point tip = next_at(1.0);
                const double gap = scale * decade(in, -12, -3);
                ring.push_back(tip);
                ring.push_back(Point{last.x + gap, last.y});
                break;
            }
            case 4:  // a vertex next to an earlier one, of any ring (near-touching edges)
                if (!rings.front().empty()) {
                    const Ring& other = rings[in.byte() % rings.size()];
                    if (!other.empty()) {
                        const Point p = other[in.byte() % other.size()];
                        const double gap = scale * decade(in, -15, -1);
                        ring.push_back(Point{p.x + gap * in.unit(), p.y + gap * in.unit()});
                    }
                }
                break;
            case 5: {  // a tiny island, possibly far from the rest
                const double far = decade(in, 0, 10);
                const Point c = next_at(far);
                const double r = scale * decade(in, -9, 0);
                rings.push_back(Ring{c, Point{c.x + r, c.y}, Point{c.x, c.y + r}});
                rings.emplace_back();
                break;
            }
            case 6:  // the ring traced again (self-overlap)
                if (!ring.empty() && ring.size() < 256) {
                    const std::size_t n = ring.size();
                    for (std::size_t i = 0; i < n; ++i) ring.push_back(ring[i]);
                }
                break;
            default:  // close the ring and start another
                rings.emplace_back();
                break;
        }
    }
    std::erase_if(rings, [](const Ring& r) { return r.empty(); });
    if (rings.empty()) return 0;
#ifdef TAVRIX_FUZZ_PRINT  // replaying a finding: the rings as a Python literal
    tavrix::fuzz::print_rings(size % 2 == 0 ? "from_polygons " : "from_contours ", rings);
#endif

    auto geometry = (size % 2 == 0) ? tavrix::Geometry::from_polygons(rings)
                                    : tavrix::Geometry::from_contours(std::span<const Ring>(rings).first(1),
                                                                      std::span<const Ring>(rings).subspan(1));
    if (geometry) tavrix::fuzz::mesh_and_solve(*geometry);

    // The same rings as two regions of a composite mesh, the first ring and the others, each
    // with its own element size: the composite mesher classifies its parts by region and
    // re-seeds elements too large for theirs.
    const std::span<const Ring> all(rings);
    if (all.size() >= 2) {
        auto first = tavrix::Geometry::from_polygons(all.first(1));
        auto others = tavrix::Geometry::from_polygons(all.subspan(1));
        if (first && others) {
            const std::vector<tavrix::Geometry> regions{*first, *others};
            const double area = first->net_area() + others->net_area();
            const std::vector<double> sizes{area / 64.0, area / 16.0};
            (void)tavrix::Mesh::generate_composite(regions, sizes, tavrix::MeshOptions{area / 64.0, 30.0, 256});
        }
    }
    return 0;
}
