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

// Both imports hold the lock; a Ctrl-C stops them in every phase, the wait for a file that is a
// pipe included.
Ref import_dxf(Args& a) {
    const auto path = a.get<std::string>("path");
    const DxfOptions options = common_options(a);
    return to_py(interruptible([&](Stop stop) { return io::dxf::import_dxf(path, options, stop); }));
}

Ref import_dxf_composite(Args& a) {
    const auto path = a.get<std::string>("path");
    DxfOptions given;
    given.layer_materials = a.get<std::map<std::string, material::Material>>("layer_materials");
    const DxfOptions options = common_options(a, std::move(given));
    return to_py(interruptible([&](Stop stop) { return composite::import_dxf_layers(path, options, stop); }));
}

}  // namespace

MethodDef import_dxf_function() { return function<&import_dxf>(doc::import_dxf); }
MethodDef import_dxf_composite_function() { return function<&import_dxf_composite>(doc::import_dxf_composite); }

}  // namespace tavrix::py
