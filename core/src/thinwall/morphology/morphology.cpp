#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "tavrix/format.hpp"
#include "tavrix/planar.hpp"
#include "tavrix/thinwall/morphology.hpp"
#include "tavrix/user_number.hpp"
#include "tavrix/user_number.hpp"

namespace tavrix::thinwall {
namespace {

std::string count(std::size_t n) { return std::to_string(n); }

Result<WallGraph> refuse(std::string detail) { return fail(ErrorKind::InvalidWallGraph, std::move(detail)); }

constexpr const char* kIndeterminate = "ligne moyenne indeterminee: ";

// The unit normal (-d_y, d_x) / |d|.
Point normal(Point d, double length) { return {-d.y / length, d.x / length}; }

bool mismatched(double a, double b) { return std::fabs(a - b) / std::fmax(a, b) > 0.5; }

// Contour point `index`, refused by its index when a coordinate is not finite. A point that a
// branch or a noeud uses gives, when it is not finite, no mid-line and no thickness; the points
// that none uses are never read but by the automatic tolerance.
Result<void> check_contour_point(const std::vector<Point>& contour, std::size_t index) {
    const Point& p = contour[index];
    if (std::isfinite(p.x) && std::isfinite(p.y)) return {};  // the name is made only for a refusal
    return check_finite_point(ErrorKind::InvalidWallGraph, "contour point " + count(index), p.x, p.y);
}

// The tolerance of a build, after refusing what it cannot be made of: a snap_tol that is not
// finite (NaN never compares, and an infinite one makes every branch degenerate), and, for the
// automatic tolerance, which every contour point sizes, the first point with an infinite
// coordinate (NaN coordinates are passed over in the box).
Result<double> build_tolerance(const std::vector<Point>& contour, double snap_tol) {
    if (auto ok = check_finite(ErrorKind::InvalidWallGraph, {{"snap_tol", snap_tol}}); !ok)
        return std::unexpected(ok.error());
    if (!(snap_tol > 0.0)) {
        for (std::size_t i = 0; i < contour.size(); ++i)
            if (std::isinf(contour[i].x) || std::isinf(contour[i].y))
                return std::unexpected(check_contour_point(contour, i).error());
    }
    return morphology_tolerance(contour, snap_tol);
}

// The nodes made so far, each snapped point joining the first node within tol of it (distance
// <= tol) or appended. A grid of cells at least twice tol wide finds the candidates among the
// nine cells around a point, so a long branch list is not quadratic; the lowest index among the
// candidates within tol is the first node a scan would find. A point's cell index is rounded
// twice (offset, then quotient), by up to 2^-12 of a cell at the largest index (2^40): two
// points within tol, at most half a cell apart, are never two cells apart once rounded (with
// cells only tol wide they could be, and a node within tol would be missed). Points that are
// not finite never lie within a finite tol of anything and stay out of the grid; an infinite
// tolerance (an infinite contour) falls back to the scan.
class NodeSnapper {
public:
    NodeSnapper(const std::vector<Point>& contour, double tol) : tol_(tol) {
        Bounds box = Bounds::none();
        for (const Point& p : contour) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
            box.xmin = std::fmin(box.xmin, p.x);
            box.xmax = std::fmax(box.xmax, p.x);
            box.ymin = std::fmin(box.ymin, p.y);
            box.ymax = std::fmax(box.ymax, p.y);
        }
        origin_ = {box.xmin, box.ymin};
        // Cells no smaller than 2^-40 of the box keep every key well inside an int64.
        cell_ = std::fmax(2.0 * tol, planar::extent(box) * 0x1p-40);
        gridded_ = std::isfinite(tol) && std::isfinite(cell_) && cell_ > 0.0 && std::isfinite(origin_.x);
    }

    std::vector<Point> take() { return std::move(nodes_); }

    std::size_t snap(Point p) {
        std::size_t found = nodes_.size();
        if (!gridded_) {
            for (std::size_t i = 0; i < nodes_.size() && found == nodes_.size(); ++i)
                if (planar::distance(nodes_[i], p) <= tol_) found = i;
        } else if (std::isfinite(p.x) && std::isfinite(p.y)) {
            const auto [cx, cy] = key(p);
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    const auto it = cells_.find({cx + dx, cy + dy});
                    if (it == cells_.end()) continue;
                    for (std::size_t i : it->second)
                        if (i < found && planar::distance(nodes_[i], p) <= tol_) found = i;
                }
            }
        }
        if (found < nodes_.size()) return found;
        nodes_.push_back(p);
        if (gridded_ && std::isfinite(p.x) && std::isfinite(p.y)) cells_[key(p)].push_back(nodes_.size() - 1);
        return nodes_.size() - 1;
    }

private:
    using Key = std::pair<std::int64_t, std::int64_t>;
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return std::hash<std::int64_t>{}(k.first) * 31 + std::hash<std::int64_t>{}(k.second);
        }
    };
    // Snapped points are means of contour points, so they lie in the contour's box.
    Key key(Point p) const {
        return {static_cast<std::int64_t>(std::floor((p.x - origin_.x) / cell_)),
                static_cast<std::int64_t>(std::floor((p.y - origin_.y) / cell_))};
    }

    double tol_;
    Point origin_;
    double cell_ = 0.0;
    bool gridded_ = false;
    std::vector<Point> nodes_;
    std::unordered_map<Key, std::vector<std::size_t>, KeyHash> cells_;
};

}  // namespace

double morphology_tolerance(const std::vector<Point>& contour, double snap_tol) {
    if (snap_tol > 0.0) return snap_tol;
    // Each coordinate on its own: a NaN x leaves the point's y in the box. Without any number
    // in a direction its extent is -inf, which the maxima pass over (an empty contour: 1e-6).
    Bounds box = Bounds::none();
    box.widen(contour);
    return std::fmax(1.0, planar::extent(box)) * 1e-6;
}

Result<WallGraph> from_contour(std::vector<Point> contour, std::vector<std::array<std::size_t, 4>> branches,
                               double snap_tol) {
    if (branches.empty()) return refuse("morphology has no branches");
    const auto tolerance = build_tolerance(contour, snap_tol);
    if (!tolerance) return std::unexpected(tolerance.error());
    const double tol = *tolerance;
    NodeSnapper nodes(contour, tol);
    std::vector<Wall> walls;
    for (std::size_t k = 0; k < branches.size(); ++k) {
        for (std::size_t index : branches[k])
            if (index >= contour.size())
                return refuse(fill("branch {} references contour point {} out of range", count(k), count(index)));
        for (std::size_t index : branches[k])
            if (auto ok = check_contour_point(contour, index); !ok) return std::unexpected(ok.error());
        const Point p = contour[branches[k][0]], q = contour[branches[k][1]];
        const Point r = contour[branches[k][2]], s = contour[branches[k][3]];
        const Point a = (s + p) / 2.0, b = (q + r) / 2.0;
        const double lm = planar::distance(a, b), d1 = planar::distance(p, q), d2 = planar::distance(s, r);
        if (lm <= tol || d1 <= tol || d2 <= tol)
            return refuse(kIndeterminate + fill("branch {} is degenerate", count(k)));
        if (mismatched(d1, d2)) {
            return refuse(kIndeterminate + fill("branch {} faces mismatched ({} vs {})", count(k), fmt_fixed(d1, 3),
                                                fmt_fixed(d2, 3)));
        }
        const Point n = normal(b - a, lm);
        const double t_a = std::fabs(planar::dot(n, p - s));
        const double t_b = std::fabs(planar::dot(n, q - r));
        if (t_a == 0.0 || t_b == 0.0) return refuse(kIndeterminate + fill("branch {} has zero thickness", count(k)));
        const std::size_t start = nodes.snap(a);
        const std::size_t end = nodes.snap(b);
        if (start == end) return refuse(kIndeterminate + fill("branch {} collapses to a point", count(k)));
        walls.push_back({start, end, t_a, t_b});
    }
    return WallGraph::create(nodes.take(), std::move(walls));
}

Result<WallGraph> from_morphologie(const std::vector<Point>& contour, const MorphologieNoeud& model) {
    if (model.noeuds.empty()) return refuse("morphology has no noeuds");
    if (model.branches.empty()) return refuse("morphology has no branches");
    const auto tolerance = build_tolerance(contour, model.snap_tol);
    if (!tolerance) return std::unexpected(tolerance.error());
    const double tol = *tolerance;

    std::vector<Point> centre(model.noeuds.size());
    for (std::size_t i = 0; i < model.noeuds.size(); ++i) {
        const auto& points = model.noeuds[i];
        if (points.size() < 2)
            return refuse(fill("noeud {} lists fewer than two contour points (need >=2 to span a wall cap)", count(i)));
        for (std::size_t index : points)
            if (index >= contour.size())
                return refuse(fill("noeud {} references contour point {} out of range", count(i), count(index)));
        for (std::size_t index : points)
            if (auto ok = check_contour_point(contour, index); !ok) return std::unexpected(ok.error());
        Point sum;
        for (std::size_t index : points) sum = sum + contour[index];
        centre[i] = sum / static_cast<double>(points.size());
    }

    // The middle of a noeud's points across the direction n (offset from its centroid along
    // n) and their width.
    struct Cap {
        double middle, width;
    };
    const auto cap = [&](std::size_t noeud, Point n) {
        double lo = 0.0, hi = 0.0;
        bool first = true;
        for (std::size_t index : model.noeuds[noeud]) {
            const double d = planar::dot(contour[index] - centre[noeud], n);
            if (first || d > hi) hi = d;
            if (first || d < lo) lo = d;
            first = false;
        }
        return Cap{(hi + lo) / 2.0, hi - lo};
    };
    // Per noeud, the mid-lines through it: a point and the unit normal.
    struct Line {
        Point at, normal;
    };
    std::vector<std::vector<Line>> lines(model.noeuds.size());
    std::vector<Wall> walls;
    for (std::size_t v = 0; v < model.branches.size(); ++v) {
        const auto [a, b] = model.branches[v];
        if (a >= model.noeuds.size() || b >= model.noeuds.size())
            return refuse(fill("branche {} references noeud {} out of range", count(v), count(std::max(a, b))));
        if (a == b) return refuse(fill("branche {} is a self-loop (noeud {} to itself)", count(v), count(a)));
        const Point h = centre[b] - centre[a];
        const double hl = planar::length(h);
        if (hl <= tol) return refuse(kIndeterminate + fill("branche {} has coincident noeuds", count(v)));
        const Point n = normal(h, hl);
        const Cap ca = cap(a, n), cb = cap(b, n);
        if (ca.width <= tol || cb.width <= tol)
            return refuse(kIndeterminate + fill("branche {} has zero thickness", count(v)));
        if (mismatched(ca.width, cb.width)) {
            return refuse(kIndeterminate + fill("branche {} faces mismatched ({} vs {})", count(v),
                                                fmt_fixed(ca.width, 3), fmt_fixed(cb.width, 3)));
        }
        const Point ea = centre[a] + ca.middle * n;
        const Point eb = centre[b] + cb.middle * n;
        const double el = planar::distance(ea, eb);
        if (el <= tol) return refuse(kIndeterminate + fill("branche {} collapses to a point", count(v)));
        const Point m = normal(eb - ea, el);
        lines[a].push_back({ea, m});
        lines[b].push_back({eb, m});
        walls.push_back({a, b, ca.width, cb.width});
    }

    std::vector<Point> nodes(model.noeuds.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (lines[i].empty()) return refuse(fill("noeud {} has no incident branche", count(i)));
        double sxx = 0.0, syy = 0.0, sxy = 0.0, bx = 0.0, by = 0.0, mx = 0.0, my = 0.0;
        for (const Line& line : lines[i]) {
            const double c = planar::dot(line.normal, line.at);
            sxx += line.normal.x * line.normal.x;
            syy += line.normal.y * line.normal.y;
            sxy += line.normal.x * line.normal.y;
            bx += c * line.normal.x;
            by += c * line.normal.y;
            mx += line.at.x;
            my += line.at.y;
        }
        const double det = sxx * syy - sxy * sxy;
        if (std::fabs(det) > std::fmax(sxx + syy, 1.0) * 1e-12) {
            nodes[i] = {(syy * bx - sxy * by) / det, (sxx * by - sxy * bx) / det};
        } else {
            // One wall, or parallel walls: the mean of their end points.
            const double count_lines = static_cast<double>(lines[i].size());
            nodes[i] = {mx / count_lines, my / count_lines};
        }
    }
    return WallGraph::create(std::move(nodes), std::move(walls));
}

}  // namespace tavrix::thinwall
