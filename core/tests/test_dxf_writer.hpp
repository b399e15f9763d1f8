// Test drawings written from the definitions of the three forms: text DXF (group-code line,
// value line), binary DXF (sentinel, little-endian codes and values), and DXB (sentinel,
// one-byte item types with their fields).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace dxftest {

// One group: a code and a value. Only the field that matches kind is read by text() and binary().
struct Group {
    enum Kind { Text, Real, Integer } kind;
    int code;
    std::string text;
    double real = 0.0;
    std::int64_t integer = 0;
};

// Appends the low `bytes` bytes of bits, least significant first. For example, bits 0x042F with
// bytes 2 appends 0x2F then 0x04; any higher bytes are dropped.
inline void put_le(std::string& out, std::uint64_t bits, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// A bulge of 0 means a straight segment, and both writers then leave out the bulge item for that
// vertex.
struct BulgeVertex {
    double x, y, bulge = 0.0;
};

// A drawing as a list of groups; `text()` and `binary()` write the same groups.
class DxfWriter {
public:
    void add(int code, std::string v) { groups_.push_back({Group::Text, code, std::move(v)}); }
    void add(int code, const char* v) { groups_.push_back({Group::Text, code, std::string(v)}); }
    void add(int code, double v) { groups_.push_back({Group::Real, code, {}, v}); }
    // Integer groups need this separate name, because add(70, 1) would pick the double overload
    // and write a Real.
    void add_int(int code, std::int64_t v) { groups_.push_back({Group::Integer, code, {}, 0.0, v}); }

    // HEADER with $ACADVER and, when given, $INSUNITS; then the ENTITIES section is open.
    DxfWriter& header(std::optional<int> insunits, const char* acadver = "AC1015") {
        // The HEADER section is written and closed, then ENTITIES is opened and left open; end()
        // must be called to close it.
        add(0, "SECTION");
        add(2, "HEADER");
        add(9, "$ACADVER");
        add(1, acadver);
        if (insunits) {
            add(9, "$INSUNITS");
            add_int(70, *insunits);
        }
        add(0, "ENDSEC");
        add(0, "SECTION");
        add(2, "ENTITIES");
        return *this;
    }

    DxfWriter& line(const std::string& layer, double x0, double y0, double x1, double y1) {
        entity("LINE", layer);
        // The comma operator chains the adds in order; the z codes 30 and 31 are always written as
        // 0.
        add(10, x0), add(20, y0), add(30, 0.0), add(11, x1), add(21, y1), add(31, 0.0);
        return *this;
    }

    DxfWriter& circle(const std::string& layer, double cx, double cy, double r) {
        entity("CIRCLE", layer);
        add(10, cx), add(20, cy), add(30, 0.0), add(40, r);
        return *this;
    }

    DxfWriter& arc(const std::string& layer, double cx, double cy, double r, double start, double end) {
        entity("ARC", layer);
        add(10, cx), add(20, cy), add(30, 0.0), add(40, r), add(50, start), add(51, end);
        return *this;
    }

    DxfWriter& lwpolyline(const std::string& layer, bool closed, const std::vector<BulgeVertex>& vs) {
        entity("LWPOLYLINE", layer);
        add(100, "AcDbPolyline");
        // The vertex count (90) and the flags (70) come before the vertices. Code 42 follows a
        // vertex's 10/20 pair only when its bulge is nonzero.
        add_int(90, static_cast<std::int64_t>(vs.size()));
        add_int(70, closed ? 1 : 0);
        for (const auto& v : vs) {
            add(10, v.x), add(20, v.y);
            if (v.bulge != 0.0) add(42, v.bulge);
        }
        return *this;
    }

    DxfWriter& polyline(const std::string& layer, bool closed, const std::vector<BulgeVertex>& vs) {
        entity("POLYLINE", layer);
        // Code 66 = 1 tells the reader that VERTEX entities follow the POLYLINE. Each vertex is
        // its own entity on the same layer, and SEQEND ends the list.
        add_int(66, 1);
        add(10, 0.0), add(20, 0.0), add(30, 0.0);
        add_int(70, closed ? 1 : 0);
        for (const auto& v : vs) {
            entity("VERTEX", layer);
            add(10, v.x), add(20, v.y), add(30, 0.0);
            if (v.bulge != 0.0) add(42, v.bulge);
        }
        entity("SEQEND", layer);
        return *this;
    }

    DxfWriter& spline(const std::string& layer, int degree, const std::vector<double>& knots,
                      const std::vector<std::pair<double, double>>& control,
                      const std::vector<std::pair<double, double>>& fit = {}) {
        entity("SPLINE", layer);
        add_int(70, 8);
        add_int(71, degree);
        // The counts of knots, control points and fit points (72, 73, 74) are written before the
        // lists themselves; each list is written in the order given.
        add_int(72, static_cast<std::int64_t>(knots.size()));
        add_int(73, static_cast<std::int64_t>(control.size()));
        add_int(74, static_cast<std::int64_t>(fit.size()));
        for (double k : knots) add(40, k);
        for (auto [x, y] : control) add(10, x), add(20, y), add(30, 0.0);
        for (auto [x, y] : fit) add(11, x), add(21, y), add(31, 0.0);
        return *this;
    }

    // Starts an entity by writing its type on code 0 and its layer on code 8. The callers then add
    // the entity's own groups after it.
    DxfWriter& entity(const char* type, const std::string& layer) {
        add(0, type);
        add(8, layer);
        return *this;
    }

    DxfWriter& end() {
        add(0, "ENDSEC");
        add(0, "EOF");
        return *this;
    }

    // Codes right-aligned in three columns, as common writers do; CRLF when asked.
    std::string text(bool crlf = false) const {
        // The code is printed with "%3d", so 8 becomes "  8". Reals use %.17g, which reads back to
        // the same double, and integers are printed through long long.
        const char* nl = crlf ? "\r\n" : "\n";
        std::string out;
        char buf[64];
        for (const Group& g : groups_) {
            std::snprintf(buf, sizeof buf, "%3d", g.code);
            out += buf;
            out += nl;
            if (g.kind == Group::Text) out += g.text;
            else if (g.kind == Group::Real) std::snprintf(buf, sizeof buf, "%.17g", g.real), out += buf;
            else std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(g.integer)), out += buf;
            out += nl;
        }
        return out;
    }

    // Two-byte group codes (R13 on), or one byte with 255 escaping larger codes (R12).
    std::string binary(bool two_byte_codes = true) const {
        // The explicit length of 22 keeps the trailing NUL byte; a constructor that takes only the
        // pointer would stop at that embedded \0.
        std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
        for (const Group& g : groups_) {
            if (two_byte_codes) {
                put_le(out, static_cast<std::uint64_t>(g.code), 2);
            } else if (g.code < 255) {
                out += static_cast<char>(g.code);
            } else {
                out += static_cast<char>(255);
                put_le(out, static_cast<std::uint64_t>(g.code), 2);
            }
            // Text is written NUL-terminated, and reals are written as the 8 bytes of their IEEE
            // bits.
            if (g.kind == Group::Text) {
                out += g.text;
                out += '\0';
            } else if (g.kind == Group::Real) {
                put_le(out, std::bit_cast<std::uint64_t>(g.real), 8);
            } else {
                const auto v = static_cast<std::uint64_t>(g.integer);
                const int c = g.code;
                // Codes 90 to 99 take 4 bytes and every other integer code takes 2, so a larger
                // value is cut to its low bytes.
                put_le(out, v, (c >= 90 && c <= 99) ? 4 : 2);  // 60-79: 16-bit, 90-99: 32-bit
            }
        }
        return out;
    }

private:
    std::vector<Group> groups_;
};

// DXB items; integer mode writes 16-bit numbers (scaled by the scale factor item when given),
// floating-point mode doubles.
class DxbWriter {
public:
    // The 19-byte DXB sentinel, again with an explicit length so its trailing NUL byte is kept.
    DxbWriter() : out_("AutoCAD DXB 1.0\r\n\x1a\0", 19) {}

    // Every num and angle written after this call is a double. Items written before it stay in
    // integer form, so the order of calls matters.
    DxbWriter& float_mode() {
        item(135), word(1);
        float_ = true;
        return *this;
    }
    // The factor itself is always written as a double. After this call, integer-mode numbers are
    // divided by f and rounded: with f = 0.5, 3.2 is written as lround(6.4) = 6.
    DxbWriter& scale_factor(double f) {
        item(128), put_le(out_, std::bit_cast<std::uint64_t>(f), 8);
        scale_ = f;
        return *this;
    }
    DxbWriter& layer(const std::string& name) {
        item(129);
        out_ += name;
        out_ += '\0';
        return *this;
    }
    DxbWriter& line(double x0, double y0, double x1, double y1) {
        item(1), num(x0), num(y0), num(x1), num(y1);
        return *this;
    }
    DxbWriter& line_extension(double x, double y) {
        item(130), num(x), num(y);
        return *this;
    }
    DxbWriter& circle(double cx, double cy, double r) {
        item(3), num(cx), num(cy), num(r);
        return *this;
    }
    DxbWriter& arc(double cx, double cy, double r, double start_deg, double end_deg) {
        item(8), num(cx), num(cy), num(r), angle(start_deg), angle(end_deg);
        return *this;
    }
    // Item 19 carries the closed flag, each vertex is item 20, bulge 133 follows its vertex, and
    // item 17 ends the sequence. In integer mode a bulge is a 32-bit fixed value with 65536 per
    // unit, so 0.5 becomes 32768.
    DxbWriter& polyline(bool closed, const std::vector<BulgeVertex>& vs) {
        item(19), word(closed ? 1 : 0);
        for (const auto& v : vs) {
            item(20), num(v.x), num(v.y);
            if (v.bulge != 0.0) {
                item(133);
                if (float_) put_le(out_, std::bit_cast<std::uint64_t>(v.bulge), 8);
                else put_le(out_, static_cast<std::uint64_t>(static_cast<std::int32_t>(v.bulge * 65536.0)), 4);
            }
        }
        item(17);
        return *this;
    }
    DxbWriter& point(double x, double y) {
        item(2), num(x), num(y);
        return *this;
    }
    DxbWriter& colour(int c) {
        item(136), word(c);
        return *this;
    }
    // A final zero byte is appended to a copy of out_, so bytes() can be called again and more
    // items can still be added.
    std::string bytes() const { return out_ + std::string(1, '\0'); }

private:
    void item(int type) { out_ += static_cast<char>(type); }
    // The value is cut to 16 bits, so numbers outside -32768..32767 wrap around; for example,
    // 40000 becomes -25536.
    void word(int v) { put_le(out_, static_cast<std::uint64_t>(static_cast<std::int16_t>(v)), 2); }
    void num(double v) {
        if (float_) put_le(out_, std::bit_cast<std::uint64_t>(v), 8);
        else word(static_cast<int>(std::lround(v / scale_)));
    }
    // In integer mode an angle is stored in millionths of a degree in 32 bits, so 90 degrees
    // becomes 90000000.
    void angle(double deg) {
        if (float_) put_le(out_, std::bit_cast<std::uint64_t>(deg), 8);
        else put_le(out_, static_cast<std::uint64_t>(static_cast<std::int32_t>(deg * 1e6)), 4);
    }
    std::string out_;
    bool float_ = false;
    double scale_ = 1.0;
};

// A file in the test's temporary folder, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& bytes, const std::string& name = "drawing.dxf") {
        // The process id together with the static counter gives each TempFile in one run its own
        // file name.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("tavrix_dxf_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + name);
        // Binary mode writes the bytes unchanged, so CRLF text and the binary sentinels reach the
        // file exactly as built.
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace dxftest
