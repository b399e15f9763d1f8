// The Python thin-walled section classes: ThinWallSection (construction from nodes and walls or
// from a contour, the section analysis, the shear stresses of a load case, run with the
// interpreter lock released, and the non-uniform torsion of a member) and its results
// ThinWallResults, WallStress and WarpingField.
#include "binding/array.hpp"
#include "binding/words.hpp"
#include "docs/thinwall.hpp"
#include "frame_words.hpp"
#include "registry.hpp"
#include "tavrix/thinwall/morphology.hpp"
#include "tavrix/user_count.hpp"

namespace tavrix::py {
namespace {

using thinwall::ThinWallResults;
using thinwall::WallGraph;
using thinwall::WallStress;
using thinwall::WarpingField;
using SectionObj = Object<WallGraph>;

// The walls argument: a sequence of (a, b, t_a, t_b) tuples.
std::vector<thinwall::Wall> walls_argument(Args& a) {
    using Tuple = std::tuple<std::size_t, std::size_t, double, double>;
    // Each tuple becomes one Wall, kept in the caller's order, so a wall's index is its position
    // in the Python sequence.
    std::vector<thinwall::Wall> walls;
    for (const auto& [wa, wb, ta, tb] : a.get_vec<Tuple>("walls")) walls.push_back({wa, wb, ta, tb});
    return walls;
}

// All three arguments are read before the graph is built, so a badly typed "wall_materials" raises
// before any geometry error from WallGraph::create.
Result<WallGraph> construct(Args& a) {
    auto nodes = a.get<std::vector<Point>>("nodes");
    auto walls = walls_argument(a);
    auto materials = a.get<std::optional<std::vector<std::optional<material::Material>>>>("wall_materials");
    auto graph = WallGraph::create(std::move(nodes), std::move(walls));
    // A failed graph is returned unchanged, and with no materials argument the plain graph is the
    // result; only a built graph with materials goes on to with_wall_materials, which takes
    // ownership of both.
    if (!graph || !materials) return graph;
    return WallGraph::with_wall_materials(std::move(*graph), std::move(*materials));
}

// Converts the node list afresh on each attribute read.
Ref nodes(SectionObj& self) { return to_py(self.value.nodes()); }

// Unlike shear_stress and tau_t_max, the analysis runs with the interpreter lock held.
Ref analyze(SectionObj& self, Args&) { return to_py(thinwall::analyze(self.value)); }

// The load case and station count of the shear-stress methods, checked before any work.
std::pair<thinwall::ShearLoad, std::size_t> shear_request(const WallGraph& graph, Args& a) {
    // The arguments are read in this order, and the frame word is parsed as soon as it is read, so
    // a bad frame word raises before the load is checked.
    const double vx = a.get<double>("vx");
    const double vy = a.get<double>("vy");
    const double mzz = a.get<double>("mzz");
    const auto n = a.get<std::uint64_t>("n_samples");
    const EffortFrame frame = parse_frame_word(a.get<std::string>("frame"));
    const thinwall::ShearLoad load{frame, vx, vy, mzz};
    // The load is checked before the station count, so when both are invalid the error reports the
    // load.
    unwrap(thinwall::check_load(load));
    // The station count is checked against the number of walls, not on its own, and the narrowing
    // cast below happens only after this check passes.
    unwrap(thinwall::check_wall_stations("n_samples", n, graph.walls().size()));
    return {load, static_cast<std::size_t>(n)};
}

// The request is read and checked while the lock is held, because reading Args touches Python
// objects; only the engine computation runs inside without_gil.
Ref shear_stress(SectionObj& self, Args& a) {
    const auto [load, n] = shear_request(self.value, a);
    return to_py(without_gil([&] { return thinwall::shear_stress(self.value, load, n); }));
}

// The same request and checks as shear_stress; only the engine function differs.
Ref tau_t_max(SectionObj& self, Args& a) {
    const auto [load, n] = shear_request(self.value, a);
    return to_py(without_gil([&] { return thinwall::tau_t_max(self.value, load, n); }));
}

// Takes no instance. The node groups and branch pairs are moved into the option struct together
// with snap_tol, while the contour is passed as it stands.
Ref from_morphologie(Args& a) {
    auto contour = a.get<std::vector<Point>>("contour");
    auto noeuds = a.get<std::vector<std::vector<std::size_t>>>("noeuds");
    auto branches = a.get<std::vector<std::array<std::size_t, 2>>>("branches");
    const double snap_tol = a.get<double>("snap_tol");
    return to_py(thinwall::from_morphologie(contour, {std::move(noeuds), std::move(branches), snap_tol}));
}

// An end-condition word, lower-cased by Unicode rules and not trimmed.
thinwall::EndCondition end_word(const std::string& word) {
    // For example "Clamped" and "CLAMPED" both become "clamped". Surrounding spaces are kept, so "
    // clamped" is unknown.
    const std::string lowered = unicode_lower(word);
    if (auto end = thinwall::parse_end(lowered)) return *end;
    // The error quotes the lowered word, not the caller's spelling, and raise_tavrix ends the
    // function, so no value follows it.
    raise_tavrix(fill("unknown end condition {}; use 'clamped', 'free', or 'forked'", quoted_word(lowered)));
}

// The section analysed, then the end words parsed (left first), then the member solved.
WarpingField member(const WallGraph& graph, const ThinWallResults& results, const material::Material& material,
                    const thinwall::MemberLoad& load, const std::string& left, double length,
                    const std::string& right, std::uint64_t n) {
    // The left word is parsed first, so when both words are bad the left one is reported. Callers
    // run the analysis before this, so an analysis failure hides a bad end word.
    const thinwall::EndCondition l = end_word(left);
    const thinwall::EndCondition r = end_word(right);
    return unwrap(thinwall::solve_member(graph, results, material, load, l, length, r, static_cast<std::size_t>(n)));
}

// Every argument is read first. Then length and load are checked, then the count, then the section
// is analysed and the member solved, all with the interpreter lock held.
Ref warping(SectionObj& self, Args& a) {
    const auto material = a.get<material::Material>("material");
    const double length = a.get<double>("length");
    const double torque = a.get<double>("torque");
    const auto left = a.get<std::string>("left");
    const auto right = a.get<std::string>("right");
    const auto n = a.get<std::uint64_t>("n_samples");
    const double m_z = a.get<double>("m_z");
    // The torque fills both the second and third fields of MemberLoad, and m_z fills the first.
    const thinwall::MemberLoad load{m_z, torque, torque};
    unwrap(thinwall::check_member(length, load));
    unwrap(check_user_count("n_samples", n));
    // The analysis runs only after both checks pass, so an invalid length, load or count raises
    // without analysing the section.
    const ThinWallResults results = unwrap(thinwall::analyze(self.value));
    return to_py(member(self.value, results, material, load, left, length, right, n));
}

// secondary_shear and total_torsion_shear: the station check first, then the member inputs and
// the counts, the analysis, the end words and the member, then the wall stresses at the station.
Ref torsion_shear(const WallGraph& graph, Args& a, bool total) {
    // All arguments are read, and then the station is compared before any other check, even before
    // n_member passes check_user_count.
    const auto material = a.get<material::Material>("material");
    const double length = a.get<double>("length");
    const double torque = a.get<double>("torque");
    const auto station = a.get<std::uint64_t>("station");
    const auto left = a.get<std::string>("left");
    const auto right = a.get<std::string>("right");
    const auto n_member = a.get<std::uint64_t>("n_member");
    const auto n_wall = a.get<std::uint64_t>("n_wall");
    // The valid stations are 0 to m - 1, with m derived from n_member by station_count. A station
    // equal to m raises an out-of-range error that quotes m.
    const std::uint64_t m = thinwall::station_count(n_member);
    if (station >= m) {
        raise_tavrix(fill("station {} out of range for n_member = {}", std::to_string(station), std::to_string(m)));
    }
    // Unlike warping, the first MemberLoad field is 0.0 here, so only the torque loads the member.
    const thinwall::MemberLoad load{0.0, torque, torque};
    unwrap(thinwall::check_member(length, load));
    unwrap(check_user_count("n_member", n_member));
    // n_wall is checked against the wall count, in the same way as n_samples in the shear methods.
    unwrap(thinwall::check_wall_stations("n_wall", n_wall, graph.walls().size()));
    const ThinWallResults results = unwrap(thinwall::analyze(graph));
    // n_member goes in unnarrowed; member casts it to size_t only after check_user_count has
    // passed.
    const WarpingField field = member(graph, results, material, load, left, length, right, n_member);
    // The field takes the material's elastic modulus and Poisson's ratio, and passes the total
    // flag through unchanged.
    return to_py(field.torsion_shear(station, graph, results, n_wall, material.elastic_modulus,
                                     material.poissons_ratio, total));
}

// secondary_shear passes false and total_torsion_shear passes true; the two methods share every
// argument and check.
Ref secondary_shear(SectionObj& self, Args& a) { return torsion_shear(self.value, a, false); }
Ref total_torsion_shear(SectionObj& self, Args& a) { return torsion_shear(self.value, a, true); }

}  // namespace

// from_contour is bound through forward straight to the engine function. Every other method goes
// through the local wrappers above, which read and check the arguments.
ClassDef Class<WallGraph>::def{
    .name = "ThinWallSection",
    .doc = doc::thinwall_section,
    .init = constructor<&construct>(),
    .methods =
        {
            method<&analyze>(doc::thinwall_analyze),
            method<&shear_stress>(doc::thinwall_shear_stress),
            method<&tau_t_max>(doc::thinwall_tau_t_max),
            method<&warping>(doc::thinwall_warping),
            method<&secondary_shear>(doc::thinwall_secondary_shear),
            method<&total_torsion_shear>(doc::thinwall_total_torsion_shear),
            method<&forward<&thinwall::from_contour>>(doc::thinwall_from_contour),
            method<&from_morphologie>(doc::thinwall_from_morphologie),
        },
    .getters = {getter<&nodes>("nodes", doc::thinwall_nodes)},
};

// Array members are exposed through fresh_array, while shear_centre and the scalar members are
// read directly through their member pointers.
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

// wall is read directly, while the per-station s and tau vectors are returned as arrays.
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

// The sampled member quantities become arrays; a, k and i_omega_eff are scalar reads.
ClassDef Class<WarpingField>::def{
    .name = "WarpingField",
    .doc = doc::warping_field,
    .getters =
        {
            getter<&fresh_array<WarpingField, &WarpingField::x>>("x"),
            getter<&fresh_array<WarpingField, &WarpingField::theta>>("theta"),
            getter<&fresh_array<WarpingField, &WarpingField::theta_prime>>("theta_prime"),
            getter<&fresh_array<WarpingField, &WarpingField::bimoment>>("bimoment"),
            getter<&fresh_array<WarpingField, &WarpingField::t3>>("t3"),
            getter<&fresh_array<WarpingField, &WarpingField::chi_prime>>("chi_prime", doc::warping_field_chi_prime),
            getter<&WarpingField::a>("a"),
            getter<&WarpingField::k>("k", doc::warping_field_k),
            getter<&WarpingField::i_omega_eff>("i_omega_eff", doc::warping_field_i_omega_eff),
        },
};

}  // namespace tavrix::py
