// Gmsh meshes (.msh, version 2 text format) read into a Mesh of six-node triangles.
//
// The text is read line by line. Outside blocks, a line (trimmed of Unicode whitespace) that
// is exactly "$MeshFormat", "$Nodes" or "$Elements" starts that block; every other line is
// ignored. "$MeshFormat" reads one line (version, file type); "$Nodes" and "$Elements" read a
// count line and then exactly that many lines. Node lines are "id x y [z ...]"; element lines
// are "number type n_tags tags... node ids...", of which only three-node (type 2) and
// six-node (type 9) triangles are kept, the first tag being the element's physical group.
// Physical groups become region indices 0, 1, ... in increasing tag order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tavrix/error.hpp"
#include "tavrix/interrupt.hpp"
#include "tavrix/mesh.hpp"

namespace tavrix::io::gmsh {

// Node id of the file -> index of the node in the mesh (the last definition of an id wins).
using NodeIds = std::unordered_map<std::int64_t, std::uint64_t>;

// The mesh of a whole .msh text. Failures are ImportFailed with the reader's detail, and
// Interrupted when `stop` stops the reading (polled every few hundred lines).
Result<Mesh> parse_gmsh(std::string_view text, Stop stop = {});

// The count line that follows a block header ("$Nodes" or "$Elements"), absent at the end of
// the text: an unsigned decimal integer after trimming, or "missing/!count after <header>".
Result<std::uint64_t> parse_count(std::optional<std::string_view> line, std::string_view block_name);

// The node index of a node-id token of an element line.
Result<std::uint64_t> look(std::string_view token, const NodeIds& id_map);

// The file at `path`, opened for reading only and read whole as UTF-8 text, parsed by
// parse_gmsh. A file that cannot be read fails with "Gmsh read failed: <reason>".
Result<Mesh> import_gmsh(const std::string& path, Stop stop = {});

}  // namespace tavrix::io::gmsh
