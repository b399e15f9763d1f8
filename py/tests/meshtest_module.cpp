// A test-only module that makes instances of `tavrix._tavrix.Mesh`. The Python class has no
// constructor (its meshes come from a Gmsh import), so the tests of its methods get their
// meshes here: from the engine's mesher, or from corner triangles completed with midside nodes.
// The instance is allocated through the real type object, whose layout this module checks.
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "binding/binding.hpp"
#include "binding/module_def.hpp"
#include "tavrix/mesh.hpp"

namespace tavrix::py {

// Declared only: instances are made through the type object of tavrix._tavrix.
template <> struct Class<Mesh> { static ClassDef def; };

namespace {

PyTypeObject* mesh_type() {
    Ref module = Ref::checked(PyImport_ImportModule("tavrix._tavrix"));
    Ref type = Ref::checked(PyObject_GetAttrString(module.get(), "Mesh"));
    Ref size = Ref::checked(PyObject_GetAttrString(type.get(), "__basicsize__"));
    if (from_py<std::size_t>(size.get()) != sizeof(Object<Mesh>)) {
        raise_runtime_error("tavrix._tavrix.Mesh was built from other sources than this test module");
    }
    // The module keeps the type alive.
    return reinterpret_cast<PyTypeObject*>(type.get());
}

// The smallest angle and largest area of the corner triangles, as the mesher records them.
void measure(Mesh& mesh) {
    mesh.min_angle_deg = 180.0;
    mesh.max_area = 0.0;
    for (const Tri6& e : mesh.elements) {
        const Point p[3] = {mesh.nodes[e.c0], mesh.nodes[e.c1], mesh.nodes[e.c2]};
        for (int i = 0; i < 3; ++i) {
            const Point a = p[i], b = p[(i + 1) % 3], c = p[(i + 2) % 3];
            const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
            const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
            mesh.min_angle_deg = std::fmin(mesh.min_angle_deg, std::acos(std::fmax(-1.0, std::fmin(1.0, cosine))) * 57.29577951308232);
        }
        const double area = std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x)) * 0.5;
        mesh.max_area = std::fmax(mesh.max_area, area);
    }
}

// Mesh of corner triangles [a, b, c] in the given order, with one shared midside node per
// edge at its midpoint, and one region tag per triangle (0 when omitted).
Ref from_triangles(Args& a) {
    Mesh mesh;
    mesh.nodes = a.get<std::vector<Point>>("nodes");
    const auto triangles = a.get<std::vector<std::array<std::uint64_t, 3>>>("triangles");
    const auto regions = a.get<std::optional<std::vector<std::uint64_t>>>("regions");
    mesh.n_corner = mesh.nodes.size();
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint64_t> mid;
    auto midside = [&](std::uint64_t p, std::uint64_t q) {
        auto [it, fresh] = mid.try_emplace({std::min(p, q), std::max(p, q)}, mesh.nodes.size());
        if (fresh) {
            const Point u = mesh.nodes[p], v = mesh.nodes[q];
            mesh.nodes.push_back({(u.x + v.x) * 0.5, (u.y + v.y) * 0.5});
        }
        return it->second;
    };
    for (const auto& t : triangles) {
        for (std::uint64_t i : t)
            if (i >= mesh.n_corner) raise_value_error("triangle references a missing node");
        mesh.elements.push_back({t[0], t[1], t[2], midside(t[0], t[1]), midside(t[1], t[2]), midside(t[2], t[0])});
    }
    mesh.regions = regions ? *regions : std::vector<std::uint64_t>(mesh.elements.size(), 0);
    if (mesh.regions.size() != mesh.elements.size()) raise_value_error("one region per triangle");
    measure(mesh);
    return wrap_as<Mesh>(mesh_type(), std::move(mesh));
}

// The engine's mesh of the polygon rings (nesting decides holes) at a largest element area.
Ref generated(Args& a) {
    const auto rings = a.get<std::vector<Ring>>("rings");
    const double max_area = a.get<double>("max_area");
    const Geometry g = unwrap(Geometry::from_polygons(rings));
    return wrap_as<Mesh>(mesh_type(), unwrap(Mesh::generate_with_seeds(g, MeshOptions{max_area, 30.0, 200000}, {})));
}

FunctionTable g_functions{{
    function<&from_triangles>("from_triangles(nodes, triangles, regions=None)\n--\n\nA Mesh of corner triangles."),
    function<&generated>("generated(rings, max_area)\n--\n\nThe mesher's Mesh of polygon rings."),
}};

int exec_module(PyObject* module) {
    PyObject* ok = boundary([&]() -> PyObject* {
        add_functions(module, g_functions);
        return Ref::borrow(Py_None).release();
    });
    if (!ok) return -1;
    Py_DECREF(ok);
    return 0;
}

PyModuleDef_Slot g_slots[] = {{Py_mod_exec, reinterpret_cast<void*>(&exec_module)}, {0, nullptr}};
PyModuleDef g_module{PyModuleDef_HEAD_INIT, "_meshtest", nullptr, 0, nullptr, g_slots, nullptr, nullptr, nullptr};

}  // namespace
}  // namespace tavrix::py

PyMODINIT_FUNC PyInit__meshtest() { return PyModuleDef_Init(&tavrix::py::g_module); }
