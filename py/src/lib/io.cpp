// The DXF import functions: the whole drawing as one Geometry, or one material region per layer.
#include "docs/composite.hpp"
#include "docs/io.hpp"
#include "registry.hpp"
#include "tavrix/composite_dxf.hpp"
#include "tavrix/io/dxf.hpp"

namespace tavrix::py {
namespace {

// The options both imports share, converted after the arguments that precede them.
DxfOptions common_options(Args& a, DxfOptions options = {}) {
    options.arc_segments = a.get<std::uint64_t>("arc_segments");
    options.merge_tol = a.get<double>("merge_tol");
    options.unit_scale = a.get<std::optional<double>>("unit_scale");
    return options;
}

Ref import_dxf(Args& a) {
    const auto path = a.get<std::string>("path");
    return to_py(io::dxf::import_dxf(path, common_options(a)));
}

Ref import_dxf_composite(Args& a) {
    const auto path = a.get<std::string>("path");
    DxfOptions options;
    options.layer_materials = a.get<std::map<std::string, material::Material>>("layer_materials");
    return to_py(composite::import_dxf_layers(path, common_options(a, std::move(options))));
}

}  // namespace

MethodDef import_dxf_function() { return function<&import_dxf>(doc::import_dxf); }
MethodDef import_dxf_composite_function() { return function<&import_dxf_composite>(doc::import_dxf_composite); }

}  // namespace tavrix::py
