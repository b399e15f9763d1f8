// The layered DXF import: one material region per mapped DXF layer.
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "tavrix/composite_dxf.hpp"
#include "tavrix/format.hpp"

namespace tavrix::composite {
namespace {

using Loop = std::vector<Point>;

// Holds one layer's closed loops and open pieces apart from every other layer, so the stitching
// below never joins pieces across layers.
struct LayerGroup {
    std::vector<Loop> closed;
    std::vector<Loop> open;
};

// The names in list notation, each between double quotes with backslash escapes.
std::string name_list(const std::vector<std::string>& names) {
    // For names {a, b} this gives [a, b], each name quoted and escaped by quoted_word.
    std::string out = "[";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += quoted_word(names[i]);
    }
    return out + "]";
}

}  // namespace

Result<CompositeGeometry> import_dxf_layers(const std::string& path, const DxfOptions& options, Stop stop) {
    // The options are refused before the file is read.
    if (auto ok = io::dxf::check_options(options); !ok) return std::unexpected(std::move(ok.error()));
    auto loaded = io::dxf::load_layered(path, options, stop);
    if (!loaded) return std::unexpected(std::move(loaded.error()));

    // std::string orders by unsigned bytes: UTF-8 byte order.
    std::map<std::string, LayerGroup> groups;
    // Keyed by layer name, so regions come out in the byte order of their layer names, whatever
    // their order in the file; the points are moved out of the loaded pieces.
    for (LayerPiece& piece : loaded->closed) groups[piece.layer].closed.push_back(std::move(piece.points));
    for (LayerPiece& piece : loaded->open) groups[piece.layer].open.push_back(std::move(piece.points));

    CompositeGeometry out;
    std::vector<std::string> skipped;
    for (auto& [layer, group] : groups) {
        const auto material = options.layer_materials.find(layer);
        // A layer with no mapped material is not an error: it is noted and reported once, after
        // the loop.
        if (material == options.layer_materials.end()) {
            skipped.push_back(layer);
            continue;
        }
        // Open pieces are stitched within their own layer only.
        const auto loops =
            io::dxf::outline_loops(std::move(group.closed), std::move(group.open), options.merge_tol, stop);
        if (stop.stopped()) return interrupted();
        // A mapped layer whose pieces form no loop adds no region and no warning.
        if (loops.empty()) continue;
        auto geometry = Geometry::from_polygons(loops, stop);
        if (!geometry) return std::unexpected(std::move(geometry.error()));
        out.regions.push_back(MaterialRegion{std::move(*geometry), material->second});
    }
    // The warning goes to stderr only; the import still succeeds when other layers gave regions.
    if (!skipped.empty()) {
        const std::string line =
            "tavrix: DXF layers with no material in layer_materials were skipped: " + name_list(skipped) + "\n";
        std::fputs(line.c_str(), stderr);
    }
    // Reached both when every layer was skipped and when no mapped layer formed a loop.
    if (out.regions.empty()) {
        return fail(ErrorKind::NonPositiveArea, "no DXF layer with closed loops matched a material in layer_materials");
    }
    return out;
}

}  // namespace tavrix::composite
