// The Gmsh v2 text reader: format line, blocks, tokens and numbers, element lines and tags,
// the error of every malformed file, and the two builders of imported meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tavrix/io/gmsh.hpp"

using namespace tavrix;
using io::gmsh::parse_gmsh;

namespace {

constexpr const char* kFormat = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n";

// Unit right triangles (0,0) (1,0) (0,1) and (1,0) (1,1) (0,1) sharing the edge of ids 2-3.
constexpr const char* kSquareNodes = "$Nodes\n4\n1 0 0 0\n2 1 0 0\n3 0 1 0\n4 1 1 0\n$EndNodes\n";

std::string square_t3(const std::string& first_tags = "2 0 0", const std::string& second_tags = "2 0 0") {
    return std::string(kFormat) + kSquareNodes + "$Elements\n2\n1 2 " + first_tags + " 1 2 3\n2 2 " + second_tags +
           " 2 4 3\n$EndElements\n";
}

std::string detail_of(std::string_view text) {
    auto mesh = parse_gmsh(text);
    if (mesh) return "<no error>";
    EXPECT_EQ(mesh.error().kind, ErrorKind::ImportFailed) << mesh.error().detail;
    return mesh.error().detail;
}

Point mid(Point a, Point b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

}  // namespace

TEST(GmshReader, TwoTrianglesShareOneMidsideNode) {
    auto mesh = parse_gmsh(square_t3());
    ASSERT_TRUE(mesh) << mesh.error().detail;
    // 4 file nodes, then one midside node per distinct edge: 5 edges.
    ASSERT_EQ(mesh->nodes.size(), 9u);
    EXPECT_EQ(mesh->n_corner, 4u);
    ASSERT_EQ(mesh->elements.size(), 2u);
    const Tri6 a = mesh->elements[0], b = mesh->elements[1];
    // Corners keep the file's order (ids 1 2 3 -> 0 1 2; ids 2 4 3 -> 1 3 2).
    EXPECT_EQ((std::vector<std::uint64_t>{a.c0, a.c1, a.c2}), (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_EQ((std::vector<std::uint64_t>{b.c0, b.c1, b.c2}), (std::vector<std::uint64_t>{1, 3, 2}));
    // Midside nodes in order of creation after the file's nodes; the shared edge 1-2 once.
    EXPECT_EQ((std::vector<std::uint64_t>{a.m01, a.m12, a.m20}), (std::vector<std::uint64_t>{4, 5, 6}));
    EXPECT_EQ((std::vector<std::uint64_t>{b.m01, b.m12, b.m20}), (std::vector<std::uint64_t>{7, 8, 5}));
    for (const Tri6& e : mesh->elements) {
        const auto& n = mesh->nodes;
        EXPECT_EQ(n[e.m01], mid(n[e.c0], n[e.c1]));
        EXPECT_EQ(n[e.m12], mid(n[e.c1], n[e.c2]));
        EXPECT_EQ(n[e.m20], mid(n[e.c2], n[e.c0]));
    }
    EXPECT_EQ(mesh->regions, (std::vector<std::uint64_t>{0, 0}));
    EXPECT_DOUBLE_EQ(mesh->min_angle_deg, 45.0);
    EXPECT_DOUBLE_EQ(mesh->max_area, 0.5);
    EXPECT_DOUBLE_EQ(Mesh::area_moments(*mesh).area, 1.0);
}

TEST(GmshReader, PhysicalTagsBecomeRegionsInTagOrder) {
    // Tags 7, 3, 7, 10 give regions 1, 0, 1, 2: the unit square and the one to its right, two
    // triangles each.
    const std::string text = "$Nodes\n6\n1 0 0\n2 1 0\n3 0 1\n4 1 1\n5 2 0\n6 2 1\n$EndNodes\n"
                             "$Elements\n4\n"
                             "1 2 2 7 1 1 2 3\n"
                             "2 2 2 3 1 2 4 3\n"
                             "3 2 1 7 2 5 4\n"
                             "4 2 3 10 5 6 5 6 4\n"
                             "$EndElements\n";
    auto mesh = parse_gmsh(text);
    ASSERT_TRUE(mesh) << mesh.error().detail;
    EXPECT_EQ(mesh->regions, (std::vector<std::uint64_t>{1, 0, 1, 2}));
    // The tag count decides where the node ids start: ids 2 and 5 first.
    EXPECT_EQ(mesh->elements[2].c0, 1u);
    EXPECT_EQ(mesh->elements[3].c0, 4u);

    // Tags are ordered as signed integers; tag 5 and 2 give regions 1 and 0.
    auto signed_tags = parse_gmsh(square_t3("2 5 0", "2 -4 0"));
    ASSERT_TRUE(signed_tags);
    EXPECT_EQ(signed_tags->regions, (std::vector<std::uint64_t>{1, 0}));
    auto five_two = parse_gmsh(square_t3("1 5", "1 2"));
    ASSERT_TRUE(five_two);
    EXPECT_EQ(five_two->regions, (std::vector<std::uint64_t>{1, 0}));
}

TEST(GmshReader, ElementLinesWithAndWithoutTags) {
    // "1 2 0 1 2 3": no tags, tag 0, the nodes of ids 1, 2, 3; "1 2 2 7 1 2 4 3": tag 7, the
    // nodes of ids 2, 4, 3.
    const std::string text = std::string(kSquareNodes) +
                             "$Elements\n2\n1 2 0 1 2 3\n1 2 2 7 1 2 4 3\n$EndElements\n";
    auto mesh = parse_gmsh(text);
    ASSERT_TRUE(mesh) << mesh.error().detail;
    ASSERT_EQ(mesh->elements.size(), 2u);
    const Tri6 a = mesh->elements[0], b = mesh->elements[1];
    EXPECT_EQ((std::vector<std::uint64_t>{a.c0, a.c1, a.c2}), (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_EQ((std::vector<std::uint64_t>{b.c0, b.c1, b.c2}), (std::vector<std::uint64_t>{1, 3, 2}));
    EXPECT_EQ(mesh->regions, (std::vector<std::uint64_t>{0, 1}));  // tags 0 and 7

    // A tag that is no integer counts as 0; a tag count larger than the line leaves no node
    // ids and the line is skipped.
    auto odd = parse_gmsh(std::string(kSquareNodes) +
                          "$Elements\n3\n1 2 1 x 1 2 3\n2 2 2 9 9 2 4 3\n3 2 18446744073709551615 1 2 3\n"
                          "$EndElements\n");
    ASSERT_TRUE(odd) << odd.error().detail;
    ASSERT_EQ(odd->elements.size(), 2u);
    EXPECT_EQ(odd->regions, (std::vector<std::uint64_t>{0, 1}));  // tags 0 and 9
}

TEST(GmshReader, OtherElementTypesAndShortLinesAreSkipped) {
    const std::string text = std::string(kFormat) + kSquareNodes +
                             "$Elements\n8\n"
                             "1 15 2 0 1 1\n"          // point
                             "2 1 2 0 1 1 2\n"         // line
                             "3 3 2 0 1 1 2 4 3\n"     // quadrangle
                             "4 2\n"                   // fewer than 3 tokens
                             "\n"                      // no tokens
                             "5 2 2 0 1 1 2\n"         // type 2 with two node ids
                             "6 9 0 1 2 3 4 1\n"       // type 9 with five node ids
                             "7 2 0 1 2 3\n"
                             "$EndElements\n";
    auto mesh = parse_gmsh(text);
    ASSERT_TRUE(mesh) << mesh.error().detail;
    EXPECT_EQ(mesh->elements.size(), 1u);

    const std::string only_points_and_lines = std::string(kSquareNodes) +
                                              "$Elements\n2\n1 15 2 0 1 1\n2 1 2 0 1 1 2\n$EndElements\n";
    EXPECT_EQ(detail_of(only_points_and_lines), "no triangular elements (type 2 or 9) found in the .msh");
}

TEST(GmshReader, SixNodeTrianglesAreTakenAsTheyAre) {
    // One quadratic triangle whose edge 1-2 midside node lies off the straight edge, and a
    // second one that does not share that midside node with the first.
    const std::string text = std::string(kFormat) +
                             "$Nodes\n9\n"
                             "10 0 0 0\n11 2 0 0\n12 0 2 0\n"
                             "13 1 -0.25 0\n14 1 1 0\n15 0 1 0\n"
                             "16 2 2 0\n17 2 1 0\n18 1 2 0\n"
                             "$EndNodes\n$Elements\n2\n"
                             "1 9 2 4 4 10 11 12 13 14 15\n"
                             "2 9 2 8 8 11 16 12 17 18 14\n"
                             "$EndElements\n";
    auto mesh = parse_gmsh(text);
    ASSERT_TRUE(mesh) << mesh.error().detail;
    ASSERT_EQ(mesh->nodes.size(), 9u);
    EXPECT_EQ(mesh->nodes[3], (Point{1, -0.25}));
    EXPECT_EQ(mesh->elements[0], (Tri6{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(mesh->elements[1], (Tri6{1, 6, 2, 7, 8, 4}));
    EXPECT_EQ(mesh->n_corner, 4u);  // ids 10, 11, 12, 16
    EXPECT_EQ(mesh->regions, (std::vector<std::uint64_t>{0, 1}));
    EXPECT_DOUBLE_EQ(mesh->max_area, 2.0);
    EXPECT_DOUBLE_EQ(mesh->min_angle_deg, 45.0);
}

TEST(GmshReader, LineEndingsHeadersAndWhitespace) {
    auto unix_mesh = parse_gmsh(square_t3());
    ASSERT_TRUE(unix_mesh);

    std::string crlf;
    for (const char c : square_t3()) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    auto windows = parse_gmsh(crlf);
    ASSERT_TRUE(windows) << windows.error().detail;
    EXPECT_EQ(windows->nodes, unix_mesh->nodes);
    EXPECT_EQ(windows->elements, unix_mesh->elements);

    // Headers with surrounding blanks; tokens split at tabs, no-break spaces (U+00A0) and
    // ideographic spaces (U+3000); no format block; no line feed at the end.
    const std::string spaced = "  $Nodes \t\n 3\n1\t0 0\n2\xC2\xA0" "1 0\n3\xE3\x80\x80" "0\xE2\x80\x83" "1\n"
                               "$EndNodes\n\t$Elements\n1\n1 2 0 1 2 3";
    auto mesh = parse_gmsh(spaced);
    ASSERT_TRUE(mesh) << mesh.error().detail;
    EXPECT_EQ(mesh->nodes[1], (Point{1, 0}));
    EXPECT_EQ(mesh->nodes[2], (Point{0, 1}));

    // Headers are compared in full and case-sensitively: these lines are ignored.
    const std::string unheaded = "$nodes\n3\n1 0 0\n$Nodes2\n$Elements\n1\n1 2 0 1 2 3\n";
    EXPECT_EQ(detail_of(unheaded), "element references undefined node 1");
}

TEST(GmshReader, BlocksInAnyOrderAndRepeatedIds) {
    // Elements need their nodes defined before them.
    const std::string elements_first = "$Elements\n1\n1 2 0 1 2 3\n$EndElements\n" + std::string(kSquareNodes);
    EXPECT_EQ(detail_of(elements_first), "element references undefined node 1");

    // Two node blocks and two element blocks; a repeated id adds a node and later lookups find
    // the later one.
    const std::string text = "$Nodes\n3\n1 0 0\n2 1 0\n3 0 1\n$EndNodes\n"
                             "$Elements\n1\n1 2 0 1 2 3\n$EndElements\n"
                             "$Nodes\n2\n3 5 -5\n4 9 9\n$EndNodes\n"
                             "$Elements\n1\n2 2 0 1 2 3\n$EndElements\n";
    auto mesh = parse_gmsh(text);
    ASSERT_TRUE(mesh) << mesh.error().detail;
    EXPECT_EQ(mesh->n_corner, 4u);  // the nodes used: ids 1, 2 and both 3s; id 4 is left out
    EXPECT_EQ(mesh->elements[0].c2, 2u);
    EXPECT_EQ(mesh->elements[1].c1, 3u);  // the second triangle runs clockwise: read 1 3 2
    EXPECT_EQ(mesh->nodes[3], (Point{5, -5}));
    EXPECT_EQ(mesh->nodes.size(), 4u + 5u);  // and the five midside nodes

    // A count smaller than the lines that follow: the rest is outside the block and ignored.
    const std::string short_count = "$Nodes\n3\n1 0 0\n2 1 0\n3 0 1\n4 7 7\n$EndNodes\n"
                                    "$Elements\n1\n1 2 0 1 2 3\n2 2 0 1 2 4\n$EndElements\n";
    auto shorter = parse_gmsh(short_count);
    ASSERT_TRUE(shorter) << shorter.error().detail;
    EXPECT_EQ(shorter->elements.size(), 1u);
    EXPECT_EQ(shorter->n_corner, 3u);
}

TEST(GmshReader, FormatLine) {
    const std::string body = std::string(kSquareNodes) + "$Elements\n1\n1 2 0 1 2 3\n$EndElements\n";
    struct Case {
        const char* line;
        const char* detail;  // nullptr: accepted
    };
    const Case cases[] = {
        {"2.2 0 8", nullptr},
        {"2 0 8 extra tokens", nullptr},
        {"2.2", nullptr},                // no file type: only the version is tested
        {"2.2 binary 8", nullptr},       // a file type that is no integer: likewise
        {"2.2 4294967297 8", nullptr},   // nor a 32-bit one
        {"nan 0 8", nullptr},            // a NaN version passes
        {"+2.2e0 0 8", nullptr},
        {"4.1 0 8", "Gmsh .msh format v4.1 is unsupported; export as version 2 ASCII"},
        {"4.0 0 8", "Gmsh .msh format v4 is unsupported; export as version 2 ASCII"},
        {"3 1 8", "Gmsh .msh format v3 is unsupported; export as version 2 ASCII"},
        {"4.1", "Gmsh .msh format v4.1 is unsupported; export as version 2 ASCII"},
        {"inf 0 8", "Gmsh .msh format vinf is unsupported; export as version 2 ASCII"},
        {"2.2 1 8", "binary .msh is unsupported; export as version 2 ASCII"},
        {"2.2 -1 8", "binary .msh is unsupported; export as version 2 ASCII"},
        {"nan 1 8", "binary .msh is unsupported; export as version 2 ASCII"},
        {"", "missing mesh version"},
        {"v2.2 0 8", "missing mesh version"},
        {"2,2 0 8", "missing mesh version"},
    };
    for (const Case& c : cases) {
        const std::string text = "$MeshFormat\n" + std::string(c.line) + "\n$EndMeshFormat\n" + body;
        auto mesh = parse_gmsh(text);
        if (!c.detail) {
            EXPECT_TRUE(mesh) << c.line << ": " << mesh.error().detail;
        } else {
            EXPECT_EQ(detail_of(text), c.detail) << c.line;
        }
    }
    EXPECT_EQ(detail_of("$MeshFormat"), "truncated $MeshFormat");
    EXPECT_EQ(detail_of("$MeshFormat\n"), "truncated $MeshFormat");
}

TEST(GmshReader, MalformedFiles) {
    const std::string nodes = "$Nodes\n3\n1 0 0\n2 1 0\n3 0 1\n$EndNodes\n";
    auto with_elements = [&](const std::string& lines) { return nodes + "$Elements\n" + lines + "$EndElements\n"; };
    struct Case {
        std::string text;
        const char* detail;
    };
    const Case cases[] = {
        {"$Nodes", "missing/!count after $Nodes"},
        {"$Nodes\n\n1 0 0\n", "missing/!count after $Nodes"},
        {"$Nodes\n-1\n", "missing/!count after $Nodes"},
        {"$Nodes\n+-1\n", "missing/!count after $Nodes"},
        {"$Nodes\n+\n", "missing/!count after $Nodes"},
        {"$Nodes\n1 2\n", "missing/!count after $Nodes"},
        {"$Nodes\n3.0\n", "missing/!count after $Nodes"},
        {"$Nodes\n18446744073709551616\n", "missing/!count after $Nodes"},
        {nodes + "$Elements\n", "missing/!count after $Elements"},
        {nodes + "$Elements\nabc\n", "missing/!count after $Elements"},
        // A huge count is only a bound of the loop: the lines run out first.
        {"$Nodes\n18446744073709551615\n1 0 0\n", "truncated $Nodes block"},
        {"$Nodes\n+2\n1 0 0\n", "truncated $Nodes block"},
        {"$Nodes\n2\n1 0 0\n", "truncated $Nodes block"},
        {"$Nodes\n1\n\n", "bad node id"},
        {"$Nodes\n1\n1.0 0 0\n", "bad node id"},
        {"$Nodes\n1\n9223372036854775808 0 0\n", "bad node id"},
        {"$Nodes\n1\n1\n", "bad node x"},
        {"$Nodes\n1\n1 x 0\n", "bad node x"},
        {"$Nodes\n1\n1 nan(1) 0\n", "bad node x"},
        {"$Nodes\n1\n1 1e 0\n", "bad node x"},
        {"$Nodes\n1\n1 0x10 0\n", "bad node x"},
        {"$Nodes\n1\n1 ++1 0\n", "bad node x"},
        {"$Nodes\n1\n1 0\n", "bad node y"},
        {"$Nodes\n1\n1 0 1,5\n", "bad node y"},
        {nodes + "$Elements\n2\n1 2 0 1 2 3\n", "truncated $Elements block"},
        {nodes + "$Elements\n18446744073709551615\n1 2 0 1 2 3\n", "truncated $Elements block"},
        {with_elements("1\n1 x 0 1 2 3\n"), "bad element type"},
        {with_elements("1\n1 2147483648 0 1 2 3\n"), "bad element type"},
        {with_elements("1\n1 2.0 0 1 2 3\n"), "bad element type"},
        {with_elements("1\n1 2 -1 1 2 3\n"), "bad element tag count"},
        {with_elements("1\n1 2 18446744073709551616 1 2 3\n"), "bad element tag count"},
        {with_elements("1\n1 2 x\n"), "bad element tag count"},
        {with_elements("1\n1 2 0 1 2 x\n"), "bad node id in element"},
        {with_elements("1\n1 2 0 1 + 3\n"), "bad node id in element"},
        {with_elements("1\n1 2 0 1 2 99999999999999999999\n"), "bad node id in element"},
        {with_elements("1\n1 2 0 1 2 4\n"), "element references undefined node 4"},
        {with_elements("1\n1 2 0 1 2 -7\n"), "element references undefined node -7"},
        {with_elements("1\n1 2 0 x 2 4\n"), "bad node id in element"},  // the first failure stops
        {"$Nodes\n0\n$EndNodes\n$Elements\n1\n1 2 0 1 2 3\n", "element references undefined node 1"},
        {with_elements("2\n1 9 0 1 2 3 1 2 3\n2 2 0 1 2 3\n"),
         "mixed T3 and T6 elements in one mesh are unsupported; use a single element order"},
        {with_elements("2\n2 2 0 1 2 3\n1 9 0 1 2 3 1 2 3\n"),
         "mixed T3 and T6 elements in one mesh are unsupported; use a single element order"},
        {nodes, "no triangular elements (type 2 or 9) found in the .msh"},
        {"", "no triangular elements (type 2 or 9) found in the .msh"},
        {"$Elements\n0\n$EndElements\n", "no triangular elements (type 2 or 9) found in the .msh"},
    };
    for (const Case& c : cases) EXPECT_EQ(detail_of(c.text), c.detail) << c.text;
}

TEST(GmshReader, Numbers) {
    const auto node = [](const std::string& x) {
        auto mesh = parse_gmsh("$Nodes\n3\n1 " + x + " 0\n2 1 0\n3 0 1\n$Elements\n1\n1 2 0 1 2 3\n");
        EXPECT_TRUE(mesh) << x << ": " << mesh.error().detail;
        return mesh ? mesh->nodes[0].x : -999.0;
    };
    EXPECT_EQ(node("+1.5"), 1.5);
    EXPECT_EQ(node(".5"), 0.5);
    EXPECT_EQ(node("5."), 5.0);
    EXPECT_EQ(node("-2.5E+2"), -250.0);
    EXPECT_EQ(node("1e-310"), 1e-310);  // subnormal, read exactly
    EXPECT_EQ(node("1e-400"), 0.0);
    EXPECT_EQ(node("123456e-330"), 0.0);
    EXPECT_EQ(node("0.000000000000000000001e-310"), 0.0);
    // Values beyond the range of a double and the words for infinity and NaN are read as such,
    // and then refused by the node that holds them, with the value read.
    const auto refused = [](const std::string& x) {
        return detail_of("$Nodes\n3\n1 " + x + " 0\n2 1 0\n3 0 1\n$Elements\n1\n1 2 0 1 2 3\n");
    };
    const std::string out_of_range = " is outside the supported range of +/-1000000000000000 mm";
    EXPECT_EQ(refused("1e400"), "node 1: coordinate inf" + out_of_range);
    EXPECT_EQ(refused("-0.0001e99999999999999999999"), "node 1: coordinate -inf" + out_of_range);
    EXPECT_EQ(refused("-INF"), "node 1: coordinate -inf" + out_of_range);
    EXPECT_EQ(refused("Infinity"), "node 1: coordinate inf" + out_of_range);
    EXPECT_EQ(refused("NaN"), "node 1: coordinate NaN is not a number");

    // Node ids over the whole signed 64-bit range, with an optional sign.
    auto ids = parse_gmsh("$Nodes\n3\n-9223372036854775808 0 0\n+9223372036854775807 1 0\n-0 0 1\n"
                          "$Elements\n1\n1 2 0 -9223372036854775808 9223372036854775807 0\n");
    ASSERT_TRUE(ids) << ids.error().detail;
    EXPECT_EQ(ids->elements[0].c1, 1u);
}

TEST(GmshBuilders, FromT3) {
    const std::vector<Point> nodes = {{0, 0}, {4, 0}, {0, 3}};
    const std::vector<std::array<std::uint64_t, 3>> clockwise = {{0, 2, 1}};
    auto mesh = Mesh::from_t3(nodes, clockwise, {5});
    ASSERT_TRUE(mesh);
    // Read the other way round: the midside nodes of (0, 1), (1, 2) and (2, 0).
    EXPECT_EQ(mesh->elements[0], (Tri6{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(mesh->nodes[3], (Point{2, 0}));
    EXPECT_EQ(mesh->nodes[4], (Point{2, 1.5}));
    EXPECT_EQ(mesh->nodes[5], (Point{0, 1.5}));
    EXPECT_EQ(mesh->regions, (std::vector<std::uint64_t>{5}));
    EXPECT_EQ(mesh->n_corner, 3u);
    EXPECT_DOUBLE_EQ(mesh->max_area, 6.0);
    EXPECT_NEAR(mesh->min_angle_deg, std::atan2(3.0, 4.0) * 180 / std::acos(-1.0), 1e-12);

    // A region list of the wrong length is replaced by zeros.
    auto zeros = Mesh::from_t3(nodes, clockwise, {1, 2});
    ASSERT_TRUE(zeros);
    EXPECT_EQ(zeros->regions, (std::vector<std::uint64_t>{0}));

    auto empty = Mesh::from_t3(nodes, {}, {});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind, ErrorKind::EmptyMesh);
    EXPECT_EQ(empty.error().detail, "no triangles in imported mesh");

    const std::vector<std::array<std::uint64_t, 3>> outside = {{0, 1, 2}, {0, 1, 3}};
    auto bad = Mesh::from_t3(nodes, outside, {});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, ErrorKind::ImportFailed);
    EXPECT_EQ(bad.error().detail, "imported triangle references node index out of range (n_nodes = 3)");

    // A used node with a NaN coordinate is refused by its index (given no ids).
    auto nan_mesh = Mesh::from_t3({{0, 0}, {1, 0}, {0, 1}, {std::nan(""), 0}}, outside, {});
    ASSERT_FALSE(nan_mesh);
    EXPECT_EQ(nan_mesh.error().kind, ErrorKind::ImportFailed);
    EXPECT_EQ(nan_mesh.error().detail, "node index 3: coordinate NaN is not a number");
}

TEST(GmshBuilders, ClockwiseElementsAreReadTheOtherWayRoundAndUnusedNodesLeftOut) {
    // A clockwise six-node element: corners 1 and 2 change places, and the midside nodes of the
    // edges 0-1 and 2-0 with them.
    const std::vector<Point> six = {{0, 0}, {2, 0}, {0, 2}, {1, 0}, {1, 1}, {0, 1}};
    auto turned = Mesh::from_tri6(six, {Tri6{0, 2, 1, 5, 4, 3}}, {});
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->elements[0], (Tri6{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(turned->nodes, six);

    // Nodes no triangle uses, before, between and after the used ones: left out, the others
    // keeping their order.
    const std::vector<Point> spread = {{9, 9}, {0, 0}, {8, 8}, {4, 0}, {0, 3}, {7, 7}};
    auto t3 = Mesh::from_t3(spread, std::vector<std::array<std::uint64_t, 3>>{{1, 3, 4}}, {});
    ASSERT_TRUE(t3);
    EXPECT_EQ(t3->n_corner, 3u);
    EXPECT_EQ(t3->elements[0], (Tri6{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(std::vector<Point>(t3->nodes.begin(), t3->nodes.begin() + 3),
              (std::vector<Point>{{0, 0}, {4, 0}, {0, 3}}));
    EXPECT_EQ(t3->nodes.size(), 6u);
    std::vector<Point> six_spread = six;
    six_spread.insert(six_spread.begin() + 3, Point{5, 5});
    auto t6 = Mesh::from_tri6(six_spread, {Tri6{0, 2, 1, 6, 5, 4}}, {});
    ASSERT_TRUE(t6);
    EXPECT_EQ(t6->nodes, six);
    EXPECT_EQ(t6->elements[0], (Tri6{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(t6->n_corner, 3u);
}

TEST(GmshBuilders, FromTri6) {
    // The square (0, 0) (2, 2) cut along its falling diagonal.
    const std::vector<Point> nodes = {{0, 0}, {2, 0}, {0, 2}, {1, 0}, {1, 1}, {0, 1}, {7, 7}, {2, 2}, {2, 1}, {1, 2}};
    auto mesh = Mesh::from_tri6(nodes, {Tri6{0, 1, 2, 3, 4, 5}, Tri6{1, 7, 2, 8, 9, 4}}, {});
    ASSERT_TRUE(mesh) << mesh.error().detail;
    // The node (7, 7) that no element uses is left out.
    std::vector<Point> used = nodes;
    used.erase(used.begin() + 6);
    EXPECT_EQ(mesh->nodes, used);
    EXPECT_EQ(mesh->n_corner, 4u);
    EXPECT_EQ(mesh->regions, (std::vector<std::uint64_t>{0, 0}));

    auto empty = Mesh::from_tri6(nodes, {}, {});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().kind, ErrorKind::EmptyMesh);
    EXPECT_EQ(empty.error().detail, "no triangles in imported mesh");

    // Any of the six indices, midside ones included, is checked.
    auto bad = Mesh::from_tri6(nodes, {Tri6{0, 1, 2, 3, 4, 10}}, {});
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().kind, ErrorKind::ImportFailed);
    EXPECT_EQ(bad.error().detail, "imported T6 element references node index out of range (n_nodes = 10)");
}

TEST(GmshReader, CountAndLookHelpers) {
    EXPECT_EQ(io::gmsh::parse_count(" \t+12 \r", "$Nodes").value(), 12u);
    EXPECT_EQ(io::gmsh::parse_count("0", "$Elements").value(), 0u);
    EXPECT_EQ(io::gmsh::parse_count(std::nullopt, "$Elements").error().detail, "missing/!count after $Elements");
    const io::gmsh::NodeIds ids = {{5, 0}, {-3, 1}};
    EXPECT_EQ(io::gmsh::look("-3", ids).value(), 1u);
    EXPECT_EQ(io::gmsh::look("+5", ids).value(), 0u);
    EXPECT_EQ(io::gmsh::look("-", ids).error().detail, "bad node id in element");
    EXPECT_EQ(io::gmsh::look("", ids).error().detail, "bad node id in element");
    EXPECT_EQ(io::gmsh::look("6", ids).error().detail, "element references undefined node 6");
}
