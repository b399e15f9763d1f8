// The DXB form: after the 19-byte sentinel, a sequence of items, each one byte of item type
// followed by the item's fields, little-endian:
//   w  16-bit signed integer
//   f  64-bit IEEE double
//   s  text ending in a zero byte
//   n  a number: in integer mode a 16-bit integer times the current scale factor, in
//      floating-point mode a double
//   a  an angle in degrees: in integer mode a 32-bit integer of millionths of a degree
//   u  a bulge: in integer mode a 32-bit integer of 65536ths
// Integer mode holds until a number-mode item (135) sets floating-point mode. A vertex item
// belongs to the polyline item before it, until the sequence end (17); a bulge item (133)
// gives the bulge of the segment that starts at the vertex read just before it. Item type 0,
// or the end of the data, ends the drawing.
#include <bit>

#include "io/dxf/reader.hpp"
#include "tavrix/format.hpp"

namespace tavrix::io::dxf::detail {
namespace {

struct Item {
    unsigned char type;
    std::string_view fields;
};

constexpr Item kItems[] = {
    {1, "nnnn"},           // line: from x, y, to x, y
    {2, "nn"},             // point
    {3, "nnn"},            // circle: centre x, y, radius
    {8, "nnnaa"},          // arc: centre x, y, radius, start, end
    {9, "nnnnnnnn"},       // trace
    {11, "nnnnnnnn"},      // solid
    {17, ""},              // sequence end
    {19, "w"},             // polyline: closure flag
    {20, "nn"},            // vertex
    {21, "nnnnnn"},        // 3D line: from x, y, z, to x, y, z
    {22, "nnnnnnnnnnnn"},  // 3D face
    {128, "f"},            // scale factor of integer numbers
    {129, "s"},            // new layer
    {130, "nn"},           // line extension: to x, y from the end of the last line
    {131, "nnnn"},         // trace extension
    {132, "nn"},           // block base
    {133, "u"},            // bulge
    {134, "nn"},           // width
    {135, "w"},            // number mode: 0 integer, otherwise floating point
    {136, "w"},            // new colour
    {137, "nnn"},          // 3D line extension: to x, y, z
};

const Item* find_item(unsigned char type) {
    for (const Item& item : kItems) {
        if (item.type == type) return &item;
    }
    return nullptr;
}

class DxbReader {
public:
    explicit DxbReader(std::string_view bytes) : data_(bytes), pos_(kDxbSentinel.size()) {}

    Result<Drawing> run(Stop stop) {
        std::uint64_t count = 0;
        while (pos_ < data_.size()) {
            if (++count % kPollEvery == 0 && stop.requested()) return interrupted();
            const std::size_t start = pos_;
            const auto type = static_cast<unsigned char>(data_[pos_++]);
            if (type == 0) break;
            const Item* item = find_item(type);
            if (!item) {
                return load_error(fill("byte {}: unknown DXB item type {}", std::to_string(start),
                                       std::to_string(type)));
            }
            std::size_t count = 0;
            for (const char field : item->fields) {
                if (!read_field(field, values_[count++])) {
                    return load_error(fill("byte {}: the file ends inside a DXB item", std::to_string(start)));
                }
            }
            handle(type);
        }
        end_polyline();
        return std::move(drawing_);
    }

private:
    bool take(std::size_t n, std::uint64_t& bits) {
        if (data_.size() - pos_ < n) return false;
        bits = 0;
        for (std::size_t i = n; i-- > 0;) bits = (bits << 8) | static_cast<unsigned char>(data_[pos_ + i]);
        pos_ += n;
        return true;
    }

    bool read_field(char field, double& out) {
        std::uint64_t bits = 0;
        const bool floating = float_mode_ || field == 'f';
        if (field == 's') {
            const std::size_t nul = data_.find('\0', pos_);
            if (nul == std::string_view::npos) return false;
            text_ = data_.substr(pos_, nul - pos_);
            pos_ = nul + 1;
            return true;
        }
        if (field == 'w') {
            if (!take(2, bits)) return false;
            out = static_cast<std::int16_t>(bits);
            return true;
        }
        if (floating) {
            if (!take(8, bits)) return false;
            out = std::bit_cast<double>(bits);
            return true;
        }
        if (field == 'n') {
            if (!take(2, bits)) return false;
            out = static_cast<std::int16_t>(bits) * scale_;
            return true;
        }
        if (!take(4, bits)) return false;
        out = static_cast<std::int32_t>(bits) / (field == 'a' ? 1e6 : 65536.0);
        return true;
    }

    void add(Shape shape) { drawing_.entities.push_back(Entity{layer_, std::move(shape)}); }

    void end_polyline() {
        if (!in_polyline_) return;
        in_polyline_ = false;
        add(std::move(polyline_));
        polyline_ = Polyline{};
    }

    void handle(unsigned char type) {
        const double* v = values_;
        const bool polyline_item = type == 20 || type == 133 || type == 134;
        if (in_polyline_ && !polyline_item && type != 129 && type != 128 && type != 135 && type != 136) {
            end_polyline();
        }
        switch (type) {
            case 1: line({v[0], v[1]}, {v[2], v[3]}); break;
            case 21: line({v[0], v[1]}, {v[3], v[4]}); break;
            case 130: case 137: line(last_end_, {v[0], v[1]}); break;
            case 3: add(Circle{{v[0], v[1]}, v[2]}); break;
            case 8: add(Arc{{v[0], v[1]}, v[2], v[3], v[4]}); break;
            case 19:
                in_polyline_ = true;
                polyline_.flags = v[0] != 0.0 ? 1 : 0;
                break;
            case 20:
                if (in_polyline_) polyline_.vertices.push_back(Vertex{v[0], v[1], 0.0});
                break;
            case 133:
                if (in_polyline_ && !polyline_.vertices.empty()) polyline_.vertices.back().bulge = v[0];
                break;
            case 128: scale_ = v[0]; break;
            case 129: layer_ = decode_text(text_, TextEncoding{}); break;
            case 135: float_mode_ = v[0] != 0.0; break;
            default: break;  // points, traces, solids, faces, widths, colours, block base
        }
    }

    void line(Point a, Point b) {
        add(Line{a, b});
        last_end_ = b;
    }

    std::string_view data_;
    std::size_t pos_;
    double values_[12] = {};
    std::string_view text_;
    bool float_mode_ = false;
    double scale_ = 1.0;
    std::string layer_ = "0";
    Point last_end_;
    bool in_polyline_ = false;
    Polyline polyline_;
    Drawing drawing_;
};

}  // namespace

Result<Drawing> parse_dxb(std::string_view bytes, Stop stop) { return DxbReader(bytes).run(stop); }

}  // namespace tavrix::io::dxf::detail
