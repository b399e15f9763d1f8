// Measures of a finished mesh that need no solve: area moments, boundary length, properties.
#include <cmath>
#include <unordered_map>

#include "tavrix/mesh.hpp"

namespace tavrix {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

AreaMoments Mesh::area_moments(const Mesh& mesh) {
    double a_sum = 0.0, sx = 0.0, sy = 0.0, ixx0 = 0.0, iyy0 = 0.0, ixy0 = 0.0;
    for (const Tri6& e : mesh.elements) {
        const Point p[3] = {mesh.nodes[e.c0], mesh.nodes[e.c1], mesh.nodes[e.c2]};
        double c[3];
        for (int k = 0; k < 3; ++k) {
            const Point& i = p[k];
            const Point& j = p[(k + 1) % 3];
            c[k] = i.x * j.y - j.x * i.y;
        }
        const double a = 0.5 * (c[0] + c[1] + c[2]);
        // Clockwise elements count positively too.
        const double s = a < 0.0 ? -1.0 : 1.0;
        double fx = 0.0, fy = 0.0, sxx = 0.0, syy = 0.0, sxy = 0.0;
        for (int k = 0; k < 3; ++k) {
            const Point& i = p[k];
            const Point& j = p[(k + 1) % 3];
            fx += (i.x + j.x) * c[k] / 6.0;
            fy += (i.y + j.y) * c[k] / 6.0;
            syy += (i.x * i.x + i.x * j.x + j.x * j.x) * c[k] / 12.0;
            sxx += (i.y * i.y + i.y * j.y + j.y * j.y) * c[k] / 12.0;
            sxy += (i.x * j.y + 2.0 * i.x * i.y + 2.0 * j.x * j.y + j.x * i.y) * c[k] / 24.0;
        }
        a_sum += s * a;
        sx += s * fx;
        sy += s * fy;
        ixx0 += s * sxx;
        iyy0 += s * syy;
        ixy0 += s * sxy;
    }
    AreaMoments m;
    m.area = std::fabs(a_sum);
    m.cx = sx / a_sum;
    m.cy = sy / a_sum;
    m.ixx_c = std::fabs(ixx0 - a_sum * m.cy * m.cy);
    m.iyy_c = std::fabs(iyy0 - a_sum * m.cx * m.cx);
    m.ixy_c = ixy0 - m.cy * a_sum * m.cx;
    return m;
}

double Mesh::boundary_perimeter(const Mesh& mesh) {
    // Corner edges under their unordered key, with the number of elements using each.
    struct PairHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& k) const noexcept {
            return std::hash<std::uint64_t>()(k.first * 0x9e3779b97f4a7c15ULL ^ k.second);
        }
    };
    std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, std::uint32_t, PairHash> uses;
    uses.reserve(mesh.elements.size() * 2);
    auto count = [&](std::uint64_t i, std::uint64_t j) {
        ++uses[i < j ? std::pair{i, j} : std::pair{j, i}];
    };
    for (const Tri6& e : mesh.elements) {
        count(e.c0, e.c1);
        count(e.c1, e.c2);
        count(e.c2, e.c0);
    }
    double total = 0.0;
    for (const auto& [edge, n] : uses) {
        if (n != 1) continue;
        const Point& p = mesh.nodes[edge.first];
        const Point& q = mesh.nodes[edge.second];
        total += std::hypot(q.x - p.x, q.y - p.y);
    }
    return total;
}

GeometricResults Mesh::geometric(const Mesh& mesh) {
    const AreaMoments m = area_moments(mesh);
    GeometricResults r;
    r.area = m.area;
    r.cx = m.cx;
    r.cy = m.cy;
    r.ixx_c = m.ixx_c;
    r.iyy_c = m.iyy_c;
    r.ixy_c = m.ixy_c;
    const double mean = (m.ixx_c + m.iyy_c) / 2.0;
    const double radius = std::sqrt(m.ixy_c * m.ixy_c + ((m.ixx_c - m.iyy_c) / 2.0) * ((m.ixx_c - m.iyy_c) / 2.0));
    r.i11 = mean + radius;
    r.i22 = mean - radius;
    if (m.ixx_c == m.iyy_c && m.ixy_c == 0.0) {
        r.phi_deg = 0.0;
    } else {
        // -2 * ixy is -0.0 when ixy is 0, and atan2(-0.0, negative) is -pi: a mesh wider than
        // tall would report -90 degrees where the exact properties say 90. Zero has no sign.
        const double minus_two_ixy = m.ixy_c == 0.0 ? 0.0 : -2.0 * m.ixy_c;
        r.phi_deg = 0.5 * std::atan2(minus_two_ixy, m.ixx_c - m.iyy_c) * kDegreesPerRadian;
    }
    double x_min = INFINITY, x_max = -INFINITY, y_min = INFINITY, y_max = -INFINITY;
    for (const Point& p : mesh.nodes) {  // fmin/fmax pass over NaN coordinates
        x_min = std::fmin(x_min, p.x);
        x_max = std::fmax(x_max, p.x);
        y_min = std::fmin(y_min, p.y);
        y_max = std::fmax(y_max, p.y);
    }
    r.zxx_plus = m.ixx_c / (y_max - m.cy);
    r.zxx_minus = m.ixx_c / (m.cy - y_min);
    r.zyy_plus = m.iyy_c / (x_max - m.cx);
    r.zyy_minus = m.iyy_c / (m.cx - x_min);
    r.rx = std::sqrt(m.ixx_c / m.area);
    r.ry = std::sqrt(m.iyy_c / m.area);
    r.perimeter = boundary_perimeter(mesh);
    return r;
}

}  // namespace tavrix
