// Effort frames from Python: the transformation of an effort triple into the analysis frame.
#include "docs/frames.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

Ref transform_effort(Args& a) {
    const double n = a.get<double>("n");
    const double mx = a.get<double>("mx");
    const double my = a.get<double>("my");
    const rc::ResolvedFrame frame{a.get<double>("x0"), a.get<double>("y0"), a.get<double>("angle")};
    return to_py(frame.to_analysis(n, mx, my));
}

}  // namespace

MethodDef transform_effort_function() { return function<&transform_effort>(doc::transform_effort); }

}  // namespace tavrix::py
