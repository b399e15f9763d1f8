// Assembly of the warping system and its one factorisation for three right-hand sides.
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>

#include <algorithm>
#include <climits>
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

constexpr const char* kDisjoint =
    "disjoint multi-region section: warping torsion is coupled across components; solve each "
    "connected region separately";

// Position of local entry (j, k), j >= k, in the packed lower triangle of a 6 x 6 matrix.
constexpr int packed(int j, int k) { return j * (j + 1) / 2 + k; }

struct ElementResult {
    std::array<double, 21> k{};  // packed lower triangle of the element stiffness
    std::array<double, 6> torsion{};
    std::array<double, 6> psi{};
    std::array<double, 6> phi{};
    std::array<double, 6> weight{};  // ∫ E N_i dA, for the balance of the shear loads
};

// Stiffness and the three loads of one element in one pass over the four points.
void integrate(const ElementNodes& p, double modulus, double nu, const AreaMoments& m,
               const IntegrationRule& rule, ElementResult& out) {
    for (int q = 0; q < 4; ++q) {
        const ShapePoint& s = rule.points[q];
        const MappedPoint mp = map_point(p, s);
        const double c = rule.weights[q] * mp.det_j / 2.0 * modulus;
        for (int j = 0; j < 6; ++j) {
            for (int k = 0; k <= j; ++k) {
                out.k[packed(j, k)] += c * (mp.dndx[j] * mp.dndx[k] + mp.dndy[j] * mp.dndy[k]);
            }
        }
        const ShearTerms t = shear_terms(mp.x, mp.y, m);
        const double half_nu = nu / 2.0, two_one_nu = 2.0 * (1.0 + nu);
        const double bend_x = m.ixx_c * mp.x - m.ixy_c * mp.y;
        const double bend_y = m.iyy_c * mp.y - m.ixy_c * mp.x;
        for (int i = 0; i < 6; ++i) {
            out.torsion[i] += c * (mp.dndx[i] * mp.y - mp.dndy[i] * mp.x);
            out.psi[i] += c * (half_nu * (mp.dndx[i] * t.d1 + mp.dndy[i] * t.d2) + two_one_nu * s.n[i] * bend_x);
            out.phi[i] += c * (half_nu * (mp.dndx[i] * t.h1 + mp.dndy[i] * t.h2) + two_one_nu * s.n[i] * bend_y);
            out.weight[i] += c * s.n[i];
        }
    }
}

// Entries (j, k) an element emits: the global lower triangle, without row and column 0
// (node 0 is pinned by dropping its entries).
bool emitted(std::uint64_t gj, std::uint64_t gk) { return gj >= gk && gk != 0; }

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


// The pinned lower triangle assembled straight into compressed columns, in two steps: the
// pattern, which the mesh alone fixes (so the symbolic analysis can start on it), then the
// values. Column k holds the rows r >= k of the nodes that share an element with node k; each
// entry sums its element contributions in element order (the order a list of (row, column,
// value) entries in element order would sum them in), so the matrix is the same on any number
// of threads. Node 0 is pinned: its column and row are dropped and its diagonal is 1.
struct LowerAssembly {
    // The elements at each node, in element order, as element * 6 + the node's place in it:
    // those of node k are at_node[first[k]] ... at_node[first[k + 1] - 1].
    std::vector<std::uint64_t> first;
    std::vector<std::uint64_t> at_node;
};

LowerMatrix lower_pattern(std::span<const Tri6> elements, std::size_t n, LowerAssembly& at) {
    std::vector<std::uint64_t>& first = at.first;
    first.assign(n + 1, 0);
    for (const Tri6& el : elements) {
        for (const std::uint64_t g : element_indices(el)) ++first[g + 1];
    }
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<std::uint64_t>& at_node = at.at_node;
    at_node.resize(first[n]);
    {
        std::vector<std::uint64_t> next(first.begin(), first.end() - 1);
        for (std::size_t e = 0; e < elements.size(); ++e) {
            const auto g = element_indices(elements[e]);
            for (std::uint64_t a = 0; a < 6; ++a) at_node[next[g[a]]++] = e * 6 + a;
        }
    }
    // The sorted distinct rows of each column, found once into room for six rows per element
    // at the node (node 0's column is the pinned diagonal alone).
    std::vector<int> scratch(first[n] * 6);
    std::vector<int> count(n + 1, 0);
    count[1] = 1;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(1, std::max<std::size_t>(n, 1)),
                      [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t k = r.begin(); k != r.end(); ++k) {
            int* const begin = scratch.data() + first[k] * 6;
            int* end = begin;
            for (std::uint64_t i = first[k]; i < first[k + 1]; ++i) {
                for (const std::uint64_t row : element_indices(elements[at_node[i] / 6])) {
                    if (row >= k) *end++ = static_cast<int>(row);
                }
            }
            std::sort(begin, end);
            count[k + 1] = static_cast<int>(std::unique(begin, end) - begin);
        }
    });
    std::partial_sum(count.begin(), count.end(), count.begin());

    LowerMatrix lower(static_cast<int>(n), static_cast<int>(n));
    lower.resizeNonZeros(count[n]);
    std::copy(count.begin(), count.end(), lower.outerIndexPtr());
    int* const inner = lower.innerIndexPtr();
    inner[0] = 0;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(1, std::max<std::size_t>(n, 1)),
                      [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t k = r.begin(); k != r.end(); ++k) {
            std::copy_n(scratch.data() + first[k] * 6, count[k + 1] - count[k], inner + count[k]);
        }
    });
    return lower;
}

// Writes the values of `lower`, whose pattern `lower_pattern` made; touches no index array.
void lower_values(std::span<const Tri6> elements, std::span<const std::array<double, 21>> stiffness,
                  const LowerAssembly& at, LowerMatrix& lower) {
    const std::size_t n = static_cast<std::size_t>(lower.outerSize());
    const int* const start = lower.outerIndexPtr();
    const int* const inner = lower.innerIndexPtr();
    double* const value = lower.valuePtr();
    value[0] = 1.0;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(1, std::max<std::size_t>(n, 1)),
                      [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t k = r.begin(); k != r.end(); ++k) {
            const std::size_t size = static_cast<std::size_t>(start[k + 1] - start[k]);
            const int* const col_rows = inner + start[k];
            double* const col_values = value + start[k];
            std::fill_n(col_values, size, 0.0);
            for (std::uint64_t i = at.first[k]; i < at.first[k + 1]; ++i) {
                const std::uint64_t e = at.at_node[i] / 6;
                const int a = static_cast<int>(at.at_node[i] % 6);
                const auto g = element_indices(elements[e]);
                const auto& ke = stiffness[e];
                for (int b = 0; b < 6; ++b) {
                    if (g[b] < k) continue;
                    const auto row = std::lower_bound(col_rows, col_rows + size, static_cast<int>(g[b]));
                    col_values[row - col_rows] += b >= a ? ke[packed(b, a)] : ke[packed(a, b)];
                }
            }
        }
    });
}

}  // namespace

struct StagedSolve::State {
    LowerMatrix lower;
    std::vector<double> f_torsion;
    std::vector<double> f_psi;
    std::vector<double> f_phi;
    Cholesky cholesky;
    bool analysed = false;
};

StagedSolve::StagedSolve() : state_(std::make_unique<State>()) {}
StagedSolve::~StagedSolve() = default;
StagedSolve::StagedSolve(StagedSolve&&) noexcept = default;
StagedSolve& StagedSolve::operator=(StagedSolve&&) noexcept = default;

Result<void> StagedSolve::assemble(const Mesh& mesh, const AreaMoments& moments, std::span<const double> moduli,
                                   std::span<const double> poisson, ShearLoads shear_loads) {
    const std::size_t n = mesh.nodes.size();
    if (n == 0) return fail(ErrorKind::EmptyMesh, "warping solve on a mesh with no nodes");
    if (count_components(mesh) > 1) return fail(ErrorKind::SingularWarpingSystem, kDisjoint);
    if (n > static_cast<std::size_t>(INT_MAX)) {
        return fail(ErrorKind::SingularWarpingSystem, assembly_failure("index overflow"));
    }

    const std::vector<Point> local = centroidal_nodes(mesh, moments);
    const std::size_t ne = mesh.elements.size();

    // The number of entries the elements contribute, duplicates counted: a bound on the
    // matrix's non-zeros, checked against the index type before anything is allocated.
    std::size_t entries = 1;
    for (const Tri6& el : mesh.elements) {
        const auto g = element_indices(el);
        for (int j = 0; j < 6; ++j) {
            for (int k = 0; k < 6; ++k) entries += emitted(g[j], g[k]) ? 1 : 0;
        }
    }
    if (entries > static_cast<std::size_t>(INT_MAX)) {
        return fail(ErrorKind::SingularWarpingSystem, assembly_failure("index overflow"));
    }

    State& st = *state_;
    st.analysed = false;
    // Three pieces of work that need the mesh alone run side by side: the elimination order,
    // the matrix's pattern and the element integration; then the symbolic analysis, which
    // needs the order and the pattern, beside the writing of the values. No piece depends on
    // another's timing, so the result is the same as in sequence.
    const bool balanced = shear_loads == ShearLoads::Balanced;
    std::vector<double> f_torsion(n, 0.0), f_psi(n, 0.0), f_phi(n, 0.0);
    std::vector<std::array<double, 21>> stiffness(ne);
    auto integrate_all = [&] {
        std::vector<std::array<double, 24>> loads(ne);
        const IntegrationRule rule = integration_rule();
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, ne), [&](const tbb::blocked_range<std::size_t>& r) {
            for (std::size_t e = r.begin(); e != r.end(); ++e) {
                const Tri6& el = mesh.elements[e];
                ElementResult res;
                integrate(element_nodes(el, local), moduli[e], poisson[e], moments, rule, res);
                stiffness[e] = res.k;
                auto& l = loads[e];
                for (int i = 0; i < 6; ++i) {
                    l[i] = res.torsion[i];
                    l[6 + i] = res.psi[i];
                    l[12 + i] = res.phi[i];
                    l[18 + i] = res.weight[i];
                }
            }
        });

        // Loads gathered sequentially in element order: the sums are the same on any thread count.
        std::vector<double> weight(balanced ? n : 0, 0.0);
        for (std::size_t e = 0; e < ne; ++e) {
            const auto g = element_indices(mesh.elements[e]);
            const auto& l = loads[e];
            for (int i = 0; i < 6; ++i) {
                f_torsion[g[i]] += l[i];
                f_psi[g[i]] += l[6 + i];
                f_phi[g[i]] += l[12 + i];
                if (balanced) weight[g[i]] += l[18 + i];
            }
        }
        loads = {};
        // The torsion load sums to zero by itself (the shape derivatives of an element sum to 0).
        if (balanced) {
            remove_resultant(f_psi, weight);
            remove_resultant(f_phi, weight);
        }
    };
    std::expected<std::vector<int>, std::string> order;
    LowerAssembly at;
    tbb::parallel_invoke([&] { order = corner_graph_order(mesh.elements, n); },
                         [&] { st.lower = lower_pattern(mesh.elements, n, at); }, integrate_all);

    std::expected<void, std::string> analysis;
    tbb::parallel_invoke(
        [&] {
            analysis = order ? st.cholesky.analyse_pattern(st.lower, std::move(*order))
                             : std::unexpected(std::move(order.error()));
        },
        [&] { lower_values(mesh.elements, stiffness, at, st.lower); });
    stiffness = {};

    st.f_torsion = std::move(f_torsion);
    st.f_psi = std::move(f_psi);
    st.f_phi = std::move(f_phi);
    // A non-finite entry is named before any failure of the analysis, as the analysis alone did.
    if (auto ok = finite_entries(st.lower); !ok) analysis = std::unexpected(ok.error());
    if (!analysis) {
        st.lower = LowerMatrix();
        return factorisation_failure(analysis.error());
    }
    st.analysed = true;
    return {};
}

Result<void> StagedSolve::analyse() {
    State& st = *state_;
    if (st.analysed) return {};
    auto ok = st.cholesky.analyse(st.lower);
    if (!ok) {
        st.lower = LowerMatrix();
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
    auto ok = st.cholesky.numeric(st.lower);
    st.lower = LowerMatrix();  // the factor holds all the solve needs
    if (!ok) return factorisation_failure(ok.error());
    return {};
}

StagedSolve::LowerTriangle StagedSolve::lower_triangle() const {
    const LowerMatrix& a = state_->lower;
    LowerTriangle out;
    out.column_start.assign(a.outerIndexPtr(), a.outerIndexPtr() + a.outerSize() + 1);
    out.row.assign(a.innerIndexPtr(), a.innerIndexPtr() + a.nonZeros());
    out.value.assign(a.valuePtr(), a.valuePtr() + a.nonZeros());
    return out;
}

std::array<std::vector<double>, 3> StagedSolve::right_hand_sides() const {
    std::array<std::vector<double>, 3> out{state_->f_torsion, state_->f_psi, state_->f_phi};
    for (auto& f : out) f[0] = 0.0;  // the pinned node
    return out;
}

Result<Solve> StagedSolve::solve() {
    State& st = *state_;
    // Node 0 is pinned: its right-hand sides are 0; the torsion load itself is kept whole.
    std::vector<double> rhs_torsion = st.f_torsion;
    rhs_torsion[0] = 0.0;
    st.f_psi[0] = 0.0;
    st.f_phi[0] = 0.0;
    auto solved = solve_three(st.cholesky, rhs_torsion, st.f_psi, st.f_phi);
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
                                          std::span<const double> poisson, ShearLoads shear_loads) {
    try {
        StagedSolve staged;
        if (auto ok = staged.assemble(mesh, moments, moduli, poisson, shear_loads); !ok) {
            return std::unexpected(ok.error());
        }
        if (auto ok = staged.factorise(); !ok) return std::unexpected(ok.error());
        return staged.solve();
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, assembly_failure("out of memory"));
    }
}

Result<Solve> assemble_and_solve(const Mesh& mesh, const AreaMoments& moments, double nu) {
    try {
        const std::vector<double> moduli(mesh.elements.size(), 1.0);
        const std::vector<double> poisson(mesh.elements.size(), nu);
        return assemble_and_solve_weighted(mesh, moments, moduli, poisson);
    } catch (const std::bad_alloc&) {
        return fail(ErrorKind::SingularWarpingSystem, assembly_failure("out of memory"));
    }
}

}  // namespace tavrix::fea
