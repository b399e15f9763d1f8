// Assembly of the warping system and its one factorisation for three right-hand sides.
#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <cstdint>
#include <new>
#include <numeric>

#include "fea/cholesky.hpp"
#include "fea/ordering.hpp"
#include "fea/system.hpp"
#include "tavrix/fea.hpp"
#include "tavrix/format.hpp"

namespace tavrix::fea {
namespace {

// Position of local entry (j, k), j >= k, in the packed lower triangle of a 6 x 6 matrix.
constexpr int packed(int j, int k) { return j * (j + 1) / 2 + k; }

// The same for any (j, k): the place of (max, min).
constexpr std::array<std::array<int, 6>, 6> kPacked = [] {
    std::array<std::array<int, 6>, 6> t{};
    for (int j = 0; j < 6; ++j) {
        for (int k = 0; k < 6; ++k) t[j][k] = j >= k ? packed(j, k) : packed(k, j);
    }
    return t;
}();

// The four loads of one element at each of its nodes: the torsion load, the two shear loads and
// the weight that balances them (∫ E N_i dA). The four of a node lie together, so the sum at a
// node reads one place of each of its elements.
enum Load { kTorsion, kPsi, kPhi, kWeight };
struct ElementLoads {
    std::array<std::array<double, 4>, 6> at;
};

// The stiffness of a straight-sided element in natural derivatives: with the Jacobian the same at
// every point, ∫ ∇N_i·∇N_j dA = det J / 6 (g_xx XX_ij + g_xe XE_ij + g_ee EE_ij), where g holds
// the products of the inverse Jacobian's columns and XX, XE, EE three times the rule's weighted
// sums of dN/dxi dN/dxi, dN/dxi dN/deta + dN/deta dN/dxi and dN/deta dN/deta. Those sums are
// averages of products of linear functions over the triangle, so whole numbers of thirds: kept
// as whole numbers, the tables are exact and their rows sum to exactly zero. Rounded thirds
// would leave the same small row sum in every element, and the warping function, pinned at one
// node, carries a large constant that multiplies such a sum over the whole mesh: the torsion
// constant moved by 1e-10 to 1e-9 of itself on thin-walled sections.
struct NaturalStiffness {
    std::array<double, 21> xx{};
    std::array<double, 21> xe{};
    std::array<double, 21> ee{};
};

NaturalStiffness natural_stiffness(const IntegrationRule& rule) {
    NaturalStiffness out;
    for (int q = 0; q < 4; ++q) {
        const ShapePoint& s = rule.points[q];
        const double w = rule.weights[q];
        for (int j = 0; j < 6; ++j) {
            for (int i = 0; i <= j; ++i) {
                out.xx[packed(j, i)] += w * s.dxi[j] * s.dxi[i];
                out.xe[packed(j, i)] += w * (s.dxi[j] * s.deta[i] + s.deta[j] * s.dxi[i]);
                out.ee[packed(j, i)] += w * s.deta[j] * s.deta[i];
            }
        }
    }
    for (auto* table : {&out.xx, &out.xe, &out.ee}) {
        for (double& v : *table) v = std::nearbyint(3.0 * v);
    }
    return out;
}

// The stiffness and the loads of one element, written to `k` and `out`; true for a straight-sided
// element, whose stiffness is then its three factors of the natural tables in k[0], k[1], k[2]
// (`stiffness_entry` makes an entry of them), else the packed lower triangle. The loads are sums
// over the points of natural derivatives times per-point factors, so the inverse Jacobian enters
// once per point, not once per node.
bool integrate(const ElementNodes& p, double modulus, double nu, const AreaMoments& m,
               const IntegrationRule& rule, std::array<double, 21>& k, ElementLoads& out) {
    const bool straight = straight_sided(p, {m.cx, m.cy});
    InverseMap g{};
    if (straight) {
        g = affine_map(p);
        const double s = g.det_j / 6.0 * modulus;  // the weights sum to 1; the tables hold thirds
        const double xx = s * (g.xi_x * g.xi_x + g.xi_y * g.xi_y);
        const double xe = s * (g.xi_x * g.eta_x + g.xi_y * g.eta_y);
        const double ee = s * (g.eta_x * g.eta_x + g.eta_y * g.eta_y);
        k[0] = xx;
        k[1] = xe;
        k[2] = ee;
    } else {
        k.fill(0.0);
    }
    // The factors of the loads at each point, then each node's loads as sums over the points (in
    // registers, node by node).
    enum Factor { kTorsionXi, kTorsionEta, kPsiXi, kPsiEta, kPsiN, kPhiXi, kPhiEta, kPhiN, kWeightN };
    std::array<std::array<double, 9>, 4> factor;
    const double half_nu = nu / 2.0, two_one_nu = 2.0 * (1.0 + nu);
    for (int q = 0; q < 4; ++q) {
        const ShapePoint& s = rule.points[q];
        if (!straight) g = inverse_map(p, s);
        const double c = rule.weights[q] * g.det_j / 2.0 * modulus;
        if (!straight) {
            std::array<double, 6> dndx, dndy;
            cartesian_derivatives(g, s, dndx, dndy);
            for (int j = 0; j < 6; ++j) {
                for (int i = 0; i <= j; ++i) k[packed(j, i)] += c * (dndx[j] * dndx[i] + dndy[j] * dndy[i]);
            }
        }
        const Point at = mapped_point(p, s);
        const double x = at.x, y = at.y;
        const ShearTerms t = shear_terms(x, y, m);
        // Each load is dN/dxi times its first factor, dN/deta times its second, N times its third.
        const double ch = c * half_nu;
        factor[q] = {c * (g.xi_x * y - g.xi_y * x),
                     c * (g.eta_x * y - g.eta_y * x),
                     ch * (g.xi_x * t.d1 + g.xi_y * t.d2),
                     ch * (g.eta_x * t.d1 + g.eta_y * t.d2),
                     c * two_one_nu * (m.ixx_c * x - m.ixy_c * y),
                     ch * (g.xi_x * t.h1 + g.xi_y * t.h2),
                     ch * (g.eta_x * t.h1 + g.eta_y * t.h2),
                     c * two_one_nu * (m.iyy_c * y - m.ixy_c * x),
                     c};
    }
    for (int i = 0; i < 6; ++i) {
        double torsion = 0.0, psi = 0.0, phi = 0.0, weight = 0.0;
        for (int q = 0; q < 4; ++q) {
            const ShapePoint& s = rule.points[q];
            const std::array<double, 9>& f = factor[q];
            torsion += s.dxi[i] * f[kTorsionXi] + s.deta[i] * f[kTorsionEta];
            psi += s.dxi[i] * f[kPsiXi] + s.deta[i] * f[kPsiEta] + s.n[i] * f[kPsiN];
            phi += s.dxi[i] * f[kPhiXi] + s.deta[i] * f[kPhiEta] + s.n[i] * f[kPhiN];
            weight += f[kWeightN] * s.n[i];
        }
        out.at[i] = {torsion, psi, phi, weight};
    }
    return straight;
}

// What `integrate` gives for every element, by element. Every element's entries are written
// before they are read: they are not cleared first.
struct Contributions {
    explicit Contributions(std::size_t elements)
        : stiffness(new std::array<double, 21>[elements]), straight(new bool[elements]),
          loads(new ElementLoads[elements]), natural(natural_stiffness(integration_rule())) {}

    // Entry `t` of the packed lower triangle of element e's stiffness.
    double stiffness_entry(std::size_t e, int t) const {
        const std::array<double, 21>& k = stiffness[e];
        return straight[e] ? k[0] * natural.xx[t] + k[1] * natural.xe[t] + k[2] * natural.ee[t] : k[t];
    }

    std::unique_ptr<std::array<double, 21>[]> stiffness;
    std::unique_ptr<bool[]> straight;
    std::unique_ptr<ElementLoads[]> loads;
    NaturalStiffness natural;
};

std::uint64_t find_root(std::vector<std::uint64_t>& parent, std::uint64_t i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// Number of connected components of the node graph of the elements; a node that no
// element uses is a component of its own.
std::uint64_t count_components(const Mesh& mesh) {
    std::vector<std::uint64_t> parent(mesh.nodes.size());
    std::iota(parent.begin(), parent.end(), std::uint64_t{0});
    for (const Tri6& e : mesh.elements) {
        const auto g = element_indices(e);
        const std::uint64_t r0 = find_root(parent, g[0]);
        for (int i = 1; i < 6; ++i) {
            const std::uint64_t ri = find_root(parent, g[i]);
            if (ri != r0) parent[ri] = r0;
        }
    }
    std::uint64_t count = 0;
    for (std::uint64_t i = 0; i < parent.size(); ++i) {
        if (find_root(parent, i) == i) ++count;
    }
    return count;
}

std::string assembly_failure(std::string_view why) {
    return "matrix assembly failed: " + quoted_word(why);
}

// f less its resultant spread over the nodes in proportion to `weight`, sums in node order.
void remove_resultant(std::vector<double>& f, const std::vector<double>& weight) {
    double sum_f = 0.0, sum_w = 0.0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        sum_f += f[i];
        sum_w += weight[i];
    }
    if (!(sum_w != 0.0)) return;  // a section without weight has nothing to spread over
    const double ratio = sum_f / sum_w;
    for (std::size_t i = 0; i < f.size(); ++i) f[i] -= ratio * weight[i];
}

std::unexpected<TavrixError> factorisation_failure(const std::string& why) {
    return fail(ErrorKind::SingularWarpingSystem,
                "reduced warping system is not positive-definite (degenerate element or numerically singular): " +
                    quoted_word(why));
}


// The elements at each node, in element order, as element * 6 + the node's place in it: those
// of node k are at_node[first[k]] ... at_node[first[k + 1] - 1].
struct Incidence {
    std::vector<std::uint64_t> first;
    std::vector<std::uint64_t> at_node;
};

Incidence incidence(std::span<const Tri6> elements, std::size_t n) {
    Incidence at;
    at.first.assign(n + 1, 0);
    for (const Tri6& el : elements) {
        for (const std::uint64_t g : element_indices(el)) ++at.first[g + 1];
    }
    std::partial_sum(at.first.begin(), at.first.end(), at.first.begin());
    at.at_node.resize(at.first[n]);
    std::vector<std::uint64_t> next(at.first.begin(), at.first.end() - 1);
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const auto g = element_indices(elements[e]);
        for (std::uint64_t a = 0; a < 6; ++a) at.at_node[next[g[a]]++] = e * 6 + a;
    }
    return at;
}

// The elimination order both ways: node[j] is the node eliminated j-th, position[node[j]] = j.
struct Elimination {
    std::vector<int> node;
    std::vector<int> position;
};

// The six nodes of an element by place in the elimination order: local[t] is the local node
// eliminated t-th of the six (nodes given twice in the element, which an imported mesh may
// have, by local number), position[t] its node's place in the elimination order (the node's row
// in the system), last[a] the place in that list of the last local node eliminated no later than
// local node a. An element's entries in the column of its local node a are then those of
// the nodes 0 ... last[a] of the list: those eliminated before it and the node itself, under each
// of its local numbers. One cache line holds it all, so the assembly reads one line per element
// at a node.
struct alignas(64) ElementRanks {
    std::array<int, 6> position;
    std::array<std::uint8_t, 6> local;
    std::array<std::uint8_t, 6> last;
};
static_assert(sizeof(ElementRanks) == 64);

std::vector<ElementRanks> element_ranks(std::span<const Tri6> elements, const Elimination& order) {
    std::vector<ElementRanks> out(elements.size());
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, elements.size()),
                      [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t e = r.begin(); e != r.end(); ++e) {
            const auto g = element_indices(elements[e]);
            std::array<int, 6> p;
            for (int a = 0; a < 6; ++a) p[a] = order.position[g[a]];
            ElementRanks& er = out[e];
            for (int a = 0; a < 6; ++a) {
                int rank = 0, last = -1;
                for (int b = 0; b < 6; ++b) {
                    rank += p[b] < p[a] || (p[b] == p[a] && b < a) ? 1 : 0;
                    last += p[b] <= p[a] ? 1 : 0;
                }
                er.position[rank] = p[a];
                er.local[rank] = static_cast<std::uint8_t>(a);
                er.last[a] = static_cast<std::uint8_t>(last);
            }
        }
    });
    return out;
}

// A column's rows in ascending order. A column holds a dozen rows or so: insertion sorts them
// with fewer steps than a general sort takes to set up.
void sort_rows(int* begin, int* end) {
    if (end - begin > 32) {
        std::sort(begin, end);
        return;
    }
    for (int* i = begin + 1; i < end; ++i) {
        const int v = *i;
        int* j = i;
        for (; j > begin && j[-1] > v; --j) *j = j[-1];
        *j = v;
    }
}

// The pinned system assembled straight into compressed columns of its upper triangle, its
// unknowns numbered in elimination order, so that the factorisation takes the columns as they
// stand and no copy of the matrix is ever transposed or permuted. Two steps: the pattern, which
// the mesh and the order alone fix (so the symbolic analysis can start on it), then the values.
// Column position[k] holds the rows of the nodes that share an element with node k and are
// eliminated no later; each entry sums its element contributions in element order (the order a
// list of (row, column, value) entries in element order would sum them in), so the matrix is the
// same on any number of threads. The pinned node 0 keeps its diagonal alone, set to 1, and no
// other entry of its row or column. Both steps run over the nodes in mesh order, which keeps the
// elements they read close together.
SystemMatrix upper_pattern(std::span<const ElementRanks> ranks, const Incidence& at, const Elimination& order) {
    const std::size_t n = order.node.size();
    // The sorted distinct rows of each column, found once into room for six rows per element
    // at the node. A row already taken into the column is known by its mark, the column's
    // node: a node shared by two of the node's elements is taken once, without a search.
    const int pinned = order.position[0];
    const std::unique_ptr<int[]> scratch(new int[at.first[n] * 6]);
    std::vector<int> count(n + 1, 0);
    tbb::enumerable_thread_specific<std::vector<std::uint32_t>> marks;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n), [&](const tbb::blocked_range<std::size_t>& r) {
        std::vector<std::uint32_t>& mark = marks.local();
        if (mark.empty()) mark.assign(n, UINT32_MAX);
        for (std::size_t k = r.begin(); k != r.end(); ++k) {
            int* const begin = scratch.get() + at.first[k] * 6;
            int* end = begin;
            if (k == 0) {
                *end++ = order.position[0];
            } else {
                for (std::uint64_t i = at.first[k]; i < at.first[k + 1]; ++i) {
                    const ElementRanks& er = ranks[at.at_node[i] / 6];
                    for (int t = 0; t <= er.last[at.at_node[i] % 6]; ++t) {
                        const int row = er.position[t];
                        *end = row;
                        end += row != pinned && mark[row] != k ? 1 : 0;
                        mark[row] = static_cast<std::uint32_t>(k);
                    }
                }
                sort_rows(begin, end);
            }
            count[order.position[k] + 1] = static_cast<int>(end - begin);
        }
    });
    std::partial_sum(count.begin(), count.end(), count.begin());

    SystemMatrix upper(static_cast<int>(n), static_cast<int>(n));
    upper.resizeNonZeros(count[n]);
    std::copy(count.begin(), count.end(), upper.outerIndexPtr());
    int* const inner = upper.innerIndexPtr();
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t k = r.begin(); k != r.end(); ++k) {
            const int j = order.position[k];
            std::copy_n(scratch.get() + at.first[k] * 6, count[j + 1] - count[j], inner + count[j]);
        }
    });
    return upper;
}

// Writes the values of `upper`, whose pattern `upper_pattern` made (and touches no index
// array), and sums the loads at each node into `f` (torsion, the two shear loads, and the weight
// unless its span is empty) in element order, as one pass over the elements would.
void upper_values(std::span<const ElementRanks> ranks, const Contributions& elements, const Incidence& at,
                  const Elimination& order, SystemMatrix& upper, std::array<std::span<double>, 4> f) {
    const std::size_t n = order.node.size();
    const int* const start = upper.outerIndexPtr();
    const int* const inner = upper.innerIndexPtr();
    double* const value = upper.valuePtr();
    const bool weighted = !f[3].empty();
    // Per thread, the place in the column being written of each row in it, by row (a node's place
    // in the elimination order, as the element records hold it): set from the column's rows
    // before its entries are added, so never read unset. The pinned node's row is in no column
    // but its own.
    const int pinned = order.position[0];
    tbb::enumerable_thread_specific<std::unique_ptr<int[]>> places;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n), [&](const tbb::blocked_range<std::size_t>& r) {
        std::unique_ptr<int[]>& place_of = places.local();
        if (!place_of) place_of.reset(new int[n]);
        int* const place = place_of.get();
        for (std::size_t k = r.begin(); k != r.end(); ++k) {
            const int j = order.position[k];
            const int size = start[j + 1] - start[j];
            const int* const col_rows = inner + start[j];
            double* const col_values = value + start[j];
            for (int i = 0; i < size; ++i) {
                place[col_rows[i]] = i;
                col_values[i] = 0.0;
            }
            double torsion = 0.0, psi = 0.0, phi = 0.0, weight = 0.0;
            for (std::uint64_t i = at.first[k]; i < at.first[k + 1]; ++i) {
                const std::uint64_t e = at.at_node[i] / 6;
                const int a = static_cast<int>(at.at_node[i] % 6);
                const std::array<double, 4>& l = elements.loads[e].at[a];
                torsion += l[kTorsion];
                psi += l[kPsi];
                phi += l[kPhi];
                weight += l[kWeight];
                if (k == 0) continue;
                const ElementRanks& er = ranks[e];
                for (int t = 0; t <= er.last[a]; ++t) {
                    if (er.position[t] == pinned) continue;
                    col_values[place[er.position[t]]] += elements.stiffness_entry(e, kPacked[a][er.local[t]]);
                }
            }
            if (k == 0) col_values[0] = 1.0;
            f[0][k] = torsion;
            f[1][k] = psi;
            f[2][k] = phi;
            if (weighted) f[3][k] = weight;
        }
    });
}

}  // namespace

std::unexpected<TavrixError> disjoint_section() {
    return fail(ErrorKind::SingularWarpingSystem,
                "disjoint multi-region section: warping torsion is coupled across components; solve each "
                "connected region separately");
}

struct StagedSolve::State {
    SystemMatrix upper;
    Elimination order;
    std::vector<double> f_torsion;
    std::vector<double> f_psi;
    std::vector<double> f_phi;
    Cholesky cholesky;
    bool analysed = false;
    bool factorised = false;
};

StagedSolve::StagedSolve() : state_(std::make_unique<State>()) {}
StagedSolve::~StagedSolve() = default;
StagedSolve::StagedSolve(StagedSolve&&) noexcept = default;
StagedSolve& StagedSolve::operator=(StagedSolve&&) noexcept = default;

Result<void> StagedSolve::assemble(const Mesh& mesh, const AreaMoments& moments, std::span<const double> moduli,
                                   std::span<const double> poisson, ShearLoads shear_loads) {
    const std::size_t n = mesh.nodes.size();
    if (n == 0) return fail(ErrorKind::EmptyMesh, "warping solve on a mesh with no nodes");
    if (count_components(mesh) > 1) return disjoint_section();
    const std::size_t ne = mesh.elements.size();
    // An element adds at most 21 entries to the upper triangle: a bound on the matrix's
    // non-zeros, checked against the index type before anything is allocated.
    if (n > static_cast<std::size_t>(INT_MAX) || ne > (static_cast<std::size_t>(INT_MAX) - 1) / 21) {
        return fail(ErrorKind::SingularWarpingSystem, assembly_failure("index overflow"));
    }

    const std::vector<Point> local = centroidal_nodes(mesh, moments);
    State& st = *state_;
    // A failed assembly leaves no order and no matrix behind: the later stages then refuse.
    st.analysed = st.factorised = false;
    st.order = Elimination();
    // Three pieces of work that need the mesh alone run side by side: the elimination order,
    // the elements at each node and the element integration; then the matrix's pattern, which
    // needs the order; then the symbolic analysis of the pattern beside the writing of the
    // values. No piece depends on another's timing, so the result is the same as in sequence.
    auto elements = std::make_unique<Contributions>(ne);
    auto integrate_all = [&] {
        const IntegrationRule rule = integration_rule();
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, ne), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t e = r.begin(); e != r.end(); ++e) {
                elements->straight[e] = integrate(element_nodes(mesh.elements[e], local), moduli[e], poisson[e], moments,
                                                  rule, elements->stiffness[e], elements->loads[e]);
            }
        });
    };
    std::expected<std::vector<int>, std::string> order;
    Incidence at;
    tbb::parallel_invoke([&] { order = corner_graph_order(mesh.elements, n); },
                         [&] { at = incidence(mesh.elements, n); }, integrate_all);
    if (!order) return factorisation_failure(order.error());
    st.order.node = std::move(*order);
    st.order.position.resize(n);
    for (std::size_t j = 0; j < n; ++j) st.order.position[st.order.node[j]] = static_cast<int>(j);

    const std::vector<ElementRanks> ranks = element_ranks(mesh.elements, st.order);
    // Eigen's sparse matrices have no move assignment: a swap hands the pattern over uncopied.
    SystemMatrix pattern = upper_pattern(ranks, at, st.order);
    st.upper.swap(pattern);
    const bool balanced = shear_loads == ShearLoads::Balanced;
    std::vector<double> f_torsion(n), f_psi(n), f_phi(n), weight(balanced ? n : 0);
    std::expected<void, std::string> analysis;
    tbb::parallel_invoke([&] { analysis = st.cholesky.analyse(st.upper); },
                         [&] {
                             upper_values(ranks, *elements, at, st.order, st.upper, {f_torsion, f_psi, f_phi, weight});
                         });
    elements.reset();
    // The torsion load sums to zero by itself (the shape derivatives of an element sum to 0).
    if (balanced) {
        remove_resultant(f_psi, weight);
        remove_resultant(f_phi, weight);
    }
    st.f_torsion = std::move(f_torsion);
    st.f_psi = std::move(f_psi);
    st.f_phi = std::move(f_phi);
    // A non-finite entry is named before any failure of the analysis, by the nodes of its row
    // and column in the mesh.
    if (const auto bad = first_non_finite(st.upper)) {
        const int a = st.order.node[bad->first], b = st.order.node[bad->second];
        analysis = std::unexpected("non-finite entry in row " + std::to_string(std::max(a, b)) + ", column " +
                                   std::to_string(std::min(a, b)));
    }
    if (!analysis) {
        SystemMatrix().swap(st.upper);
        st.order = Elimination();
        return factorisation_failure(analysis.error());
    }
    st.analysed = true;
    return {};
}

Result<void> StagedSolve::analyse() {
    State& st = *state_;
    if (st.analysed) return {};
    if (st.order.node.empty()) return fail(ErrorKind::SingularWarpingSystem, assembly_failure("nothing assembled"));
    auto ok = st.cholesky.analyse(st.upper);
    if (!ok) {
        SystemMatrix().swap(st.upper);
        return factorisation_failure(ok.error());
    }
    st.analysed = true;
    return {};
}

Result<void> StagedSolve::factorise() {
    State& st = *state_;
    if (!st.analysed) {
        if (auto ok = analyse(); !ok) return ok;
    }
    auto ok = st.cholesky.numeric(st.upper);
    SystemMatrix().swap(st.upper);  // the factor holds all the solve needs
    if (!ok) return factorisation_failure(ok.error());
    st.factorised = true;
    return {};
}

StagedSolve::LowerTriangle StagedSolve::lower_triangle() const {
    // The assembled upper triangle in elimination order, turned back into the lower triangle in
    // the mesh's numbering.
    const SystemMatrix& a = state_->upper;
    const std::vector<int>& node = state_->order.node;
    const std::size_t n = node.size();
    LowerTriangle out;
    out.column_start.assign(n + 1, 0);
    for (std::size_t j = 0; j < n; ++j) {
        for (SystemMatrix::InnerIterator it(a, static_cast<Eigen::Index>(j)); it; ++it) {
            ++out.column_start[std::min(node[it.row()], node[j]) + 1];
        }
    }
    std::partial_sum(out.column_start.begin(), out.column_start.end(), out.column_start.begin());
    std::vector<int> next(out.column_start.begin(), out.column_start.end() - 1);
    std::vector<std::pair<int, double>> entries(a.nonZeros());
    for (std::size_t j = 0; j < n; ++j) {
        for (SystemMatrix::InnerIterator it(a, static_cast<Eigen::Index>(j)); it; ++it) {
            const int r = node[it.row()], c = node[j];
            entries[next[std::min(r, c)]++] = {std::max(r, c), it.value()};
        }
    }
    for (std::size_t c = 0; c < n; ++c) {
        std::sort(entries.begin() + out.column_start[c], entries.begin() + out.column_start[c + 1]);
    }
    for (const auto& [row, value] : entries) {
        out.row.push_back(row);
        out.value.push_back(value);
    }
    return out;
}

std::array<std::vector<double>, 3> StagedSolve::right_hand_sides() const {
    std::array<std::vector<double>, 3> out{state_->f_torsion, state_->f_psi, state_->f_phi};
    for (auto& f : out) f[0] = 0.0;  // the pinned node
    return out;
}

Result<Solve> StagedSolve::solve() {
    State& st = *state_;
    if (!st.factorised) {
        return fail(ErrorKind::SingularWarpingSystem, "warping solve failed: " + quoted_word("nothing factorised"));
    }
    // Node 0 is pinned: its right-hand sides are 0; the torsion load itself is kept whole.
    const double torsion_at_pin = st.f_torsion[0];
    st.f_torsion[0] = 0.0;
    st.f_psi[0] = 0.0;
    st.f_phi[0] = 0.0;
    auto solved = solve_three(st.cholesky, st.order.node, {st.f_torsion, st.f_psi, st.f_phi});
    st.f_torsion[0] = torsion_at_pin;
    if (!solved) return std::unexpected(solved.error());
    auto& [omega, psi, phi] = *solved;
    return Solve{std::move(omega), std::move(psi), std::move(phi), std::move(st.f_torsion)};
}

std::vector<Point> centroidal_nodes(const Mesh& mesh, const AreaMoments& moments) {
    std::vector<Point> out;
    out.reserve(mesh.nodes.size());
    for (const Point& p : mesh.nodes) out.push_back({p.x - moments.cx, p.y - moments.cy});
    return out;
}

Result<Solve> assemble_and_solve_weighted(const Mesh& mesh, const AreaMoments& moments,
                                          std::span<const double> moduli,
                                          std::span<const double> poisson, ShearLoads shear_loads, Stop stop) {
    try {
        StagedSolve staged;
        if (auto ok = staged.assemble(mesh, moments, moduli, poisson, shear_loads); !ok) {
            return std::unexpected(ok.error());
        }
        if (stop.requested()) return interrupted();
        if (auto ok = staged.factorise(); !ok) return std::unexpected(ok.error());
        if (stop.requested()) return interrupted();
        return staged.solve();
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, assembly_failure("out of memory"));
    }
}

Result<Solve> assemble_and_solve(const Mesh& mesh, const AreaMoments& moments, double nu, Stop stop) {
    try {
        const std::vector<double> moduli(mesh.elements.size(), 1.0);
        const std::vector<double> poisson(mesh.elements.size(), nu);
        // Balanced: with one Poisson's ratio the resultant of the shear loads is the first
        // moment about the given centroid, zero but for its rounding, which the pinned node would
        // take as a point load; for a long thin part at a slant that alone moves the shear
        // functions of its weak direction by several per cent.
        return assemble_and_solve_weighted(mesh, moments, moduli, poisson, ShearLoads::Balanced, stop);
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, assembly_failure("out of memory"));
    }
}

}  // namespace tavrix::fea
