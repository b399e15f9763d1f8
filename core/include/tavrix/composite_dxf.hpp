// A DXF drawing read as a composite section: one material region per DXF layer.
#pragma once

#include <string>

#include "tavrix/composite.hpp"
#include "tavrix/error.hpp"
#include "tavrix/io/dxf.hpp"

namespace tavrix::composite {

// The drawing at `path` loaded with `options` (io::dxf::load_layered), its closed loops and
// open pieces grouped by layer (layers in UTF-8 byte order), each layer that
// options.layer_materials maps (exact, case-sensitive names) made one region: its closed
// loops and the loops io::dxf::chain_open stitches from its open pieces, nesting deciding the
// holes, filled with the mapped material. A layer whose loops all have fewer than 3 points
// makes no region. The layers without a material are listed on standard error, once:
// "tavrix: DXF layers with no material in layer_materials were skipped: [\"A\", \"b\"]".
//
// Errors: that of io::dxf::check_options, before any work; those of the load; that of
// Geometry::from_polygons for a layer whose loops make no geometry; NonPositiveArea "no DXF
// layer with closed loops matched a material in layer_materials" when no region is made
// (written after the warning); Interrupted when `stop` stops the loading, the stitching or the
// construction of a region (the warning is then not written).
Result<CompositeGeometry> import_dxf_layers(const std::string& path, const DxfOptions& options, Stop stop = {});

}  // namespace tavrix::composite
