/*
 * Builds and checks a network of thin walls between points, each wall's thickness varying linearly
 * from one end to the other, and derives section properties from it. create checks every wall in
 * turn and then the connectivity of the whole network, and with_wall_materials can attach one
 * optional material per wall afterwards. The member queries give tolerances, the collinear
 * direction, per-wall integrals of thickness, area and moments, and a node-by-wall incidence
 * matrix. The free functions space sampling stations along a wall and cap the sizes a user request
 * may reach.
 */
#include <cmath>
#include <numeric>
#include <string>

#include "tavrix/format.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/thinwall/graph.hpp"
#include "tavrix/user_count.hpp"
#include "tavrix/user_number.hpp"
#include "thinwall/taper.hpp"

namespace tavrix::thinwall {
namespace {

std::string wall_message(const char* pattern, std::size_t w) { return fill(pattern, std::to_string(w)); }

// NaN fails isfinite, and zero or negative thicknesses fail the comparison.
bool positive_finite(double t) { return std::isfinite(t) && t > 0.0; }

// Every wall's length (the walls' node indices are within the list).
std::vector<double> lengths_of(const std::vector<Point>& nodes, const std::vector<Wall>& walls) {
    std::vector<double> lengths(walls.size());
    for (std::size_t w = 0; w < walls.size(); ++w) lengths[w] = planar::distance(nodes[walls[w].a], nodes[walls[w].b]);
    return lengths;
}

}  // namespace

// For each wall the order is index range, self-loop, thickness, then length, so the first failing
// wall is reported by its index; an empty node list fails on wall 0's range check.
Result<WallGraph> WallGraph::create(std::vector<Point> nodes, std::vector<Wall> walls) {
    if (walls.empty()) return fail(ErrorKind::InvalidWallGraph, "no walls");
    std::vector<double> lengths(walls.size());
    for (std::size_t w = 0; w < walls.size(); ++w) {
        const Wall& wall = walls[w];
        if (wall.a >= nodes.size() || wall.b >= nodes.size())
            return fail(ErrorKind::InvalidWallGraph, wall_message("wall {} references node index out of range", w));
        if (wall.a == wall.b)
            return fail(ErrorKind::InvalidWallGraph, wall_message("wall {} is a self-loop (zero length)", w));
        if (!positive_finite(wall.t_a) || !positive_finite(wall.t_b))
            return fail(ErrorKind::InvalidWallGraph,
                        wall_message("wall {} has non-positive or non-finite thickness", w));
        lengths[w] = planar::distance(nodes[wall.a], nodes[wall.b]);
        // A NaN length passes: coordinates are stored as given (check_finite_nodes refuses them
        // at the first computation).
        if (lengths[w] <= kWallEpsilon)
            return fail(ErrorKind::InvalidWallGraph, wall_message("wall {} has near-zero length", w));
    }
    WallGraph graph(std::move(nodes), std::move(walls), std::move(lengths));
    // Run on the built graph because is_connected reads the stored nodes and walls; a node that no
    // wall touches makes the graph disconnected.
    if (!graph.is_connected())
        return fail(ErrorKind::InvalidWallGraph, "wall graph is disconnected: the theory requires one connected network");
    return graph;
}

Result<WallGraph> WallGraph::with_wall_materials(WallGraph graph,
                                                 std::vector<std::optional<material::Material>> materials) {
    // Any count other than the wall count is refused, so the materials stay parallel to walls_ by
    // index.
    if (materials.size() != graph.walls_.size()) {
        return fail(ErrorKind::InvalidWallGraph, fill("wall_materials has {} entries but the graph has {} walls",
                                                      std::to_string(materials.size()),
                                                      std::to_string(graph.walls_.size())));
    }
    graph.wall_materials_ = std::move(materials);
    return graph;
}

// Union-find over the nodes: for nodes 0,1,2 with walls (0,1) and (1,2), all share one root and
// the result is true; an extra node 3 left untouched gives false.
bool WallGraph::is_connected() const {
    if (nodes_.empty()) return false;
    std::vector<std::size_t> parent(nodes_.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    const auto root = [&](std::size_t i) {
        std::size_t r = i;
        while (parent[r] != r) r = parent[r];
        while (parent[i] != r) {  // shorten the path walked
            const std::size_t next = parent[i];
            parent[i] = r;
            i = next;
        }
        return r;
    };
    for (const Wall& wall : walls_) {
        const std::size_t ra = root(wall.a);
        const std::size_t rb = root(wall.b);
        // The root of a is linked under the root of b, with no ranking by size; path shortening in
        // root keeps the walks short.
        if (ra != rb) parent[ra] = rb;
    }
    const std::size_t r0 = root(0);
    for (std::size_t i = 1; i < nodes_.size(); ++i)
        if (root(i) != r0) return false;
    return true;
}

double WallGraph::vertex_tolerance() const {
    Bounds box = Bounds::none();
    box.widen(nodes_);
    return kVertexTol * planar::extent(box);
}

// Takes the node farthest from node 0 (the first one on ties), forms the unit vector towards it,
// and requires every node's perpendicular offset to be within vertex_tolerance. For example,
// (0,0), (2,0), (1,0) give (1,0). When all nodes coincide, reach is 0, so the direction is 0/0 and
// the result is nullopt.
std::optional<Point> WallGraph::line_direction() const {
    const Point& origin = nodes_[0];
    std::size_t far = 0;
    double reach = 0.0;
    for (std::size_t i = 1; i < nodes_.size(); ++i) {
        const double d = planar::distance(origin, nodes_[i]);
        if (!(d <= reach)) {  // a NaN distance makes the direction a NaN, refused below
            reach = d;
            far = i;
        }
    }
    const Point d = (nodes_[far] - origin) / reach;
    const double tolerance = vertex_tolerance();
    for (const Point& p : nodes_) {
        const double across = d.x * (p.y - origin.y) - d.y * (p.x - origin.x);
        // The negated test makes a NaN offset count as off the line.
        if (!(std::fabs(across) <= tolerance)) return std::nullopt;
    }
    return d;
}

// A relative test: the ends count as equal when their difference is at most kWallEpsilon times the
// thicker end.
bool WallGraph::is_uniform(std::size_t w) const {
    const Wall& wall = walls_[w];
    return std::fmax(wall.t_a, wall.t_b) * kWallEpsilon >= std::fabs(wall.t_b - wall.t_a);
}

// Integral of 1/t along the wall; a uniform wall of length 10 and thickness 2 gives 5.
double WallGraph::wall_s(std::size_t w) const {
    const Wall& wall = walls_[w];
    const double l = wall_length(w);
    if (is_uniform(w)) return l / wall.t_a;
    return reciprocal_integral(wall.t_a, wall.t_b, l);
}

double WallGraph::wall_s_to(std::size_t w, double s) const {
    const Wall& wall = walls_[w];
    if (is_uniform(w)) return s / wall.t_a;
    // The thickness at distance s, interpolated linearly from t_a, serves as the far end of a
    // shorter taper of length s.
    return reciprocal_integral(wall.t_a, wall.t_a + (wall.t_b - wall.t_a) * s / wall_length(w), s);
}

double WallGraph::wall_k0(std::size_t w) const {
    const Wall& wall = walls_[w];
    const double l = wall_length(w);
    // Integral of t^3/3 along the wall; for t = 2 and L = 3 this is 8.
    if (is_uniform(w)) return wall.t_a * wall.t_a * wall.t_a * l / 3.0;
    return cube_integral(wall.t_a, wall.t_b, l);
}

double WallGraph::wall_area(std::size_t w) const {
    const Wall& wall = walls_[w];
    // Trapezoid area, exact for a linear thickness.
    return wall_length(w) * (wall.t_a + wall.t_b) / 2.0;
}

// Weights each wall's midpoint by its area; the division needs a positive total area, which
// create's checks on thickness and length give.
Point WallGraph::centroid() const {
    double area = 0.0, sx = 0.0, sy = 0.0;
    for (std::size_t w = 0; w < walls_.size(); ++w) {
        const double aw = wall_area(w);
        const Point& pa = nodes_[walls_[w].a];
        const Point& pb = nodes_[walls_[w].b];
        area += aw;
        sx += aw * (pa.x + pb.x) / 2.0;
        sy += aw * (pa.y + pb.y) / 2.0;
    }
    return {sx / area, sy / area};
}

AreaMoments WallGraph::area_moments() const {
    // About a local origin near the nodes, so that a section drawn far away keeps its digits.
    Bounds box = Bounds::none();
    box.widen(nodes_);
    planar::Moments m{local_origin(box)};
    for (std::size_t w = 0; w < walls_.size(); ++w) {
        const Wall& wall = walls_[w];
        const Point f = nodes_[wall.a] - m.origin;
        const Point g = nodes_[wall.b] - nodes_[wall.a];
        const double h = wall.t_a, d = wall.t_b - wall.t_a;
        const double l = wall_length(w);
        // The point at fraction u is f + u g with thickness h + u d; integrals over u times L.
        const auto first = [&](double fc, double gc) { return l * (fc * h + (fc * d + gc * h) / 2.0 + gc * d / 3.0); };
        // The integral of (fc + u gc)^2 (h + u d) over u in [0,1], times the length.
        const auto second = [&](double fc, double gc) {
            return l * (fc * fc * h + (fc * fc * d + 2.0 * fc * gc * h) / 2.0 + (2.0 * fc * gc * d + gc * gc * h) / 3.0 +
                        gc * gc * d / 4.0);
        };
        m.a += l * (wall.t_a + wall.t_b) / 2.0;
        m.s_x += first(f.x, g.x);
        m.s_y += first(f.y, g.y);
        // i_yy integrates x squared and i_xx integrates y squared, so the x components feed i_yy.
        m.i_yy += second(f.x, g.x);
        m.i_xx += second(f.y, g.y);
        m.i_xy += l * (f.x * f.y * h + (h * (f.x * g.y + f.y * g.x) + f.x * f.y * d) / 2.0 +
                       (d * (f.x * g.y + f.y * g.x) + h * g.x * g.y) / 3.0 + g.x * g.y * d / 4.0);
    }
    return m.about_centroid();
}

// Shifts by origin and scales coordinates and thicknesses by the same factor; the lengths are
// recomputed from the new nodes rather than scaled.
WallGraph WallGraph::normalised(Point origin, double factor) const {
    std::vector<Point> nodes;
    nodes.reserve(nodes_.size());
    for (const Point& p : nodes_) nodes.push_back({(p.x - origin.x) * factor, (p.y - origin.y) * factor});
    std::vector<Wall> walls = walls_;
    for (Wall& w : walls) {
        w.t_a *= factor;
        w.t_b *= factor;
    }
    std::vector<double> lengths = lengths_of(nodes, walls);
    return WallGraph(std::move(nodes), std::move(walls), std::move(lengths));
}

// Row-major nodes by walls: column w holds +1 at its start node and -1 at its end node. With three
// walls, wall 0 running from node 2 to node 0 sets c[6] = +1 and c[0] = -1.
std::vector<double> WallGraph::incidence() const {
    const std::size_t nw = walls_.size();
    std::vector<double> c(nodes_.size() * nw, 0.0);
    for (std::size_t w = 0; w < nw; ++w) {
        c[walls_[w].a * nw + w] += 1.0;
        c[walls_[w].b * nw + w] -= 1.0;
    }
    return c;
}

// Fewer than three requested stations become just the two ends.
std::size_t station_count(std::size_t n) { return n < 3 ? 2 : n; }

std::vector<double> stations(double length, std::size_t n) {
    const std::size_t m = station_count(n);
    std::vector<double> s(m);
    // Evenly spaced, both ends included: length 8 with n = 5 gives 0, 2, 4, 6, 8.
    for (std::size_t i = 0; i < m; ++i) s[i] = static_cast<double>(i) * length / static_cast<double>(m - 1);
    return s;
}

Result<void> check_wall_stations(const char* name, std::size_t n, std::size_t walls) {
    if (auto ok = check_user_count(name, n); !ok) return ok;
    // Widened to 64 bits so the product of walls and stations cannot wrap before it is compared
    // with kMaxWallStations.
    return check_user_count("wall stations", static_cast<std::uint64_t>(walls) * station_count(n), kMaxWallStations);
}

Result<void> check_dense_size(const WallGraph& graph) {
    // One unknown per wall plus one per node, less one, compared with kMaxDenseUnknowns.
    return check_user_count("wall-graph unknowns", graph.walls().size() + graph.nodes().size() - 1, kMaxDenseUnknowns);
}

Result<void> check_finite_nodes(const WallGraph& graph) {
    const auto& nodes = graph.nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (std::isfinite(nodes[i].x) && std::isfinite(nodes[i].y)) continue;
        // Only the first node with a non-finite coordinate is reported, named by its index.
        return check_finite_point(ErrorKind::InvalidWallGraph, "node " + std::to_string(i), nodes[i].x, nodes[i].y);
    }
    return {};
}

}  // namespace tavrix::thinwall
