// From (group code, value) pairs to the drawing model: the HEADER variables and the
// entities of the ENTITIES section, each filled through one table of group code -> field.
#include <utility>

#include "io/dxf/reader.hpp"
#include "tavrix/format.hpp"

namespace tavrix::io::dxf {
namespace detail {
namespace {

// The kinds of entity that are read. Every other entity name maps to None, and while the current
// kind is None the pairs that follow are skipped until the next code 0.
enum class Kind : std::uint8_t { None, Line, Arc, Circle, LwPolyline, Polyline, Vertex, Spline };

// Matched exactly and case-sensitively against the trimmed text of a code 0 pair by kind_of.
constexpr std::pair<std::string_view, Kind> kEntityNames[] = {
    {"LINE", Kind::Line},         {"ARC", Kind::Arc},           {"CIRCLE", Kind::Circle},
    {"LWPOLYLINE", Kind::LwPolyline}, {"POLYLINE", Kind::Polyline}, {"VERTEX", Kind::Vertex},
    {"SPLINE", Kind::Spline},
};

// Where a value goes in the record under construction.
enum class Field : std::uint8_t {
    Layer,
    X0, Y0,            // LINE start; ARC and CIRCLE centre
    X1, Y1,            // LINE end
    Radius, StartAngle, EndAngle,
    Flags, Degree,
    NewVertexX,        // LWPOLYLINE: each 10 opens a vertex
    VertexX, VertexY, VertexBulge, VertexFlags,  // the latest vertex
    Knot,
    NewControlX, ControlY,
    NewFitX, FitY,
};

// One row maps a group code of one kind to a field. A code that has no row for the current kind is
// ignored.
struct Rule {
    Kind kind;
    int code;
    Field field;
};

// Walker applies the first row whose kind and code both match. For LWPOLYLINE, each 10 opens a
// vertex that later 20 and 42 pairs fill. For example, 10 1, 20 2, 10 3, 20 4 gives the vertices
// (1,2) and (3,4).
constexpr Rule kRules[] = {
    {Kind::Line, 8, Field::Layer},         {Kind::Line, 10, Field::X0},
    {Kind::Line, 20, Field::Y0},           {Kind::Line, 11, Field::X1},
    {Kind::Line, 21, Field::Y1},

    {Kind::Arc, 8, Field::Layer},          {Kind::Arc, 10, Field::X0},
    {Kind::Arc, 20, Field::Y0},            {Kind::Arc, 40, Field::Radius},
    {Kind::Arc, 50, Field::StartAngle},    {Kind::Arc, 51, Field::EndAngle},

    {Kind::Circle, 8, Field::Layer},       {Kind::Circle, 10, Field::X0},
    {Kind::Circle, 20, Field::Y0},         {Kind::Circle, 40, Field::Radius},

    {Kind::LwPolyline, 8, Field::Layer},   {Kind::LwPolyline, 70, Field::Flags},
    {Kind::LwPolyline, 10, Field::NewVertexX}, {Kind::LwPolyline, 20, Field::VertexY},
    {Kind::LwPolyline, 42, Field::VertexBulge},

    {Kind::Polyline, 8, Field::Layer},     {Kind::Polyline, 70, Field::Flags},

    // A VERTEX fills the latest vertex of its POLYLINE; its own layer is not used.
    {Kind::Vertex, 10, Field::VertexX},    {Kind::Vertex, 20, Field::VertexY},
    {Kind::Vertex, 42, Field::VertexBulge}, {Kind::Vertex, 70, Field::VertexFlags},

    {Kind::Spline, 8, Field::Layer},       {Kind::Spline, 71, Field::Degree},
    {Kind::Spline, 40, Field::Knot},       {Kind::Spline, 10, Field::NewControlX},
    {Kind::Spline, 20, Field::ControlY},   {Kind::Spline, 11, Field::NewFitX},
    {Kind::Spline, 21, Field::FitY},
};

// VERTEX flag of a spline frame control point: a point of the polyline's control frame, not
// of the polyline itself (the fitted vertices follow it in the same sequence).
constexpr std::int64_t kFrameControlVertex = 16;

// The record under construction: one flat set of fields, read by kind when it is finished.
struct Work {
    Kind kind = Kind::None;
    // Stays "0" when the entity has no code 8. It is kept as given and decoded only when the
    // entity is finished.
    std::string_view layer = "0";
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    double radius = 0.0, start = 0.0, end = 0.0;
    std::int32_t flags = 0;
    std::int32_t degree = 0;
    std::vector<Vertex> vertices;
    // to_shape indexes this by vertex position. Walker::control pushes one entry here each time it
    // pushes a vertex, so both vectors keep the same length.
    std::vector<std::int64_t> vertex_flags;  // POLYLINE only, parallel to `vertices`
    std::vector<double> knots;
    std::vector<Point> control;
    std::vector<Point> fit;
};

// Layer takes the text unchanged. Flags, Degree and VertexFlags are read as integers, and every
// other field as a double. A parse failure is returned and ends the walk.
Result<void> apply(Work& w, Field field, const Pair& pair) {
    if (field == Field::Layer) {
        w.layer = pair.text;
        return {};
    }
    if (field == Field::Flags || field == Field::Degree || field == Field::VertexFlags) {
        // The accepted range covers both signed and unsigned 16-bit values.
        auto v = as_integer(pair, -32768, 65535);
        if (!v) return std::unexpected(v.error());
        if (field == Field::Flags) w.flags = static_cast<std::int32_t>(*v);
        else if (field == Field::Degree) w.degree = static_cast<std::int32_t>(*v);
        else if (!w.vertex_flags.empty()) w.vertex_flags.back() = *v;
        return {};
    }
    auto number = as_double(pair);
    if (!number) return std::unexpected(number.error());
    const double v = *number;
    switch (field) {
        case Field::X0: w.x0 = v; break;
        case Field::Y0: w.y0 = v; break;
        case Field::X1: w.x1 = v; break;
        case Field::Y1: w.y1 = v; break;
        case Field::Radius: w.radius = v; break;
        case Field::StartAngle: w.start = v; break;
        case Field::EndAngle: w.end = v; break;
        // The new vertex starts with y and bulge at 0, so a missing 20 or 42 leaves them at zero.
        case Field::NewVertexX: w.vertices.push_back(Vertex{v, 0.0, 0.0}); break;
        // A coordinate that comes before the vertex or point it belongs to is dropped, as a 20
        // before any 10 would be.
        case Field::VertexX: if (!w.vertices.empty()) w.vertices.back().x = v; break;
        case Field::VertexY: if (!w.vertices.empty()) w.vertices.back().y = v; break;
        case Field::VertexBulge: if (!w.vertices.empty()) w.vertices.back().bulge = v; break;
        case Field::Knot: w.knots.push_back(v); break;
        case Field::NewControlX: w.control.push_back(Point{v, 0.0}); break;
        case Field::ControlY: if (!w.control.empty()) w.control.back().y = v; break;
        case Field::NewFitX: w.fit.push_back(Point{v, 0.0}); break;
        case Field::FitY: if (!w.fit.empty()) w.fit.back().y = v; break;
        default: break;
    }
    return {};
}

// The vectors are moved out, so w must be reset before it is reused; both callers do this with
// Work{}. The default case is reached only by Spline, because Vertex and None never get here.
Shape to_shape(Work& w) {
    switch (w.kind) {
        case Kind::Line: return Line{{w.x0, w.y0}, {w.x1, w.y1}};
        case Kind::Arc: return Arc{{w.x0, w.y0}, w.radius, w.start, w.end};
        case Kind::Circle: return Circle{{w.x0, w.y0}, w.radius};
        case Kind::LwPolyline: return LwPolyline{w.flags, std::move(w.vertices)};
        case Kind::Polyline: {
            std::vector<Vertex> kept;
            for (std::size_t i = 0; i < w.vertices.size(); ++i) {
                // Spline frame control points are left out. For example, with flags 16, 0, 0 only
                // the second and third vertices are kept.
                if (!(w.vertex_flags[i] & kFrameControlVertex)) kept.push_back(w.vertices[i]);
            }
            return Polyline{w.flags, std::move(kept)};
        }
        default: return Spline{w.degree, std::move(w.knots), std::move(w.control), std::move(w.fit)};
    }
}

// Returns None for any name not in kEntityNames, including SEQEND, SECTION and ENDSEC.
Kind kind_of(std::string_view name) {
    for (const auto& [text, kind] : kEntityNames) {
        if (name == text) return kind;
    }
    return Kind::None;
}

// Takes pairs one at a time and tracks the section, the entity being filled and an open POLYLINE.
// Entities are added to drawing_ as they close, and finish flushes whatever is still open.
class Walker {
public:
    Result<void> pair(const Pair& p) {
        // Only the pair right after SECTION can name the section. If that pair's code is not 2,
        // the section counts as Other and the pair is still handled below.
        if (expect_section_name_) {
            expect_section_name_ = false;
            if (p.code == 2) {
                const std::string_view name = trimmed(p.text);
                section_ = name == "HEADER" ? Section::Header : name == "ENTITIES" ? Section::Entities : Section::Other;
                return {};
            }
            section_ = Section::Other;
        }
        // A code 0 always closes or opens something, whatever the section.
        if (p.code == 0) return control(trimmed(p.text));
        if (section_ == Section::Header) return header(p);
        if (section_ == Section::Entities && current_ != Kind::None) {
            // A POLYLINE and its VERTEX records fill polyline_, so work_ stays free for other
            // entities.
            Work& target = (current_ == Kind::Polyline || current_ == Kind::Vertex) ? polyline_ : work_;
            for (const Rule& rule : kRules) {
                if (rule.kind == current_ && rule.code == p.code) return apply(target, rule.field, p);
            }
        }
        return {};
    }

    bool done() const { return done_; }

    // Flushes the last entity and any POLYLINE left open when the data ends without SEQEND or EOF.
    Drawing finish() {
        end_entity();
        end_polyline();
        return std::move(drawing_);
    }

private:
    enum class Section { None, Header, Entities, Other };

    // Inside ENTITIES, a VERTEX or SEQEND that follows an open POLYLINE either adds a vertex to it
    // or closes it. Any other name closes both the current entity and the polyline before it opens
    // the next entity.
    Result<void> control(std::string_view name) {
        if (section_ == Section::Entities) {
            const Kind next = kind_of(name);
            if (polyline_.kind == Kind::Polyline && (next == Kind::Vertex || name == "SEQEND")) {
                end_entity();
                if (next == Kind::Vertex) {
                    // The vertex and its flag are pushed together so that vertex_flags stays
                    // parallel to vertices.
                    polyline_.vertices.push_back(Vertex{});
                    polyline_.vertex_flags.push_back(0);
                    current_ = Kind::Vertex;
                } else {
                    end_polyline();
                }
                return {};
            }
            end_entity();
            end_polyline();
            // SECTION, ENDSEC and EOF drop through to the section handling below. A VERTEX with no
            // open POLYLINE opens nothing, so its pairs are skipped.
            if (name != "SECTION" && name != "ENDSEC" && name != "EOF") {
                if (next == Kind::Polyline) {
                    polyline_ = Work{};
                    polyline_.kind = Kind::Polyline;
                    current_ = Kind::Polyline;
                } else if (next != Kind::Vertex) {
                    work_ = Work{};
                    work_.kind = next;
                    current_ = next;
                }
                return {};
            }
        }
        if (name == "SECTION") {
            expect_section_name_ = true;
            // The section stays None until the pair that names it arrives.
            section_ = Section::None;
        } else if (name == "ENDSEC") {
            section_ = Section::None;
        } else if (name == "EOF") {
            done_ = true;
        }
        return {};
    }

    Result<void> header(const Pair& p) {
        // A code 9 names the variable, and the pairs that follow are read against it.
        if (p.code == 9) {
            variable_ = trimmed(p.text);
        } else if (variable_ == "$INSUNITS" && p.code == 70) {
            auto v = as_integer(p, INT64_MIN, INT64_MAX);
            if (!v) return std::unexpected(v.error());
            // Values outside 0..24 are stored as 0. For example, 30 becomes 0.
            drawing_.insunits = (*v >= 0 && *v <= 24) ? static_cast<int>(*v) : 0;
        } else if (variable_ == "$ACADVER" && p.code == 1) {
            // AC1021 (2007) and later store every string in UTF-8.
            const std::string_view version = trimmed(p.text);
            // The comparison is on the text. "AC1032" >= "AC1021" is true and "AC1018" is false,
            // so the first turns on UTF-8 and the second leaves it off.
            encoding_.utf8 = version.size() == 6 && version.starts_with("AC") && version >= "AC1021";
        }
        return {};
    }

    // A POLYLINE stays open in polyline_ until its SEQEND or the next other entity.
    void end_entity() {
        // An open POLYLINE is not added here. Only end_polyline adds it.
        if (current_ == Kind::Polyline || current_ == Kind::Vertex) {
            current_ = Kind::None;
            return;
        }
        if (current_ != Kind::None) {
            // The layer is decoded with the encoding known from the header so far.
            drawing_.entities.push_back(Entity{decode_text(work_.layer, encoding_), to_shape(work_)});
        }
        current_ = Kind::None;
    }

    void end_polyline() {
        // Returns without adding anything when no POLYLINE is open, so repeated calls are
        // harmless.
        if (polyline_.kind != Kind::Polyline) return;
        drawing_.entities.push_back(Entity{decode_text(polyline_.layer, encoding_), to_shape(polyline_)});
        polyline_ = Work{};
    }

    Drawing drawing_;
    TextEncoding encoding_;
    Section section_ = Section::None;
    bool expect_section_name_ = false;
    bool done_ = false;
    // The last header variable named by a code 9.
    std::string_view variable_;
    // Which entity the current pairs fill. None means they are skipped.
    Kind current_ = Kind::None;
    Work work_;
    Work polyline_;
};

// Pulls pairs until EOF or the end of the data. The Stop is polled every kPollEvery pairs, and the
// first error from the source or the walker is returned.
template <class Source>
Result<Drawing> walk(Source source, Stop stop) {
    Walker walker;
    Pair p;
    bool any = false;
    std::uint64_t count = 0;
    while (!walker.done()) {
        if (++count % kPollEvery == 0 && stop.requested()) return interrupted();
        auto more = source.next(p);
        if (!more) return std::unexpected(more.error());
        // The source has no more pairs. This is the end of the data rather than an error.
        if (!*more) break;
        any = true;
        if (auto ok = walker.pair(p); !ok) return std::unexpected(ok.error());
    }
    // An error only when not a single pair was read. A file with pairs but no entities still gives
    // a drawing.
    if (!any) return load_error("the file holds no DXF data");
    return walker.finish();
}

}  // namespace
}  // namespace detail

Form detect_form(std::string_view bytes) {
    // The binary sentinel is checked first. Data that matches neither sentinel is read as text.
    if (bytes.starts_with(detail::kBinarySentinel)) return Form::Binary;
    if (bytes.starts_with(detail::kDxbSentinel)) return Form::Dxb;
    return Form::Text;
}

Result<Drawing> parse(std::string_view bytes, Stop stop) {
    switch (detect_form(bytes)) {
        case Form::Binary: return detail::walk(detail::BinarySource(bytes), stop);
        // DXB is not a stream of group pairs, so it goes to its own reader.
        case Form::Dxb: return detail::parse_dxb(bytes, stop);
        case Form::Text: break;
    }
    return detail::walk(detail::TextSource(bytes), stop);
}

}  // namespace tavrix::io::dxf
