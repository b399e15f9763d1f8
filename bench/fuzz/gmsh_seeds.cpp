// Writes seed files for the Gmsh fuzz target into the folder given as the argument: meshes of
// three- and six-node triangles with and without tags, other element types, Windows line
// endings, a format block and blocks out of order; and meshes the builders refuse or only just
// accept: a used node that is not finite or too large, elements repeated either way round, a
// triangle over others, a hanging node.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    const std::string format = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n";
    const std::string square = "$Nodes\n4\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n$EndNodes\n";
    const std::string quadratic =
        "$Nodes\n9\n1 0 0 0\n2 2 0 0\n3 2 2 0\n4 0 2 0\n5 1 0 0\n6 2 1 0\n7 1 1 0\n8 1 2 0\n9 0 1 0\n$EndNodes\n";
    std::vector<std::pair<std::string, std::string>> seeds = {
        {"t3.msh", format + square + "$Elements\n2\n1 2 2 1 1 1 2 3\n2 2 2 1 1 1 3 4\n$EndElements\n"},
        {"t3_tags.msh", format + square + "$Elements\n2\n1 2 2 7 1 1 2 3\n2 2 3 -3 1 9 1 3 4\n$EndElements\n"},
        {"t3_no_tags.msh", square + "$Elements\n2\n1 2 0 1 2 3\n2 2 0 1 3 4\n$EndElements\n"},
        {"t6.msh", format + quadratic + "$Elements\n2\n1 9 2 1 1 1 2 3 5 6 7\n2 9 2 2 1 1 3 4 7 8 9\n$EndElements\n"},
        {"others.msh", format + "$PhysicalNames\n1\n2 1 \"plate\"\n$EndPhysicalNames\n" + square +
                           "$Elements\n5\n1 15 2 0 1 1\n2 1 2 0 1 1 2\n3 3 2 0 1 1 2 3 4\n4 2 2 1 1 1 2 3\n"
                           "5 2 2 1 1 1 3 4\n$EndElements\n"},
        {"repeated.msh", "$Nodes\n3\n1 0 0\n2 1 0\n3 0 1\n$EndNodes\n$Elements\n1\n1 2 0 1 2 3\n$EndElements\n"
                         "$Nodes\n2\n3 1 1\n4 0 1\n$EndNodes\n$Elements\n1\n2 2 0 2 3 4\n$EndElements\n"},
        {"numbers.msh", "$Nodes\n3\n-9223372036854775808 +0.0e0 -0\n+7 1E0 .0\n8 0. 1e-0\n$EndNodes\n"
                        "$Elements\n1\n1 2 1 -5 -9223372036854775808 +7 8\n$EndElements\n"},
        {"nan_used.msh", "$Nodes\n4\n1 0 0\n2 1 0\n3 nan 1\n4 0 1\n$EndNodes\n$Elements\n2\n1 2 0 1 2 3\n"
                         "2 2 0 1 3 4\n$EndElements\n"},
        {"nan_unused.msh", "$Nodes\n4\n1 0 0\n2 1 0\n3 0 1\n4 nan inf\n$EndNodes\n$Elements\n1\n1 2 0 1 2 3\n"
                           "$EndElements\n"},
        {"huge_used.msh", "$Nodes\n3\n1 0 0\n2 1e308 0\n3 0 1\n$EndNodes\n$Elements\n1\n1 2 0 1 2 3\n$EndElements\n"},
        {"copy_turned.msh", format + square + "$Elements\n3\n1 2 0 1 2 3\n2 2 0 1 3 4\n3 2 0 3 2 1\n$EndElements\n"},
        {"t6_copy.msh", format + quadratic +
                            "$Elements\n3\n1 9 0 1 2 3 5 6 7\n2 9 0 1 3 4 7 8 9\n3 9 0 1 3 2 7 6 5\n$EndElements\n"},
        {"over.msh", "$Nodes\n7\n1 0 0\n2 4 0\n3 4 4\n4 0 4\n5 1 1\n6 2 1\n7 2 2\n$EndNodes\n"
                     "$Elements\n3\n1 2 0 1 2 3\n2 2 0 1 3 4\n3 2 0 5 6 7\n$EndElements\n"},
        {"hanging.msh", "$Nodes\n7\n1 0 0\n2 2 0\n3 4 0\n4 0 2\n5 2 2\n6 4 2\n7 4 1\n$EndNodes\n"
                        "$Elements\n5\n1 2 0 1 2 5\n2 2 0 1 5 4\n3 2 0 2 3 7\n4 2 0 2 7 5\n5 2 0 5 7 6\n$EndElements\n"},
    };
    std::string crlf;
    for (const char c : seeds[0].second) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    seeds.emplace_back("crlf.msh", crlf);
    for (const auto& [name, text] : seeds) std::ofstream(folder / name, std::ios::binary) << text;
    return 0;
}
