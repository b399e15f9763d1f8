// Fuzz target of the DXF reader: any bytes, read as a drawing in whichever form they claim,
// tessellated and chained as an import would, then built into a geometry, meshed and solved as
// a user's analysis of the imported drawing would be. It must never crash, hang or read out of
// bounds; every refusal is an ordinary error result.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analyse.hpp"
#include "tavrix/geometry.hpp"
#include "tavrix/io/dxf.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tavrix;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto drawing = io::dxf::parse(bytes);
    if (!drawing) return 0;
    auto pieces = io::dxf::to_pieces(*drawing, io::dxf::unit_factor(drawing->insunits), 64);
    if (!pieces) return 0;
    std::vector<std::vector<Point>> closed, open;
    for (LayerPiece& piece : pieces->closed) closed.push_back(std::move(piece.points));
    for (LayerPiece& piece : pieces->open) open.push_back(std::move(piece.points));
    const auto loops = io::dxf::outline_loops(std::move(closed), std::move(open), 1e-6);
    if (loops.empty()) return 0;
    auto geometry = Geometry::from_polygons(loops);
    if (!geometry) return 0;
    fuzz::mesh_and_solve(*geometry);
    return 0;
}
