// The Gmsh v2 text reader: blocks, lines, tokens and numbers, and the file read by path.
#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <vector>

#include "io/read.hpp"
#include "ops/sort.hpp"
#include "tavrix/format.hpp"
#include "tavrix/io/gmsh.hpp"

namespace tavrix::io::gmsh {
namespace {

std::unexpected<TavrixError> import_error(std::string detail) {
    return fail(ErrorKind::ImportFailed, std::move(detail));
}

// ---- Text ----

// The tokens of a line (separated by runs of whitespace), into `out`.
void split(std::string_view line, std::vector<std::string_view>& out) {
    // unicode_space_at gives the byte width of whitespace at i, or 0 if there is none; so "  1 2",
    // tab, "3" splits into 1, 2 and 3, and a blank line gives no tokens.
    out.clear();
    std::size_t start = std::string_view::npos;
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t w = unicode_space_at(line, i)) {
            if (start != std::string_view::npos) out.push_back(line.substr(start, i - start));
            start = std::string_view::npos;
            i += w;
            continue;
        }
        if (start == std::string_view::npos) start = i;
        ++i;
    }
    if (start != std::string_view::npos) out.push_back(line.substr(start));
}

// Lines end at a line feed, one carriage return before it dropped; text after the last line
// feed is a last line when it is not empty.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    // Text "a", CR, LF, "b" gives "a" and "b"; "a", LF gives only "a", as the empty rest is no
    // line. A carriage return ending a last line that has no line feed is kept.
    std::optional<std::string_view> next() {
        if (pos_ >= text_.size()) return std::nullopt;
        const std::size_t end = text_.find('\n', pos_);
        std::string_view line;
        if (end == std::string_view::npos) {
            line = text_.substr(pos_);
            pos_ = text_.size();
        } else {
            line = text_.substr(pos_, end - pos_);
            pos_ = end + 1;
            if (line.ends_with('\r')) line.remove_suffix(1);
        }
        return line;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// ---- Numbers ----

using detail::parse_double;
using detail::parse_int64;
using detail::parse_uint64;

std::optional<std::int32_t> parse_int32(std::string_view s) {
    const auto v = parse_int64(s);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*v);
}

// ---- Blocks ----

struct Reader {
    // Maps a node id to its index into nodes; a repeated id points at its latest line, and the
    // earlier node stays in nodes.
    NodeIds ids;
    std::vector<Point> nodes;
    std::vector<std::int64_t> node_ids;  // the id of each node line, to name a node refused
    // t3, t3_tags and t3_numbers run in step, one entry per element, and so do the three t6
    // vectors.
    std::vector<std::array<std::uint64_t, 3>> t3;
    std::vector<std::int64_t> t3_tags;
    // These are views into the file text itself, so the text must outlive finish.
    std::vector<std::string_view> t3_numbers;  // each element's number as written, to name it
    std::vector<Tri6> t6;
    std::vector<std::int64_t> t6_tags;
    std::vector<std::string_view> t6_numbers;
    std::vector<std::string_view> tokens;  // reused by every line

    Result<void> mesh_format(Lines& lines);
    Result<void> node(std::string_view line);
    Result<void> element(std::string_view line);
    Result<Mesh> finish(Stop stop);
};

// Lines read between two polls of the caller's Stop.
constexpr std::uint64_t kPollEvery = 256;

// Reads only the line after $MeshFormat: version 3 or above and a nonzero file type are refused,
// while an unreadable file type is let through. The main loop then skips $EndMeshFormat as an
// unknown line.
Result<void> Reader::mesh_format(Lines& lines) {
    const auto line = lines.next();
    if (!line) return import_error("truncated $MeshFormat");
    split(*line, tokens);
    const auto version = tokens.empty() ? std::nullopt : parse_double(tokens[0]);
    if (!version) return import_error("missing mesh version");
    const bool too_new = *version >= 3.0;  // a NaN version passes
    if (too_new) {
        return import_error(fill("Gmsh .msh format v{} is unsupported; export as version 2 ASCII", fmt_num(*version)));
    }
    if (tokens.size() > 1) {
        if (const auto file_type = parse_int32(tokens[1]); file_type && *file_type != 0) {
            return import_error("binary .msh is unsupported; export as version 2 ASCII");
        }
    }
    return {};
}

// The count line after `header`, then exactly that many lines, each handed to `read`.
template <class ReadLine>
Result<void> counted_block(Lines& lines, std::string_view header, Stop stop, ReadLine read) {
    // A missing line or an unreadable count fails with the header's name.
    const auto count = parse_count(lines.next(), header);
    if (!count) return std::unexpected(count.error());
    // The count only bounds the loop: nothing is reserved before the lines are there.
    for (std::uint64_t k = 0; k < *count; ++k) {
        if (k % kPollEvery == 0 && stop.requested()) return interrupted();
        const auto line = lines.next();
        if (!line) return import_error(fill("truncated {} block", header));
        // The first line that fails ends the block with its error.
        if (auto done = read(*line); !done) return done;
    }
    return {};
}

Result<void> Reader::node(std::string_view line) {
    split(line, tokens);
    const auto id = tokens.size() > 0 ? parse_int64(tokens[0]) : std::nullopt;
    if (!id) return import_error("bad node id");
    const auto x = tokens.size() > 1 ? parse_double(tokens[1]) : std::nullopt;
    if (!x) return import_error("bad node x");
    const auto y = tokens.size() > 2 ? parse_double(tokens[2]) : std::nullopt;
    if (!y) return import_error("bad node y");
    // Tokens past x and y are ignored; a repeated id takes the newest node for later lookups.
    ids.insert_or_assign(*id, nodes.size());
    nodes.push_back(Point{*x, *y});
    node_ids.push_back(*id);
    return {};
}

Result<void> Reader::element(std::string_view line) {
    split(line, tokens);
    const std::size_t m = tokens.size();
    // Lines of fewer than three tokens are skipped without error.
    if (m < 3) return {};
    const auto type = parse_int32(tokens[1]);
    if (!type) return import_error("bad element type");
    const auto n_tags = parse_uint64(tokens[2]);
    if (!n_tags) return import_error("bad element tag count");
    // The first tag (the physical one in Gmsh v2) becomes the region tag; no tag, or an unreadable
    // one, gives 0.
    const std::int64_t tag = (*n_tags >= 1 && m > 3) ? parse_int64(tokens[3]).value_or(0) : 0;
    // Node ids start after the tags, and a tag count reaching past the line leaves none, so the
    // element is skipped below. Example: "1 2 2 5 1 3 4 7" has 2 tags, so ids start at token 5 and
    // are 3, 4 and 7.
    const std::size_t first = *n_tags >= m - 3 ? m : 3 + static_cast<std::size_t>(*n_tags);
    // Type 2 takes three node ids and type 9 takes six; every other type is skipped, and ids
    // beyond those are ignored.
    const std::size_t n_ids = *type == 2 ? 3 : *type == 9 ? 6 : 0;
    if (n_ids == 0 || m - first < n_ids) return {};

    std::array<std::uint64_t, 6> index{};
    for (std::size_t i = 0; i < n_ids; ++i) {
        // Each id must name a node already read, so $Nodes has to come before $Elements.
        const auto found = look(tokens[first + i], ids);
        if (!found) return std::unexpected(found.error());
        index[i] = *found;
    }
    if (n_ids == 3) {
        t3.push_back({index[0], index[1], index[2]});
        t3_tags.push_back(tag);
        t3_numbers.push_back(tokens[0]);
    } else {
        t6.push_back(Tri6{index[0], index[1], index[2], index[3], index[4], index[5]});
        t6_tags.push_back(tag);
        t6_numbers.push_back(tokens[0]);
    }
    return {};
}

Result<Mesh> Reader::finish(Stop stop) {
    if (!t3.empty() && !t6.empty()) {
        return import_error("mixed T3 and T6 elements in one mesh are unsupported; use a single element order");
    }
    if (t3.empty() && t6.empty()) return import_error("no triangular elements (type 2 or 9) found in the .msh");
    // Physical tags become regions 0, 1, ... in increasing tag order.
    const std::vector<std::int64_t>& tags = t3.empty() ? t6_tags : t3_tags;
    std::vector<std::int64_t> distinct = tags;
    // sort_polled returns false when stopped.
    if (!ops::sort_polled(distinct, std::less<>(), stop)) return interrupted();
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<std::uint64_t> regions;
    regions.reserve(tags.size());
    for (const std::int64_t tag : tags) {
        if (regions.size() % kPollEvery == 0 && stop.requested()) return interrupted();
        // Each element's region is the rank of its tag: tags 7, 3, 7, 12 give distinct 3, 7, 12
        // and regions 1, 0, 1, 2.
        regions.push_back(static_cast<std::uint64_t>(std::lower_bound(distinct.begin(), distinct.end(), tag) -
                                                     distinct.begin()));
    }
    // The builders name a node they refuse by its id and elements by their numbers.
    const ImportNames names{node_ids, t3.empty() ? t6_numbers : t3_numbers};
    if (!t3.empty()) return Mesh::from_t3(std::move(nodes), t3, std::move(regions), stop, names);
    return Mesh::from_tri6(std::move(nodes), std::move(t6), std::move(regions), stop, names);
}

std::unexpected<TavrixError> read_error(std::string_view what) {
    return import_error("Gmsh read failed: " + std::string(what));
}

}  // namespace

// The line is trimmed before it is parsed; no line, or one that is no unsigned whole number, is an
// error naming the block.
Result<std::uint64_t> parse_count(std::optional<std::string_view> line, std::string_view block_name) {
    const auto count = line ? parse_uint64(trim_unicode(*line)) : std::nullopt;
    if (!count) return import_error(fill("missing/!count after {}", block_name));
    return *count;
}

// Turns a node id written in an element into its index in nodes.
Result<std::uint64_t> look(std::string_view token, const NodeIds& id_map) {
    const auto id = parse_int64(token);
    if (!id) return import_error("bad node id in element");
    const auto found = id_map.find(*id);
    if (found == id_map.end()) return import_error(fill("element references undefined node {}", std::to_string(*id)));
    return found->second;
}

Result<Mesh> parse_gmsh(std::string_view text, Stop stop) {
    Reader reader;
    Lines lines(text);
    std::uint64_t count = 0;
    // Lines other than the three headers, including $End lines and whole unknown sections, are
    // skipped; a skipped line leaves block at its default success.
    while (const auto line = lines.next()) {
        // Polled once per top-level line; the counted blocks poll on their own.
        if (++count % kPollEvery == 0 && stop.requested()) return interrupted();
        const std::string_view header = trim_unicode(*line);
        Result<void> block;
        if (header == "$MeshFormat") block = reader.mesh_format(lines);
        else if (header == "$Nodes")
            block = counted_block(lines, header, stop, [&](auto l) { return reader.node(l); });
        else if (header == "$Elements")
            block = counted_block(lines, header, stop, [&](auto l) { return reader.element(l); });
        if (!block) return std::unexpected(block.error());
    }
    return reader.finish(stop);
}

Result<Mesh> import_gmsh(const std::string& path, Stop stop) {
    auto text = detail::read_whole_file(path, stop);
    // Stop is checked before the error, so an interrupted read reports interruption rather than a
    // read failure. valid_utf8 also returns false when stopped, hence the second check.
    if (stop.stopped()) return interrupted();
    if (!text) return read_error(text.error());
    const bool utf8 = detail::valid_utf8(*text, stop);
    if (stop.stopped()) return interrupted();
    if (!utf8) return read_error("stream did not contain valid UTF-8");
    return parse_gmsh(*text, stop);
}

}  // namespace tavrix::io::gmsh
