// The Python thin-walled section classes: ThinWallSection (construction from nodes and walls,
// the section analysis, and the shear stresses of a load case, run with the interpreter lock
// released) and its results ThinWallResults and WallStress.
#include "binding/array.hpp"
#include "docs/thinwall.hpp"
#include "frame_words.hpp"
#include "registry.hpp"

namespace tavrix::py {
namespace {

using thinwall::ThinWallResults;
using thinwall::WallGraph;
using thinwall::WallStress;
using SectionObj = Object<WallGraph>;

// A per-wall or per-node list of a result, as a new float64 array on every read.
template <class T, std::vector<double> T::*Field>
Ref fresh_array(Object<T>& self) {
    return float_array(std::vector<double>(self.value.*Field));
}

// The walls argument: a sequence of (a, b, t_a, t_b) tuples. A str is refused with this
// argument's own text rather than the framework's.
std::vector<thinwall::Wall> walls_argument(Args& a) {
    if (PyUnicode_Check(a.raw("walls"))) {
        try {
            raise_type_error("Can't extract `str` to `Vec`");
        } catch (const PythonErrorSet&) {
            note_argument("walls");
            throw;
        }
    }
    using Tuple = std::tuple<std::size_t, std::size_t, double, double>;
    std::vector<thinwall::Wall> walls;
    for (const auto& [wa, wb, ta, tb] : a.get<std::vector<Tuple>>("walls")) walls.push_back({wa, wb, ta, tb});
    return walls;
}

Result<WallGraph> construct(Args& a) {
    auto nodes = a.get<std::vector<Point>>("nodes");
    auto walls = walls_argument(a);
    auto materials = a.get<std::optional<std::vector<std::optional<material::Material>>>>("wall_materials");
    auto graph = WallGraph::create(std::move(nodes), std::move(walls));
    if (!graph || !materials) return graph;
    return WallGraph::with_wall_materials(std::move(*graph), std::move(*materials));
}

Ref nodes(SectionObj& self) { return to_py(self.value.nodes()); }

Ref analyze(SectionObj& self, Args&) { return to_py(thinwall::analyze(self.value)); }

// The load case and station count of the shear-stress methods, checked before any work.
std::pair<thinwall::ShearLoad, std::size_t> shear_request(const WallGraph& graph, Args& a) {
    const double vx = a.get<double>("vx");
    const double vy = a.get<double>("vy");
    const double mzz = a.get<double>("mzz");
    const auto n = a.get<std::uint64_t>("n_samples");
    const rc::EffortFrame frame = parse_frame_word(a.get<std::string>("frame"));
    unwrap(thinwall::check_wall_stations("n_samples", n, graph.walls().size()));
    return {{frame, vx, vy, mzz}, static_cast<std::size_t>(n)};
}

Ref shear_stress(SectionObj& self, Args& a) {
    const auto [load, n] = shear_request(self.value, a);
    return to_py(without_gil([&] { return thinwall::shear_stress(self.value, load, n); }));
}

Ref tau_t_max(SectionObj& self, Args& a) {
    const auto [load, n] = shear_request(self.value, a);
    return to_py(without_gil([&] { return thinwall::tau_t_max(self.value, load, n); }));
}

}  // namespace

ClassDef Class<WallGraph>::def{
    .name = "ThinWallSection",
    .doc = doc::thinwall_section,
    .init = constructor<&construct>(),
    .methods =
        {
            method<&analyze>(doc::thinwall_analyze),
            method<&shear_stress>(doc::thinwall_shear_stress),
            method<&tau_t_max>(doc::thinwall_tau_t_max),
        },
    .getters = {getter<&nodes>("nodes", doc::thinwall_nodes)},
};

ClassDef Class<ThinWallResults>::def{
    .name = "ThinWallResults",
    .doc = doc::thinwall_results,
    .getters =
        {
            getter<&fresh_array<ThinWallResults, &ThinWallResults::i_omega_k>>("i_omega_k",
                                                                                doc::thinwall_results_i_omega_k),
            getter<&fresh_array<ThinWallResults, &ThinWallResults::phi>>("phi"),
            getter<&fresh_array<ThinWallResults, &ThinWallResults::b_k>>("b_k"),
            getter<&fresh_array<ThinWallResults, &ThinWallResults::omega>>("omega", doc::thinwall_results_omega),
            getter<&ThinWallResults::shear_centre>("shear_centre", doc::thinwall_results_shear_centre),
            getter<&ThinWallResults::k0>("k0"),
            getter<&ThinWallResults::k1>("k1"),
            getter<&ThinWallResults::k>("k"),
            getter<&ThinWallResults::a_red>("a_red", doc::thinwall_results_a_red),
            getter<&ThinWallResults::a_sxy>("a_sxy"),
            getter<&ThinWallResults::i_omega>("i_omega"),
            getter<&ThinWallResults::s_omega>("s_omega"),
            getter<&ThinWallResults::ic>("ic"),
        },
};

ClassDef Class<WallStress>::def{
    .name = "WallStress",
    .doc = doc::wall_stress,
    .getters =
        {
            getter<&WallStress::wall>("wall"),
            getter<&fresh_array<WallStress, &WallStress::s>>("s", doc::wall_stress_s),
            getter<&fresh_array<WallStress, &WallStress::tau>>("tau", doc::wall_stress_tau),
        },
};

}  // namespace tavrix::py
