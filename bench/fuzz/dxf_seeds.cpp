// Writes the seed corpus of the DXF fuzz target: small drawings in text DXF, binary DXF (both
// code layouts) and DXB, with every supported entity, written by the unit tests' writers; and
// drawings of lines that meet four at a point (a hole touching its outline) and of a line with a
// value that is not finite.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "test_dxf_writer.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dxf_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::filesystem::create_directories(dir);
    auto save = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    dxftest::DxfWriter w;
    w.header(6)
        .line("Walls", 0, 0, 100, 0)
        .circle("holes", 50, 50, 10)
        .arc("Walls", 0, 0, 100, 0, 90)
        .lwpolyline("Deck", true, {{0, 0, 0}, {200, 0, 1}, {200, 100, 0}})
        .polyline("DECK", false, {{0, 0}, {10, 0, -1}, {20, 0}})
        .spline("Walls", 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {{0, 0}, {10, 20}, {30, 20}, {40, 0}, {50, 5}})
        .spline("Fit", 3, {0, 1}, {{0, 0}, {1, 1}}, {{0, 0}, {5, 5}, {9, 0}})
        .end();
    save("every_entity.dxf", w.text());
    save("every_entity_crlf.dxf", "\xEF\xBB\xBF" + w.text(true));
    save("every_entity_r13.dxf", w.binary(true));
    save("every_entity_r12.dxf", w.binary(false));
    dxftest::DxbWriter integer;
    integer.scale_factor(0.5).line(0, 0, 100, 0).line_extension(100, 50).layer("Steel").circle(5, 5, 2);
    integer.arc(0, 0, 40, 350, 10).polyline(true, {{0, 0, 0}, {60, 0, 0.5}, {60, 30, 0}}).point(1, 1).colour(2);
    save("integer.dxb", integer.bytes());
    dxftest::DxbWriter floating;
    floating.float_mode().line(0, 0, 1.5, 0).arc(0, 0, 4, 0, 270).polyline(false, {{0, 0, 0.25}, {6, 0, 0}});
    save("floating.dxb", floating.bytes());
    dxftest::DxfWriter touching;
    touching.header(4);
    for (const auto& [x0, y0, x1, y1] : {std::array{0.0, 0.0, 2.0, 0.0}, std::array{2.0, 0.0, 4.0, 0.0},
                                         std::array{4.0, 0.0, 4.0, 4.0}, std::array{4.0, 4.0, 0.0, 4.0},
                                         std::array{0.0, 4.0, 0.0, 0.0}, std::array{2.0, 0.0, 3.0, 1.0},
                                         std::array{3.0, 1.0, 1.0, 1.0}, std::array{1.0, 1.0, 2.0, 0.0}})
        touching.line("0", x0, y0, x1, y1);
    save("touching_hole.dxf", touching.end().text());
    dxftest::DxfWriter not_finite;
    not_finite.header(4).line("0", 0, 0, 1, 0).line("0", 1, 0, NAN, 1).line("0", NAN, 1, 0, 0).end();
    save("nan_line.dxf", not_finite.text());
    std::printf("wrote 8 seeds to %s\n", dir.c_str());
    return 0;
}
