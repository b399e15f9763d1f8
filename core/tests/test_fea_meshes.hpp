// Hand-made six-node meshes for the finite-element tests: structured grids and polar grids
// whose boundary midside nodes may sit on the exact curve, independent of the mesher.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "tavrix/geometry.hpp"
#include "tavrix/mesh.hpp"

namespace fea_test {

using tavrix::Mesh;
using tavrix::Point;
using tavrix::Tri6;
using Corner = std::array<std::uint64_t, 3>;

// Six-node mesh of corner triangles: every triangle turned counter-clockwise, one shared
// midside node per edge at the straight midpoint, then `curve` (when given) moves the
// midside node of every boundary edge onto the exact outline.
inline Mesh make_mesh(std::vector<Point> corners, const std::vector<Corner>& tris,
                      const std::function<Point(Point)>& curve = {}) {
    Mesh mesh;
    mesh.nodes = std::move(corners);
    const std::uint64_t n_corner = mesh.nodes.size();
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> mid;
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> uses;
    auto key = [](std::uint64_t a, std::uint64_t b) { return std::make_pair(std::min(a, b), std::max(a, b)); };
    auto midside = [&](std::uint64_t a, std::uint64_t b) {
        auto [it, fresh] = mid.try_emplace(key(a, b), mesh.nodes.size());
        if (fresh) {
            const Point p = mesh.nodes[a], q = mesh.nodes[b];
            mesh.nodes.push_back({(p.x + q.x) * 0.5, (p.y + q.y) * 0.5});
        }
        ++uses[key(a, b)];
        return it->second;
    };
    for (Corner t : tris) {
        const Point a = mesh.nodes[t[0]], b = mesh.nodes[t[1]], c = mesh.nodes[t[2]];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0.0) std::swap(t[1], t[2]);
        Tri6 e{t[0], t[1], t[2], 0, 0, 0};
        e.m01 = midside(t[0], t[1]);
        e.m12 = midside(t[1], t[2]);
        e.m20 = midside(t[2], t[0]);
        mesh.elements.push_back(e);
    }
    if (curve) {
        for (const auto& [edge, count] : uses) {
            if (count == 1) mesh.nodes[mid[edge]] = curve(mesh.nodes[mid[edge]]);
        }
    }
    mesh.regions.assign(mesh.elements.size(), 0);
    mesh.n_corner = n_corner;
    mesh.min_angle_deg = 0.0;
    mesh.max_area = 0.0;
    return mesh;
}

// Rectangle [x0, x0 + b] x [y0, y0 + h] cut into nx x ny cells, each split along alternating
// diagonals.
inline Mesh rectangle(double b, double h, int nx, int ny, double x0 = 0.0, double y0 = 0.0) {
    std::vector<Point> pts;
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) pts.push_back({x0 + b * i / nx, y0 + h * j / ny});
    }
    auto id = [&](int i, int j) { return static_cast<std::uint64_t>(j * (nx + 1) + i); };
    std::vector<Corner> tris;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            if ((i + j) % 2 == 0) {
                tris.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
                tris.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
            } else {
                tris.push_back({id(i, j), id(i + 1, j), id(i, j + 1)});
                tris.push_back({id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
            }
        }
    }
    return make_mesh(std::move(pts), tris);
}

// Unit disk: a centre node and rings k = 1..nr of 6k nodes at radius k / nr, neighbouring
// rings zipped by angle. Mapped by (x, y) -> (a x, b y) it is an ellipse; boundary midside
// nodes lie on the exact curve.
inline Mesh ellipse(double a, double b, int nr) {
    std::vector<Point> pts{{0.0, 0.0}};
    std::vector<std::vector<std::uint64_t>> rings{{0}};
    for (int k = 1; k <= nr; ++k) {
        std::vector<std::uint64_t> ring;
        const int m = 6 * k;
        for (int i = 0; i < m; ++i) {
            const double t = 2.0 * std::numbers::pi * i / m, r = static_cast<double>(k) / nr;
            ring.push_back(pts.size());
            pts.push_back({r * std::cos(t), r * std::sin(t)});
        }
        rings.push_back(ring);
    }
    std::vector<Corner> tris;
    for (int i = 0; i < 6; ++i) tris.push_back({0, rings[1][i], rings[1][(i + 1) % 6]});
    for (int k = 2; k <= nr; ++k) {
        const auto& in = rings[k - 1];
        const auto& out = rings[k];
        const std::size_t m0 = in.size(), m1 = out.size();
        std::size_t ia = 0, ib = 0;
        while (ia < m0 || ib < m1) {
            const double next_a = static_cast<double>(ia + 1) / m0, next_b = static_cast<double>(ib + 1) / m1;
            if (ib < m1 && (ia == m0 || next_b <= next_a)) {
                tris.push_back({in[ia % m0], out[ib], out[(ib + 1) % m1]});
                ++ib;
            } else {
                tris.push_back({in[ia], out[ib % m1], in[(ia + 1) % m0]});
                ++ia;
            }
        }
    }
    Mesh mesh = make_mesh(std::move(pts), tris, [](Point p) {
        const double r = std::hypot(p.x, p.y);
        return Point{p.x / r, p.y / r};
    });
    for (Point& p : mesh.nodes) p = {a * p.x, b * p.y};
    return mesh;
}

// Annulus between radii r_in and r_out: nr layers of m nodes per ring; midside nodes of
// both boundaries lie on their circles.
inline Mesh annulus(double r_in, double r_out, int nr, int m) {
    std::vector<Point> pts;
    for (int k = 0; k <= nr; ++k) {
        const double r = r_in + (r_out - r_in) * k / nr;
        for (int i = 0; i < m; ++i) {
            const double t = 2.0 * std::numbers::pi * (i + 0.5 * (k % 2)) / m;
            pts.push_back({r * std::cos(t), r * std::sin(t)});
        }
    }
    auto id = [&](int k, int i) { return static_cast<std::uint64_t>(k * m + (i % m)); };
    std::vector<Corner> tris;
    for (int k = 0; k < nr; ++k) {
        for (int i = 0; i < m; ++i) {
            if (k % 2 == 0) {
                tris.push_back({id(k, i), id(k, i + 1), id(k + 1, i)});
                tris.push_back({id(k, i + 1), id(k + 1, i + 1), id(k + 1, i)});
            } else {
                tris.push_back({id(k, i), id(k + 1, i + 1), id(k + 1, i)});
                tris.push_back({id(k, i), id(k, i + 1), id(k + 1, i + 1)});
            }
        }
    }
    const double mid = 0.5 * (r_in + r_out);
    return make_mesh(std::move(pts), tris, [&](Point p) {
        const double r = std::hypot(p.x, p.y);
        const double target = r < mid ? r_in : r_out;
        return Point{p.x * target / r, p.y * target / r};
    });
}

// Equilateral triangle of side `a`, base on the x axis, cut into n² congruent triangles.
inline Mesh equilateral(double a, int n) {
    std::vector<Point> pts;
    std::vector<std::vector<std::uint64_t>> row(n + 1);
    const double h = a * std::sqrt(3.0) / 2.0;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n - j; ++i) {
            row[j].push_back(pts.size());
            pts.push_back({a * i / n + 0.5 * a * j / n, h * j / n});
        }
    }
    std::vector<Corner> tris;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n - j; ++i) {
            tris.push_back({row[j][i], row[j][i + 1], row[j + 1][i]});
            if (i + 1 < n - j) tris.push_back({row[j][i + 1], row[j + 1][i + 1], row[j + 1][i]});
        }
    }
    return make_mesh(std::move(pts), tris);
}

}  // namespace fea_test
