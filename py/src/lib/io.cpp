// The DXF import function.
#include "docs/io.hpp"
#include "registry.hpp"
#include "tavrix/io/dxf.hpp"

namespace tavrix::py {
namespace {

Ref import_dxf(Args& a) {
    const auto path = a.get<std::string>("path");
    DxfOptions options;
    options.arc_segments = a.get<std::uint64_t>("arc_segments");
    options.merge_tol = a.get<double>("merge_tol");
    options.unit_scale = a.get<std::optional<double>>("unit_scale");
    return to_py(io::dxf::import_dxf(path, options));
}

}  // namespace

MethodDef import_dxf_function() { return function<&import_dxf>(doc::import_dxf); }

}  // namespace tavrix::py
