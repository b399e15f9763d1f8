// Gmsh files read by path, and meshes of a rectangle solved for warping: the area and second
// moments are exact, the torsion constant approaches Saint-Venant's series.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>

#include "test_dxf_writer.hpp"
#include "tavrix/io/gmsh.hpp"
#include "tavrix/warping.hpp"

using namespace tavrix;
using dxftest::TempFile;

namespace {

// Saint-Venant's torsion constant of a solid rectangle with sides a >= b:
// J = a b³ [1/3 − 64/π⁵ · (b/a) · Σ_{n odd} tanh(nπa / 2b) / n⁵].
double rectangle_j(double a, double b) {
    if (a < b) std::swap(a, b);
    const double pi = std::numbers::pi;
    double sum = 0.0;
    for (int n = 1; n < 400; n += 2) sum += std::tanh(n * pi * a / (2 * b)) / std::pow(n, 5);
    return a * b * b * b * (1.0 / 3.0 - 64.0 / std::pow(pi, 5) * (b / a) * sum);
}

// A width x height rectangle at (x0, y0) cut into nx x ny cells, each split along its rising
// diagonal into two counter-clockwise triangles tagged `tag`. `quadratic` writes six-node
// triangles whose midside nodes are the edge midpoints; otherwise three-node triangles.
std::string rectangle_msh(double width, double height, int nx, int ny, bool quadratic, double x0 = 0,
                          double y0 = 0, int tag = 1) {
    std::ostringstream out;
    out.precision(17);
    out << "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n";
    const int k = quadratic ? 2 : 1;  // grid points per cell side
    const int cols = k * nx + 1, rows = k * ny + 1;
    auto id = [&](int i, int j) { return 1 + i + j * cols; };
    out << "$Nodes\n" << cols * rows << "\n";
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            // Midside grid points are written as the midpoints of their corners.
            const auto at = [&](int g, int cells, double size) {
                const auto corner = [&](int c) { return size * c / cells; };
                return g % k == 0 ? corner(g / k) : (corner(g / k) + corner(g / k + 1)) * 0.5;
            };
            out << id(i, j) << " " << x0 + at(i, nx, width) << " " << y0 + at(j, ny, height) << " 0\n";
        }
    }
    out << "$EndNodes\n$Elements\n" << 2 * nx * ny << "\n";
    int number = 1;
    for (int cj = 0; cj < ny; ++cj) {
        for (int ci = 0; ci < nx; ++ci) {
            const int i = k * ci, j = k * cj;
            if (quadratic) {
                out << number++ << " 9 2 " << tag << " 1 " << id(i, j) << " " << id(i + 2, j) << " " << id(i + 2, j + 2)
                    << " " << id(i + 1, j) << " " << id(i + 2, j + 1) << " " << id(i + 1, j + 1) << "\n";
                out << number++ << " 9 2 " << tag << " 1 " << id(i, j) << " " << id(i + 2, j + 2) << " " << id(i, j + 2)
                    << " " << id(i + 1, j + 1) << " " << id(i + 1, j + 2) << " " << id(i, j + 1) << "\n";
            } else {
                out << number++ << " 2 2 " << tag << " 1 " << id(i, j) << " " << id(i + 1, j) << " " << id(i + 1, j + 1)
                    << "\n";
                out << number++ << " 2 2 " << tag << " 1 " << id(i, j) << " " << id(i + 1, j + 1) << " " << id(i, j + 1)
                    << "\n";
            }
        }
    }
    out << "$EndElements\n";
    return out.str();
}

Result<Mesh> import(const std::string& text) {
    const TempFile file(text, "mesh.msh");
    return io::gmsh::import_gmsh(file.path());
}

}  // namespace

TEST(GmshImport, RectangleOfSixNodeTrianglesGivesExactMomentsAndSeriesTorsion) {
    const double b = 40.0, d = 100.0;
    auto mesh = import(rectangle_msh(b, d, 8, 20, true, -15.0, 30.0));
    ASSERT_TRUE(mesh) << mesh.error().detail;
    EXPECT_EQ(mesh->elements.size(), 2u * 8 * 20);
    EXPECT_EQ(mesh->n_corner, 9u * 21);

    const GeometricResults g = Mesh::geometric(*mesh);
    EXPECT_NEAR(g.area, b * d, 1e-9);
    EXPECT_NEAR(g.cx, -15.0 + b / 2, 1e-9);
    EXPECT_NEAR(g.cy, 30.0 + d / 2, 1e-9);
    EXPECT_NEAR(g.ixx_c, b * d * d * d / 12, 1e-6);
    EXPECT_NEAR(g.iyy_c, d * b * b * b / 12, 1e-6);
    EXPECT_NEAR(g.ixy_c, 0.0, 1e-6);
    EXPECT_NEAR(g.perimeter, 2 * (b + d), 1e-9);

    auto w = fea::warping(*mesh, Mesh::area_moments(*mesh), 0.0);
    ASSERT_TRUE(w) << w.error().detail;
    EXPECT_NEAR(w->j / rectangle_j(d, b), 1.0, 2e-4);
    // The shear centre of a doubly symmetric section is its centroid.
    EXPECT_NEAR(w->x_se, 0.0, 1e-6 * b);
    EXPECT_NEAR(w->y_se, 0.0, 1e-6 * d);
}

TEST(GmshImport, ThreeNodeTrianglesCompletedAsTheSixNodeFile) {
    // The same grid as three-node triangles: completed with midside nodes at the edge
    // midpoints it is the six-node mesh renumbered, and solves to the same constants.
    auto t3 = import(rectangle_msh(40.0, 100.0, 8, 20, false));
    auto t6 = import(rectangle_msh(40.0, 100.0, 8, 20, true));
    ASSERT_TRUE(t3) << t3.error().detail;
    ASSERT_TRUE(t6) << t6.error().detail;
    EXPECT_EQ(t3->nodes.size(), t6->nodes.size());
    EXPECT_EQ(t3->n_corner, t6->n_corner);
    auto w3 = fea::warping(*t3, Mesh::area_moments(*t3), 0.3);
    auto w6 = fea::warping(*t6, Mesh::area_moments(*t6), 0.3);
    ASSERT_TRUE(w3 && w6);
    EXPECT_NEAR(w3->j / w6->j, 1.0, 1e-10);
    EXPECT_NEAR(w3->cw / w6->cw, 1.0, 1e-8);
    EXPECT_NEAR(w3->a_sx / w6->a_sx, 1.0, 1e-10);
    EXPECT_NEAR(w3->a_sy / w6->a_sy, 1.0, 1e-10);
}

TEST(GmshImport, FilesThatCannotBeRead) {
    const std::string missing = (std::filesystem::temp_directory_path() / "tavrix_no_such_mesh.msh").string();
    auto gone = io::gmsh::import_gmsh(missing);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind, ErrorKind::ImportFailed);
    EXPECT_EQ(gone.error().detail, "Gmsh read failed: No such file or directory");

    auto folder = io::gmsh::import_gmsh(std::filesystem::temp_directory_path().string());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().detail, "Gmsh read failed: Is a directory");

    auto latin1 = import("$Nodes\n3\n1 0 0\n2 1 0\n3 0 1\n$Elements\n1\n1 2 0 1 2 3\n$Comment caf\xE9\n");
    ASSERT_FALSE(latin1);
    EXPECT_EQ(latin1.error().kind, ErrorKind::ImportFailed);
    EXPECT_EQ(latin1.error().detail, "Gmsh read failed: stream did not contain valid UTF-8");

    auto nul = io::gmsh::import_gmsh(std::string("mesh\0.msh", 9));
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error().detail, "Gmsh read failed: embedded null byte in the path");

    // A parse error of a readable file is the reader's, without the read prefix.
    auto v4 = import("$MeshFormat\n4.1 0 8\n$EndMeshFormat\n");
    ASSERT_FALSE(v4);
    EXPECT_EQ(v4.error().detail, "Gmsh .msh format v4.1 is unsupported; export as version 2 ASCII");
}

TEST(GmshImport, ReadingLeavesTheFileAsItWas) {
    const std::string text = rectangle_msh(2.0, 3.0, 1, 1, false);
    const TempFile file(text, "kept.msh");
    const auto before = std::filesystem::last_write_time(file.path());
    ASSERT_TRUE(io::gmsh::import_gmsh(file.path()));
    // Opened for reading only: a read-only file is readable and nothing was written.
    std::filesystem::permissions(file.path(), std::filesystem::perms::owner_read);
    ASSERT_TRUE(io::gmsh::import_gmsh(file.path()));
    EXPECT_EQ(std::filesystem::last_write_time(file.path()), before);
    EXPECT_EQ(std::filesystem::file_size(file.path()), text.size());
}
