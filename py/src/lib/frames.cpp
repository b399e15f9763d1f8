// Effort frames from Python: the transformation of an effort into the analysis frame,
// and the frames of a ConcreteSection.
#include "concrete_section_methods.hpp"
#include "docs/frames.hpp"
#include "finite_args.hpp"
#include "tavrix/format.hpp"

namespace tavrix::py {
namespace {

Ref frame_tuple(const rc::ResolvedFrame& f) { return to_py(std::tuple{f.x0, f.y0, f.angle}); }

// These two take and give the triple as the frame transformation writes it: `mx` is the first
// moment along the frame's x axis (sum of force times x', the engine's m_y) and gains n x0, `my`
// the one along its y axis (m_x), which gains n y0.
Ref transformed(const rc::ResolvedFrame& frame, double n, double mx, double my) {
    return analysis_order_tuple(frame.to_analysis({.n = n, .m_x = my, .m_y = mx}));
}

// The effort (n, mx, my) of a transformation, each component finite.
struct EffortArgs {
    double n, mx, my;
    explicit EffortArgs(Args& a)
        : n(finite_arg(a, "n", "axial force n")), mx(finite_arg(a, "mx", "moment mx")),
          my(finite_arg(a, "my", "moment my")) {}
};

Ref transform_effort(Args& a) {
    const EffortArgs e(a);
    const rc::ResolvedFrame frame{finite_arg(a, "x0", "frame origin x0"), finite_arg(a, "y0", "frame origin y0"),
                                  finite_arg(a, "angle", "frame angle")};
    return transformed(frame, e.n, e.mx, e.my);
}

Ref brut_frame(PyConcreteSection& self, Args&) {
    auto borrowed = self.borrow.shared();
    return frame_tuple(rc::resolve(rc::EffortFrame{rc::EffortFrame::Kind::Gross}, checked_section(self)));
}

Ref geometric_frame(PyConcreteSection& self, Args&) {
    auto borrowed = self.borrow.shared();
    return frame_tuple(rc::resolve(rc::EffortFrame{rc::EffortFrame::Kind::Net}, checked_section(self)));
}

// The frame words of the action sets and one more, "geometrique_brut", for the section's own
// coordinates; an unknown word is the interpreter's ValueError here.
rc::EffortFrame analysis_frame_word(const std::string& word) {
    if (ascii_lower(word) == "geometrique_brut") return rc::EffortFrame{rc::EffortFrame::Kind::Explicit};
    if (auto frame = rc::parse_frame(word)) return *frame;
    raise_value_error(rc::unknown_frame_message(word));
}

Ref effort_to_analysis(PyConcreteSection& self, Args& a) {
    auto borrowed = self.borrow.shared();
    const EffortArgs e(a);
    const rc::EffortFrame frame = analysis_frame_word(a.get<std::string>("frame"));
    return transformed(rc::resolve(frame, checked_section(self)), e.n, e.mx, e.my);
}

}  // namespace

MethodDef transform_effort_function() { return function<&transform_effort>(doc::transform_effort); }

std::vector<MethodDef> frame_methods() {
    return {
        method<&brut_frame>(doc::cs_brut_frame),
        method<&geometric_frame>(doc::cs_geometric_frame),
        method<&effort_to_analysis>(doc::cs_effort_to_analysis),
    };
}

}  // namespace tavrix::py
